#pragma once
// TZecPlugin: the base of every wizard plug-in. A plug-in belongs to its
// manager (its toolkit parent), registers itself there when constructed and
// owns its actions (tasks). Interface thread only.

#include "setup/framework/plugin_base.h"

#include <QList>
#include <QMap>
#include <QString>

class TZecPluginAction;
class TZecPluginPage;
class TZecXmlNode;

class TZecPlugin : public TZecPluginBase {
  Q_OBJECT
public:
  // A plug-in named `name` below `manager` (may be null; when it is a
  // TZecPluginManager the plug-in registers with it, which a taken name
  // refuses silently). `config` is the "plugin" element it was given (may
  // be null); not owned.
  TZecPlugin(QObject* manager, TZecXmlNode* config, const char* name);
  // Unregisters, then deletes the actions (which delete their pages).
  ~TZecPlugin() override;

  // "/zepcw/<name>": where the plug-in's symbols persist.
  QString paramName() const override;
  // The manager given at construction when it is one; null otherwise.
  TZecPluginManager* manager() const override;

  // Shown on the home page; empty by default.
  virtual QString welcomeText() const;
  // The first action named `name`; null when none.
  virtual TZecPluginAction* action(const QString& name) const;
  // Makes `action` the manager's current action.
  virtual void activateAction(TZecPluginAction* action);
  // Name mappings (page images): set or replace; the mapped value or empty.
  virtual void setResource(const QString& key, const QString& value);
  virtual QString resource(const QString& key) const;
  // The configuration element; may be null.
  virtual TZecXmlNode* config() const;
  // registerPlugin / unregisterPlugin on the manager; false without one.
  virtual bool registerWithManager();
  virtual bool unregisterFromManager();

  // Appends `action` once (a second add does nothing); the plug-in owns it.
  void addAction(TZecPluginAction* action);
  // Removes `action` from the list without deleting it.
  void removeAction(TZecPluginAction* action);
  const QList<TZecPluginAction*>& actions() const { return actions_; }
  // The manager's findPage (may throw TZecException); null without a manager.
  TZecPluginPage* findPage(const QString& name) const;
  // The action named by the first '.'-separated part of `path` (null when
  // none); `path` keeps the remaining parts joined by '.'.
  TZecPluginAction* actionForPath(QString& path) const;

public slots:
  // "action.page…": the named action's jump of the rest; false when there is
  // no such action.
  virtual bool jump(const QString& s);
  // Forwarded to the manager.
  virtual void pageChanged(TZecPluginPage* pPage);
  virtual bool pageChanging(TZecPluginPage* pPageFrom, TZecPluginPage*& pPageTo, bool bNext);

private:
  QObject* manager_;
  QList<TZecPluginAction*> actions_;
  QMap<QString, QString> resources_;
  TZecXmlNode* config_;
};
