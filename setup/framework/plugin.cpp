#include "setup/framework/plugin.h"

#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/xml_node.h"

TZecPlugin::TZecPlugin(QObject* manager, TZecXmlNode* config, const char* name)
    : TZecPluginBase(manager, QString::fromLatin1(name)), manager_(manager), config_(config)
{
  if (manager_) registerWithManager();
}

TZecPlugin::~TZecPlugin()
{
  unregisterFromManager();
  while (!actions_.isEmpty()) delete actions_.takeFirst();
}

QString TZecPlugin::paramName() const { return QStringLiteral("/zepcw/%1").arg(objectName()); }

TZecPluginManager* TZecPlugin::manager() const { return qobject_cast<TZecPluginManager*>(manager_); }

QString TZecPlugin::welcomeText() const { return QString(); }

TZecPluginAction* TZecPlugin::action(const QString& name) const
{
  for (TZecPluginAction* a : actions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

void TZecPlugin::activateAction(TZecPluginAction* action)
{
  if (TZecPluginManager* m = manager()) m->actionChanged(action);
}

void TZecPlugin::setResource(const QString& key, const QString& value) { resources_.insert(key, value); }

QString TZecPlugin::resource(const QString& key) const { return resources_.value(key); }

TZecXmlNode* TZecPlugin::config() const { return config_; }

bool TZecPlugin::registerWithManager()
{
  TZecPluginManager* m = manager();
  return m && m->registerPlugin(this);
}

bool TZecPlugin::unregisterFromManager()
{
  TZecPluginManager* m = manager();
  return m && m->unregisterPlugin(this);
}

void TZecPlugin::addAction(TZecPluginAction* action)
{
  if (!actions_.contains(action)) actions_.append(action);
}

void TZecPlugin::removeAction(TZecPluginAction* action) { actions_.removeAll(action); }

TZecPluginPage* TZecPlugin::findPage(const QString& name) const
{
  TZecPluginManager* m = manager();
  return m ? m->findPage(name) : nullptr;
}

TZecPluginAction* TZecPlugin::actionForPath(QString& path) const
{
  QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return nullptr;
  TZecPluginAction* found = action(parts.takeFirst());
  path = parts.join(QLatin1Char('.'));
  return found;
}

bool TZecPlugin::jump(const QString& s)
{
  QString rest = s;
  TZecPluginAction* target = actionForPath(rest);
  return target ? target->jump(rest) : false;
}

void TZecPlugin::pageChanged(TZecPluginPage* pPage)
{
  if (TZecPluginManager* m = manager()) m->pageChanged(pPage);
}

bool TZecPlugin::pageChanging(TZecPluginPage* pPageFrom, TZecPluginPage*& pPageTo, bool bNext)
{
  TZecPluginManager* m = manager();
  return m ? m->pageChanging(pPageFrom, pPageTo, bNext) : true;
}

#include "moc_plugin.cpp"
