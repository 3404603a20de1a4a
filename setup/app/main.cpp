// The installer program: the wizard over the built-in setup plug-in.
#include "platform/winapi/winapi.h"
#include "setup/app/debug_lines.h"
#include "setup/app/main_window.h"
#include "setup/app/startup.h"
#include "setup/app/system_fonts.h"
#include "setup/app/test_script.h"
#include "setup/framework/dialog_hooks.h"
#include "setup/framework/log.h"
#include "setup/framework/settings_folders.h"
#include "setup/framework/trusted_path.h"
#include "setup/plugin/list_page.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/plugin/unpack_page.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Whether a window can be shown at all: a platform was named, or a
// display is there to connect to (without one Qt ends the program).
bool canShowWindow()
{
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

// Says why the program cannot go on: on standard error and, for whoever
// started it without a terminal (a file manager, a launcher), in a message
// box when `box` (the application exists and someone can answer).
void sayProblem(const QString& problem, bool box = true)
{
  std::fprintf(stderr, "setup: %s\n", problem.toLocal8Bit().constData());
  std::fflush(stderr);
  if (!box || !QCoreApplication::instance()) return;
  DialogHooks::MessageRequest request;
  request.icon = DialogHooks::Critical;
  request.title = QCoreApplication::translate("frmProductConfigWiz", "Install");
  request.text = problem;
  zecDialogs().showMessage(request);
}

// A refusal found before the wizard exists, said as sayProblem does; when
// the test hook runs it answers the box (a script it cannot read leaves
// standard error alone).
void reportEarlyRefusal(const QString& refused)
{
  const QByteArray script = qgetenv("QUILLON_SETUP_SCRIPT");
  const bool answered = !QCoreApplication::instance() || script.isEmpty() ||
                        zecStartTestScript(SZecWizard{}, QString::fromLocal8Bit(script)) == 0;
  sayProblem(refused, answered);
}

}  // namespace

int main(int argc, char** argv)
{
  zecRegisterSetupFactories();
  zecKeepFontsToTheSystem();
  // Qt chooses its plug-ins while the application is made, and reads its
  // settings from the configuration folders: both are decided first. Run
  // as root from a folder others may write to, nothing but the refusal
  // runs, built on Qt's own plug-in folder alone.
  QStringList notes;
  QString refused = zecProgramFolderRefusal();
  zecFixLibraryPathsBeforeApplication(&argc, argv, &notes);
  // Settled whatever else was refused: the refusal's box reads Qt's state too.
  const QString settingsRefused = zecSettleSettingsFolders(&notes);
  if (refused.isEmpty()) refused = settingsRefused;
  if (!refused.isEmpty() && !canShowWindow()) {
    reportEarlyRefusal(refused);
    return 1;
  }
  QApplication application(argc, argv);
  zecLibraryPathsAfterApplication();
  zecRouteDebugLines();
  if (!refused.isEmpty()) {
    reportEarlyRefusal(refused);
    return 1;
  }
  // The platform layer answers the command line (the program's own file,
  // which carries the payload, first). A program found through PATH was
  // started by its bare name: its file is named by the system.
  std::vector<std::string> arguments(argv, argv + argc);
  if (!arguments.empty() && arguments[0].find('/') == std::string::npos)
    arguments[0] = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  winapi::setProcessArguments(static_cast<int>(pointers.size()), pointers.data());
  const QString program = arguments.empty() ? QString() : QString::fromLocal8Bit(arguments[0].c_str());

  const SZecWizard wizard = zecStartWizard(program);
  for (const QString& note : notes) zecLog(note);
  const QByteArray script = qgetenv("QUILLON_SETUP_SCRIPT");
  if (const int status = script.isEmpty() ? 0 : zecStartTestScript(wizard, QString::fromLocal8Bit(script))) {
    delete wizard.window;
    return status;
  }
  const QString problem = zecStartupProblem(wizard, program);
  if (!problem.isEmpty()) {
    sayProblem(problem);
    delete wizard.window;
    return 1;
  }
  int code = application.exec();
  // A run that failed to unpack or to install a component, or that the user
  // stopped before its install run ended (closing the window or cancelling
  // on any page, while unpacking too), ends the program with a failure,
  // whichever button closed the window: a script or a package manager that
  // started the installer sees it.
  if (code == 0 && wizard.plugin) {
    bool installed = false;
    for (const TStpListPage* page : wizard.plugin->findChildren<TStpListPage*>()) {
      if (page->isFailed()) code = 1;
      installed = installed || page->hasRun();
    }
    for (const TStpUnpackPage* page : wizard.plugin->findChildren<TStpUnpackPage*>())
      if (page->isFailed()) code = 1;
    if (!installed) code = 1;
  }
  delete wizard.window;
  return code;
}
