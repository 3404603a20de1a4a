#include "setup/app/startup.h"

#include "setup/app/app_images.h"
#include "setup/app/catalogues.h"
#include "setup/app/language.h"
#include "setup/app/main_window.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_widget.h"
#include "setup/plugin/docs_handler.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/msi_handler.h"
#include "setup/plugin/program_handlers.h"
#include "setup/plugin/setup_images.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/setup_plugin.h"

namespace {

TStpHandler* createDefaultHandler(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpHandler(node, manager, QStringLiteral("default"));
}

}  // namespace

void zecRegisterSetupFactories()
{
  qInitImages_plugins_setup_qrc();
  zecInitApplicationImages();
  TStpManager::registerHandlerFactory(QStringLiteral("default"), createDefaultHandler);
  TStpManager::registerHandlerFactory(QStringLiteral("svdocsinstaller"), stpCreateSorvikDocsHandler);
  TStpManager::registerHandlerFactory(QStringLiteral("msiRuntime"), stpCreateInstMsiHandler);
  TStpManager::registerHandlerFactory(QStringLiteral("msi"), stpCreateMsiHandler);
  TStpManager::registerHandlerFactory(QStringLiteral("instexe"), stpCreateInstExeHandler);
}

SZecWizard zecStartWizard(const QString& program)
{
  SZecWizard wizard;
  const QString programDirectory = zecAppPath();
  wizard.catalogueSet = zecChooseLanguage(program);
  wizard.catalogues = zecInstallCatalogues(wizard.catalogueSet);
  wizard.window = new frmProductConfigWiz(nullptr, nullptr, Qt::Window);
  if (!wizard.window->isInitialised()) {
    wizard.window->adjustSize();
    wizard.window->init();
    wizard.window->center();
  }
  wizard.plugin = new TStpPlugin(wizard.window->pluginWidget()->manager());
  wizard.plugin->setRootPath(programDirectory);
  return wizard;
}
