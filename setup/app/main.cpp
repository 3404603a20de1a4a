// The installer program: the wizard over the built-in setup plug-in.
#include "setup/app/main_window.h"
#include "setup/app/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
  zecRegisterSetupFactories();
  QApplication application(argc, argv);
  const SZecWizard wizard = zecStartWizard(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
  const int code = application.exec();
  delete wizard.window;
  return code;
}
