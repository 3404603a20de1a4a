#pragma once
// TZecPluginBase: the framework's object (plug-ins, pages, actions, managers,
// handlers) with a name, a parent, its own symbols and its persisted settings.
//
// The object setting of a name is the settings key "<paramName()>/<name>"
// (see symbols.h for how keys map to the store). Interface thread only.

#include "setup/framework/symbol_table.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TZecMessageFactory;
class TZecPluginManager;
class TZecXmlNode;

class TZecPluginBase : public QObject {
  Q_OBJECT
public:
  // A toolkit object below `parent` (may be null) named `name`, with an empty
  // own symbol table.
  TZecPluginBase(QObject* parent, const QString& name);
  ~TZecPluginBase() override;

  // The path of the object's settings; the object's name by default.
  virtual QString paramName() const;
  // The plug-in manager the object belongs to; null by default.
  virtual TZecPluginManager* manager() const;
  // A message factory for this object over `node` (may be null) translating
  // in `context`, normalising with `flags` (zecNormalizeText) and looking up
  // symbols through the parents.
  virtual TZecMessageFactory messageFactory(TZecXmlNode* node, const QString& context, int flags);

  // Sets the own string symbol; with `persist` also the object setting.
  void setSymbol(const QString& name, const QString& value, bool persist = false);
  // Own table, types table, QObject, object; never persisted.
  void setSymbolTable(const QString& name, TZecSymbolTable* table);
  void setSymbolQObject(const QString& name, QObject* value);
  void setSymbolObject(const QString& name, void* value);

  // The own symbol's text when the own table holds the name, else the object
  // setting (a null text when neither exists).
  QString symbol(const QString& name) const;
  // The own symbol when it is an int, else the object setting as a base-10
  // integer (0 when not one).
  int symbolInt(const QString& name) const;
  // The own symbol when it is a double, else the object setting as a number.
  double symbolDouble(const QString& name) const;
  // From the own table only; null when absent or of another type.
  TZecSymbolTable* symbolTable(const QString& name) const;
  QObject* symbolQObject(const QString& name) const;
  void* symbolObject(const QString& name) const;
  // zecUnescapeList of symbol(name).
  QStringList symbolList(const QString& name) const;

  // Set the global string symbol named "<paramName()>/<name>" to the escaped
  // list, the decimal integer or the number at full precision; with `persist`
  // also its setting.
  void setListSetting(const QString& name, const QStringList& list, bool persist = false);
  void setIntSetting(const QString& name, int value, bool persist = false);
  void setDoubleSetting(const QString& name, double value, bool persist = false);
  // The object setting of the name; a null text when absent.
  QString readSetting(const QString& name) const;
  // Writes the object setting when `persist`; otherwise does nothing.
  void writeSetting(const QString& name, const QString& value, bool persist = false);

  // The own symbol table.
  TZecSymbolTable& symbols() { return symbols_; }
  const TZecSymbolTable& symbols() const { return symbols_; }

private:
  QString settingName(const QString& name) const;

  TZecSymbolTable symbols_;
};
