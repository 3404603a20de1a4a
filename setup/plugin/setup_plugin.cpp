#include "setup/plugin/setup_plugin.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/symbols.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/setup_manager.h"

TStpPlugin::TStpPlugin(QObject* manager) : TZecPlugin(manager, nullptr, "Setup")
{
  const QString configPath = zecSymbol(QStringLiteral("SETUP"));
  TZecPluginManager* plugins = TZecPlugin::manager();
  setupManager_ = new TStpManager(this, plugins ? plugins->appPath() : QString());
  setSymbolQObject(QStringLiteral("SetupManager"), setupManager_);
  installAction_ = new TStpInstallAction(this);
  addAction(installAction_);
  setupManager_->setAction(installAction_);
  // A payload carries its own setup file, read once it is unpacked: a file
  // of that name in the working directory or beside the program is not
  // consulted (anyone may have put one in a shared folder).
  if (installAction_->payload())
    zecLog(QStringLiteral("The payload carries the setup file; none is read from the working directory."));
  else
    setupManager_->setConfigPath(configPath);
}

TStpPlugin::~TStpPlugin() = default;

void TStpPlugin::setRootPath(const QString& path) { setupManager_->setRootPath(path); }

void TStpPlugin::setPendingTranslations(const QStringList& modules) { setupManager_->setPendingTranslations(modules); }

void TStpPlugin::rebuildHandlerList() { setupManager_->rebuildHandlerList(); }

#include "moc_setup_plugin.cpp"
