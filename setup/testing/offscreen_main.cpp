// The main of the installer's test executables: the offscreen platform, so
// that widgets work without a display, and one QApplication for all tests.
#include "testing/scratch_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a runtime folder the toolkit makes one in the temporary folder
  // and leaves it there; give it one that goes with the process.
  std::unique_ptr<quillon::test::ScratchFolder> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime = std::make_unique<quillon::test::ScratchFolder>("quillon-setup-runtime-");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->path().string()));
  }
  ::testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication application(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
