/*
 * Runs the handlers that start an external install program and checks how each judges the outcome.
 * A test wraps its settings in a one-component setup file, lets the manager load it, changes
 * whatever should change between loading and running, calls setup() on handler 0 and then reads
 * status, message and traces. The "instexe" tests start real shell scripts, which leave files
 * beside themselves as evidence of what ran and with which arguments. The "msiRuntime" tests start
 * nothing real: the fake system hands out the outcomes queued in programOutcomes and records each
 * start in programRuns, so an outcome has to be queued before setup() is called.
 */
#include "setup/plugin/program_handlers.h"
#include "setup/plugin/tests/msi_fixture.h"
#include "testing/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

using quillon::test::MsiTest;
using winapi::System;

class ProgramHandlerTest : public MsiTest {
protected:
  // The manager turns components into handlers while it loads, so both kinds have to be registered
  // before component() is called; a kind without a factory yields no handler.
  ProgramHandlerTest()
  {
    TStpManager::registerHandlerFactory("instexe", stpCreateInstExeHandler);
    TStpManager::registerHandlerFactory("msiRuntime", stpCreateInstMsiHandler);
  }

  // An executable shell script `name` in the folder "inst dir".
  QString script(const QString& name, const QByteArray& body)
  {
    // Succeeds when the folder is already there, so a test can call script() once per row.
    QDir(path("")).mkpath("inst dir");
    const QString file = writeFile("inst dir/" + name, "#!/bin/sh\n" + body + "\n");
    // The owner's execute bit lets the script be started through its #! line. Group and others get
    // nothing, because the handler refuses a program that they may write to.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
  }

  // The settings go in as raw XML, so a caller has to escape text of its own that holds markup
  // characters. Both places are filled by one arg() call, which leaves a %1 inside the settings
  // untouched.
  std::unique_ptr<TStpManager> component(const QString& kind, const QString& settings)
  {
    auto manager = load(QString("<setup><component name='c'><handler>%1</handler>%2</component></setup>")
                            .arg(kind, settings)
                            .toUtf8());
    // A function that returns a value cannot use ASSERT, so a wrong count is recorded here and the
    // manager is returned all the same.
    EXPECT_EQ(manager->handlerCount(), 1);
    return manager;
  }
};

TEST_F(ProgramHandlerTest, InstallerProgramsAreJudgedByHowTheyEnd)
{
  struct Case {
    const char* name;
    QByteArray body;  // empty: no such program
    bool ok;
    const char* message;
  };
  // In "killed", $$ is the shell's own process number: the script ends itself by signal 9 and
  // leaves no exit status, which is a different failure from "exit 1".
  const Case cases[] = {
      {"exit 0", "exit 0", true, ""},
      {"exit 1", "exit 1", false, ""},
      {"killed", "kill -9 $$", false, "ended abnormally"},
      {"missing", "", false, "Could not launch executable ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString installer = script("setup.sh", c.body);
    // script() writes a file even for an empty body. It has to go first, since a folder cannot be
    // made under a name that a file holds.
    if (c.body.isEmpty()) {
      QFile::remove(installer);
      QDir(path("")).mkpath("inst dir/setup.sh");  // found, but no program
    }
    auto manager = component("instexe", "<installer>" + installer + "</installer>");
    TStpHandler* handler = manager->handler(0);
    // Locating the program and starting it are separate steps: even the folder posing as a program
    // counts as found here, and only setup() discovers that it cannot be launched.
    EXPECT_EQ(handler->status(), STP::ToInstall);
    QSignalSpy aborted(handler, &TStpHandler::aborted);
    EXPECT_EQ(handler->setup(), c.ok);
    EXPECT_EQ(handler->status(), c.ok ? STP::Done : STP::Failed);
    EXPECT_EQ(aborted.count(), c.ok ? 0 : 1);
    // Every string contains the empty one, so the rows without a message leave the wording open;
    // AFailedProgramSaysWhy pins it down for plain exit codes.
    EXPECT_TRUE(handler->message().contains(c.message)) << handler->message().toStdString();
    if (*c.message) {
      EXPECT_TRUE(handler->message().contains(installer));
    }
    // Removes the folder of the "missing" row. On the plain file of the other rows the call fails
    // without effect, and script() overwrites that file.
    QDir(path("")).rmdir("inst dir/setup.sh");
  }
}

// An install program that someone else could change or exchange before it
// runs: one others may write to, or one in another user's folder. It is
// never started; the component fails, saying which entry and whose it is.
TEST_F(ProgramHandlerTest, AProgramAnotherUserCouldChangeIsNeverStarted)
{
  const struct {
    const char* name;
    bool theirFolder;  // in a folder of the other user's (else a program all may write)
    const char* refused;
  } cases[] = {{"open to all", false, "group or other users may write to it"},
               {"in their folder", true, "it is owned by another user"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script leaves a file named "ran" in its own folder, worked out from $0, so the trace
    // lands beside the program whatever the working directory is.
    QString installer = script("setup.sh", "echo ran > \"$(dirname \"$0\")/ran\"");
    if (c.theirFolder) {
      // Giving a folder to another user needs root. The skip leaves the whole test, but by then
      // the first row has been checked.
      if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
      ::chmod(path("").toLocal8Bit().constData(), 0755);
      QDir(path("")).mkpath("their dir");
      installer = path("their dir/setup.sh");
      ASSERT_TRUE(QFile::copy(path("inst dir/setup.sh"), installer));
      // Only the folder changes hands; the script in it still belongs to the user running the
      // test. Whoever owns a folder can rename or replace the files in it, so the folder's owner
      // alone is a reason to refuse.
      ASSERT_EQ(::chown(path("their dir").toLocal8Bit().constData(), quillon::test::otherUser, 0), 0);
    } else {
      ::chmod(installer.toLocal8Bit().constData(), 0777);
    }
    auto manager = component("instexe", "<installer>" + installer + "</installer>");
    TStpHandler* handler = manager->handler(0);
    EXPECT_FALSE(handler->setup());
    EXPECT_EQ(handler->status(), STP::Failed);
    EXPECT_TRUE(handler->message().contains(c.refused)) << handler->message().toStdString();
    EXPECT_TRUE(handler->message().startsWith("Setup does not use ")) << handler->message().toStdString();
    // A program that ran and then failed would also make setup() return false; only the absent
    // trace shows that it was not started.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(installer).dir().filePath("ran")));
  }
}

TEST_F(ProgramHandlerTest, TheProgramRunsInItsOwnDirectoryWithQuotedArgumentsKept)
{
  // Both output files have relative names, so they appear in "inst dir" only if the script's
  // folder is its working directory.
  const QString installer = script("setup.sh", "pwd > where.txt\nfor a in \"$@\"; do echo \"$a\"; done > args.txt");
  // The working directory belongs to the whole process, so it must be the same after the run: the
  // program gets its directory without the installer moving there.
  const QString before = QDir::currentPath();
  auto manager = component("instexe", "<installer>" + installer +
                                          "</installer><command_line>/s \"C:\\Program Files\\Maker\" /q"
                                          "</command_line>");
  ASSERT_TRUE(manager->handler(0)->setup());
  EXPECT_EQ(QDir::currentPath(), before);
  // Both sides are made canonical because pwd may print a resolved path when the test's folder is
  // reached through a symbolic link.
  EXPECT_EQ(QDir(QString(readAll(path("inst dir/where.txt"))).trimmed()).canonicalPath(),
            QDir(path("inst dir")).canonicalPath());
  // The double quotes hold the path with its space together and are then dropped, and the
  // backslashes stay: three arguments, three lines.
  EXPECT_EQ(QString(readAll(path("inst dir/args.txt"))), "/s\nC:\\Program Files\\Maker\n/q\n");
}

// A setup file whose program name and command line hold what a shell would
// act on: the program starts under its own name and receives every argument
// as it stands; nothing of it runs.
TEST_F(ProgramHandlerTest, NoShellStandsBetweenTheSetupFileAndTheProgram)
{
  // The file name itself holds a space, a semicolon, a command substitution and both kinds of
  // quotes. The script prints with printf because some shells' echo rewrites backslashes, and it
  // starts with $0 to show the name it was started under.
  const QString installer =
      script("set up; $(touch name-ran) 'q\".sh", "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > argv.txt");
  // Only double quotes group: "$(touch quoted-ran) a  b" stays one argument with both its spaces,
  // while 'x y' falls apart into 'x and y'. The &gt; is XML for the > sign, so >out.txt arrives as
  // an ordinary argument. Nine arguments come out in all, the last two being | and true.
  auto manager = component("instexe", "<installer>" + installer +
                                          "</installer><command_line>/s;/q \"$(touch quoted-ran) a  b\" "
                                          "'x y' `touch tick-ran` $HOME &gt;out.txt | true</command_line>");
  ASSERT_TRUE(manager->handler(0)->setup()) << manager->handler(0)->message().toStdString();
  EXPECT_EQ(QString(readAll(path("inst dir/argv.txt"))),
            QFileInfo(installer).absoluteFilePath() +
                "\n/s;/q\n$(touch quoted-ran) a  b\n'x\ny'\n`touch\ntick-ran`\n$HOME\n>out.txt\n|\ntrue\n");
  // Had a shell acted on the text, touch and the redirection would have made these files in the
  // program's working directory, which is the folder listed here.
  const QStringList made = QDir(path("inst dir")).entryList(QDir::Files);
  for (const char* ran : {"name-ran", "quoted-ran", "tick-ran", "out.txt"}) EXPECT_FALSE(made.contains(ran)) << ran;
}

// A program that fails says why on the page: the first line of its error
// output, else its exit status.
TEST_F(ProgramHandlerTest, AFailedProgramSaysWhy)
{
  struct Case {
    const char* name;
    QByteArray body;
    const char* message;
  };
  // The second row writes an empty line first and "more" last: the empty line is passed over and
  // only the first line with text is reported. Standard output does not count as a reason, so the
  // third row falls back to the exit status. The prefix is the component's display name.
  const Case cases[] = {
      {"silent", "exit 3", "Tools: the install program ended with exit status 3."},
      {"error output", "echo >&2\necho \"cp: cannot stat 'tool': No such file\" >&2\necho more >&2\nexit 1",
       "Tools: cp: cannot stat 'tool': No such file"},
      {"only standard output", "echo all is well\nexit 2", "Tools: the install program ended with exit status 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString installer = script("setup.sh", c.body);
    auto manager = component("instexe", "<display_name>Tools</display_name><installer>" + installer + "</installer>");
    TStpHandler* handler = manager->handler(0);
    QSignalSpy said(handler, &TStpHandler::exceptionMessage);
    EXPECT_FALSE(handler->setup());
    EXPECT_EQ(handler->status(), STP::Failed);
    EXPECT_EQ(handler->message(), c.message);
    // The page must be told once; a second signal would repeat the same failure.
    EXPECT_EQ(said.count(), 1);
  }
}

// The command line is taken when the component runs, after the pages: a
// symbol set after the setup file was read (a browse page's folder, a
// value given later) reaches the program; one that nothing set fails the
// component by its name, and the program does not run.
TEST_F(ProgramHandlerTest, TheCommandLineTakesTheSymbolsAsTheyStandWhenItRuns)
{
  const QString installer = script("setup.sh", "for a in \"$@\"; do echo \"$a\"; done > args.txt");
  struct Case {
    const char* name;
    const char* commandLine;
    // Called between loading and setup(), the span in which the wizard's pages would set their
    // symbols.
    std::function<void(TStpManager&)> afterLoading;
    QString arguments;  // empty: the program does not run
    const char* message;
  };
  // "browsepath" is set on one manager and "prefix" globally, so the first two rows cover both
  // places a value can come from. The last two rows ask for the same names with neither set.
  const std::vector<Case> cases = {
      {"browse page's folder", "--to {browsepath}",
       [&](TStpManager& m) { m.setSymbol("browsepath", path("chosen")); }, "--to\n" + path("chosen") + "\n", ""},
      {"global symbol set later", "{prefix}", [&](TStpManager&) { zecSetSymbol("prefix", path("opt")); },
       path("opt") + "\n", ""},
      {"nothing sets it", "\"{prefix}/bin\" -q", [](TStpManager&) {}, "",
       "c: the command line refers to {prefix}, which has no value."},
      {"browse page not passed", "{browsepath}", [](TStpManager&) {}, "",
       "c: the command line refers to {browsepath}, which has no value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Global symbols outlive a manager: without this, the "prefix" of the second row would still
    // satisfy the third, which expects it to be missing.
    zecGlobalSymbols().clear();
    // Removes the arguments written by the row before; otherwise a program that did not run would
    // seem to have received them.
    QFile::remove(path("inst dir/args.txt"));
    // Escaping turns the quotes of "{prefix}/bin" into entities, and the XML parser turns them
    // back before the handler sees the command line.
    auto manager = component("instexe", QString("<installer>%1</installer><command_line>%2</command_line>")
                                            .arg(installer, QString(c.commandLine).toHtmlEscaped()));
    c.afterLoading(*manager);
    TStpHandler* handler = manager->handler(0);
    const bool ran = handler->setup();
    EXPECT_EQ(ran, !c.arguments.isEmpty());
    // When the program did not run there is no file, and readAll() has to give an empty text for
    // that to match.
    EXPECT_EQ(QString(readAll(path("inst dir/args.txt"))), c.arguments);
    EXPECT_EQ(handler->status(), ran ? STP::Done : STP::Failed);
    EXPECT_EQ(handler->message(), c.message);
  }
}

TEST_F(ProgramHandlerTest, AnInstallerThatIsNotFoundIsReported)
{
  // The failure shows as soon as the file is loaded, without a call of setup(). With a <root>
  // given, a file found nowhere resolves to an empty path, and the parentheses in the message are
  // empty as well.
  auto manager = load("<setup><root>sub</root><component name='c'><handler>instexe</handler>"
                      "<installer>nothere.exe</installer></component></setup>");
  TStpHandler* handler = manager->handler(0);
  EXPECT_EQ(handler->status(), STP::NotInstalled);
  EXPECT_EQ(handler->message(), "Could not locate instexe executable ().");
}

class RuntimeHandlerTest : public ProgramHandlerTest {
protected:
  // Lays out what the handler looks for on a machine: the update program, whose file only has to
  // exist because the fake system does the starting, and the registry value that names the folder
  // of msi.dll.
  RuntimeHandlerTest()
  {
    writeFile("instmsi.exe", "");
    seedMachineValue(installerKey, "InstallerLocation", "C:\\WINDOWS\\system32");
  }
  // msi.dll's version resource says `version` in US English.
  void msiDllVersion(const std::string& version, std::vector<std::uint8_t> translation = {0x09, 0x04, 0xB0, 0x04})
  {
    // The version is filed under table 040904B0 whatever translation bytes are passed, so a row
    // with other bytes tests how the handler still gets to that table.
    fakeSystem().versionResources[dllPath().toStdString()] = {translation,
                                                              {{"\\StringFileInfo\\040904B0\\FileVersion", version}}};
  }
  // The fake system finds a version resource by its exact path text, so this has to be joined just
  // as the handler joins it; on Linux the separator is a forward slash after the backslashes.
  static QString dllPath() { return QString("C:\\WINDOWS\\system32") + QDir::separator() + "msi.dll"; }
  // `extra` takes further settings of the component as XML, such as a <command_line>.
  std::unique_ptr<TStpManager> runtime(const QString& required, const QString& extra = QString())
  {
    return component("msiRuntime", "<installer>instmsi.exe</installer><version>" + required + "</version>" + extra);
  }
  static inline const QString installerKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer";
};

TEST_F(RuntimeHandlerTest, TheInstalledRuntimeIsComparedByMajorThenMinor)
{
  struct Case {
    const char* required;
    std::string installed;  // empty: no version resource
    std::vector<std::uint8_t> translation;
    int status;
  };
  const std::vector<std::uint8_t> us{0x09, 0x04, 0xB0, 0x04};
  // Major and minor are compared as whole numbers. Read as a decimal, 4.10 would be less than 4.9;
  // read as 4 plus ten tenths, it would reach 5.0. Neither may happen: 4.10 meets 4.9 and does not
  // meet 5.0. Parts after the minor do not matter, so 3.1.4000.2435 meets 3.1. A version without
  // numbers counts like an absent one.
  const Case cases[] = {
      {"3.1", "3.1.4000.2435", us, STP::Done},
      {"5.0", "4.5", us, STP::ToInstall},
      {"5.0", "4.10", us, STP::ToInstall},  // a minor of 10 is not a whole unit
      {"4.9", "4.10", us, STP::Done},
      {"2.0", "2.0", {0x09, 0x04}, STP::Done},  // a short translation table: the user's language
      {"2.0", "", us, STP::NotInstalled},
      {"2.0", "abc", us, STP::NotInstalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.required) + " vs " + c.installed);
    // The resource of the row before would otherwise stand in for the row that expects none.
    fakeSystem().versionResources.clear();
    if (!c.installed.empty()) msiDllVersion(c.installed, c.translation);
    auto manager = runtime(c.required);
    TStpHandler* handler = manager->handler(0);
    EXPECT_TRUE(handler->runsFirst());
    EXPECT_EQ(handler->status(), c.status);
  }
  // Asking for the status only compares versions; no row may have started the update.
  EXPECT_TRUE(fakeSystem().programRuns.empty());
}

TEST_F(RuntimeHandlerTest, TheUpdateGetsTheArgumentsItsVersionNeeds)
{
  struct Case {
    const char* required;
    const char* commandLine;
  };
  // The setup file gives no command line here, so the handler picks the arguments by the required
  // version: each of these four gets its own, and 5.0 gets none.
  const Case cases[] = {
      {"1.1", "/q"},
      {"2.0", "/q /c:\"msiinst /delayrebootq\""},
      {"3.1", "/quiet /norestart"},
      {"5.0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.required);
    // An outcome left at its defaults counts as a normal, successful end, as the result of setup()
    // below shows. No msi.dll version is set either, and the update runs all the same.
    fakeSystem().programOutcomes = {{}};
    auto manager = runtime(c.required);
    // The cast is unchecked. It holds because the component is of the kind "msiRuntime", whose
    // factory was registered in the base fixture.
    auto* handler = static_cast<TStpInstMsiHandler*>(manager->handler(0));
    EXPECT_TRUE(handler->setup());
    EXPECT_EQ(handler->commandLine(), c.commandLine);
    EXPECT_EQ(handler->status(), STP::Done);
  }
  // The last run is that of the 5.0 row, which has no arguments, so the recorded list holds the
  // program alone.
  EXPECT_EQ(fakeSystem().programRuns.back().arguments, std::vector<std::string>{"instmsi.exe"});
  EXPECT_EQ(fakeSystem().programRuns.back().workingDirectory, QDir(path("")).absolutePath().toStdString());
}

TEST_F(RuntimeHandlerTest, ARestartRequestReloadsTheRuntime)
{
  // The program starts, ends normally and returns 3010, the Windows code for success with a
  // restart still due. It must count as success and set the manager's reboot flag.
  fakeSystem().programOutcomes = {{true, System::ProgramState::exited, 3010}};
  auto manager = runtime("3.1");
  TStpHandler* handler = manager->handler(0);
  // The library is loaded before the update so that the reload can be seen: one load request comes
  // from here and the second from setup().
  TStpMsiLibrary::shared()->open();
  ASSERT_TRUE(TStpMsiLibrary::shared()->isLoaded());
  EXPECT_TRUE(handler->setup());
  EXPECT_EQ(handler->status(), STP::Done);
  EXPECT_TRUE(manager->needReboot());
  EXPECT_TRUE(logHas("instmsihandler: msi process indicated a reboot is required"));
  EXPECT_EQ(TStpMsiLibrary::shared()->path(), dllPath());
  EXPECT_TRUE(TStpMsiLibrary::shared()->isLoaded());
  EXPECT_EQ(fakeSystem().loadRequests.size(), 2u);
}

// The runtime update's command line, too, is taken when it runs: a
// reference nothing set fails it by name, and nothing is started.
TEST_F(RuntimeHandlerTest, AnUnsetSymbolInTheCommandLineFailsTheUpdate)
{
  // 2.0 is older than the required 3.1, so there is an update to make, and only the missing symbol
  // can stop it.
  msiDllVersion("2.0.2600.0");
  auto manager = runtime("3.1", "<command_line>/quiet /log:{logdir}</command_line>");
  TStpHandler* handler = manager->handler(0);
  EXPECT_FALSE(handler->setup());
  EXPECT_EQ(handler->status(), STP::Failed);
  EXPECT_EQ(handler->message(), "c: the command line refers to {logdir}, which has no value.");
  EXPECT_TRUE(fakeSystem().programRuns.empty());

  zecSetSymbol("logdir", "C:\\logs");
  fakeSystem().programOutcomes = {{true, System::ProgramState::exited, 0}};
  // A fresh manager, because the first one's handler has already failed. The symbol is global and
  // so reaches the new one.
  auto later = runtime("3.1", "<command_line>/quiet /log:{logdir}</command_line>");
  EXPECT_TRUE(later->handler(0)->setup());
  ASSERT_EQ(fakeSystem().programRuns.size(), 1u);
  // The text is split at the space after the symbol has been filled in, and the program's own name
  // comes first.
  EXPECT_EQ(fakeSystem().programRuns[0].arguments, (std::vector<std::string>{"instmsi.exe", "/quiet", "/log:C:\\logs"}));
}

TEST_F(RuntimeHandlerTest, FailuresOfTheUpdateFailTheComponent)
{
  struct Case {
    const char* name;
    winapi::FakeSystem::ProgramOutcome outcome;
    bool location;
    const char* message;  // empty: none
  };
  const Case cases[] = {
      {"exit 1603", {true, System::ProgramState::exited, 1603}, true, ""},
      {"no location after 3010", {true, System::ProgramState::exited, 3010}, false,
       "Could not reload Microsoft Installer after updating it. Please reboot and try the installation again."},
      {"crash", {true, System::ProgramState::crashed, 0}, true, "ended abnormally"},
      {"no launch", {false, System::ProgramState::exited, 0}, true,
       "Could not launch Microsoft Installer Runtime installation ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.location) {
      // Without this value the handler cannot tell where to load the updated msi.dll from. It
      // stays deleted for the rows after this one, so a new row that needs the location must come
      // earlier or seed the value again.
      TRegKey key(winapi::reg::localMachine, installerKey);
      ASSERT_EQ(key.open(), 0);
      ASSERT_EQ(key.deleteValue("InstallerLocation"), 0);
    }
    fakeSystem().programOutcomes = {c.outcome};
    auto manager = runtime("3.1");
    TStpHandler* handler = manager->handler(0);
    QSignalSpy aborted(handler, &TStpHandler::aborted);
    EXPECT_FALSE(handler->setup());
    EXPECT_EQ(handler->status(), STP::Failed);
    EXPECT_EQ(aborted.count(), 1);
    // Stricter than a search for an empty text, which would match anything: "exit 1603" must fail
    // without a message.
    if (*c.message)
      EXPECT_TRUE(handler->message().contains(c.message)) << handler->message().toStdString();
    else
      EXPECT_TRUE(handler->message().isEmpty());
  }
}

}  // namespace
