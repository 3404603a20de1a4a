#include "setup/framework/plugin_base.h"

#include "setup/framework/list_escape.h"
#include "setup/framework/message_factory.h"
#include "setup/framework/symbols.h"

TZecPluginBase::TZecPluginBase(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

TZecPluginBase::~TZecPluginBase() = default;

QString TZecPluginBase::paramName() const { return objectName(); }

TZecPluginManager* TZecPluginBase::manager() const { return nullptr; }

TZecMessageFactory TZecPluginBase::messageFactory(TZecXmlNode* node, const QString& context, int flags)
{
  return TZecMessageFactory(this, node, context, flags, true);
}

QString TZecPluginBase::settingName(const QString& name) const
{
  return QStringLiteral("%1/%2").arg(paramName(), name);
}

void TZecPluginBase::setSymbol(const QString& name, const QString& value, bool persist)
{
  symbols_.setString(name, value);
  if (persist) zecWriteSetting(settingName(name), value);
}

void TZecPluginBase::setSymbolTable(const QString& name, TZecSymbolTable* table) { symbols_.setTable(name, table); }

void TZecPluginBase::setSymbolQObject(const QString& name, QObject* value) { symbols_.setQObject(name, value); }

void TZecPluginBase::setSymbolObject(const QString& name, void* value) { symbols_.setObject(name, value); }

QString TZecPluginBase::symbol(const QString& name) const
{
  return symbols_.contains(name) ? symbols_.stringValue(name) : readSetting(name);
}

int TZecPluginBase::symbolInt(const QString& name) const
{
  if (symbols_.type(name) == SZecSymbol::Int) return symbols_.intValue(name);
  return readSetting(name).toInt(nullptr, 10);
}

double TZecPluginBase::symbolDouble(const QString& name) const
{
  if (symbols_.type(name) == SZecSymbol::Double) return symbols_.doubleValue(name);
  return readSetting(name).toDouble();
}

TZecSymbolTable* TZecPluginBase::symbolTable(const QString& name) const { return symbols_.tableValue(name); }

QObject* TZecPluginBase::symbolQObject(const QString& name) const { return symbols_.qobjectValue(name); }

void* TZecPluginBase::symbolObject(const QString& name) const { return symbols_.objectValue(name); }

QStringList TZecPluginBase::symbolList(const QString& name) const { return zecUnescapeList(symbol(name)); }

void TZecPluginBase::setListSetting(const QString& name, const QStringList& list, bool persist)
{
  zecSetSymbol(settingName(name), zecEscapeList(list), persist);
}

void TZecPluginBase::setIntSetting(const QString& name, int value, bool persist)
{
  zecSetSymbol(settingName(name), QString::number(value), persist);
}

void TZecPluginBase::setDoubleSetting(const QString& name, double value, bool persist)
{
  zecSetSymbol(settingName(name), zecDoubleText(value), persist);
}

QString TZecPluginBase::readSetting(const QString& name) const { return zecReadSetting(settingName(name)); }

void TZecPluginBase::writeSetting(const QString& name, const QString& value, bool persist)
{
  if (persist) zecWriteSetting(settingName(name), value);
}
