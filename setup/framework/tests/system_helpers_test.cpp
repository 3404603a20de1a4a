#include "setup/framework/system_helpers.h"
#include "setup/testing/setup_test.h"

#include "platform/winapi/linux_system.h"

#include <QDir>
#include <QFile>

namespace {

using quillon::test::SetupTest;

class SystemHelpersTest : public SetupTest {};

TEST_F(SystemHelpersTest, SplitsArgumentsAtBlanksWithQuotesGrouping)
{
  const QList<QPair<QString, QStringList>> cases{
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"  a\t\tb  ", {"a", "b"}},
      {"x\"y z", {"x\"y", "z"}},        // a quote inside a plain argument is kept
      {"\"\" a \"\"", {"a"}},           // empty quoted arguments are dropped
      {"\"open quote runs on", {"open quote runs on"}},
      {"a\"b\"c", {"a\"b\"c"}},
      {"\\\"a b\\\"", {"\\\"a", "b\\\""}},  // no escapes
      {"", {}},
  };
  for (const auto& [text, arguments] : cases) EXPECT_EQ(zecSplitArguments(text), arguments) << text.toStdString();
}

TEST_F(SystemHelpersTest, UniqueFileNamesCountPastTheOneUsed)
{
  const QString folder = path("unique");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile(folder + "/given.txt").open(QIODevice::WriteOnly);
  QFile(folder + "/tmp2.txt").open(QIODevice::WriteOnly);

  QString name = "given.txt";
  int counter = 0;
  ASSERT_TRUE(zecUniqueFileName(folder, name, "tmp%1.txt", counter, 9));
  EXPECT_EQ(name, "tmp1.txt");
  EXPECT_EQ(counter, 2);
  ASSERT_TRUE(zecUniqueFileName(folder, name, "tmp%1.txt", counter, 9));
  EXPECT_EQ(name, "tmp3.txt");  // tmp2.txt is taken
  EXPECT_EQ(counter, 4);

  name = "keep";
  counter = 2;
  EXPECT_FALSE(zecUniqueFileName(folder, name, "tmp%1.txt", counter, 2));
  EXPECT_EQ(name, "keep");
  EXPECT_FALSE(zecUniqueFileName(path("missing"), name, "tmp%1.txt", counter, 9));
}

TEST_F(SystemHelpersTest, ArchitectureFollowsTheSystem)
{
  const QStringList lists{"AMD64 ia64", " amd64 ", "ia32", "", "amd6"};
  const QList<bool> on64{true, true, false, false, false};
  const QList<bool> on32{false, false, true, false, false};
  for (const bool wow64 : {true, false}) {
    fakeSystem().wow64 = wow64;
    EXPECT_EQ(zecArchitectureCode(), wow64 ? 3 : 1);
    for (int i = 0; i < lists.size(); ++i)
      EXPECT_EQ(zecMatchesArchitecture(lists[i]), (wow64 ? on64 : on32)[i]) << lists[i].toStdString();
  }
}

TEST_F(SystemHelpersTest, VolumeRootsOfTheTemporaryAndSystemDirectories)
{
  EXPECT_EQ(zecSystemDirectory(), "C:\\");
  fakeSystem().tempPath = "d:\\temp\\";
  EXPECT_EQ(zecTempPath(), "D:\\");
  fakeSystem().tempPath = "\\\\server\\temp\\";
  EXPECT_EQ(zecTempPath(), "");

  winapi::LinuxSystem host;
  winapi::System* fake = winapi::setSystem(&host);
  EXPECT_EQ(zecSystemDirectory().toStdString(), host.volumeOf("/usr/lib"));
  EXPECT_EQ(zecTempPath().toStdString(), host.volumeOf(host.tempDirectory()));
  EXPECT_FALSE(zecTempPath().isEmpty());
  winapi::setSystem(fake);
}

TEST_F(SystemHelpersTest, DiskSpaceOfTheVolumeOfAPath)
{
  fakeSystem().volumeTable[0].readings = {{5000, 9000, 6000}};
  EXPECT_EQ(zecFreeDiskSpace("C:\\Program Files", 1000), 5u);
  EXPECT_EQ(zecFreeDiskSpace("C:\\Program Files", 0), 0u);
  EXPECT_EQ(zecFreeDiskSpace("\\\\server\\share\\x", 1), 0u);
  double freeBytes = -1, total = -1;
  EXPECT_TRUE(zecDiskSpace("c:\\", freeBytes, total));
  EXPECT_EQ(freeBytes, 5000.0);
  EXPECT_EQ(total, 9000.0);
  fakeSystem().volumeTable[0].unreadable = true;
  freeBytes = -1;
  EXPECT_FALSE(zecDiskSpace("c:\\", freeBytes, total));
  EXPECT_EQ(freeBytes, -1.0);
}

TEST_F(SystemHelpersTest, ShortNamesAndEnvironmentFallBackToTheTextItself)
{
  fakeSystem().shortNames = {{"C:\\Program Files", "C:\\PROGRA~1"}, {"C:\\gone", ""},
                             {"C:\\long", "C:\\" + std::string(300, 'x')}};
  EXPECT_EQ(zecShortPathName("C:\\Program Files"), "C:\\PROGRA~1");
  EXPECT_EQ(zecShortPathName("C:\\gone"), "C:\\gone");
  EXPECT_EQ(zecShortPathName("C:\\long"), "C:\\long");

  fakeSystem().environment["BIG"] = std::string(1100, 'b');
  EXPECT_EQ(zecExpandEnvironment("%Temp%setup"), QString::fromStdString(fakeSystem().tempPath) + "setup");
  EXPECT_EQ(zecExpandEnvironment("%BIG%"), "%BIG%");
  EXPECT_EQ(zecExpandEnvironment("%NOPE%"), "%NOPE%");
}

TEST_F(SystemHelpersTest, RestartLetsApplicationsSaveTheirWork)
{
  fakeSystem().restartResult = false;
  EXPECT_FALSE(zecRestartSystem("installed", 30));
  fakeSystem().restartResult = true;
  EXPECT_TRUE(zecRestartSystem("installed", 30));
  ASSERT_EQ(fakeSystem().restarts.size(), 2u);
  const auto& restart = fakeSystem().restarts.back();
  EXPECT_EQ(restart.flags, winapi::System::exitReboot | winapi::System::exitForceIfHung);
  EXPECT_EQ(restart.flags & winapi::System::exitForce, 0u);
  EXPECT_EQ(restart.reason, 0x80040002u);
}

TEST_F(SystemHelpersTest, ProcessFactsAndSmallTexts)
{
  fakeSystem().arguments = {"C:\\setup.exe", "-p", "a b"};
  EXPECT_EQ(zecCommandLineArg(2), "a b");
  EXPECT_TRUE(zecCommandLineArg(3).isNull());
  EXPECT_TRUE(zecCommandLineArg(-1).isNull());
  fakeSystem().fileTime = 0x0123456789ABCDEFULL;
  EXPECT_EQ(zecTimeStamp(), 0x89ABCDEFu);
  fakeSystem().sleepsComplete = false;
  EXPECT_FALSE(zecSleep(25));
  EXPECT_EQ(fakeSystem().sleeps, std::vector<std::uint32_t>{25});
  EXPECT_EQ(zecByteCountText(5000000000LL), "5000000000 bytes");
  EXPECT_EQ(zecRegionName(-1), "beta");
  EXPECT_EQ(zecRegionName(7), "unknown");
  EXPECT_EQ(zecRegionCode("asia-pacific"), 3);
  EXPECT_EQ(zecRegionCode("mars"), 0);
  EXPECT_TRUE(zecSamePath("C:/Program Files/X", "c:\\program files\\x"));
  EXPECT_FALSE(zecSamePath("C:/a", "C:/b"));
}

TEST_F(SystemHelpersTest, WrapsWordsAtTheWidth)
{
  const QList<std::tuple<QString, int, QString>> cases{
      {"aaa bbb ccc", 8, "aaa bbb \nccc"},
      {"aaa bbb", 80, "aaa bbb"},
      {"one\ntwo", 80, "one\ntwo"},
      {"aaaaaaaaaa", 4, "\naaaaaaaaaa"},
  };
  for (const auto& [text, width, wrapped] : cases)
    EXPECT_EQ(zecWrapText(text, width), wrapped) << text.toStdString();
}

TEST_F(SystemHelpersTest, WritabilityOnTheRealFileSystem)
{
  const QString file = path("probe.txt"), folder = path("probe");
  EXPECT_TRUE(zecIsWritableFile(file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(zecIsWritableFile(file, true));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(zecIsWritableDir(folder));
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_TRUE(zecIsWritableDir(folder, true));
  EXPECT_TRUE(zecIsDirEmpty(folder));
  EXPECT_FALSE(zecIsDirEmpty(path("")));
  EXPECT_FALSE(zecIsWritableDir(path("no/parent")));
  EXPECT_TRUE(zecMakePath(path("a/b/c")));
  EXPECT_TRUE(QDir(path("a/b/c")).exists());
  EXPECT_FALSE(zecIsWritableFile(path("no/parent.txt")));
}

}  // namespace

#include "setup/framework/label.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST_F(SystemHelpersTest, ALabelClicksItsBuddy)
{
  QCheckBox box;
  TZecLabel label(&box, "Remember the choice");
  QSignalSpy clicks(&box, &QCheckBox::clicked);
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.size() == 1; }));
  EXPECT_TRUE(box.isChecked());
  EXPECT_FALSE(zecDesktopRect().isEmpty());  // the offscreen screen
}

}  // namespace
