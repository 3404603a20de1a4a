#pragma once
// TStpPlugin: the installer's built-in setup plug-in "Setup". It owns the
// setup manager (offered to the pages and handlers as its QObject symbol
// "SetupManager") and its one task, the install task, and loads the setup
// file named by the global symbol "SETUP". Interface thread only.

#include "setup/framework/plugin.h"

#include <QString>
#include <QStringList>

class TStpInstallAction;
class TStpManager;

class TStpPlugin : public TZecPlugin {
  Q_OBJECT
public:
  // The plug-in "Setup" below `manager` (the plug-in manager; may be null,
  // then the root path is empty and the priority counts no plug-ins):
  // creates the manager (root path = the manager's program directory), the
  // install task (added to the plug-in and given to the manager), then
  // loads the setup file of the symbol "SETUP" (empty: the default file).
  explicit TStpPlugin(QObject* manager);
  ~TStpPlugin() override;

  TStpManager* setupManager() const { return setupManager_; }
  TStpInstallAction* installAction() const { return installAction_; }
  // Forwarded to the setup manager.
  void setRootPath(const QString& path);
  void setPendingTranslations(const QStringList& modules);
  void rebuildHandlerList();

private:
  TStpManager* setupManager_;
  TStpInstallAction* installAction_ = nullptr;
};
