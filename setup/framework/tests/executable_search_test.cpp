#include "setup/framework/executable_search.h"
#include "setup/framework/file_entry.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/system_helpers.h"
#include "setup/testing/setup_test.h"

#include <QDir>
#include <QFile>

namespace {

using quillon::test::SetupTest;
namespace reg = winapi::reg;

class ExecutableSearchTest : public SetupTest {
protected:
  // A file at `relative` in the test's folder (folders made), executable or not.
  QString makeFile(const QString& relative, bool executable = true)
  {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    if (executable) out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return QFileInfo(file).absoluteFilePath();
  }
  QStringList paths(const TZecFileList& list)
  {
    QStringList result;
    for (const TZecFile* entry : list) result << entry->absPath();
    return result;
  }
  QStringList logLines()
  {
    return QString::fromLocal8Bit(readAll(path("setup.log"))).split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(ExecutableSearchTest, AppPathsComeFirstAndEachPathOnce)
{
  const QString registered = makeFile("registered/tool.exe");
  const QString inFirst = makeFile("first/tool.exe");
  makeFile("first/tool");  // the empty suffix is tried last
  makeFile("second/tool.cmd", false);  // not executable
  QDir().mkpath(path("second/tool.bat"));  // a directory, not a program
  ASSERT_TRUE(QFile::link(path("first"), path("FIRST")));
  {
    TRegKey key(reg::localMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool.exe");
    ASSERT_EQ(key.create(), reg::success);
    ASSERT_EQ(key.setValue("", registered), reg::success);
  }

  TZecExecutableList found;
  found.setAutoDelete(true);
  TZecExecutableLocator locator(&found, "tool");
  locator.setTarget("tool", "kind", "Tool");
  locator.setSearchPath(QStringList{path("first"), path("second"), path("FIRST")});
  EXPECT_EQ(locator.searchPath().count(';'), 2);  // the fake is a Windows system
  EXPECT_FALSE(locator.useAppPaths());
  locator.setUseAppPaths(true);
  EXPECT_EQ(locator.search(), 3);
  EXPECT_EQ(paths(found), (QStringList{registered, inFirst, path("first/tool")}));
  auto* executable = dynamic_cast<TZecExecutable*>(found.first());
  ASSERT_NE(executable, nullptr);
  EXPECT_EQ(executable->processType(), "kind");
  EXPECT_EQ(executable->label(), "Tool");
  EXPECT_EQ(executable->iconName(), "tool.png");
}

TEST_F(ExecutableSearchTest, ShellLinksAreFollowedAndACycleEndsThem)
{
  zecLogInstance()->open(path("setup.log"));
  const QString target = makeFile("bin/real.exe");
  makeFile("bin/b.lnk", false);
  fakeSystem().shellLinks = {{path("bin/a.lnk").toStdString(), "b.lnk"},
                             {path("bin/b.lnk").toStdString(), "a.lnk"},
                             {path("bin/go.lnk").toStdString(), "real.exe"}};
  TZecExecutableList found;
  found.setAutoDelete(true);
  for (const char* name : {"a.lnk", "go.lnk"}) {
    TZecExecutableLocator locator(&found, name);
    locator.setSearchPath(path("bin"));
    locator.search();
  }
  EXPECT_EQ(paths(found), QStringList{target});
  EXPECT_EQ(logLines().filter("Found a symbolic link cycle. Ignoring: ").size(), 1);
}

TEST_F(ExecutableSearchTest, EntriesPersistTheirFlagAndComment)
{
  const QString file = "/opt/x.y/tool.exe";
  {
    TZecFile entry(file);
    EXPECT_EQ(entry.persistKey(), "_opt_x_y_tool_exe");
    entry.setEnabled(false);
    entry.setComment("later");
  }
  EXPECT_EQ(zecSymbolInt("_opt_x_y_tool_exe_disable"), 1);
  TZecFile again(file);
  EXPECT_FALSE(again.isEnabled());
  EXPECT_EQ(again.comment(), "later");
  EXPECT_EQ(again.baseName(), "tool");
  EXPECT_EQ(again.extension(), "exe");

  TZecFileList sorted(true);
  sorted.setAutoDelete(true);
  auto* late = new TZecFile("/b/zeta", 5);
  auto* early = new TZecFile("/a/zeta", 5);
  auto* first = new TZecFile("/c/alpha", 1);
  for (TZecFile* entry : {late, early, first}) EXPECT_TRUE(sorted.add(entry));
  EXPECT_EQ(paths(sorted), (QStringList{"/c/alpha", "/a/zeta", "/b/zeta"}));
  EXPECT_EQ(sorted.create("/C/ALPHA"), nullptr);
}

TEST_F(ExecutableSearchTest, ProgramDirectoryIsCachedAndNeverEmpty)
{
  zecLogInstance()->open(path("setup.log"));
  const QString program = makeFile("app/setup.exe");
  fakeSystem().arguments = {path("app/setup").toStdString()};
  const QString directory = QFileInfo(program).absolutePath();
  EXPECT_EQ(zecAppPath(), directory);
  EXPECT_EQ(zecApplicationDirectory(), directory);
  const qsizetype lines = logLines().size();
  EXPECT_EQ(zecAppPath(), directory);
  EXPECT_EQ(logLines().size(), lines);

  zecForgetAppPath();
  fakeSystem().arguments = {"quillon-no-such-program-anywhere"};
  EXPECT_EQ(zecAppPath(), QDir::currentPath());
  EXPECT_EQ(zecAppPath(), QDir::currentPath());
}

}  // namespace
