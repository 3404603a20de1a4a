#pragma once
// The process's global symbols and the persisted settings behind them.
//
// Settings live in the toolkit's settings store under the organisation
// "Korvane": a key that does not begin with '/' becomes "/kpcw/global/<key>";
// the key "/app/rest" is the entry "rest" of the application "app" (a key
// with no '/' after the application names nothing: reads give a null text,
// writes do nothing). A settings object is made for each read and write.
// Interface thread only; settings files are outside data (any content is
// safe; texts that are not numbers read as 0).

#include <QString>
#include <QStringList>

class QObject;
class TZecSymbolTable;

// The global symbol table, alive for the whole process.
TZecSymbolTable& zecGlobalSymbols();

// The settings key of a symbol name: unchanged when it begins with '/',
// otherwise "/kpcw/global/<name>".
QString zecSettingsKey(const QString& name);

// The text under the settings key of `key`; a null text when absent, or when
// the settings file fails the trusted-path rule (another user could have
// written it; logged).
QString zecReadSetting(const QString& key);
// Writes the text under the settings key of `key`, into a settings file
// that passes the trusted-path rule only (its missing folders made 0700, the
// file 0600, whatever the umask); failures are not reported (a refusal is
// logged).
void zecWriteSetting(const QString& key, const QString& value);

// Set a global symbol (a string, an int, a double with 6 significant digits
// as text); with `persist` the text is also written as the setting of `name`
// (doubles at full precision).
void zecSetSymbol(const QString& name, const QString& value, bool persist = false);
void zecSetSymbolInt(const QString& name, int value, bool persist = false);
void zecSetSymbolDouble(const QString& name, double value, bool persist = false);
// zecSetSymbol of zecEscapeList(list).
void zecSetSymbolList(const QString& name, const QStringList& list, bool persist = false);
// Global pointers and tables; never persisted.
void zecSetSymbolTable(const QString& name, TZecSymbolTable* table);
void zecSetSymbolQObject(const QString& name, QObject* value);
void zecSetSymbolObject(const QString& name, void* value);

// The global symbol's text when the table contains the name, else the setting
// of the name (a null text when neither exists).
QString zecSymbol(const QString& name);
// The global symbol when it is an int, else the setting read as a base-10
// integer (0 when it is not one): a string symbol is not read from memory.
int zecSymbolInt(const QString& name);
// The global symbol when it is a double, else the setting read as a number.
double zecSymbolDouble(const QString& name);
// zecUnescapeList of zecSymbol.
QStringList zecSymbolList(const QString& name);
// Global pointers and tables of that type; null otherwise.
TZecSymbolTable* zecSymbolTable(const QString& name);
QObject* zecSymbolQObject(const QString& name);
void* zecSymbolObject(const QString& name);

// A double as persisted text: the shortest text that reads back the same
// number.
QString zecDoubleText(double value);

// The current locale ("de_DE"), cached after the first call: the symbol or
// setting "LANG", else the environment's LANG, else the toolkit's locale name,
// else the first two letters of that name and the user's country
// (winapi::system(), "US" when unknown). Later changes of LANG do not change
// the cache.
QString zecLocale();
// Replaces the cached locale; an empty text makes the next zecLocale() look
// again.
void zecSetLocale(const QString& locale);
