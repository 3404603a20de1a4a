// The main of the installer's test executables: the offscreen platform, so
// that widgets work without a display, one QApplication for all tests, and
// a fixed umask.
#include "testing/scratch_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The tests write their setup files, payloads and folders with the
  // toolkit's default modes, which the umask trims; the installer rightly
  // refuses what its group may write, so under the umask 002 of a shared
  // group those fixtures would be refused. Their modes come from here; tests
  // of the installer under other umasks set their own.
  ::umask(022);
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
