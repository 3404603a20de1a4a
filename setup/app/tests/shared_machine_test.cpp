// The installer run as root on a machine shared with another user, who has
// left files of theirs (made as that user, uid 65534) wherever every user
// may write: a sticky folder open to all like /tmp, folders of their own in
// it, the environment's temporary folders. Whatever they left is never read,
// run or written through: the packed product installs as it was packed, and
// where the installer refuses an entry it says which, whose and why.
#include "platform/winapi/linux_system.h"
#include "setup/framework/tpayload.h"
#include "testing/other_user.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"
#include "testing/tree_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

// A named namespace: the program tests are compiled as one unit.
namespace shared_machine {

using quillon::test::asOtherUser;

// The product: one component whose script copies the tool below the prefix.
const char* const productSetup =
    "<setup><product>Quillon</product><version>2.1</version><variant>Studio</variant><display_status>Always</display_status>"
    "<payload><path>quillon-setup</path></payload>"
    "<component name=\"tools\"><handler>instexe</handler><display_name>Quillon tools</display_name>"
    "<size>0</size><installer>tools/install.sh</installer><command_line>{prefix}</command_line></component>"
    "</setup>";

const QByteArray toolBytes("quillon tool\n");

// What came of a run: the exit status, standard error, the log.
struct Outcome {
  bool finished = false;
  int status = -1;
  QByteArray out, err;
  QString log;
  std::string said() const { return err.toStdString() + "\n--- log:\n" + log.toStdString(); }
};

class SharedMachineTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
    ASSERT_EQ(::chmod(native(path("")).c_str(), 0755), 0);
    for (const char* folder : {"shared", "home", "tmp", "config", "registry", "src/tools"})
      ASSERT_TRUE(QDir().mkpath(path(folder)));
    ASSERT_EQ(::chmod(native(path("shared")).c_str(), 01777), 0);
    ASSERT_EQ(::chmod(native(path("tmp")).c_str(), 0700), 0);
  }

  QString path(const QString& name) const
  {
    return QDir::cleanPath(QString::fromStdString(folder_.path().string()) + "/" + name);
  }
  static std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }
  static QByteArray readAll(const QString& file)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  static bool writeFile(const QString& file, const QByteArray& bytes, mode_t mode = 0644)
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
    out.close();
    return ::chmod(native(file).c_str(), mode) == 0;
  }
  static mode_t modeOf(const QString& entry)
  {
    struct stat status {};
    return ::lstat(native(entry).c_str(), &status) == 0 ? status.st_mode & 07777 : 07777;
  }
  // Makes what `work` makes as the other user.
  static void asThem(const std::function<bool()>& work) { ASSERT_TRUE(asOtherUser(work)); }
  // The other user's file `file` holding `bytes`.
  static void theirFile(const QString& file, const QByteArray& bytes, mode_t mode = 0644)
  {
    asThem([&] { return writeFile(file, bytes, mode); });
  }
  static void theirFolder(const QString& folder, mode_t mode = 0755)
  {
    const std::string made = native(folder);
    asThem([&] { return ::mkdir(made.c_str(), 0700) == 0 && ::chmod(made.c_str(), mode) == 0; });
  }
  // Their symbolic link `link` to `target`.
  static void theirLink(const QString& link, const QString& target)
  {
    const std::string planted = native(link), aimed = native(target);
    asThem([&] { return ::symlink(aimed.c_str(), planted.c_str()) == 0; });
  }
  // The plug-in of Qt's kind `kind` (a folder name such as "platforms")
  // that marks its loading.
  static QByteArray typedPlugin(const QString& kind)
  {
    return readAll(QString::fromStdString(quillon::test::binaryPath(HOSTILE_TYPED_PLUGINS)) + "/" + kind +
                   "/typed_plugin.so");
  }
  // Whether `text` was said on standard error and shown in a message box.
  static void expectSaidAndShown(const Outcome& outcome, const QString& text)
  {
    EXPECT_TRUE(outcome.err.contains(("setup: " + text).toUtf8())) << outcome.said();
    EXPECT_TRUE(outcome.err.contains(("setup: message: " + text).toUtf8())) << outcome.said();
  }
  // A file of root's that only root may read, "precious", and their link
  // `link` to it.
  void theirLinkToRootsFile(const QString& link)
  {
    ASSERT_TRUE(writeFile(path("precious"), "root's own\n", 0600));
    theirLink(link, path("precious"));
  }
  bool rootsFileKept() const { return readAll(path("precious")) == "root's own\n"; }

  // The product packed behind the real program as <folder>/Quillon-setup
  // (the folder made as root when missing), its install script run by
  // `shell`; its path.
  QString pack(const QString& folder, const QByteArray& setup = productSetup, const QByteArray& shell = "/bin/sh")
  {
    EXPECT_TRUE(writeFile(path("src/setup.xml"), setup));
    EXPECT_TRUE(writeFile(path("src/tools/install.sh"),
                          "#!" + shell + "\nset -e\nmkdir -p \"$1\"\ncp -p quillon-tool \"$1/quillon-tool\"\n", 0755));
    EXPECT_TRUE(writeFile(path("src/tools/quillon-tool"), toolBytes, 0755));
    QFile::remove(path("src/setup"));
    quillon::test::copyWithModes(quillon::test::binaryPath(SETUP_PROGRAM), path("src/setup").toStdString());
    TPayload packer{TStr("mTjUyzQ")};
    packer.setSearchPath(TStr(path("src") + "/"));
    packer.setStubName(TStr("setup"));
    EXPECT_TRUE(packer.addGroup(TStr("config"), TStr(), TStr()));
    EXPECT_TRUE(packer.addGroup(TStr("tools"), TStr("tools"), TStr()));
    EXPECT_TRUE(packer.addFile(TStr("config"), TStr(path("src/setup.xml")), TStr("config")));
    EXPECT_TRUE(packer.addFile(TStr("install"), TStr(path("src/tools/install.sh")), TStr("tools")));
    EXPECT_TRUE(packer.addFile(TStr("tool"), TStr(path("src/tools/quillon-tool")), TStr("tools")));
    QDir().mkpath(folder);
    const QString program = folder + "/Quillon-setup";
    EXPECT_TRUE(packer.write(TStr(program))) << packer.lastError();
    ::chmod(native(program).c_str(), 0755);
    return program;
  }

  // The answers of a user who takes what the pages propose.
  static QStringList proposedAnswers()
  {
    return {"page StpListPage", "next"};
  }
  // The command line of a run: the prefix and the log in the test's folder.
  QStringList arguments() const { return {"-p", "prefix=" + path("opt/quillon"), "-p", "log=" + path("setup.log")}; }

  // Runs `program` in `workingDirectory` (the test's home when empty) with
  // `script`, the environment of a world of the test's own (`changed`
  // sets, or with an empty value removes, variables) under `mask`.
  Outcome run(const QString& program, const QStringList& script, const QStringList& args,
              const std::map<QString, QString>& changed = {}, const QString& workingDirectory = QString(),
              mode_t mask = 022)
  {
    writeFile(path("script.txt"), script.join('\n').toUtf8());
    writeFile(path("lsan.supp"), "leak:libfontconfig.so\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::map<QString, QString> world = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"QUILLON_SETUP_SCRIPT", path("script.txt")}, {"HOME", path("home")},
        {"TMPDIR", path("tmp")}, {"XDG_CONFIG_HOME", path("config")}, {"QUILLON_MACHINE_REGISTRY", path("registry")},
        {"LANG", "en_US.UTF-8"}, {"LSAN_OPTIONS", "suppressions=" + path("lsan.supp")},
        {"QUILLON_HOSTILE_MARKER", path("hostile-code-ran")}, {"TEMP", ""}, {"TMP", ""}, {"LC_ALL", ""},
        {"LC_MESSAGES", ""}};
    for (const auto& variables : {world, changed})
      for (const auto& [name, value] : variables) {
        if (value.isEmpty()) environment.remove(name);
        else environment.insert(name, value);
      }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory.isEmpty() ? path("home") : workingDirectory);
    const mode_t old = ::umask(mask);
    process.start(program, args);
    ::umask(old);
    Outcome outcome;
    outcome.finished = process.waitForFinished(120000);
    if (!outcome.finished) process.kill(), process.waitForFinished();
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    outcome.log = QString::fromLocal8Bit(readAll(path("setup.log")));
    return outcome;
  }

  // Whether the product was installed as packed.
  bool installed() const { return readAll(path("opt/quillon/quillon-tool")) == toolBytes; }
  // Whether code of the other user's ran: their plug-in, or a command of their setup file.
  bool theirCodeRan() const { return QFileInfo::exists(path("hostile-code-ran")); }

  quillon::test::TempFolder folder_;
};

// A setup file whose one component runs a command of its maker's, which
// leaves the file `marker` behind.
QByteArray commandSetup(const QString& marker)
{
  return QByteArray(productSetup)
      .replace("<installer>tools/install.sh</installer><command_line>{prefix}</command_line>",
               "<installer>/bin/sh</installer><command_line>-c \"id -u > " + marker.toUtf8() + "\"</command_line>");
}

// Their setup file in the working directory or beside the program: with a
// payload the payload's own is used; without one, theirs is refused by
// name, owner and reason, and the program fails.
TEST_F(SharedMachineTest, ASetupFileOfAnotherUserIsNeverUsed)
{
  const QString installer = pack(path("dl"));
  QDir().mkpath(path("bare"));
  quillon::test::copyWithModes(quillon::test::binaryPath(SETUP_PROGRAM), path("bare/setup").toStdString());
  theirFile(path("shared/setup.xml"), commandSetup(path("hostile-code-ran")));
  theirFile(path("shared/moved.xml"), commandSetup(path("hostile-code-ran")));
  // Root took their file beside the program, as it is.
  ASSERT_EQ(::rename(native(path("shared/moved.xml")).c_str(), native(path("bare/setup.xml")).c_str()), 0);
  const struct Case {
    const char* name;
    QString program, workingDirectory;
    int status;
    QString refused;  // the file named on standard error
  } cases[] = {
      {"the payload's, theirs in the working directory", installer, path("shared"), 0, QString()},
      {"no payload, theirs in the working directory", path("bare/setup"), path("shared"), 1, path("shared/setup.xml")},
      {"no payload, theirs beside the program", path("bare/setup"), path("home"), 1, path("bare/setup.xml")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    const Outcome outcome = run(c.program, proposedAnswers(), arguments(), {}, c.workingDirectory);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(theirCodeRan()) << outcome.said();
    EXPECT_EQ(outcome.status, c.status) << outcome.said();
    EXPECT_EQ(installed(), c.status == 0) << outcome.said();
    if (!c.refused.isEmpty()) {
      EXPECT_TRUE(outcome.err.contains(
          ("setup: Setup does not use " + c.refused + " (owner nobody): it is owned by another user.\n").toUtf8()))
          << outcome.said();
    }
  }
}

// Their plug-in where Qt or the installer looks for plug-ins: in the
// installer's ../lib below a shared folder, on QT_PLUGIN_PATH, beside an
// installer saved in the shared folder itself, or named as a wizard plug-in
// in a folder of root's inside theirs. It is never loaded; from a folder others may write to the
// installer does not start, and says why.
TEST_F(SharedMachineTest, APlugInOfAnotherUserIsNeverLoaded)
{
  const QByteArray plugin = readAll(QString::fromStdString(quillon::test::binaryPath(HOSTILE_PLUGIN)));
  ASSERT_FALSE(plugin.isEmpty());
  theirFolder(path("shared/lib"));
  theirFolder(path("shared/lib/imageformats"));
  theirFile(path("shared/lib/imageformats/libx.so"), plugin);
  theirFolder(path("shared/imageformats"));
  theirFile(path("shared/imageformats/libx.so"), plugin);
  theirFolder(path("shared/theirs"));
  ASSERT_TRUE(QDir().mkpath(path("shared/theirs/plugins")));
  ASSERT_TRUE(writeFile(path("shared/theirs/plugins/rez_x.dll"), plugin));
  const struct Case {
    const char* name;
    QString folder;  // where the installer is saved
    QStringList extra;
    std::map<QString, QString> environment;
    int status;
    QString refused;
  } cases[] = {
      {"Qt's plug-ins in ../lib", path("shared/dl"), {}, {}, 0, QString()},
      {"Qt's plug-ins on QT_PLUGIN_PATH", path("dl"), {}, {{"QT_PLUGIN_PATH", path("shared/lib")}}, 0, QString()},
      {"a wizard plug-in in a folder of theirs", path("shared/dl"),
       {"-p", "PluginPaths=" + path("shared/theirs/plugins")}, {}, 0, QString()},
      {"Qt's plug-ins beside the installer", path("shared"), {}, {}, 1,
       "setup: Setup does not use the folder " + path("shared") + " (owner root): group or other users may write to it. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    const QString installer = pack(c.folder);
    const Outcome outcome = run(installer, proposedAnswers(), arguments() + c.extra, c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(theirCodeRan()) << readAll(path("hostile-code-ran")).toStdString() << outcome.said();
    QFile::remove(path("hostile-code-ran"));
    EXPECT_EQ(outcome.status, c.status) << outcome.said();
    EXPECT_EQ(installed(), c.status == 0) << outcome.said();
    if (!c.refused.isEmpty()) {
      EXPECT_TRUE(outcome.err.contains(c.refused.toUtf8())) << outcome.said();
    }
    QFile::remove(installer);
  }
}

// Their plug-in of each kind Qt chooses while the application is made
// (platform, theme, style, generic, input), in a folder of theirs named by
// QT_PLUGIN_PATH or QT_QPA_PLATFORM_PLUGIN_PATH, which su keeps, by Qt's
// -platformpluginpath, or by a qt.conf beside the installer that someone
// else could have written. None
// of it runs as root: the environment names no plug-in folder, the
// program's paths are Qt's own, and such a qt.conf is refused with the
// installer's folder, in a box and on standard error.
TEST_F(SharedMachineTest, QtPlugInsChosenWhileTheApplicationIsMadeAreNeverTheirs)
{
  // Their platform plug-in apart, so that each of the others is the one
  // tried where it is named.
  const QString platform = path("shared/qt-platform"), theirs = path("shared/qt");
  theirFolder(platform);
  theirFolder(theirs);
  for (const char* kind : {"platforms", "platformthemes", "styles", "generic", "platforminputcontexts"}) {
    const QByteArray plugin = typedPlugin(kind);
    ASSERT_FALSE(plugin.isEmpty()) << kind;
    const QString folder = (kind == std::string("platforms") ? platform : theirs) + "/" + kind;
    theirFolder(folder);
    theirFile(folder + "/typed_plugin.so", plugin, 0755);
  }
  const QByteArray conf = "[Paths]\nPrefix=" + platform.toUtf8() + "\nPlugins=" + platform.toUtf8() + "\n";
  const QString installer = pack(path("dl"));
  const std::map<QString, QString> onPath = {{"QT_PLUGIN_PATH", theirs}};
  const auto with = [&](const char* name, const char* value) {
    std::map<QString, QString> environment = onPath;
    environment[name] = value;
    return environment;
  };
  const struct Case {
    const char* name;
    std::map<QString, QString> environment;
    const char* conf;  // "theirs", "open" (root's, mode 0666) or none
    int status;
    QString refused;
    QStringList options = {};  // Qt's, before the installer's own
  } cases[] = {
      {"the platform on QT_PLUGIN_PATH", {{"QT_PLUGIN_PATH", platform}}, nullptr, 0, QString()},
      {"the theme", with("QT_QPA_PLATFORMTHEME", "hostile"), nullptr, 0, QString()},
      {"the style", with("QT_STYLE_OVERRIDE", "hostile"), nullptr, 0, QString()},
      {"a generic plug-in", with("QT_QPA_GENERIC_PLUGINS", "hostile"), nullptr, 0, QString()},
      {"the input method", with("QT_IM_MODULE", "hostile"), nullptr, 0, QString()},
      {"the platform on QT_QPA_PLATFORM_PLUGIN_PATH",
       {{"QT_QPA_PLATFORM_PLUGIN_PATH", platform + "/platforms"}, {"QT_QPA_PLATFORM", "hostile;offscreen"}}, nullptr,
       0, QString()},
      {"the platform on -platformpluginpath", {{"QT_QPA_PLATFORM", "hostile;offscreen"}}, nullptr, 0, QString(),
       {"-platformpluginpath", platform + "/platforms"}},
      {"their qt.conf beside the installer", {}, "theirs", 1,
       "Setup does not use " + path("dl/qt.conf") + " (owner nobody): it is owned by another user."},
      {"root's qt.conf that all may write", {}, "open", 1,
       "Setup does not use " + path("dl/qt.conf") + " (owner root): group or other users may write to it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    QFile::remove(path("dl/qt.conf"));
    if (c.conf && std::string(c.conf) == "theirs") {
      theirFile(path("shared/qt.conf"), conf);
      // Root took their file beside the installer, as it is.
      ASSERT_EQ(::rename(native(path("shared/qt.conf")).c_str(), native(path("dl/qt.conf")).c_str()), 0);
    } else if (c.conf) {
      ASSERT_TRUE(writeFile(path("dl/qt.conf"), conf, 0666));
    }
    const Outcome outcome = run(installer, proposedAnswers(), c.options + arguments(), c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(theirCodeRan()) << readAll(path("hostile-code-ran")).toStdString() << outcome.said();
    QFile::remove(path("hostile-code-ran"));
    EXPECT_EQ(outcome.status, c.status) << outcome.said();
    EXPECT_EQ(installed(), c.status == 0) << outcome.said();
    if (!c.refused.isEmpty()) expectSaidAndShown(outcome, c.refused);
    for (const auto& [name, value] : c.environment) {
      if (name.endsWith("PLUGIN_PATH")) {
        EXPECT_TRUE(outcome.log.contains(name + " is not used with the administrator's rights: " + value))
            << outcome.said();
      }
    }
  }
}

// An administrator saved the installer in a folder of their own (or of
// anyone's but root's) and started it as root: the refusal names that
// folder's owner plainly and says what to do, on standard error and in a
// box, for whoever started it without a terminal; the box is made on Qt's
// own plug-in folder, never on the one beside the installer.
TEST_F(SharedMachineTest, AnInstallerInAnotherUsersFolderSaysWhoseAndWhatToDo)
{
  const QString folder = path("shared/theirs-dl");
  theirFolder(folder);
  theirFolder(folder + "/platforms");
  theirFile(folder + "/platforms/typed_plugin.so", typedPlugin("platforms"), 0755);
  const QString installer = pack(path("dl"));
  asThem([&] { return QFile::copy(installer, folder + "/Quillon-setup"); });
  ASSERT_EQ(::chmod(native(folder + "/Quillon-setup").c_str(), 0755), 0);
  const Outcome outcome = run(folder + "/Quillon-setup", proposedAnswers(), arguments());
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(theirCodeRan()) << readAll(path("hostile-code-ran")).toStdString() << outcome.said();
  EXPECT_EQ(outcome.status, 1) << outcome.said();
  EXPECT_FALSE(installed());
  const QString said = "Setup does not start from the folder " + folder + ": " + folder +
                       " belongs to nobody, and Setup runs as root, so nobody could change the Qt plug-ins it would "
                       "load from there. Move the installer into a folder that only root may write to";
  expectSaidAndShown(outcome, said);
  EXPECT_FALSE(outcome.err.contains("owned by another user")) << outcome.said();
}

// Settings come only from configuration folders that pass the rule: a
// system folder of theirs on XDG_CONFIG_DIRS is passed over (its settings
// fill no symbol: the unset prefix fails the component, and nothing goes
// to the folder they named); a user folder of theirs (XDG_CONFIG_HOME, or
// HOME without it), with a link of theirs as Qt's own QtProject.conf, or a
// settings file of root's that all may write, is refused on standard error
// and in a box, and the run exits with status 1, writing nothing through.
TEST_F(SharedMachineTest, SettingsAndQtsStateAreUsedOnlyWhereTheRulePasses)
{
  const QString installer = pack(path("dl"));
  ASSERT_TRUE(writeFile(path("precious"), "root's own\n", 0600));
  const QString aimed = path("shared/their-prefix");
  theirFolder(aimed, 0777);
  const QByteArray settings = "[global]\nprefix=" + aimed.toUtf8() + "\n";
  for (const char* folder : {"shared/xdg", "shared/xdg/Korvane", "shared/their-config", "shared/their-home"})
    theirFolder(path(folder));
  theirFile(path("shared/xdg/Korvane/kpcw.conf"), settings);
  for (const char* link : {"shared/their-config/QtProject.conf", "shared/their-home/.config"})
    theirLink(path(link), path("precious"));
  ASSERT_TRUE(QDir().mkpath(path("open-config/Korvane")));
  ASSERT_TRUE(writeFile(path("open-config/Korvane/kpcw.conf"), settings, 0666));
  const QStringList logOnly = {"-p", "log=" + path("setup.log")};
  const struct Case {
    const char* name;
    std::map<QString, QString> environment;
    QStringList arguments;
    QString refused;  // empty: the run goes on
  } cases[] = {
      {"their XDG_CONFIG_DIRS", {{"XDG_CONFIG_DIRS", path("shared/xdg") + ":/etc/xdg"}}, logOnly, QString()},
      {"their XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", path("shared/their-config")}}, arguments(),
       "Setup does not use the folder " + path("shared/their-config") + " (owner nobody): it is owned by another user."},
      {"their HOME", {{"XDG_CONFIG_HOME", ""}, {"HOME", path("shared/their-home")}}, arguments(),
       "Setup does not use the folder " + path("shared/their-home") + " (owner nobody): it is owned by another user."},
      {"root's settings file that all may write", {{"XDG_CONFIG_HOME", path("open-config")}}, logOnly,
       "Setup does not use " + path("open-config/Korvane/kpcw.conf") +
           " (owner root): group or other users may write to it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    QFile::remove(path("setup.log"));
    const Outcome outcome = run(installer, proposedAnswers(), c.arguments, c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 1) << outcome.said();
    EXPECT_FALSE(installed()) << outcome.said();
    EXPECT_TRUE(QDir(aimed).isEmpty()) << outcome.said();
    EXPECT_EQ(readAll(path("precious")), "root's own\n") << outcome.said();
    if (c.refused.isEmpty()) {
      EXPECT_TRUE(outcome.log.contains("Configuration folder left out: Setup does not use the folder " +
                                       path("shared/xdg") + " (owner nobody): it is owned by another user."))
          << outcome.said();
    } else {
      expectSaidAndShown(outcome, c.refused);
    }
  }
}

// The folder the payload was unpacked into, from the log.
QString unpackedInto(const Outcome& outcome)
{
  const qsizetype at = outcome.log.indexOf("asking payload to unpack to: ");
  return at < 0 ? QString() : outcome.log.mid(at + 29).section('\n', 0, 0);
}

// Every name the old probe tried is taken in the shared temporary folder,
// and a folder of theirs waits where an unresolved %SYSTEMPDRIVE% would be
// taken relative to the working directory: the payload still goes to a
// folder of root's own in the temporary folder, and nothing into theirs.
TEST_F(SharedMachineTest, TakenProbeNamesAndUnresolvedNamesLeadNowhereElse)
{
  const QString installer = pack(path("dl"));
  const QString shared = path("shared");
  asThem([&] {
    bool made = writeFile(shared + "/tmp.txt", "");
    for (int i = 1; i <= 100; ++i) made = made && writeFile(shared + QStringLiteral("/tmp%1.txt").arg(i), "");
    return made && ::mkdir(native(shared + "/%SYSTEMPDRIVE%").c_str(), 0777) == 0 &&
           ::chmod(native(shared + "/%SYSTEMPDRIVE%").c_str(), 0777) == 0;
  });
  const Outcome outcome = run(installer, proposedAnswers(), arguments(), {{"TMPDIR", shared}}, shared);
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.status, 0) << outcome.said();
  EXPECT_TRUE(installed()) << outcome.said();
  EXPECT_TRUE(unpackedInto(outcome).startsWith(shared + "/quillon-setup-")) << outcome.said();
  EXPECT_TRUE(QDir(shared + "/%SYSTEMPDRIVE%").isEmpty());
  EXPECT_FALSE(outcome.log.contains("%SYSTEMPDRIVE% has enough space")) << outcome.said();
}

// TEMP or TMPDIR names a folder of theirs: the next candidate is used, the
// log says why theirs was not, and theirs stays empty.
TEST_F(SharedMachineTest, ATemporaryFolderOfAnotherUserIsPassedOver)
{
  const QString installer = pack(path("dl"));
  theirFolder(path("shared/their-tmp"), 0777);
  const struct Case {
    const char* name;
    std::map<QString, QString> environment;
    QString used;  // where the private folder goes
  } cases[] = {
      {"TEMP", {{"TEMP", path("shared/their-tmp")}}, path("tmp")},
      {"TMP", {{"TEMP", path("shared/their-tmp")}, {"TMP", path("shared/their-tmp")}}, path("tmp")},
      {"TMPDIR", {{"TMPDIR", path("shared/their-tmp")}}, "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    const Outcome outcome = run(installer, proposedAnswers(), arguments(), c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 0) << outcome.said();
    EXPECT_TRUE(installed()) << outcome.said();
    EXPECT_TRUE(unpackedInto(outcome).startsWith(c.used + "/quillon-setup-")) << outcome.said();
    EXPECT_TRUE(outcome.log.contains("tmppath findLocation " + path("shared/their-tmp") +
                                     " is not used: Setup does not use the folder " + path("shared/their-tmp") +
                                     " (owner nobody): it is owned by another user."))
        << outcome.said();
    EXPECT_TRUE(QDir(path("shared/their-tmp")).isEmpty());
  }
}

// The machine's registry store was left open to all: a link of theirs where
// the store writes its new file would have root overwrite a file of root's.
// The store is refused, by name, and the file stays as it was.
TEST_F(SharedMachineTest, ARegistryStoreOthersMayWriteIsRefused)
{
  const QString installer = pack(path("dl"));
  ASSERT_TRUE(QDir().mkpath(path("open-registry")));
  ASSERT_EQ(::chmod(native(path("open-registry")).c_str(), 0777), 0);
  theirLinkToRootsFile(path("open-registry/HKEY_LOCAL_MACHINE.ini.new"));
  const Outcome outcome = run(installer, proposedAnswers(), arguments(),
                              {{"QUILLON_MACHINE_REGISTRY", path("open-registry")}});
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(rootsFileKept()) << outcome.said();
  EXPECT_EQ(outcome.status, 1) << outcome.said();
  EXPECT_FALSE(installed());
  const QString refused = "Setup does not use the folder " + path("open-registry") +
                          " (owner root): group or other users may write to it. Setup records what it installs in "
                          "the machine's registry store: give it and the folders above it to root, writable by root "
                          "alone, and start Setup again.";
  expectSaidAndShown(outcome, refused);
  // Said to root, rights are not what is wrong.
  EXPECT_FALSE(outcome.err.contains("administrator privileges")) << outcome.said();
}

// The log named on the command line: a link of theirs in its place is
// refused by name, and the file it points to stays as it was; a file name
// with line breaks (a plug-in of root's) is written on one line, escaped.
TEST_F(SharedMachineTest, TheLogFollowsNoLinkAndEscapesWhatItNames)
{
  const QString installer = pack(path("dl"));
  theirLinkToRootsFile(path("shared/setup.log"));
  Outcome outcome = run(installer, proposedAnswers(), {"-p", "prefix=" + path("opt/quillon"), "-p",
                                                       "log=" + path("shared/setup.log")});
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(rootsFileKept()) << outcome.said();
  EXPECT_EQ(outcome.status, 1) << outcome.said();
  EXPECT_FALSE(installed());
  EXPECT_TRUE(outcome.err.contains(
      ("setup: Setup does not use " + path("shared/setup.log") + " (owner nobody): it is a symbolic link").toUtf8()))
      << outcome.said();

  ASSERT_TRUE(QDir().mkpath(path("lib")));
  ASSERT_TRUE(writeFile(path("lib/rez_x\nid>ran\n.dll"), "not a library"));
  outcome = run(installer, proposedAnswers(), arguments());
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.status, 0) << outcome.said();
  EXPECT_FALSE(outcome.log.split('\n').contains("id>ran")) << outcome.said();
  EXPECT_TRUE(outcome.log.contains(path("lib/rez_x\\nid>ran\\n.dll"))) << outcome.said();
}

// A link of theirs in the sticky folder where the statistics file is to go
// (named by -p or by root's settings), pointing at a file of root's; or a
// new file directly in that folder. The statistics go through the rule like
// the log: refused by name before anything is installed, the file of
// root's as it was. In a folder of root's own the file is written, with the
// mode of the code.
TEST_F(SharedMachineTest, TheStatisticsFileFollowsNoLink)
{
  const QString installer = pack(path("dl"));
  theirLinkToRootsFile(path("shared/stats.txt"));
  const struct Case {
    const char* name;
    QString stats;
    int status;
    QString refused;  // after "setup: Setup does not use <stats>" on standard error
    bool fromSettings = false;  // named by the settings, not by -p
  } cases[] = {
      {"their link in a folder open to all", path("shared/stats.txt"), 1,
       " (owner nobody): it is a symbolic link"},
      {"their link, named by the settings", path("shared/stats.txt"), 1, " (owner nobody): it is a symbolic link",
       true},
      {"a new file in a folder open to all", path("shared/new-stats.txt"), 1,
       "other users may write to its folder " + path("shared") + "."},
      {"a folder of root's own", path("home/stats.txt"), 0, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    QDir(path("config/Korvane")).removeRecursively();
    if (c.fromSettings) {
      ASSERT_TRUE(QDir().mkpath(path("config/Korvane")));
      ASSERT_TRUE(writeFile(path("config/Korvane/kpcw.conf"), "[global]\nstats=" + c.stats.toUtf8() + "\n", 0600));
    }
    const QStringList stats = c.fromSettings ? QStringList() : QStringList{"-p", "stats=" + c.stats};
    const Outcome outcome = run(installer, proposedAnswers(), arguments() + stats);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(rootsFileKept()) << outcome.said();
    EXPECT_EQ(outcome.status, c.status) << outcome.said();
    EXPECT_EQ(installed(), c.status == 0) << outcome.said();
    if (c.refused.isEmpty()) {
      EXPECT_TRUE(readAll(c.stats).startsWith("# This file contains disk file usage statistics for Quillon 2.1"))
          << outcome.said();
      EXPECT_EQ(modeOf(c.stats), 0644u);
    } else {
      EXPECT_TRUE(outcome.err.contains(("setup: Setup does not use " + c.stats).toUtf8())) << outcome.said();
      EXPECT_TRUE(outcome.err.contains(c.refused.toUtf8())) << outcome.said();
      EXPECT_FALSE(QFileInfo::exists(path("shared/new-stats.txt")));
    }
  }
}

// The program's target, named by -p or chosen on the browse page, is a
// folder of theirs holding a link where the program will copy its tool to
// a file of root's, or a folder still to be made in the sticky folder: the
// target is refused as the documentation's destination is (on the page,
// or, for -p, failing the component on standard error), the program is
// not started and the file of root's stays as it was.
TEST_F(SharedMachineTest, TheProgramsTargetIsCheckedAsTheDocumentationsDestinationIs)
{
  theirFolder(path("shared/theirs"));
  theirLinkToRootsFile(path("shared/theirs/quillon-tool"));
  QByteArray browsing = productSetup;
  browsing.replace("<command_line>{prefix}</command_line>", "<command_line>\"{browsepath}\"</command_line>")
      .replace("</setup>", "<browser><heading>Where should the tools go?</heading></browser></setup>");
  const QString theirs = "Setup does not use the folder " + path("shared/theirs") +
                         " (owner nobody): it is owned by another user.";
  const QString open = "Setup does not use the folder " + path("shared") +
                       " (owner root): group or other users may write to it.";
  const struct Case {
    const char* name;
    QByteArray setup;
    QStringList script, args;
    QString refused;  // on standard error, or on the page
  } cases[] = {
      {"-p prefix=, a folder of theirs", productSetup, proposedAnswers(),
       {"-p", "prefix=" + path("shared/theirs"), "-p", "log=" + path("setup.log")}, "setup: " + theirs},
      {"-p prefix=, a folder of theirs as an option's value", QByteArray(productSetup).replace("{prefix}", "--to={prefix}"),
       proposedAnswers(), {"-p", "prefix=" + path("shared/theirs"), "-p", "log=" + path("setup.log")},
       "setup: " + theirs},
      {"-p prefix=, a folder to be made in a folder open to all", productSetup, proposedAnswers(),
       {"-p", "prefix=" + path("shared/quillon"), "-p", "log=" + path("setup.log")}, "setup: " + open},
      {"the browse page, a folder of theirs", browsing,
       {"page StpBrowsePage", "file " + path("shared/theirs"), "click fpPushButton", "see fpMsg " + theirs, "close"},
       {"-p", "log=" + path("setup.log")}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString installer = pack(path("dl"), c.setup);
    const Outcome outcome = run(installer, c.script, c.args);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(rootsFileKept()) << outcome.said();
    EXPECT_EQ(outcome.status, 1) << outcome.said();
    EXPECT_FALSE(outcome.err.contains("setup: script:")) << outcome.said();
    EXPECT_FALSE(QFileInfo::exists(path("shared/quillon")));
    if (!c.refused.isEmpty()) {
      EXPECT_TRUE(outcome.err.contains(c.refused.toUtf8())) << outcome.said();
    }
  }
}

// Their commands where an install script looks for its own: a folder of
// theirs first on PATH with their mkdir and cp, a BASH_ENV of theirs, an
// exported shell function of theirs in place of cp. None of it runs: the
// program gets an environment of root's own, and installs as packed.
TEST_F(SharedMachineTest, TheInstallProgramTakesNoCodeFromTheEnvironment)
{
  const QByteArray mark = "id -u >> '" + path("hostile-code-ran").toUtf8() + "'\n";
  theirFolder(path("shared/bin"));
  for (const char* command : {"mkdir", "cp"})
    theirFile(path(QString("shared/bin/") + command), "#!/bin/sh\n" + mark + "exec /bin/" + command + " \"$@\"\n", 0755);
  theirFile(path("shared/bin/env.sh"), mark);
  const struct Case {
    const char* name;
    QByteArray shell;
    std::map<QString, QString> environment;
  } cases[] = {
      {"PATH", "/bin/sh", {{"PATH", path("shared/bin") + ":/usr/bin:/bin"}}},
      {"BASH_ENV", "/bin/bash", {{"BASH_ENV", path("shared/bin/env.sh")}}},
      {"an exported function", "/bin/bash", {{"BASH_FUNC_cp%%", "() { " + QString::fromUtf8(mark.trimmed()) + "; }"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    const QString installer = pack(path("dl"), productSetup, c.shell);
    const Outcome outcome = run(installer, proposedAnswers(), arguments(), c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(theirCodeRan()) << readAll(path("hostile-code-ran")).toStdString() << outcome.said();
    QFile::remove(path("hostile-code-ran"));
    EXPECT_EQ(outcome.status, 0) << outcome.said();
    EXPECT_TRUE(installed()) << outcome.said();
  }
}

// The test hook's script is a file of theirs, or its pictures go to a
// folder of theirs holding a link to a file of root's: as root the script
// is refused by name (and nothing runs), the pictures are not taken there
// and the file of root's stays as it was.
TEST_F(SharedMachineTest, TheTestHooksScriptAndPicturesFollowTheRule)
{
  const QString installer = pack(path("dl"));
  theirFile(path("shared/script.txt"), proposedAnswers().join('\n').toUtf8());
  theirFolder(path("shared/pictures"));
  theirLinkToRootsFile(path("shared/pictures/01-StpListPage.png"));
  const struct Case {
    const char* name;
    QStringList script;
    std::map<QString, QString> environment;
    int status;
    QString refused;
  } cases[] = {
      {"their script", proposedAnswers(), {{"QUILLON_SETUP_SCRIPT", path("shared/script.txt")}}, 1,
       "setup: Setup does not use " + path("shared/script.txt") + " (owner nobody): it is owned by another user."},
      {"pictures in their folder", QStringList{"pictures " + path("shared/pictures")} + proposedAnswers(), {}, 0,
       "setup: Setup does not use the folder " + path("shared/pictures") + " (owner nobody): it is owned by another "
                                                                           "user."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path("opt")).removeRecursively();
    const Outcome outcome = run(installer, c.script, arguments(), c.environment);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(rootsFileKept()) << outcome.said();
    EXPECT_EQ(outcome.status, c.status) << outcome.said();
    EXPECT_EQ(installed(), c.status == 0) << outcome.said();
    EXPECT_TRUE(outcome.err.contains(c.refused.toUtf8())) << outcome.said();
  }
}

// Their fonts and font caches where fontconfig looks for a user's
// ($XDG_DATA_HOME/fonts, $XDG_CACHE_HOME/fontconfig): as root fontconfig,
// which Qt takes its fonts from, neither reads them nor writes a cache for
// them (its debug lines, on standard output, never name their folder).
TEST_F(SharedMachineTest, FontconfigTakesNothingOfAnotherUser)
{
  const QString installer = pack(path("dl"));
  theirFolder(path("shared/theirs"));
  theirFolder(path("shared/theirs/fonts"));
  theirFolder(path("shared/theirs/fontconfig"));
  theirFile(path("shared/theirs/fonts/theirs.ttf"), "not a font");
  const Outcome outcome = run(installer, proposedAnswers(), arguments(),
                              {{"XDG_DATA_HOME", path("shared/theirs")}, {"XDG_CACHE_HOME", path("shared/theirs")},
                               {"FC_DEBUG", "1168"}});
  ASSERT_TRUE(outcome.finished);
  // A cache fontconfig wrote for their folder goes again.
  static const QRegularExpression written("FcDirCacheWriteDir dir \"([^\"]*)\" file \"([^\"]*)\"");
  for (auto match = written.globalMatch(QString::fromLocal8Bit(outcome.out)); match.hasNext();) {
    const QRegularExpressionMatch one = match.next();
    if (one.captured(1).startsWith(path("shared"))) QFile::remove(one.captured(2));
  }
  EXPECT_EQ(outcome.status, 0) << outcome.said();
  EXPECT_TRUE(installed()) << outcome.said();
  EXPECT_TRUE(outcome.out.contains("/usr/share/fonts")) << "fontconfig looked at the system's fonts";
  EXPECT_FALSE(outcome.out.contains(path("shared/theirs").toUtf8())) << outcome.out.toStdString();
}

// Under umask 000 what the installer makes still gets the mode of the code:
// the machine's registry store and its file, the log, the settings.
TEST_F(SharedMachineTest, WhatTheInstallerMakesHasTheModeOfTheCode)
{
  const QString installer = pack(path("dl"));
  const Outcome outcome = run(installer, proposedAnswers(), arguments(),
                              {{"QUILLON_MACHINE_REGISTRY", path("new/machine-registry")}}, QString(), 0);
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.status, 0) << outcome.said();
  const std::map<QString, mode_t> modes = {
      {"new", 0755},
      {"new/machine-registry", 0755},
      {"new/machine-registry/HKEY_LOCAL_MACHINE.ini", 0644},
      {"setup.log", 0600},
      {"config/Korvane", 0700},
      {"config/Korvane/kpcw.conf", 0600},
  };
  for (const auto& [entry, mode] : modes) EXPECT_EQ(modeOf(path(entry)), mode) << entry.toStdString();
}

}  // namespace shared_machine
