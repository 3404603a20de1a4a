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
  QByteArray err;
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

  // The product packed behind the real program as <folder>/Quillon-setup
  // (the folder made as root when missing); its path.
  QString pack(const QString& folder, const QByteArray& setup = productSetup)
  {
    EXPECT_TRUE(writeFile(path("src/setup.xml"), setup));
    EXPECT_TRUE(writeFile(path("src/tools/install.sh"),
                          "#!/bin/sh\nset -e\nmkdir -p \"$1\"\ncp -p quillon-tool \"$1/quillon-tool\"\n", 0755));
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
  ASSERT_TRUE(writeFile(path("precious"), "root's own\n", 0600));
  ASSERT_TRUE(QDir().mkpath(path("open-registry")));
  ASSERT_EQ(::chmod(native(path("open-registry")).c_str(), 0777), 0);
  const std::string planted = native(path("open-registry/HKEY_LOCAL_MACHINE.ini.new"));
  const std::string target = native(path("precious"));
  asThem([&] { return ::symlink(target.c_str(), planted.c_str()) == 0; });
  const Outcome outcome = run(installer, proposedAnswers(), arguments(),
                              {{"QUILLON_MACHINE_REGISTRY", path("open-registry")}});
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(readAll(path("precious")), "root's own\n") << outcome.said();
  EXPECT_EQ(outcome.status, 1) << outcome.said();
  EXPECT_FALSE(installed());
  EXPECT_TRUE(outcome.err.contains(("Setup does not use the folder " + path("open-registry") +
                                    " (owner root): group or other users may write to it.")
                                       .toUtf8()))
      << outcome.said();
}

// The log named on the command line: a link of theirs in its place is
// refused by name, and the file it points to stays as it was; a file name
// with line breaks (a plug-in of root's) is written on one line, escaped.
TEST_F(SharedMachineTest, TheLogFollowsNoLinkAndEscapesWhatItNames)
{
  const QString installer = pack(path("dl"));
  ASSERT_TRUE(writeFile(path("precious"), "root's own\n", 0600));
  const std::string planted = native(path("shared/setup.log"));
  const std::string target = native(path("precious"));
  asThem([&] { return ::symlink(target.c_str(), planted.c_str()) == 0; });
  Outcome outcome = run(installer, proposedAnswers(), {"-p", "prefix=" + path("opt/quillon"), "-p",
                                                       "log=" + path("shared/setup.log")});
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(readAll(path("precious")), "root's own\n") << outcome.said();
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
