/*
 * Brings the wizard up in steps that depend on each other: handler kinds and images are
 * registered, the language is settled, the window is built, and the setup plug-in is attached to
 * the window's plug-in manager. The resulting SZecWizard is then examined for a reason not to run,
 * reported as text, with an empty string meaning that it can go on.
 */
#include "setup/app/startup.h"

#include "setup/app/app_images.h"
#include "setup/app/catalogues.h"
#include "setup/app/language.h"
#include "setup/app/main_window.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/payload_format.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_widget.h"
#include "setup/framework/symbols.h"
#include "setup/plugin/docs_handler.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/msi_handler.h"
#include "setup/plugin/program_handlers.h"
#include "setup/plugin/setup_images.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/plugin/usage_statistics.h"

#include <QCoreApplication>

namespace {

// Adapts the constructor to the factory signature, which passes the manager before the node, and
// supplies the kind's name.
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
  // The language comes before the window because init() fetches its texts through tr() once, while
  // building; catalogues installed later would leave them untranslated.
  wizard.catalogueSet = zecChooseLanguage(program);
  // One language at a time: a language the wizard has no wording for shows
  // everything in English, the licence and the setup file's texts included.
  if (!wizard.catalogueSet.isEmpty() && !zecCatalogueSetHasWording(wizard.catalogueSet)) {
    // Clearing the set and the locale together keeps the catalogues and the locale in the same
    // language.
    wizard.catalogueSet.clear();
    zecSetLocale(QStringLiteral("en_US"));
  }
  wizard.catalogues = zecInstallCatalogues(wizard.catalogueSet);
  wizard.window = new frmProductConfigWiz(nullptr, nullptr, Qt::Window);
  if (!wizard.window->isInitialised()) {
    // init() must come before center(), which uses the final size, and before pluginWidget()
    // below, which is null until then.
    wizard.window->adjustSize();
    wizard.window->init();
    wizard.window->center();
  }
  wizard.plugin = new TStpPlugin(wizard.window->pluginWidget()->manager());
  wizard.plugin->setRootPath(programDirectory);
  return wizard;
}

// The order of the checks decides which reason is reported: refused output files first, then the
// payload, then the setup file, and other plug-ins last.
QString zecStartupProblem(const SZecWizard& wizard, const QString& program)
{
  // The log named on the command line was refused: nothing runs unrecorded.
  if (const QString refused = zecLogInstance()->refusal(); !refused.isEmpty()) return refused;
  // Nor does one whose statistics file would be refused at its end.
  if (const QString refused = stpStatisticsRefusal(zecSymbol(QStringLiteral("stats"))); !refused.isEmpty())
    return refused;
  TStpInstallAction* task = wizard.plugin ? wizard.plugin->installAction() : nullptr;
  if (task && task->payload()) return QString();
  // Reached only when no payload was opened, so a marker offset above 0 means that one was packed
  // but cannot be read.
  if (payloadMarkerOffset(payloadOwnMarker()) > 0)
    return QCoreApplication::translate("frmProductConfigWiz",
                                       "The installer %1 is damaged or incomplete: the software it carries cannot be "
                                       "read. Please download it again.")
        .arg(program);
  TStpManager* manager = wizard.plugin ? wizard.plugin->setupManager() : nullptr;
  if (manager && manager->isConfigured()) return QString();
  // A setup file that was refused is reported with its own reason instead of the general message
  // at the end.
  if (manager && !manager->refusal().isEmpty()) return manager->refusal();
  // Other plug-ins offer tasks of their own on the home page.
  TZecPluginManager* plugins = wizard.window ? wizard.window->pluginManager() : nullptr;
  // With a count of 1 the message below is returned; with 2 the wizard may run even without a
  // payload or setup file.
  if (plugins && plugins->pluginCount() > 1) return QString();
  return QCoreApplication::translate("frmProductConfigWiz",
                                     "There is nothing to install: %1 carries no software, and no setup file was found.")
      .arg(program);
}
