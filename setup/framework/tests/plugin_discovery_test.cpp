/*
 * Checks plug-in discovery against real files: the tests lay out configurations and library copies
 * below the test folder, let a manager search, and compare its names, libraries and log with that
 * layout. The fixture first places a program in app, since the expected search folders hang from
 * it. Files and the search path symbol have to be in place before the manager looks for them. What
 * a library did while loading is seen through the log line of its entry point and, in the
 * root-only test, through the marker file it appends to.
 */
#include "setup/framework/plugin_library.h"
#include "setup/framework/plugin_widget.h"
#include "setup/testing/debug_capture.h"
#include "testing/source_tree.h"
#include "testing/tree_copy.h"
#include "wizard_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using quillon::test::DebugCapture;
using quillon::test::WizardTest;

// The installer "runs" from <test folder>/app; plug-ins live there.
class DiscoveryTest : public WizardTest {
protected:
  // The body runs after startDirectory_ is set, so the folder is remembered before a test can
  // change it.
  DiscoveryTest()
  {
    write("app/setup.exe", "");
    // The program path is given without the suffix of the file on disk; the tests expect app as
    // its folder all the same.
    fakeSystem().arguments = {path("app/setup").toStdString()};
  }
  // The working directory belongs to the whole process, so a test that moved it has to put it back
  // or the next test would start elsewhere.
  ~DiscoveryTest() override { QDir::setCurrent(startDirectory_); }

  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
  // calling test. The content reaches the disk when `file` closes at the end of the scope.
  void write(const QString& name, const QByteArray& content)
  {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A copy of the test plug-in library under `name`, with the mode of the
  // code (the build folder's follows the umask it was built under).
  void installPlugin(const QString& name)
  {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    quillon::test::copyWithModes(quillon::test::binaryPath(REZ_TEST_PLUGIN), path(name).toStdString());
  }
  // Object names come from the configuration's name attribute, so they can differ from the
  // library's file name.
  QStringList pluginNames(const TZecPluginManager& manager) const
  {
    QStringList names;
    for (TZecPlugin* p : manager.plugins()) names << p->objectName();
    return names;
  }
  // The position of the first log line containing `text`; -1 when none.
  qsizetype logPosition(const QString& text) const
  {
    const QStringList lines = logLines();
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].contains(text)) return i;
    return -1;
  }

private:
  QString startDirectory_ = QDir::currentPath();
};

TEST_F(DiscoveryTest, PluginsNamedOnTheCommandLineAreLoadedInOrderWithoutAScan)
{
  // Driver and name are the same here, so each configuration leads to the library that shares its
  // base name.
  for (const char* name : {"foo", "bar"}) {
    write(QString("app/rez_%1.xml").arg(name), QString("<plugin driver='%1' name='%1'/>").arg(name).toUtf8());
    installPlugin(QString("app/rez_%1.dll").arg(name));
  }
  // "foo" is given twice on purpose: the list below must still have two entries, and two libraries
  // are loaded.
  auto manager = makeManager({"foo", "bar", "foo"});
  QStringList names;
  // Building the list by hand takes the search folders first; tests that call only loadPlugins
  // leave both steps to it.
  manager->pluginPaths();
  EXPECT_EQ(manager->buildPluginList(names), 2);
  EXPECT_EQ(names, (QStringList{"foo", "bar"}));
  manager->loadPlugins();
  EXPECT_EQ(pluginNames(*manager), (QStringList{"foo", "bar"}));
  EXPECT_EQ(manager->libraries().size(), 2);
  // -1 means the scan's log line is absent: given names replace the scan.
  EXPECT_EQ(logPosition("buildPluginList: Looking for plugins"), -1);
}

TEST_F(DiscoveryTest, ScannedFilesGiveNameAndPathOncePerPlugin)
{
  // rez_one exists as library and configuration but may count once, "a.b" shows that only the last
  // suffix is cut off, and other.dll lacks the rez_ prefix and must not appear.
  for (const char* file : {"rez_one.dll", "rez_one.xml", "rez_two.xml", "rez_a.b.xml", "other.dll"})
    write(QString("app/plugins/") + file, "");
  // The symbol is read when the folders are worked out, so it is set before pluginPaths.
  zecSetSymbol("PluginPaths", "plugins");
  auto manager = makeManager();
  manager->pluginPaths();
  QStringList names;
  manager->buildPluginList(names);
  const QString folder = path("app/plugins/");
  // A scan yields pairs of name and path, unlike the bare names of the command line. For "one" the
  // path is the library's, not the configuration's.
  EXPECT_EQ(names, (QStringList{"a.b", folder + "rez_a.b.xml", "one", folder + "rez_one.dll", "two",
                                folder + "rez_two.xml"}));
}

TEST_F(DiscoveryTest, RelativeSearchFoldersAreTheProgramsNeverTheWorkingDirectorys)
{
  write("work/rez_planted.dll", "");
  write("work/lib/rez_planted2.dll", "");
  zecSetSymbol("PluginPaths", "plugins");
  // From here a relative path handed to the file system would resolve inside work, where both
  // planted libraries wait.
  QDir::setCurrent(path("work"));
  auto manager = makeManager();
  manager->pluginPaths();
  // A relative "plugins" must become app/plugins; the lib folders inside app and beside it are
  // searched as well.
  const QString app = path("app");
  for (const QString& expected : {app + "/plugins", app, app + "/lib", path("lib")})
    EXPECT_TRUE(manager->searchDirectories().contains(expected)) << expected.toStdString();
  for (const QString& directory : manager->searchDirectories())
    EXPECT_FALSE(directory.startsWith(path("work"))) << directory.toStdString();
  QStringList names;
  // Zero also shows that neither planted file was picked up by some other route.
  EXPECT_EQ(manager->buildPluginList(names), 0);
}

TEST_F(DiscoveryTest, AConfigurationNamesTheDriverAndItsCataloguesComeFirst)
{
  // Driver and name differ, so the library must be rez_bar.dll while the plug-in it makes is
  // called foo.
  write("app/rez_foo.xml", "<plugin driver='bar' name='foo'/>");
  installPlugin("app/rez_bar.dll");
  auto manager = makeManager({"foo"});
  manager->loadPlugins();
  EXPECT_EQ(pluginNames(*manager), (QStringList{"foo"}));
  const qsizetype init = logPosition("rez_test init: foo");
  ASSERT_GE(init, 0);
  // Both the configuration's and the driver's catalogues have to be in the log before the entry
  // point runs, so that a plug-in can already use translated texts while it starts.
  for (const char* module : {"translation:rez_foo.", "translation:rez_bar."}) {
    const qsizetype loaded = logPosition(module);
    // Presence is checked separately because a missing line gives -1, which would pass the
    // comparison with `init` as well.
    EXPECT_GE(loaded, 0) << module;
    EXPECT_LT(loaded, init) << module;
  }
  ASSERT_EQ(manager->libraries().size(), 1);
  TZecPluginLibrary* library = manager->libraries().first();
  EXPECT_EQ(library->libraryName(), "rez_bar.dll");
  EXPECT_EQ(library->fileName(), path("app/rez_bar.dll"));
  EXPECT_EQ(library->translations(), (QStringList{"rez_foo", "rez_bar"}));
}

TEST_F(DiscoveryTest, BrokenOrMissingConfigurationsAndLibrariesAreSkipped)
{
  installPlugin("app/rez_bar.dll");
  // The element is never closed, so the XML cannot be parsed; the next file parses but has the
  // wrong root element.
  write("app/rez_half.xml", "<plugin driver='bar' name='half'");
  write("app/rez_wrong.xml", "<config driver='bar' name='wrong'/>");
  write("app/rez_fake.xml", "<plugin driver='fake' name='fake'/>");
  write("app/rez_fake.dll", "not a library");
  // A driver name that climbs out of the program's folders.
  write("app/rez_climb.xml", "<plugin driver='../../x' name='climb'/>");
  QDir().mkpath(path("app/rez_.."));
  installPlugin("x.dll");
  DebugCapture capture;
  // The captured lines are reached through a static function, so they are emptied to let the count
  // below cover this test alone.
  DebugCapture::lines().clear();
  auto manager = makeManager({"half", "wrong", "fake", "missing", "climb"});
  // Qt's library paths are shared by the whole process; failed loads must leave them as they were.
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  manager->loadPlugins();
  EXPECT_EQ(manager->pluginCount(), 0);
  EXPECT_TRUE(manager->libraries().isEmpty());
  EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
  const QStringList failed = DebugCapture::lines().filter(QRegularExpression("^Failed to load \\w+ from "));
  // One line for each of the five names, so no failure is silent and none is reported twice.
  EXPECT_EQ(failed.size(), 5) << failed.join('\n').toStdString();
  EXPECT_GE(logPosition("ERROR"), 0);  // the half-written file
}

// Run as root, the installer loads no library that another user could have
// put there or changed: one owned by another user, one that group or others
// may write, one in a folder another user owns or others may write. The
// library's own start-up code never runs; the log says what was skipped.
TEST_F(DiscoveryTest, AsRootLibrariesOthersCouldHaveChangedAreNotLoaded)
{
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the planted files belong to another user";
  constexpr uid_t otherUser = 65534;
  struct Case {
    const char* file;
    // 0775 sets the write bit of the group and 0646 that of others only, so the two cases test one
    // bit each.
    mode_t mode;
    bool otherOwner;
    // Matched as a part of the log line, which is why the folder cases need just the one word they
    // share.
    const char* why;  // empty: loaded
  } cases[] = {
      {"app/rez_good.dll", 0755, false, ""},
      {"app/rez_theirs.dll", 0755, true, "owned by another user"},
      {"app/rez_group.dll", 0775, false, "group or other users may write"},
      {"app/rez_world.dll", 0646, false, "group or other users may write"},
      {"app/lib/rez_shared.dll", 0755, false, "folder"},
      {"lib/rez_otherfolder.dll", 0755, false, "folder"},
  };
  for (const Case& c : cases) {
    installPlugin(c.file);
    // chmod sets the exact bits whatever the umask, so the outcome depends on the table alone.
    ASSERT_EQ(::chmod(path(c.file).toLocal8Bit().constData(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(path(c.file).toLocal8Bit().constData(), otherUser, otherUser), 0);
    }
  }
  // The files in these two folders are themselves in order, with mode 0755 and root as owner, so
  // only the folder can be the reason for skipping them.
  ASSERT_EQ(::chmod(path("app/lib").toLocal8Bit().constData(), 0777), 0);
  ASSERT_EQ(::chown(path("lib").toLocal8Bit().constData(), otherUser, otherUser), 0);
  const QString marker = path("loaded.txt");
  // The library reads the variable while it is being loaded, so it must be set before loadPlugins;
  // it is removed afterwards to keep later tests from writing the marker.
  qputenv("REZ_TEST_MARKER", marker.toLocal8Bit());
  auto manager = makeManager();
  manager->loadPlugins();
  qunsetenv("REZ_TEST_MARKER");

  QStringList loaded = QString::fromLocal8Bit(readAll(marker)).split('\n', Qt::SkipEmptyParts);
  // The library reports the path it was loaded by, which may run through links, so both sides are
  // compared in canonical form.
  for (QString& file : loaded) file = QFileInfo(file).canonicalFilePath();
  EXPECT_EQ(loaded, QStringList{QFileInfo(path("app/rez_good.dll")).canonicalFilePath()});
  const QStringList lines = logLines();
  for (const Case& c : cases) {
    if (!*c.why) continue;
    SCOPED_TRACE(c.file);
    const QStringList skipped = lines.filter("Skipped plug-in " + path(c.file));
    // Exactly one line per skipped library: neither silence nor a repeated message passes.
    ASSERT_EQ(skipped.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(skipped.first().contains(c.why)) << skipped.first().toStdString();
  }
}

TEST_F(DiscoveryTest, TheWizardUsesTheManagerItDiscoveredInto)
{
  write("app/rez_foo.xml", "<plugin driver='foo' name='foo'/>");
  installPlugin("app/rez_foo.dll");
  auto manager = makeManager({"foo"});
  {
    // The test never calls loadPlugins itself; the plug-in checked after the block is there
    // because the widget took this manager.
    TZecPluginWidget widget(nullptr, "fpPluginWidget", manager.get());
    EXPECT_EQ(widget.manager(), manager.get());
    widget.setManager(manager.get(), false);  // the window's call changes nothing
    EXPECT_EQ(widget.manager(), manager.get());
  }
  EXPECT_EQ(pluginNames(*manager), (QStringList{"foo"}));
  // A single init line proves that handing over the same manager again did not run discovery
  // twice.
  EXPECT_EQ(logLines().filter("rez_test init: foo").size(), 1);
}

}  // namespace
