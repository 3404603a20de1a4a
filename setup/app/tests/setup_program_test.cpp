// The installer program as its user starts it: a product packed behind the
// real `setup` program with the payload writer, the program run offscreen
// with a script of answers (the QUILLON_SETUP_SCRIPT test hook), and what it
// leaves behind checked from outside: the installed files with their bytes
// and modes, the registry store, the exit status, what it said.
#include "platform/winapi/linux_system.h"
#include "setup/framework/payload_table.h"
#include "setup/framework/tpayload.h"
#include "setup/testing/tmpfs_mount.h"
#include "testing/other_user.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"
#include "testing/tree_copy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace reg = winapi::reg;

// A file of the product: where it is packed and what it holds.
struct SourceFile {
  const char* name;   // the archive's key
  const char* group;
  const char* file;   // below the source folder
  QByteArray bytes;
  mode_t mode;
};

// The setup file of a product with two components: tools installed by a
// script, documentation copied.
const char* const setupFile =
    "<setup><product>Quillon</product><version>2.1</version><variant>Studio</variant>"
    "<display_status>Always</display_status>"
    "<payload><path>quillon-setup</path><midfile>mid.txt</midfile></payload>"
    "<agreement group=\"agreement\"><path>license_{locale}.txt</path></agreement>"
    "<component name=\"tools\"><handler>instexe</handler><display_name>Quillon tools</display_name>"
    "<locale name=\"de_DE\"><display_name>Quillon-Werkzeuge</display_name></locale>"
    "<size>0</size><installer>tools/install.sh</installer><command_line>{prefix}</command_line></component>"
    "<component name=\"docs\"><handler>svdocsinstaller</handler><display_name>Quillon documentation</display_name>"
    "<locale name=\"de_DE\"><display_name>Quillon-Dokumentation</display_name></locale>"
    "<size>1</size><filecount>2</filecount><srcdir>Help</srcdir></component>"
    "<documentation_url>https://quillon.example/docs</documentation_url>"
    "</setup>";

const QByteArray toolBytes = QByteArray("\x7f" "ELF\0\x01\xff tool", 11);

// The install script of the tools; `failing` makes it fail after its work.
QByteArray installScript(bool failing)
{
  return QByteArray("#!/bin/sh\n# Installs the tools below the prefix it is given.\nset -e\nmkdir -p \"$1/bin\"\n"
                    "cp -p quillon-tool \"$1/bin/quillon-tool\"\ncp -p quillon.conf \"$1/quillon.conf\"\n"
                    "cp -p quillon.key \"$1/quillon.key\"\n") +
         (failing ? "echo >&2\necho 'install.sh: cannot register the tools' >&2\nexit 3\n" : "");
}

std::vector<SourceFile> productFiles(bool failingScript, const QByteArray& setup)
{
  return {
      {"config", "config", "setup.xml", setup, 0644},
      {"midfile", "config", "mid.txt", "Version: 2.1\n", 0644},
      {"license_en_US", "agreement", "license_en_US.txt", "Licence: you may use Quillon.\n", 0644},
      {"license_de_DE", "agreement", "license_de_DE.txt", "Lizenz: Sie d\xc3\xbcrfen Quillon benutzen.\n", 0644},
      {"install", "tools", "tools/install.sh", installScript(failingScript), 0755},
      {"tool", "tools", "tools/quillon-tool", toolBytes, 0755},
      {"conf", "tools", "tools/quillon.conf", "units = mm\n", 0640},
      {"key", "tools", "tools/quillon.key", "licence key 0600\n", 0600},
      {"index", "docs", "Help/index.html", "<html><body>Quillon</body></html>\n", 0644},
      {"usage", "guide", "Help/guide/usage.txt", "Cut the parts.\n", 0644},
  };
}

// Where the program was run and what came of it.
struct ProgramRun {
  bool finished = false;
  int status = -1;
  QByteArray out, err;
};

class SetupProgramTest : public ::testing::Test {
protected:
  QString path(const QString& name) const
  {
    return QDir(QString::fromStdString(folder_.path().string())).filePath(name);
  }
  static QByteArray readAll(const QString& file)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  void writeFile(const QString& name, const QByteArray& bytes, mode_t mode = 0644)
  {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile out(path(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ASSERT_EQ(::chmod(path(name).toLocal8Bit().constData(), mode), 0);
  }
  static mode_t modeOf(const QString& file)
  {
    struct stat status {};
    return ::stat(file.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 07777 : 0;
  }

  // The product packed behind the real program as `name`, with `bulk`
  // files of 200 bytes more in a group "bulk" of their own (below the group
  // `bulkParent` when one is named); its path.
  QString pack(const QString& name, bool failingScript = false, int bulk = 0, const QByteArray& setup = setupFile,
               const char* bulkParent = "")
  {
    QDir().mkpath(path("src"));
    quillon::test::copyWithModes(quillon::test::binaryPath(SETUP_PROGRAM), path("src/setup").toStdString());
    TPayload packer{TStr("mTjUyzQ")};
    packer.setSearchPath(TStr(path("src") + "/"));
    packer.setStubName(TStr("setup"));
    EXPECT_TRUE(packer.addGroup(TStr("config"), TStr(), TStr()));
    EXPECT_TRUE(packer.addGroup(TStr("agreement"), TStr(), TStr()));
    EXPECT_TRUE(packer.addGroup(TStr("tools"), TStr("tools"), TStr()));
    EXPECT_TRUE(packer.addGroup(TStr("docs"), TStr("Help"), TStr()));
    EXPECT_TRUE(packer.addGroup(TStr("guide"), TStr("guide"), TStr("docs")));
    if (largeDocument_ > 0) {
      // Under a key of the archive table's first bucket, added first: the
      // first file unpacked, and the first the documentation copy takes.
      std::string key = "big";
      for (int i = 0; payloadHash(key) % 17 != 0; ++i) key = "big" + std::to_string(i);
      QDir().mkpath(path("src/Help"));
      QFile large(path("src/Help/big.dat"));
      EXPECT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(largeDocument_));
      large.close();
      EXPECT_TRUE(packer.addFile(TStr(key.c_str()), TStr(path("src/Help/big.dat")), TStr("docs")));
    }
    for (const SourceFile& f : productFiles(failingScript, setup)) {
      writeFile(QStringLiteral("src/") + f.file, f.bytes, f.mode);
      EXPECT_TRUE(packer.addFile(TStr(f.name), TStr(path(QStringLiteral("src/") + f.file)), TStr(f.group)));
    }
    if (bulk > 0) {
      EXPECT_TRUE(packer.addGroup(TStr("bulk"), TStr("bulk"), TStr(bulkParent)));
    }
    for (int i = 0; i < bulk; ++i) {
      const QString file = QStringLiteral("src/bulk/part%1.dat").arg(i);
      writeFile(file, QByteArray(200, char('a' + i % 26)));
      EXPECT_TRUE(packer.addFile(TStr(QStringLiteral("part%1").arg(i)), TStr(path(file)), TStr("bulk")));
    }
    // Nine hundred terabytes on the system volume: no machine has them, so
    // the requirements page shows.
    packer.setCustomData(TStr("<requirements><storage><system><peak>900000000000000</peak></system></storage>"
                              "</requirements>"),
                         0);
    EXPECT_TRUE(packer.write(TStr(path(name)))) << packer.lastError();
    ::chmod(path(name).toLocal8Bit().constData(), 0755);
    return path(name);
  }

  // The command line of a run: the product's prefix and the log in the
  // test's folder.
  QStringList standardArguments() const
  {
    return {"-p", "prefix=" + path("opt/quillon"), "-p", "log=" + path("setup.log")};
  }

  // Runs `program` with the answers of `script` in a world of its own: home,
  // temporary folder and registry stores in the test's folder (`changed`
  // sets or overrides variables of it).
  ProgramRun run(const QString& program, const QStringList& script, const QByteArray& lang)
  {
    return run(program, script, lang, standardArguments());
  }
  ProgramRun run(const QString& program, const QStringList& script, const QByteArray& lang,
                 const QStringList& arguments, const std::map<QString, QString>& changed = {})
  {
    writeFile("script.txt", script.join('\n').toUtf8());
    for (const char* folder : {"home", "tmp", "user-registry", "machine-registry"}) QDir().mkpath(path(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QUILLON_SETUP_SCRIPT", path("script.txt"));
    environment.insert("HOME", path("home"));
    environment.insert("TMPDIR", path("tmp"));
    environment.insert("XDG_CONFIG_HOME", path("user-registry"));
    environment.insert("QUILLON_MACHINE_REGISTRY", path("machine-registry"));
    environment.insert("LANG", lang);
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    // Under the leak checker: fontconfig keeps the configuration it parsed
    // for Qt's font database to the end, which some runs report as lost.
    writeFile("lsan.supp", "leak:libfontconfig.so\n");
    environment.insert("LSAN_OPTIONS", "suppressions=" + path("lsan.supp"));
    for (const auto& [name, value] : changed) environment.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(path("home"));
    const mode_t mask = ::umask(umask_);
    process.start(program, arguments);
    ::umask(mask);
    ProgramRun result;
    result.finished = process.waitForFinished(120000);
    if (!result.finished) process.kill(), process.waitForFinished();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
  }

  // The answers of an English-speaking user who walks the whole wizard,
  // typing `extractTo` as the extraction folder (none: the one proposed)
  // and choosing <test folder>/docs for the documentation.
  QStringList englishWalk(const QString& extractTo) const
  {
    QStringList script = {"page StpRequirementsPage", "next", "page StpTmpPathPage"};
    if (!extractTo.isEmpty()) script << "type pathLine " + extractTo;
    return script << "next"
                  << "page StpAgreementPage" << "click I accept the terms and conditions." << "next"
                  << "page StpSorvikDocsIntroPage" << "next"
                  << "page StpGetDestinationPage" << "file " + path("docs") << "click fpPushButton" << "next"
                  << "page StpListPage" << "next";
  }

  static QString pictures(const char* run)
  {
    return QString::fromStdString((quillon::test::binaryDir() / "test-pictures/setup/").string()) + run;
  }

  // A case of its own: what an earlier one left (the targets, the
  // extraction, home and state folders, the log) goes; "docs" is empty.
  void startCase()
  {
    for (const char* left : {"docs", "extract", "opt", "tmp", "machine-registry", "user-registry", "home"})
      QDir(path(left)).removeRecursively();
    QFile::remove(path("setup.log"));
    QDir().mkpath(path("docs"));
  }

  // The registry store as another program sees it afterwards.
  QString machineValue(const std::u16string& key, const std::u16string& name)
  {
    winapi::LinuxSystem system(path("user-registry").toStdString() + "/quillon/registry",
                               path("machine-registry").toStdString());
    reg::Key handle = reg::noKey;
    if (system.regOpenKey(reg::localMachine, key, reg::read, &handle) != reg::success) return QStringLiteral("(no key)");
    std::u16string text(512, u'\0');
    std::uint32_t size = static_cast<std::uint32_t>(text.size() * 2);
    const reg::Result read = system.regQueryValue(handle, name, nullptr, text.data(), &size);
    system.regCloseKey(handle);
    if (read != reg::success) return QStringLiteral("(no value)");
    text.resize(size / 2);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return QString::fromStdU16String(text);
  }
  bool machineKey(const std::u16string& key)
  {
    winapi::LinuxSystem system(path("user-registry").toStdString() + "/quillon/registry",
                               path("machine-registry").toStdString());
    reg::Key handle = reg::noKey;
    if (system.regOpenKey(reg::localMachine, key, reg::read, &handle) != reg::success) return false;
    system.regCloseKey(handle);
    return true;
  }

  quillon::test::TempFolder folder_;
  // The bytes of a file Help/big.dat that pack() adds to the documentation; none when 0.
  qint64 largeDocument_ = 0;
  mode_t umask_ = 022;  // the umask the program runs under
};

// A user walks the whole wizard: the product is installed, the
// documentation copied, its place recorded, the window stays where it is,
// and every page speaks one language: German for a German user, English
// for a French one (the wizard has no French wording), the licence too.
TEST_F(SetupProgramTest, APackedProductIsInstalledPageByPage)
{
  struct Case {
    const char* name;
    const char* lang;
    const char* accept;   // the caption of the choice that accepts the licence
    const char* licence;  // the licence file shown
    QStringList titles;   // the window's title on each page Next is pressed on
  } cases[] = {
      {"german", "de_DE.UTF-8", "Ich nehme die Lizenzbedingungen an.", "license_de_DE.txt",
       {"Systemvoraussetzungen f\u00fcr Quillon 2.1 Studio", "Verzeichnis zum Entpacken von Quillon 2.1 w\u00e4hlen",
        "Lizenzvereinbarung", "Installation von Quillon 2.1 Studio", "Zielverzeichnis f\u00fcr Quillon 2.1 Studio w\u00e4hlen",
        "Quillon 2.1 Studio wird installiert"}},
      {"french", "fr_FR.UTF-8", "I accept the terms and conditions.", "license_en_US.txt",
       {"System Requirements for Quillon 2.1 Studio", "Please Choose a Directory to extract Quillon 2.1",
        "License Agreement", "Quillon 2.1 Studio Installer", "Select destination for Quillon 2.1 Studio",
        "Installing Quillon 2.1 Studio"}},
  };
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* left : {"opt", "docs", "extract", "machine-registry", "user-registry", "home", "tmp"})
      QDir(path(left)).removeRecursively();
    QFile::remove(path("setup.log"));
    QDir(pictures(c.name)).removeRecursively();
    QDir().mkpath(path("docs"));
    const QStringList script = {
        "pictures " + pictures(c.name),
        "page StpRequirementsPage",
        "next",
        "page StpTmpPathPage",
        "type pathLine " + path("extract"),
        "next",
        "page StpAgreementPage",
        QStringLiteral("click ") + c.accept,
        "next",
        "page StpSorvikDocsIntroPage",
        "next",
        "page StpGetDestinationPage",
        "file " + path("docs"),
        "click fpPushButton",
        "next",
        "page StpListPage",
        "next",
    };
    const ProgramRun result = run(installer, script, c.lang);
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_EQ(result.status, 0) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: message:")) << said.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << "nothing on standard output: " << result.out.toStdString();
    EXPECT_FALSE(said.contains("@@@@@@@@")) << "debug lines go to the log: " << said.toStdString();

    // The window keeps its size and place from page to page; each page's
    // title is substituted and in the user's language.
    QStringList places, titles;
    for (const QByteArray& line : result.err.split('\n')) {
      if (!line.startsWith("setup: window: ")) continue;
      const QString text = QString::fromUtf8(line.mid(15));
      places << text.section(" on ", 0, 0);
      titles << text.section(": ", 1);
    }
    EXPECT_EQ(titles, c.titles) << said.toStdString();
    places.removeDuplicates();
    EXPECT_EQ(places.size(), 1) << places.join(" | ").toStdString();

    // The tools, through the install script, with the modes they were packed with.
    EXPECT_EQ(readAll(path("opt/quillon/bin/quillon-tool")), toolBytes);
    EXPECT_EQ(modeOf(path("opt/quillon/bin/quillon-tool")), 0755u);
    EXPECT_EQ(readAll(path("opt/quillon/quillon.conf")), "units = mm\n");
    EXPECT_EQ(modeOf(path("opt/quillon/quillon.conf")), 0640u);
    EXPECT_EQ(readAll(path("opt/quillon/quillon.key")), "licence key 0600\n");
    EXPECT_EQ(modeOf(path("opt/quillon/quillon.key")), 0600u);
    // The documentation, copied with its folders.
    EXPECT_EQ(readAll(path("docs/index.html")), "<html><body>Quillon</body></html>\n");
    EXPECT_EQ(readAll(path("docs/guide/usage.txt")), "Cut the parts.\n");
    EXPECT_EQ(modeOf(path("docs/guide/usage.txt")), 0644u);
    EXPECT_EQ(machineValue(u"Software\\Korvane\\Valdrune\\2.1\\Setup\\InstallPath", u"SORVIKDOCS_INSTALL_LOCATION"),
              path("docs"));
    // The administrator test took its key away again.
    EXPECT_TRUE(machineKey(u"SOFTWARE\\Korvane\\zepcw"));
    EXPECT_EQ(QDir(path("machine-registry")).entryList(QDir::Files), QStringList{"HKEY_LOCAL_MACHINE.ini"});
    const QByteArray store = readAll(path("machine-registry/HKEY_LOCAL_MACHINE.ini"));
    EXPECT_FALSE(QString::fromLatin1(store).contains("74006500730074007200690067006800740073"))
        << "no \"testrights\" key stays";
    // Nothing unpacked stays behind.
    EXPECT_FALSE(QFileInfo::exists(path("extract"))) << QDir(path("extract")).entryList().join(' ').toStdString();

    const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
    EXPECT_TRUE(log.contains("Trying to load agreement text from " + path("extract/") + c.licence)) << log.toStdString();
  }
}

// Another user of the machine made the extraction folder everyone could
// predict (<temporary folder>/<payload path>) before the installer ran, as
// a folder open to all or as a link to one of theirs, hoping to swap in
// their own install script. The installer, run as root with the proposed
// folder, unpacks into a fresh folder of its own and runs the script from
// there; theirs stay empty, and nothing of the run stays behind.
TEST_F(SetupProgramTest, AFolderPlantedWhereTheInstallerWouldUnpackIsNotUsed)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  struct Case {
    const char* name;
    bool link;
  } cases[] = {{"an open folder", false}, {"a link to theirs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* left : {"opt", "docs", "tmp", "theirs", "machine-registry", "user-registry", "home"})
      QDir(path(left)).removeRecursively();
    QFile::remove(path("setup.log"));
    QDir().mkpath(path("docs"));
    QDir().mkpath(path("tmp"));
    const QString planted = path("tmp/quillon-setup");
    if (c.link) {
      QDir().mkpath(path("theirs"));
      ASSERT_TRUE(QFile::link(path("theirs"), planted));
    } else {
      QDir().mkpath(planted);
    }
    ::chmod(QFileInfo(planted).canonicalFilePath().toLocal8Bit().constData(), 0777);
    if (::geteuid() == 0) {
      ASSERT_EQ(::lchown(planted.toLocal8Bit().constData(), 65534, 65534), 0);
      ASSERT_EQ(::chown(QFileInfo(planted).canonicalFilePath().toLocal8Bit().constData(), 65534, 65534), 0);
    }
    const ProgramRun result = run(installer, englishWalk(QString()), "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 0) << said.toStdString();
    EXPECT_EQ(readAll(path("opt/quillon/bin/quillon-tool")), toolBytes);

    const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
    const qsizetype at = log.indexOf("asking payload to unpack to: ");
    ASSERT_GE(at, 0) << log.toStdString();
    const QString into = log.mid(at + 29).section('\n', 0, 0);
    EXPECT_TRUE(into.startsWith(path("tmp/"))) << into.toStdString();
    EXPECT_FALSE(into == planted || into.startsWith(planted + "/")) << into.toStdString();
    EXPECT_TRUE(QDir(QFileInfo(planted).canonicalFilePath()).isEmpty());
    EXPECT_EQ(QFileInfo(planted).isSymLink(), c.link);
    EXPECT_EQ(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"quillon-setup"})
        << "the installer's own folder is taken away again";
  }
}

// The user closes the wizard once the licence is shown (the licence was
// unpacked for it): neither the folder typed nor the proposed one stays,
// and the program fails, since nothing was installed.
TEST_F(SetupProgramTest, ClosingTheWizardLeavesNoExtractionFolder)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  struct Case {
    const char* name;
    QString typed;  // empty: the proposed folder
  } cases[] = {{"typed", path("extract/here")}, {"proposed", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* left : {"extract", "tmp", "machine-registry", "user-registry", "home"})
      QDir(path(left)).removeRecursively();
    QStringList script = {"page StpRequirementsPage", "next", "page StpTmpPathPage"};
    if (!c.typed.isEmpty()) script << "type pathLine " + c.typed;
    script << "next" << "page StpAgreementPage" << "click pbCancel";
    const ProgramRun result = run(installer, script, "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 1) << "stopped before it installed: " << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("extract/here"))) << QDir(path("extract/here")).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("extract")));
    EXPECT_TRUE(QDir(path("tmp")).isEmpty()) << QDir(path("tmp")).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("opt")));
  }
}

// Every file below `root` (links not followed) with its bytes and mode, by
// path relative to it; folders as "/" with their mode.
std::map<QString, QByteArray> tree(const QString& root)
{
  std::map<QString, QByteArray> entries;
  for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString entry = it.next();
    struct stat status {};
    if (::lstat(entry.toLocal8Bit().constData(), &status) != 0) continue;
    QByteArray description = QByteArray::number(status.st_mode & 07777, 8) + ":";
    if (S_ISDIR(status.st_mode)) {
      description += "/";
    } else {
      QFile file(entry);
      if (file.open(QIODevice::ReadOnly)) description += file.readAll();
    }
    entries[QDir(root).relativeFilePath(entry)] = description;
  }
  return entries;
}

// The whole walk as root with the answers the pages propose (the
// extraction folder, the documentation's folder in the home folder): the
// product is installed byte for byte with its modes, and nothing is written
// but the targets and the places the README names for the installer's
// state: the registry stores, the settings below the user's configuration
// folder, the log and the statistics file (and, for a user other than
// root, fontconfig's caches in the home folder).
TEST_F(SetupProgramTest, TheProposedAnswersInstallAndWriteOnlyWhereTheySay)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  // Whatever the umask: the modes come from the product and the code.
  for (const mode_t mask : {0000, 0022, 0077}) {
    SCOPED_TRACE(mask);
    umask_ = mask;
    for (const char* left : {"opt", "home", "tmp", "user-registry", "machine-registry"})
      QDir(path(left)).removeRecursively();
    QFile::remove(path("setup.log"));
    for (const char* folder : {"home", "tmp", "user-registry", "machine-registry"}) QDir().mkpath(path(folder));
    const std::map<QString, QByteArray> before = tree(path(""));
    const QStringList script = {
        "page StpRequirementsPage", "next",
        "page StpTmpPathPage", "next",
        "page StpAgreementPage", "click I accept the terms and conditions.", "next",
        "page StpSorvikDocsIntroPage", "next",
        "page StpGetDestinationPage", "next",
        "page StpListPage", "next",
    };
    QFile::remove(path("stats.txt"));
    const ProgramRun result =
        run(installer, script, "en_US.UTF-8", standardArguments() + QStringList{"-p", "stats=" + path("stats.txt")});
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 0) << said.toStdString();

    const std::map<QString, QByteArray> after = tree(path(""));
    // The statistics file, with the mode of the code.
    EXPECT_TRUE(after.count("stats.txt") && after.at("stats.txt").startsWith("644:# This file contains disk file"))
        << (after.count("stats.txt") ? after.at("stats.txt").left(40).toStdString() : "(missing)");
    // The targets, with every byte and mode.
    const std::map<QString, QByteArray> installed = {
        {"opt", "755:/"},
        {"opt/quillon", "755:/"},
        {"opt/quillon/bin", "755:/"},
        {"opt/quillon/bin/quillon-tool", "755:" + toolBytes},
        {"opt/quillon/quillon.conf", "640:units = mm\n"},
        {"opt/quillon/quillon.key", "600:licence key 0600\n"},
        {"home/Help", "755:/"},
        {"home/Help/index.html", "644:<html><body>Quillon</body></html>\n"},
        {"home/Help/guide", "755:/"},
        {"home/Help/guide/usage.txt", "644:Cut the parts.\n"},
    };
    for (const auto& [entry, description] : installed) {
      const auto found = after.find(entry);
      EXPECT_TRUE(found != after.end() && found->second == description)
          << entry.toStdString() << ": " << (found == after.end() ? "(missing)" : found->second.toStdString());
    }
    // Anything else that is new or changed lies in a documented state place.
    // ($XDG_CONFIG_HOME is "user-registry": the settings are Korvane/*.conf
    // with their lock files, the user's registry store quillon/registry;
    // fontconfig's caches of a user other than root are below the home's
    // .cache; script.txt and lsan.supp are the test's own.)
    const QStringList statePlaces = {"user-registry/Korvane", "user-registry/quillon/registry", "machine-registry/",
                                     "setup.log", "stats.txt", "script.txt", "lsan.supp"};
    const QString fontCaches = "home/.cache/fontconfig";
    for (const auto& [entry, description] : after) {
      if (installed.count(entry)) continue;
      const auto old = before.find(entry);
      if (old != before.end() && old->second == description) continue;
      const bool documented =
          std::any_of(statePlaces.begin(), statePlaces.end(),
                      [&](const QString& place) { return entry == place || entry.startsWith(place); }) ||
          (::geteuid() != 0 && (entry == "home/.cache" || entry.startsWith(fontCaches)));
      EXPECT_TRUE(documented) << "written outside the targets and the state places: " << entry.toStdString();
    }
    for (const auto& [entry, description] : before)
      EXPECT_TRUE(after.count(entry)) << "removed: " << entry.toStdString();
    // The user's settings: one store of the maker's below the configuration folder.
    EXPECT_FALSE(QDir(path("user-registry/Korvane")).entryList({"*.conf"}, QDir::Files).isEmpty())
        << QDir(path("user-registry")).entryList().join(' ').toStdString();
  }
}

// A component whose install program fails: the wizard says so and the
// program ends with a failure once the user closes it.
TEST_F(SetupProgramTest, AFailedComponentFailsTheProgram)
{
  const QString installer = pack("Quillon-2.1-setup", true);
  ASSERT_TRUE(QFileInfo::exists(installer));
  QDir().mkpath(path("docs"));
  const ProgramRun result = run(installer, englishWalk(path("extract")), "en_US.UTF-8");
  const QByteArray said = result.out + result.err;
  ASSERT_TRUE(result.finished) << said.toStdString();
  EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
  EXPECT_EQ(result.status, 1) << said.toStdString();
  // The script did its work before it failed; the documentation was copied.
  EXPECT_EQ(readAll(path("opt/quillon/quillon.conf")), "units = mm\n");
  EXPECT_EQ(readAll(path("docs/index.html")), "<html><body>Quillon</body></html>\n");
  // The page said why: the script's first error line.
  const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
  EXPECT_TRUE(log.contains("ExceptionMessage(2):Quillon tools: install.sh: cannot register the tools"))
      << log.toStdString();
}

// Without the prefix its command line refers to, the tools component fails
// by the symbol's name and its script never runs (it would have installed
// below a folder named "{prefix}"); the program fails.
TEST_F(SetupProgramTest, AnUnsetSymbolFailsItsComponentByName)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  QDir().mkpath(path("docs"));
  const QStringList script = englishWalk(path("extract"));
  const ProgramRun result = run(installer, script, "en_US.UTF-8", {"-p", "log=" + path("setup.log")});
  const QByteArray said = result.out + result.err;
  ASSERT_TRUE(result.finished) << said.toStdString();
  EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
  EXPECT_EQ(result.status, 1) << said.toStdString();
  const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
  EXPECT_TRUE(log.contains("ExceptionMessage(2):Quillon tools: the command line refers to {prefix}, which has no value."))
      << log.toStdString();
  EXPECT_FALSE(log.contains("instexe: running")) << log.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("extract/tools/{prefix}")));
  EXPECT_FALSE(QFileInfo::exists(path("extract"))) << QDir(path("extract")).entryList().join(' ').toStdString();
  EXPECT_EQ(readAll(path("docs/index.html")), "<html><body>Quillon</body></html>\n") << "the other component still runs";
}

// A user who starts the installer by double-clicking it gives no prefix:
// the setup file (of the tools alone: a component with pages of its own
// takes the browse page's place) asks where the tools go with a browse page,
// and the folder chosen there reaches the install script.
TEST_F(SetupProgramTest, TheFolderChosenOnTheBrowsePageReachesTheInstallProgram)
{
  QByteArray asking = setupFile;
  asking.replace("<command_line>{prefix}</command_line>", "<command_line>\"{browsepath}\"</command_line>");
  const qsizetype docs = asking.indexOf("<component name=\"docs\">");
  asking.remove(docs, asking.indexOf("</component>", docs) + 12 - docs);
  asking.replace("</setup>", "<browser><heading>Where should the tools go?</heading></browser></setup>");
  const QString installer = pack("Quillon-2.1-setup", false, 0, asking);
  ASSERT_TRUE(QFileInfo::exists(installer));
  QDir().mkpath(path("chosen place"));
  const QStringList script = {
      "page StpRequirementsPage", "next",
      "page StpTmpPathPage", "type pathLine " + path("extract"), "next",
      "page StpAgreementPage", "click I accept the terms and conditions.", "next",
      "page StpBrowsePage", "file " + path("chosen place"), "click fpPushButton", "next",
      "page StpListPage", "next",
  };
  const ProgramRun result = run(installer, script, "en_US.UTF-8", {"-p", "log=" + path("setup.log")});
  const QByteArray said = result.out + result.err;
  ASSERT_TRUE(result.finished) << said.toStdString();
  EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
  EXPECT_EQ(result.status, 0) << said.toStdString();
  EXPECT_EQ(readAll(path("chosen place/bin/quillon-tool")), toolBytes);
  EXPECT_EQ(modeOf(path("chosen place/quillon.key")), 0600u);
}

// The disk fills up while unpacking: the unpack page stays with its error
// (the system's words for a full disk, on the page and on standard error),
// nothing half-written (nor anything else unpacked) stays there, no later
// page is shown, and the program fails. A small tmpfs holds the extraction
// folder: it has room for the payload's bytes but not for its many small
// files, each of which takes a whole page of it.
TEST_F(SetupProgramTest, AFullDiskWhileUnpackingFailsTheProgram)
{
  const QString installer = pack("Quillon-2.1-setup", false, 100);
  ASSERT_TRUE(QFileInfo::exists(installer));
  quillon::test::TmpfsMount small(path("small"), 0, "size=128k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const QStringList script = {
      "page StpRequirementsPage", "next",
      "page StpTmpPathPage", "type pathLine " + path("small/extract"), "next",
      "page StpAgreementPage", "click I accept the terms and conditions.", "next",
      // Back is offered once unpacking has ended with its error, which says
      // what the system said.
      "page StpUnpackPage", QStringLiteral("see fpHead ") + std::strerror(ENOSPC), "back",
      "page StpAgreementPage", "click pbCancel",
  };
  const ProgramRun result = run(installer, script, "en_US.UTF-8");
  const QByteArray said = result.out + result.err;
  ASSERT_TRUE(result.finished) << said.toStdString();
  EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
  EXPECT_EQ(result.status, 1) << said.toStdString();
  EXPECT_TRUE(result.err.contains("error writing to file during copy: " + path("small/extract").toLocal8Bit()))
      << said.toStdString();
  EXPECT_TRUE(result.err.contains(std::strerror(ENOSPC))) << said.toStdString();
  // Nothing unpacked stays (the folder the agreement page made for it is
  // not the unpacking's to take back).
  QStringList left;
  for (QDirIterator it(path("small"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    if (const QFileInfo entry(it.next()); !entry.isDir() || entry.fileName() != "extract") left << entry.filePath();
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("opt")));
  const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
  EXPECT_FALSE(log.contains("next page: StpComponentPage")) << log.toStdString();
  EXPECT_FALSE(log.contains("next page: StpSorvikDocsIntroPage")) << log.toStdString();
}

// The user cancels while the documentation is copied (a large tree of
// small files), with the Cancel button or by closing the window: the copy
// stops between two files, and whatever it made goes again, while what the
// destination held before stays as it was; no later page is shown, and the
// program fails (once the user has pressed Done after a Cancel).
TEST_F(SetupProgramTest, StoppingTheDocumentationCopyTakesBackWhatItCopied)
{
  constexpr int bulk = 500;
  const QString installer = pack("Quillon-2.1-setup", false, bulk, setupFile, "docs");
  ASSERT_TRUE(QFileInfo::exists(installer));
  const struct {
    const char* name;
    QStringList steps;  // on the list page
  } cases[] = {{"cancel", {"click pbCancel", "next"}}, {"close", {"wait pbCancel", "close"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* left : {"docs", "extract", "opt", "tmp", "machine-registry", "user-registry", "home"})
      QDir(path(left)).removeRecursively();
    QFile::remove(path("setup.log"));
    // The user's own files in the destination, one in a folder the copy also writes into.
    writeFile("docs/notes.txt", "my notes\n", 0600);
    writeFile("docs/bulk/mine.txt", "mine\n", 0640);
    const std::map<QString, QByteArray> before = tree(path("docs"));
    QStringList script = englishWalk(path("extract"));
    script.removeLast();  // the list page's Next, which comes once the run has stopped
    script << c.steps;
    const ProgramRun result = run(installer, script, "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 1) << said.toStdString();
    // Nothing the copy made is left: the destination holds what it held.
    const std::map<QString, QByteArray> after = tree(path("docs"));
    QStringList changed;
    for (const auto& [entry, description] : after)
      if (!before.count(entry) || before.at(entry) != description) changed << entry;
    for (const auto& [entry, description] : before)
      if (!after.count(entry)) changed << "(gone) " + entry;
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << ": " << changed.mid(0, 5).join(' ').toStdString();
    const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
    // Stopped between two files, some copied and not all.
    const QRegularExpressionMatch stopped =
        QRegularExpression("documentation copy cancelled after (\\d+) files").match(log);
    ASSERT_TRUE(stopped.hasMatch()) << log.toStdString();
    EXPECT_GT(stopped.captured(1).toInt(), 0);
    EXPECT_LT(stopped.captured(1).toInt(), bulk);
    // Nothing is left to remove, so the page does not ask the user to.
    EXPECT_TRUE(log.contains("ExceptionMessage(3):Copy failed: aborted\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("You may want to remove any files")) << log.toStdString();
    EXPECT_FALSE(log.contains("next page: StpRebootPage")) << log.toStdString();
  }
}

// A user who may not write the machine's registry store is told so in the
// message box and on standard error, and the program fails.
TEST_F(SetupProgramTest, TheAdministratorRefusalReachesStandardError)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  writeFile("not-a-folder", "a file where the machine store would go");
  const ProgramRun result = run(installer, {"page StpRequirementsPage", "next"}, "en_US.UTF-8", standardArguments(),
                                {{"QUILLON_MACHINE_REGISTRY", path("not-a-folder/registry")}});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.status, 1) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("setup: message: You must have administrator privileges to install this software."))
      << result.err.toStdString();
  EXPECT_TRUE(result.err.split('\n').contains("setup: You must have administrator privileges to install this software."))
      << result.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("opt")));
}

// A download cut short, or a program that carries nothing: the user is told
// why, the program fails, and nothing is installed or unpacked.
TEST_F(SetupProgramTest, ADamagedOrMissingPayloadFailsClearly)
{
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  const qint64 whole = QFileInfo(installer).size();
  const qint64 stub = QFileInfo(QString::fromStdString(quillon::test::binaryPath(SETUP_PROGRAM))).size();
  struct Case {
    const char* name;
    QString program;  // copied from the installer
    qint64 size;      // bytes kept
    qint64 garbled;   // where 200 bytes of 0xff overwrite the copy; -1: nowhere
    const char* said;
  } cases[] = {
      {"trailer cut", "cut-trailer", whole - 10, -1, "is damaged or incomplete"},
      {"directory cut", "cut-directory", whole - 1000, -1, "is damaged or incomplete"},
      {"half the data", "cut-data", stub + (whole - stub) / 2, -1, "is damaged or incomplete"},
      // Inside the last group record (in front of the custom data and the trailer).
      {"directory garbled", "garbled", whole, whole - 76 - 96 - 400, "is damaged or incomplete"},
      {"the program alone", "setup", -1, -1, "There is nothing to install"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString program = path(c.program);
    if (c.size < 0) {
      quillon::test::copyWithModes(quillon::test::binaryPath(SETUP_PROGRAM), program.toStdString());
    } else {
      ASSERT_TRUE(QFile::copy(installer, program));
      ASSERT_TRUE(QFile::resize(program, c.size));
      if (c.garbled >= 0) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(c.garbled));
        file.write(QByteArray(200, '\xff'));
      }
    }
    ::chmod(program.toLocal8Bit().constData(), 0755);
    const ProgramRun result = run(program, {"page StpRequirementsPage", "next"}, "en_US.UTF-8");
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.err.contains(c.said)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(program.toLocal8Bit())) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("setup: script:")) << "no page was shown: " << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("opt")));
    EXPECT_TRUE(QDir(path("tmp")).isEmpty()) << QDir(path("tmp")).entryList().join(' ').toStdString();
  }
}

// The product carries one large file (200 MB): the user closes the window,
// or presses Cancel, while it is being unpacked or while the documentation
// copy writes it. The window answers within that file: the work stops
// before the file is done (none of the files is finished), what was made is
// taken back, and the program fails, since nothing was installed.
TEST_F(SetupProgramTest, StoppingDuringOneLargeFileStopsWithinIt)
{
  largeDocument_ = 200 << 20;
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  {
    TPayload archive{TStr("mTjUyzQ")};
    ASSERT_TRUE(archive.open(TStr(installer)));
    ASSERT_EQ(QString::fromUtf8(archive.fileNames().front().utf8()).left(3), "big") << "the large file comes first";
  }
  const struct {
    const char* name;
    QStringList steps;  // once the extraction folder is typed
    const char* stopped;  // the log's words for where it stopped
  } cases[] = {
      {"close while unpacking", {"next", "page StpAgreementPage", "click I accept the terms and conditions.", "next",
                                 "page StpUnpackPage", "close"},
       "unpacking cancelled after 0 of "},
      {"cancel while unpacking", {"next", "page StpAgreementPage", "click I accept the terms and conditions.", "next",
                                  "page StpUnpackPage", "click pbCancel"},
       "unpacking cancelled after 0 of "},
      {"close while copying", {}, "documentation copy cancelled after 0 files"},
      {"cancel while copying", {}, "documentation copy cancelled after 0 files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startCase();
    QStringList script = c.steps;
    if (script.isEmpty()) {
      script = englishWalk(path("extract"));
      script.removeLast();  // the list page's Next
      if (QString(c.name).startsWith("close")) script << "wait pbCancel" << "close";
      else script << "click pbCancel" << "next";
    } else {
      script.prepend("type pathLine " + path("extract"));
      script = QStringList{"page StpRequirementsPage", "next", "page StpTmpPathPage"} + script;
    }
    const ProgramRun result = run(installer, script, "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 1) << said.toStdString();
    const QString log = QString::fromLocal8Bit(readAll(path("setup.log")));
    EXPECT_TRUE(log.contains(c.stopped)) << log.toStdString();
    EXPECT_TRUE(QDir(path("docs")).isEmpty()) << QDir(path("docs")).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("extract"))) << QDir(path("extract")).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("opt/quillon/bin/quillon-tool")) && QString(c.name).endsWith("unpacking"));
  }
}

// Runs `work` as the other user in a child of its own while the test goes
// on; stopped (by its process id) when it goes.
class OtherUsersWatch {
public:
  explicit OtherUsersWatch(const std::function<void()>& work)
  {
    child_ = ::fork();
    if (child_ == 0) {
      ::umask(022);
      if (::setgroups(0, nullptr) != 0 || ::setgid(quillon::test::otherUser) != 0 ||
          ::setuid(quillon::test::otherUser) != 0)
        ::_exit(2);
      work();
      ::_exit(0);
    }
  }
  ~OtherUsersWatch()
  {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  OtherUsersWatch(const OtherUsersWatch&) = delete;
  OtherUsersWatch& operator=(const OtherUsersWatch&) = delete;

private:
  pid_t child_ = -1;
};

// Another user of the machine offers a place to unpack: a folder in their
// own, or one below a link of theirs in a folder open to all. Once the
// install script is unpacked there they exchange the folder for their own
// copy, whose install script root would run. The extraction page refuses
// both, naming the folder of theirs and whose it is; the folder typed next,
// the test's own, is used, and nothing of theirs is run or written.
TEST_F(SetupProgramTest, AnExtractionFolderAnotherUserCouldChangeIsRefused)
{
  if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  // The other user may pass through the test's folder (which stays root's).
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  QDir().mkpath(path("shared"));
  ASSERT_EQ(::chmod(path("shared").toLocal8Bit().constData(), 01777), 0);
  const QString theirs = path("theirs");
  const QByteArray marker = path("theirs/ran").toLocal8Bit();
  // Their folder (given to them), the copy they would swap in, and a link to their folder.
  QDir().mkpath(theirs);
  ASSERT_EQ(::chown(theirs.toLocal8Bit().constData(), quillon::test::otherUser, quillon::test::otherUser), 0);
  ASSERT_TRUE(quillon::test::asOtherUser([&] {
    QFile script(theirs + "/evil/tools/install.sh");
    return QDir().mkpath(theirs + "/evil/tools") && QFile::link(theirs, path("shared/link")) &&
           script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\nid -u > '" + marker + "'\n") > 0 &&
           script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
  }));
  const struct {
    const char* name;
    QString typed;
    QString refused;  // the page's words
  } cases[] = {
      {"in their folder", theirs + "/extract", "the folder " + theirs + " (owner nobody): it is owned by another user."},
      {"below their link", path("shared/link/extract"), "the folder " + path("shared/link") + " (owner nobody): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startCase();
    const QByteArray unpacked = (theirs + "/extract/tools/install.sh").toLocal8Bit();
    const QByteArray extract = (theirs + "/extract").toLocal8Bit(), evil = (theirs + "/evil").toLocal8Bit();
    const OtherUsersWatch watch([&] {
      for (int i = 0; i < 120000; ++i, ::usleep(1000))
        if (::access(unpacked.constData(), F_OK) == 0) {
          ::renameat2(AT_FDCWD, extract.constData(), AT_FDCWD, evil.constData(), RENAME_EXCHANGE);
          return;
        }
    });
    QStringList script = englishWalk(path("extract"));
    script.insert(script.indexOf("page StpTmpPathPage") + 1, "type pathLine " + c.typed);
    script.insert(script.indexOf("page StpTmpPathPage") + 2,
                  "see fileMsg Setup does not use " + c.refused);
    const ProgramRun result = run(installer, script, "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 0) << said.toStdString();
    EXPECT_EQ(readAll(path("opt/quillon/bin/quillon-tool")), toolBytes);
    EXPECT_FALSE(QFileInfo::exists(path("theirs/ran"))) << "root ran their script: " << readAll(path("theirs/ran")).toStdString();
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"evil"});
    EXPECT_EQ(QDir(theirs + "/evil/tools").entryList(QDir::Files), QStringList{"install.sh"});
  }
}

// The documentation's destination chosen in another user's home: a folder
// of theirs, or one of root's inside it. While the tools are installed they
// put a link to a folder only root may enter in its place, so that root
// would copy the manual there. The destination page refuses both, naming
// their folder and whose it is; the folder chosen next gets the manual, and
// nothing reaches root's folder or theirs.
TEST_F(SetupProgramTest, ADestinationAnotherUserCouldChangeIsRefused)
{
  if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
  const QString installer = pack("Quillon-2.1-setup");
  ASSERT_TRUE(QFileInfo::exists(installer));
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  const QString theirs = path("their-home");
  QDir().mkpath(theirs + "/roots");  // root's own folder in their home
  QDir().mkpath(path("root-only"));
  ASSERT_EQ(::chmod(path("root-only").toLocal8Bit().constData(), 0700), 0);
  ASSERT_EQ(::chown(theirs.toLocal8Bit().constData(), quillon::test::otherUser, quillon::test::otherUser), 0);
  ASSERT_TRUE(quillon::test::asOtherUser([&] { return QDir().mkpath(theirs + "/manual"); }));
  const struct {
    const char* name;
    QString chosen;
  } cases[] = {{"their folder", theirs + "/manual"}, {"root's folder in their home", theirs + "/roots"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startCase();
    const QByteArray tool = path("opt/quillon/bin/quillon-tool").toLocal8Bit();
    const QByteArray chosen = c.chosen.toLocal8Bit(), aside = (c.chosen + "-aside").toLocal8Bit();
    const QByteArray rootOnly = path("root-only").toLocal8Bit();
    const OtherUsersWatch watch([&] {
      for (int i = 0; i < 120000; ++i, ::usleep(1000))
        if (::access(tool.constData(), F_OK) == 0) {
          if (::rename(chosen.constData(), aside.constData()) == 0) ::symlink(rootOnly.constData(), chosen.constData());
          return;
        }
    });
    QStringList script = englishWalk(path("extract"));
    const qsizetype at = script.indexOf("page StpGetDestinationPage") + 1;
    script.insert(at, "file " + c.chosen);
    script.insert(at + 1, "click fpPushButton");
    script.insert(at + 2, "see fpMsg Setup does not use the folder " + theirs + " (owner nobody): it is owned by another user.");
    const ProgramRun result = run(installer, script, "en_US.UTF-8");
    const QByteArray said = result.out + result.err;
    ASSERT_TRUE(result.finished) << said.toStdString();
    EXPECT_FALSE(said.contains("setup: script:")) << said.toStdString();
    EXPECT_EQ(result.status, 0) << said.toStdString();
    EXPECT_EQ(readAll(path("docs/index.html")), "<html><body>Quillon</body></html>\n");
    EXPECT_TRUE(QDir(path("root-only")).isEmpty()) << QDir(path("root-only")).entryList().join(' ').toStdString();
    for (const QString& folder : {theirs + "/manual", theirs + "/roots"})
      EXPECT_FALSE(QFileInfo::exists(folder + "/index.html")) << folder.toStdString();
    EXPECT_EQ(machineValue(u"Software\\Korvane\\Valdrune\\2.1\\Setup\\InstallPath", u"SORVIKDOCS_INSTALL_LOCATION"),
              path("docs"));
    // Their swap undone for the next case.
    if (QFileInfo(c.chosen).isSymLink()) {
      QFile::remove(c.chosen);
      QFile::rename(c.chosen + "-aside", c.chosen);
    }
  }
}

}  // namespace
