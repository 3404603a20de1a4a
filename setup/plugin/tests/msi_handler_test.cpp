/*
 * Checks how the MSI handler compares versions, judges an installed product, runs the installer
 * and turns its messages into progress. A fixture test describes a package in the fake msi.dll,
 * adds an installed product where the case needs one, builds a manager from a generated setup.xml
 * and works on its handler 0. The answers come from status(), setup() or msiMessage(), and the
 * side effects from signal spies and the calls the fake recorded. The fake and the fake registry
 * outlive the rows of a table, so loops clear or overwrite what an earlier row left. Version
 * comparison and progress parsing need no fixture and are called directly.
 */
#include "setup/plugin/msi_handler.h"
#include "setup/plugin/msi_progress.h"
#include "setup/plugin/tests/msi_fixture.h"

#include <QSignalSpy>

namespace {

using quillon::test::MsiTest;
using winapi::FakeMsi;
namespace msi = winapi::msi;

// The product code is part of this key's name, while productKey below ends in the unrelated ABC.
// What the two seeded keys share is their UninstallString value.
const QString uninstallKey = "SOFTWARE\\Microsoft\\Windows\\currentVersion\\Uninstall\\{PROD}";
const QString productKey =
    "SOFTWARE\\Microsoft\\Windows\\currentVersion\\Installer\\UserData\\S-1-5-18\\Products\\ABC\\InstallProperties";
const QString uninstallString = "MsiExec.exe /X{PROD}";

// Holds one package path that the fake, the setup file and the assertions all use, so a test
// varies just the versions, the codes and the settings.
class MsiHandlerTest : public MsiTest {
protected:
  MsiHandlerTest()
  {
    // Must come before component(), because the setup file names its handler kind as "msi". The
    // package file itself stays empty; its readable content lives in the fake under the same path.
    TStpManager::registerHandlerFactory("msi", stpCreateMsiHandler);
    package = writeFile("product.msi", "");
  }

  // The package: ProductCode {PROD}, `version`, its package code in the
  // summary.
  void newPackage(const std::u16string& version, const std::u16string& packageCode)
  {
    // Both tables are assigned whole, so a second call in a loop replaces the earlier version and
    // code instead of adding to them. The package code goes into summary entry 9, not into the
    // properties.
    auto& p = msi.packages[package.toStdU16String()];
    p.properties = {{u"ProductCode", u"{PROD}"}, {u"ProductName", u"Studio"}, {u"ProductVersion", version}};
    p.summary = {{9, msi::typeString, 0, 0, packageCode}};
  }
  // The installed product, found through the registry, with its cached package.
  void installedPackage(const std::u16string& version, const std::u16string& packageCode)
  {
    // Unlike the new package, the cached one carries its package code as a property. An empty
    // version still creates the keys and the cached entry, which makes a product that is found but
    // has no version there.
    seedMachineValue(uninstallKey, "UninstallString", uninstallString);
    seedMachineValue(productKey, "UninstallString", uninstallString);
    seedMachineValue(productKey, "LocalPackage", "C:\\WINDOWS\\Installer\\cached.msi");
    msi.packages[u"C:\\WINDOWS\\Installer\\cached.msi"].properties = {{u"ProductVersion", version},
                                                                      {u"PackageCode", packageCode}};
  }
  std::unique_ptr<TStpManager> component(const QString& settings = QString())
  {
    // The settings go in as raw XML after the installer element, so they must be complete
    // elements. A further call overwrites setup.xml and returns a fresh manager, which the caller
    // must keep alive while using its handler.
    return load(("<setup><component name='c'><handler>msi</handler><display_name>Studio</display_name>"
                 "<installer>" +
                 package + "</installer>" + settings + "</component></setup>")
                    .toUtf8());
  }

  QString package;
};

// The result is -1, 0 or 1 for readable versions and -100 when one of them cannot be read, so a
// caller must not treat every negative number as "older".
TEST(MsiVersions, CompareVersions)
{
  struct Case {
    const char* a;
    const char* b;
    bool ignorePoint;
    bool ignoreMinor;
    int result;
  };
  // Fields compare as numbers: 4.10 is above 4.9. Ignoring the minor field still compares the
  // third, so 1.3.1 beats 1.2.0 while 1.3.0 equals it. A fourth field does not count, an empty
  // field is dropped (1..2 equals 1.2), and an unreadable middle field counts as 0 (1.x.3 equals
  // 1.0.3). An unreadable or overflowing first field gives -100.
  const Case cases[] = {
      {"1.2.3", "1.2.4", true, false, 0},  {"1.2.3", "1.2.4", false, false, -1},
      {"1.3.0", "1.2.0", false, true, 0},  {"1.3.1", "1.2.0", false, true, 1},
      {"1.2.3", "1.2.3.9", false, false, 0}, {"2.0", "10.0", false, false, -1},
      {"4.10", "4.9", false, false, 1},    {"1..2", "1.2", false, false, 0},
      {"1.x.3", "1.0.3", false, false, 0}, {"abc", "1.0", false, false, -100},
      {"", "1.0", false, false, -100},     {"1.0", "99999999999", false, false, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(TStpMsiHandler::CompareVersions(c.a, c.b, c.ignorePoint, c.ignoreMinor), c.result);
  }
}

// An equal version is settled by the package code: the same code is Done, another one is Failed
// with a message. An older or newer installed version follows the upgrade or downgrade directive.
TEST_F(MsiHandlerTest, TheInstalledVersionDecidesThroughTheDirectives)
{
  struct Case {
    const char* name;
    std::u16string installed;  // empty: not installed
    std::u16string installedCode;
    std::u16string version;
    std::u16string packageCode;
    QString settings;
    int status;
  };
  // In the "point ignored" row 1.2.3 against 1.2.4 would be an upgrade, but without the point both
  // are 1.2, and the equal code {P1} makes it Done. A downgrade is Done unless the directive says
  // install, and an installed version that cannot be read leads to ToInstall.
  const Case cases[] = {
      {"not installed", u"", u"", u"1.0", u"{P1}", "", STP::NotInstalled},
      {"upgrade", u"1.0.0", u"{P0}", u"1.2.0", u"{P1}", "", STP::ToInstall},
      {"upgrade held", u"1.0.0", u"{P0}", u"1.2.0", u"{P1}",
       "<upgrade_state_action>hold</upgrade_state_action>", STP::Done},
      {"same package", u"1.2.0", u"{P1}", u"1.2.0", u"{P1}", "", STP::Done},
      {"same version, other package", u"1.2.0", u"{P0}", u"1.2.0", u"{P1}", "", STP::Failed},
      {"point ignored", u"1.2.3", u"{P1}", u"1.2.4", u"{P1}", "<version ignorePoint='True'/>", STP::Done},
      {"downgrade", u"2.0", u"{P0}", u"1.0", u"{P1}", "", STP::Done},
      {"downgrade installs", u"2.0", u"{P0}", u"1.0", u"{P1}",
       "<downgrade_state_action>install</downgrade_state_action>", STP::ToInstall},
      {"unreadable installed version", u"abc", u"{P0}", u"1.0", u"{P1}", "", STP::ToInstall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newPackage(c.version, c.packageCode);
    if (!c.installed.empty()) installedPackage(c.installed, c.installedCode);
    auto manager = component(c.settings);
    auto* handler = static_cast<TStpMsiHandler*>(manager->handler(0));
    EXPECT_EQ(handler->status(), c.status);
    // Without an installed product the command is built from the package's own product code;
    // otherwise the registry's string is returned unchanged, including its different spelling.
    EXPECT_EQ(handler->uninstallCommand(), c.installed.empty() ? "msiexec /X {PROD}" : uninstallString);
    if (c.status == STP::Failed) {
      EXPECT_TRUE(handler->message().startsWith("Studio could not be installed because a package with the same"));
    }
    // Checked while the manager is still alive, so reading the package must itself close what it
    // opened rather than leave that to destruction.
    EXPECT_EQ(msi.openHandles(), 0u);
    // Both seeded keys lie under Microsoft; clearing that branch keeps this row's product out of
    // the next row.
    TRegKey(winapi::reg::localMachine, "SOFTWARE").deleteSubKey("Microsoft");
  }
}

// With an empty version in the cached package, the version comes from the installed product's own
// ProductVersion property, here 1.2.0, which together with the equal code gives Done.
TEST_F(MsiHandlerTest, AnInstalledProductWithoutCachedVersionIsAskedForIt)
{
  newPackage(u"1.2.0", u"{P1}");
  installedPackage(u"", u"{P1}");
  msi.products[u"{PROD}"].properties[u"ProductVersion"] = u"1.2.0";
  auto manager = component();
  EXPECT_EQ(manager->handler(0)->status(), STP::Done);
  // The same handler is asked again without a reload, so status() has to look at the product state
  // anew instead of returning its first answer.
  msi.products[u"{PROD}"].state = 1;  // advertised, not installed
  EXPECT_EQ(manager->handler(0)->status(), STP::ToInstall);
  EXPECT_EQ(msi.openHandles(), 0u);
}

// The three words none, quiet and silent behave alike: level 2, an external message filter, and a
// suppressed restart.
TEST_F(MsiHandlerTest, TheInterfaceStyleDecidesHowTheInstallerRuns)
{
  struct Case {
    const char* style;
    int level;
    bool silent;
  };
  const Case cases[] = {{"full", 5, false}, {"none", 2, true}, {"quiet", 2, true}, {"silent", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The fake appends to these lists, and the checks below compare them whole, so leftovers of
    // the previous style would fail them.
    msi.installCalls.clear();
    msi.internalUiLevels.clear();
    msi.externalFilters.clear();
    newPackage(u"1.0", u"{P1}");
    auto manager = component(QString("<ui style='%1'/><command_line>ADDLOCAL=ALL</command_line>").arg(c.style));
    // The spy must be attached before setup(), since the signal is emitted during that call.
    QSignalSpy background(manager->handler(0), &TStpHandler::background);
    EXPECT_TRUE(manager->handler(0)->setup());
    ASSERT_EQ(msi.installCalls.size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(msi.installCalls[0].commandLine),
              c.silent ? "ADDLOCAL=ALL REBOOT=ReallySuppress " : "ADDLOCAL=ALL");
    EXPECT_EQ(msi.internalUiLevels, std::vector<int>{c.level});
    // A silent run sets the external filter to 0x71F and afterwards to 0; a full run does not
    // touch it.
    EXPECT_EQ(msi.externalFilters, c.silent ? (std::vector<std::uint32_t>{0x71F, 0}) : std::vector<std::uint32_t>{});
    ASSERT_EQ(background.count(), 1);
    EXPECT_EQ(background[0][0].toBool(), !c.silent);
    // The qualified call bypasses the virtual override, which would judge the installed product
    // again, and reads the base class's state.
    EXPECT_EQ(manager->handler(0)->TStpHandler::status(), STP::Done);  // the state setup() stored
  }
}

TEST_F(MsiHandlerTest, InstallResultsAndTypes)
{
  struct Case {
    const char* name;
    QString settings;
    msi::Result result;
    bool ok;
    bool reboot;
    bool patch;
    const char* message;
  };
  // 3010 counts as success and asks the manager for a reboot. The misspelt type has result 0, so
  // its failure cannot come from the installer.
  const Case cases[] = {
      {"success", "", 0, true, false, false, ""},
      {"restart", "", 3010, true, true, false, ""},
      {"patch", "<type>patch</type>", 0, true, false, true, ""},
      {"other version", "", 1638, false, false, false, "Another version of this product is already installed."},
      {"unknown code", "", 1603, false, false, false, "Unknown error code: (1603)"},
      {"unknown type", "<type>instal</type>", 0, false, false, false, "instal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msi.installCalls.clear();
    newPackage(u"1.0", u"{P1}");
    // No messages are scripted, just the result the install returns.
    msi.installs[package.toStdU16String()] = {{}, c.result};
    auto manager = component(c.settings);
    TStpHandler* handler = manager->handler(0);
    EXPECT_EQ(handler->setup(), c.ok);
    EXPECT_EQ(handler->TStpHandler::status(), c.ok ? STP::Done : STP::Failed);
    EXPECT_EQ(manager->needReboot(), c.reboot);
    // An empty expected text is contained in any message, so the successful rows check nothing
    // here.
    EXPECT_TRUE(handler->message().contains(c.message)) << handler->message().toStdString();
    // An unknown type must be refused before the installer is reached.
    if (QString(c.name) == "unknown type") {
      EXPECT_TRUE(msi.installCalls.empty());
    } else {
      ASSERT_EQ(msi.installCalls.size(), 1u);
      EXPECT_EQ(msi.installCalls[0].patch, c.patch);
      EXPECT_EQ(QString::fromStdU16String(msi.installCalls[0].package), package);
    }
  }
}

TEST_F(MsiHandlerTest, CancelAnswersTheNextProgressMessage)
{
  newPackage(u"1.0", u"{P1}");
  const std::uint32_t progress = 0x0A000000;
  // Three messages and a successful result are scripted, so a run that was not cancelled would get
  // past the first message and succeed.
  msi.installs[package.toStdU16String()] = {
      {{progress, u"1: 0 2: 1000 3: 0 4: 0"}, {0x04000000, u"info"}, {progress, u"1: 2 2: 10"}}, msi::success};
  auto manager = component("<ui style='silent'/>");
  TStpHandler* handler = manager->handler(0);
  // The slot runs inside the handler's emit, so the cancel is in place before the handler goes on.
  // The manager serves as the context object, which ends the connection along with it.
  QObject::connect(handler, &TStpHandler::progressUpdate, manager.get(), [&](int position, int) {
    if (position == 0) manager->cancel();
  });
  EXPECT_FALSE(handler->setup());
  // One reply for three scripted messages: the run stops at the first one, answered with 2.
  EXPECT_EQ(msi.replies, (std::vector<int>{2}));
  EXPECT_EQ(handler->TStpHandler::status(), STP::Failed);
  EXPECT_EQ(handler->message(), "You have chosen to terminate the installation of Studio.");
}

TEST_F(MsiHandlerTest, MessagesAreDispatchedByType)
{
  newPackage(u"1.0", u"{P1}");
  auto manager = component();
  auto* handler = static_cast<TStpMsiHandler*>(manager->handler(0));
  QSignalSpy messages(handler, &TStpHandler::exceptionMessage);
  struct Case {
    std::uint32_t type;
    int reply;
    int kind;  // the message kind reported; 0 none
  };
  // The type sits in the high byte: 0x01000010 has an extra low bit set and is still reported as
  // an error. A reply of 0 leaves the message to Windows Installer.
  const Case cases[] = {
      {0x02000000, 1, STP::Warning}, {0x01000010, 1, STP::Error}, {0x03000000, 1, 0}, {0x05000000, 0, 0},
      {0x06000000, 0, 0},            {0x07000000, 1, 0},          {0x0E000000, 1, 0}, {0x0F000000, 0, 0},
      {0x00000000, 1, STP::Fatal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    messages.clear();
    EXPECT_EQ(handler->msiMessage(c.type, "text"), c.reply);
    EXPECT_EQ(messages.count(), c.kind ? 1 : 0);
    // Without a signal the spy is empty and must not be indexed.
    if (c.kind) {
      EXPECT_EQ(messages[0][0].value<STP::eMessageType>(), c.kind);
    }
  }
}

TEST(MsiProgress, ProgressTextsParse)
{
  struct Case {
    const char* text;
    bool accepted;
    std::array<int, 4> fields;
  };
  // Values are placed by their field number, not by their order: "3: 9 1: 3" gives {3, 0, 9, 0}. A
  // value that is no number or does not fit int becomes 0 and the text is still accepted, whereas
  // a field number outside 1 to 4 or a blank text is refused.
  const Case cases[] = {
      {"1: 2 2: 500 3: 0", true, {2, 500, 0, 0}},
      {"1: 0 2: 1000 3: 0 4: 1 ", true, {0, 1000, 0, 1}},
      {"7", true, {7, 0, 0, 0}},
      {"3: 9 1: 3", true, {3, 0, 9, 0}},
      {"1: 2 2: lots", true, {2, 0, 0, 0}},
      {"1: 2 2: 99999999999", true, {2, 0, 0, 0}},
      {"5: 1", false, {}},
      {"0: 1", false, {}},
      {"", false, {}},
      {"   ", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 shows that the parser itself sets the fields missing from the text to 0.
    // After a refusal the array is not compared.
    std::array<int, 4> fields{-1, -1, -1, -1};
    EXPECT_EQ(stpParseProgress(c.text, &fields), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(fields, c.fields);
    }
  }
}

// One handler takes all the steps, so each row builds on the direction, total and step size left
// by those before it; rows cannot be reordered or removed alone.
TEST_F(MsiHandlerTest, ProgressMessagesMoveThePosition)
{
  newPackage(u"1.0", u"{P1}");
  auto manager = component();
  auto* handler = static_cast<TStpMsiHandler*>(manager->handler(0));
  QSignalSpy updates(handler, &TStpHandler::progressUpdate);
  struct Step {
    const char* progress;  // null: an action-data message
    bool emits;
    int position;
    int total;
  };
  // The action-data step of 10 moves 500 to 510 once enabled, and moves nothing after "3: 0"
  // disables it. The reset after the script phase reports 300 of 300, yet the next 100 counts from
  // 0. Running backwards, 300 less 100 is 200; the first huge step still fits int, the second
  // would not and stops at the minimum.
  const Step steps[] = {
      {"1: 0 2: 1000 3: 0 4: 1", true, 0, 1000},  // reset, script phase next
      {"1: 2 2: 500 3: 0", true, 500, 1000},
      {"1: 3 2: 200", true, 500, 1200},
      {"1: 1 2: 10 3: 1", false, 500, 1200},
      {nullptr, true, 510, 1200},
      {"1: 0 2: 300 3: 0", true, 300, 300},  // after the script phase the total is reported
      {"1: 2 2: 100", true, 100, 300},
      {"1: 0 2: 300 3: 1", true, 300, 300},  // backwards from the total
      {"1: 2 2: 100", true, 200, 300},
      {"1: 1 2: 10 3: 0", false, 200, 300},
      {nullptr, false, 200, 300},
      {"5: 1", false, 200, 300},
      {"1: 2 2: 2147483647", true, 200 - 2147483647, 300},
      {"1: 2 2: 2147483647", true, std::numeric_limits<int>::min(), 300},  // kept inside int
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.progress ? s.progress : "action data");
    updates.clear();
    const int reply = s.progress ? handler->msiMessage(0x0A000000, s.progress) : handler->msiMessage(0x09000000, "");
    // Even a progress text that cannot be parsed is answered with 1, so it does not interrupt the
    // installation.
    EXPECT_EQ(reply, 1);
    // Asserted rather than expected, because the lines below index the first signal. Rows that
    // emit nothing leave their position and total unchecked.
    ASSERT_EQ(updates.count(), s.emits ? 1 : 0);
    if (s.emits) {
      EXPECT_EQ(updates[0][0].toInt(), s.position);
      EXPECT_EQ(updates[0][1].toInt(), s.total);
    }
  }
}

}  // namespace
