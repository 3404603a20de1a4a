#include "setup/plugin/install_action.h"

#include "setup/framework/images.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/plugin/agreement_page.h"
#include "setup/plugin/browse_page.h"
#include "setup/plugin/component_page.h"
#include "setup/plugin/extraction_path.h"
#include "setup/plugin/list_page.h"
#include "setup/plugin/reboot_page.h"
#include "setup/plugin/requirements_page.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/plugin/tmp_path_page.h"
#include "setup/plugin/unpack_page.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The payload library's progress lines go to the log, cut to the buffer.
void logPayloadMessage(void*, int, const char* format, std::va_list arguments)
{
  char buffer[2048];
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  zecLog(QString::fromLocal8Bit(buffer));
}

// The program file's name: what follows its last separator (either kind,
// since the command line may carry Windows paths).
QString programFileName(const QString& program)
{
  return program.mid(qMax(program.lastIndexOf(QLatin1Char('\\')), program.lastIndexOf(QLatin1Char('/'))) + 1);
}

}  // namespace

TStpInstallAction::TStpInstallAction(TStpPlugin* plugin)
    : TZecPluginAction(plugin, QStringLiteral("SetupInstallAction")), setupPlugin_(plugin)
{
  listName_ = zecSubstitute(tr("Install Software"), plugin, false);
  description_ = listName_;
  help_ = tr("no help yet");
  title_ = zecSubstitute(tr("Welcome to {product} {version} {variant} Setup"), plugin->setupManager(), false).simplified();
  icon_ = zecLoadPixmap(QStringLiteral("setup.png"));

  monitors_ = new TZecFreeDiskSpaceMonitorCollection;
  monitors_->sample();
  setSymbolQObject(QStringLiteral("FreeSpaceMonitors"), monitors_);
  monitors_->sample();
  TZecFreeDiskSpaceMonitorCollection::setInterval(1000);

  const QString program = zecCommandLineArg(0);
  zecLog(QStringLiteral("stpinstall payload at %1").arg(program));
  auto* requirements = new TStpRequirementsPage(this);
  auto* agreement = new TStpAgreementPage(this);
  insertPage(requirements);
  payload_ = new TPayload(TStr("mTjUyzQ"));
  const bool found = program != QLatin1String("setup.exe") &&
                     programFileName(program) != QLatin1String("setup.exe") && payload_->open(TStr(program));
  if (found) {
    zecLog(QStringLiteral("stpinstall payload loaded"));
    setSymbolObject(QStringLiteral("__payload__"), payload_);
    insertPage(new TStpTmpPathPage(this));
    insertPage(agreement);
    insertPage(new TStpUnpackPage(this));
    requirements->setRequests({QStringLiteral("StpTmpPathPage")});
    agreement->setRequests({QStringLiteral("StpUnpackPage")});
    payload_->setLogCallback(logPayloadMessage);
  } else {
    zecLog(QStringLiteral("stpinstall payload not loaded"));
    delete payload_;
    payload_ = nullptr;
    requirements->setRequests({QStringLiteral("StpAgreementPage")});
    insertPage(agreement);
    agreement->setRequests({QStringLiteral("StpComponentPage")});
  }
  insertPage(new TStpComponentPage(this));
  insertPage(new TStpBrowsePage(this));
  insertPage(new TStpListPage(this));
  insertPage(new TStpRebootPage(this));
}

TStpInstallAction::~TStpInstallAction()
{
  const bool keepFiles = symbolInt(QStringLiteral("tmp_remove_files")) != 0;
  if (payload_) {
    if (!keepFiles) {
      payload_->remove(TStr(), TStr());
      // The folders made for the extraction before anything was unpacked
      // (a run closed or cancelled before its end), when made in this run.
      if (zecGlobalSymbols().contains(QStringLiteral("tmp_path_exist")))
        stpRemoveAddedDirectories(zecSymbol(QStringLiteral("tmp_path")), zecSymbol(QStringLiteral("tmp_path_exist")));
    }
    setSymbolObject(QStringLiteral("__payload__"), nullptr);
    delete payload_;
  }
  stpRemovePrivateFolder(symbol(QStringLiteral("tmp_private_path")), keepFiles);
  setSymbolQObject(QStringLiteral("FreeSpaceMonitors"), nullptr);
  delete monitors_;
}

void TStpInstallAction::updatePriority()
{
  TZecPluginManager* plugins = manager();
  priority_ = plugins && plugins->pluginCount() == 1 ? 50000 : 1000;
}

#include "moc_install_action.cpp"
