#include "setup/framework/symbols.h"

#include "platform/winapi/system.h"
#include "setup/framework/list_escape.h"
#include "setup/framework/log.h"
#include "setup/framework/symbol_table.h"
#include "setup/framework/trusted_path.h"

#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {

const QString organisation = QStringLiteral("Korvane");

// Where a settings key lives: the application and the entry below it.
struct SettingsEntry {
  QString application;
  QString entry;
  bool valid() const { return !application.isEmpty() && !entry.isEmpty(); }
};

SettingsEntry settingsEntry(const QString& key)
{
  const QString full = zecSettingsKey(key);
  const qsizetype separator = full.indexOf(QLatin1Char('/'), 1);
  if (separator < 0) return {};
  return {full.mid(1, separator - 1), full.mid(separator + 1)};
}

QString& cachedLocale()
{
  static QString locale;
  return locale;
}

// Whether the settings file of `settings` may be read (`write` false) or
// written: it and each folder above it pass the trusted-path rule (a file
// of another user's is neither read nor written, the log says so). For
// writing, the missing folders are made with mode 0700 and the file with
// 0600 (an existing one of the user's is given 0600), whatever the umask.
bool trustedSettingsFile(const QSettings& settings, bool write)
{
  const QFileInfo file(settings.fileName());
  TrustRefusal refusal;
  if (!write) {
    refusal = zecOpenTrustedFile(file.absoluteFilePath()).refusal();
  } else {
    const TrustedEntry folder = winapi::makeTrustedFolders(zecNativePath(file.absolutePath()), zecMode::privateFolder);
    refusal = folder ? winapi::openOrCreateTrustedFile(folder, zecNativePath(file.fileName()), zecMode::privateFile,
                                                       false)
                           .refusal()
                     : folder.refusal();
  }
  if (refusal.ruleBroken()) zecLogError(QStringLiteral("Settings not used: %1").arg(zecTrustRefusalText(refusal)));
  return !refusal.ruleBroken() && (write ? !refusal : true);
}

}  // namespace

TZecSymbolTable& zecGlobalSymbols()
{
  static TZecSymbolTable table;
  return table;
}

QString zecSettingsKey(const QString& name)
{
  if (name.startsWith(QLatin1Char('/'))) return name;
  return QStringLiteral("/kpcw/global/%1").arg(name);
}

QString zecReadSetting(const QString& key)
{
  const SettingsEntry where = settingsEntry(key);
  if (!where.valid()) return QString();
  const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, organisation, where.application);
  if (!trustedSettingsFile(settings, false)) return QString();
  const QVariant value = settings.value(where.entry);
  return value.isValid() ? value.toString() : QString();
}

void zecWriteSetting(const QString& key, const QString& value)
{
  const SettingsEntry where = settingsEntry(key);
  if (!where.valid()) return;
  QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, organisation, where.application);
  if (trustedSettingsFile(settings, true)) settings.setValue(where.entry, value);
}

QString zecDoubleText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

void zecSetSymbol(const QString& name, const QString& value, bool persist)
{
  zecGlobalSymbols().setString(name, value);
  if (persist) zecWriteSetting(name, value);
}

void zecSetSymbolInt(const QString& name, int value, bool persist)
{
  zecGlobalSymbols().setInt(name, value);
  if (persist) zecWriteSetting(name, QString::number(value));
}

void zecSetSymbolDouble(const QString& name, double value, bool persist)
{
  zecGlobalSymbols().setDouble(name, value);
  if (persist) zecWriteSetting(name, zecDoubleText(value));
}

void zecSetSymbolList(const QString& name, const QStringList& list, bool persist)
{
  zecSetSymbol(name, zecEscapeList(list), persist);
}

void zecSetSymbolTable(const QString& name, TZecSymbolTable* table) { zecGlobalSymbols().setTable(name, table); }

void zecSetSymbolQObject(const QString& name, QObject* value) { zecGlobalSymbols().setQObject(name, value); }

void zecSetSymbolObject(const QString& name, void* value) { zecGlobalSymbols().setObject(name, value); }

QString zecSymbol(const QString& name)
{
  const TZecSymbolTable& global = zecGlobalSymbols();
  return global.contains(name) ? global.stringValue(name) : zecReadSetting(name);
}

int zecSymbolInt(const QString& name)
{
  const TZecSymbolTable& global = zecGlobalSymbols();
  if (global.type(name) == SZecSymbol::Int) return global.intValue(name);
  return zecReadSetting(name).toInt(nullptr, 10);
}

double zecSymbolDouble(const QString& name)
{
  const TZecSymbolTable& global = zecGlobalSymbols();
  if (global.type(name) == SZecSymbol::Double) return global.doubleValue(name);
  return zecReadSetting(name).toDouble();
}

QStringList zecSymbolList(const QString& name) { return zecUnescapeList(zecSymbol(name)); }

TZecSymbolTable* zecSymbolTable(const QString& name) { return zecGlobalSymbols().tableValue(name); }

QObject* zecSymbolQObject(const QString& name) { return zecGlobalSymbols().qobjectValue(name); }

void* zecSymbolObject(const QString& name) { return zecGlobalSymbols().objectValue(name); }

QString zecLocale()
{
  QString& cached = cachedLocale();
  if (!cached.isEmpty()) return cached;
  QString locale = zecSymbol(QStringLiteral("LANG"));
  if (locale.isEmpty()) locale = qEnvironmentVariable("LANG");
  if (locale.isEmpty()) locale = QLocale::system().name();
  if (locale.isEmpty()) {
    QString country = QString::fromStdString(winapi::system().isoCountryName());
    if (country.isEmpty()) country = QStringLiteral("US");
    locale = QStringLiteral("%1_%2").arg(QLocale::system().name().left(2), country);
  }
  cached = locale;
  return cached;
}

void zecSetLocale(const QString& locale) { cachedLocale() = locale; }
