/*
 * Checks the page that compares the disk space and rights an installation needs with what the
 * machine has. A test loads a setup file with peak sizes, adds monitors for the fake volumes and
 * the page with a stub behind it, and starts the task: if all needs are met the wizard shows the
 * stub, else the requirements page with its explanation. The monitors have to exist before the
 * task starts, because the needs are shared out among them. The number texts and the test for
 * administrator rights are also checked on their own.
 */
#include "setup/framework/reg_key.h"
#include "setup/plugin/requirements_page.h"
#include "setup/plugin/tests/page_fixture.h"

#include "platform/winapi/linux_system.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace quillon::test;

// A binary gigabyte, while the page writes decimal units: 6 * GB is 6442450944 bytes and appears
// as 6.45 gigabytes.
constexpr std::uint64_t GB = 1ULL << 30;

class RequirementsTest : public PageTest {
protected:
  // Needs below are measured against 8 GB free on C: and 100 GB free on D:. The machine store is
  // made writable because the page refuses to go on without administrator rights.
  RequirementsTest()
  {
    // Writable machine store: administrator rights.
    TRegKey(winapi::reg::localMachine, "SOFTWARE").create();
    // C:\ holds the system and the temporary directory.
    fakeSystem().volumeTable = {{"C:\\", {{8 * GB, 64 * GB, 8 * GB}}, false, 0},
                                {"D:\\", {{100 * GB, 200 * GB, 100 * GB}}, false, 0}};
  }
  // The stub follows the page so that the wizard has somewhere to go when nothing is missing;
  // seeing it means that the requirements page was passed over.
  TStpRequirementsPage* addPage()
  {
    auto* page = new TStpRequirementsPage(action);
    action->insertPage(page);
    action->insertPage(new StubPage(action, "StpComponentPage"));
    return page;
  }
  static QByteArray requirements(std::uint64_t install, std::uint64_t system, std::uint64_t temp)
  {
    return "<setup><product>Studio</product><version>1</version><variant>Pro</variant><requirements><storage><install><peak>" + QByteArray::number(install) +
           "</peak></install><system><peak>" + QByteArray::number(system) + "</peak></system><temp><peak>" +
           QByteArray::number(temp) + "</peak></temp></storage></requirements></setup>";
  }
  // Which volumes are listed as short.
  QStringList shortVolumes(TStpRequirementsPage* page, TZecFreeDiskSpaceMonitorCollection* monitors)
  {
    // A volume counts as short only if the page has a row for it and that row is not hidden.
    QStringList names;
    for (TZecFreeDiskSpaceMonitor* monitor : *monitors)
      if (page->row(monitor) && !page->row(monitor)->isHidden()) names << monitor->path();
    return names;
  }
};

TEST_F(RequirementsTest, NeedsAreSharedOutAmongTheVolumes)
{
  struct Case {
    const char* name;
    QByteArray setup;
    const char* systemPath;
    const char* page;
    QStringList shortOnes;
    QStringList sentences;  // beginnings of the message's sentences about needs
  };
  // Needs on one volume add up. In "fits", system and temp take 6 of the 8 GB on C: and the 50 GB
  // go to D:. In "system first, then temp short", the system's 6 GB leave 2, too few for another
  // 6, so only the temporary need is reported. E: has no monitor, so its need gets a sentence but
  // no listed volume. 300 GB exceed every volume, so none is listed as short. A peak that is not a
  // number asks for nothing.
  const Case cases[] = {
      {"nothing needed", requirements(0, 0, 0), "C:\\WINDOWS\\system32", "StpComponentPage", {}, {}},
      {"not a number", "<setup><requirements><storage><install><peak>lots</peak></install></storage></requirements>"
                       "</setup>",
       "C:\\WINDOWS\\system32", "StpComponentPage", {}, {}},
      {"fits", requirements(50 * GB, 3 * GB, 3 * GB), "C:\\WINDOWS\\system32", "StpComponentPage", {}, {}},
      {"system first, then temp short", requirements(0, 6 * GB, 6 * GB), "C:\\WINDOWS\\system32", "StpRequirementsPage",
       {"C:\\"}, {"6.45 gigabytes of disk space are required on the temporary volume ( C:\\ ) "}},
      {"system volume not monitored", requirements(0, 1 * GB, 0), "E:\\WINDOWS\\system32", "StpRequirementsPage", {},
       {"1.08 gigabytes of disk space are required on the system volume ( E:\\ ) "}},
      {"larger than every volume", requirements(300 * GB, 0, 0), "C:\\WINDOWS\\system32", "StpRequirementsPage", {},
       {"323 gigabytes of disk space are required for installation of the software"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    // Decides which volume carries the system's need, so it is set before the page works out the
    // shares.
    fakeSystem().systemPath = c.systemPath;
    load(c.setup);
    TZecFreeDiskSpaceMonitorCollection* monitors = addMonitors();
    TStpRequirementsPage* page = addPage();
    startTask();
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->objectName(), c.page);
    // The other checks concern the text of the requirements page, which is not on show when all
    // needs are met.
    if (shownPage() != page) continue;
    EXPECT_EQ(shortVolumes(page, monitors), c.shortOnes);
    QStringList sentences = page->messageText().split('\n', Qt::SkipEmptyParts);
    // One sentence for each need that is not met, plus the closing advice about freeing space.
    ASSERT_EQ(sentences.size(), c.sentences.size() + 1) << page->messageText().toStdString();
    for (int i = 0; i < c.sentences.size(); ++i)
      EXPECT_TRUE(sentences[i].startsWith(c.sentences[i])) << sentences[i].toStdString();
    EXPECT_TRUE(sentences.last().startsWith("If you free space now"));
    EXPECT_TRUE(page->headingText().startsWith("Studio 1 Pro cannot be installed at this time"))
        << page->headingText().toStdString();
    // What is missing follows the heading and the listed volumes at once:
    // the room left is below it, never a gap under the heading.
    auto* layout = page->frame() ? qobject_cast<QVBoxLayout*>(page->frame()->layout()) : nullptr;
    ASSERT_NE(layout, nullptr);
    auto* message = page->frame()->findChild<QLabel*>("methodMsg");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(layout->indexOf(message), layout->count() - 2);
    EXPECT_NE(layout->itemAt(layout->count() - 1)->spacerItem(), nullptr);
  }
}

// Sizes in the units the disks are sold in, to three digits: a need rounded
// up (never less than asked), free space rounded down (never more than
// there is).
TEST(RequirementsText, BytesAreShownInDecimalUnitsRoundedTheSafeWay)
{
  // Both lists run from bytes to terabytes in the same order, so that one unit index picks the
  // matching word from either.
  const QStringList plural{"%1 bytes", "%1 kilobytes", "%1 megabytes", "%1 gigabytes", "%1 terabytes"};
  const QStringList singular{"%1 byte", "%1 kilobyte", "%1 megabyte", "%1 gigabyte", "%1 terabyte"};
  // Rounding can carry into the next unit: 999600 is 999.6 kilobytes, which goes up to 1000 and so
  // reads "1 megabyte", but goes down to 999 kilobytes. 12345678 goes up from 12.3 to 12.4
  // megabytes. Beyond terabytes there is no larger unit, so 5e16 keeps all its digits. An exact 1
  // takes the singular, 0 the plural.
  struct Case {
    double bytes;
    bool up;
    const char* text;
  } cases[] = {
      {9e14, true, "900 terabytes"},        {9e14, false, "900 terabytes"},
      {1.5e9, true, "1.5 gigabytes"},       {6442450944, true, "6.45 gigabytes"},
      {6442450944, false, "6.44 gigabytes"}, {1, true, "1 byte"},
      {0, true, "0 bytes"},                 {999, true, "999 bytes"},
      {1000, true, "1 kilobyte"},           {999600, true, "1 megabyte"},
      {999600, false, "999 kilobytes"},     {12345678, true, "12.4 megabytes"},
      {5e16, true, "50000 terabytes"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stpByteText(c.bytes, c.up, plural, singular), c.text) << c.bytes << (c.up ? " up" : " down");
}

TEST_F(RequirementsTest, FreedSpaceIsSeenAtTheNextTick)
{
  load(requirements(0, 6 * GB, 6 * GB));
  addMonitors();
  TStpRequirementsPage* page = addPage();
  // The interval is shared by all monitor collections. Ten milliseconds keep the wait short, and
  // the last line of the test puts it back to 1000 for the tests that follow.
  TZecFreeDiskSpaceMonitorCollection::setInterval(10);
  startTask();
  ASSERT_EQ(shownPage(), page);
  ASSERT_FALSE(page->messageText().isEmpty());
  fakeSystem().volumeTable[0].readings = {{20 * GB, 64 * GB, 20 * GB}};
  // The fake volume steps through its readings, so after they are replaced the position has to
  // return to the first one.
  fakeSystem().volumeTable[0].nextReading = 0;
  // Nothing tells the page about the change; the message has to vanish because a timer tick reads
  // the volume again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->messageText().isEmpty(); }));
  EXPECT_EQ(page->headingText(), "The system meets the requirements for installing Studio 1 Pro.");
  widget().next();
  TZecFreeDiskSpaceMonitorCollection::setInterval(1000);
}

TEST_F(RequirementsTest, AdministratorRightsMeanTheMachineStoreIsWritable)
{
  // hasAdminRights() finds out by writing a key named after the process and removing it. The keys
  // above it are left behind, and the next checks expect exactly that.
  const QString leaf = QString("SOFTWARE\\Korvane\\zepcw\\testrights%1").arg(fakeSystem().processId());
  EXPECT_TRUE(hasAdminRights());
  EXPECT_EQ(TRegKey(winapi::reg::localMachine, "SOFTWARE\\Korvane\\zepcw").open(), winapi::reg::success)
      << "the keys above the test key stay";
  EXPECT_NE(TRegKey(winapi::reg::localMachine, leaf).open(), winapi::reg::success) << "the test key goes";
  fakeSystem().registry.denyMachineWrites = true;
  EXPECT_FALSE(hasAdminRights());

  // The real Linux implementation, with both stores in the test's folder so that the user's own
  // files are not touched.
  winapi::LinuxSystem real(path("user-registry").toStdString(), path("machine-registry").toStdString());
  // `real` lives on the stack, so the former system has to be back before the test ends. The
  // answers are kept in variables and checked only after that.
  winapi::System* before = winapi::setSystem(&real);
  // Asked before any key exists, so this covers a store that has not been written yet; the second
  // question comes after a key was created.
  const bool fromTheStart = hasAdminRights();
  TRegKey(winapi::reg::localMachine, "SOFTWARE").create();
  const bool rights = hasAdminRights();
  winapi::setSystem(before);
  EXPECT_TRUE(fromTheStart) << "a machine store never written to answers as a fresh Windows does";
  EXPECT_TRUE(rights) << "the test may write its own machine store";
}

TEST_F(RequirementsTest, WithoutRightsTheUserIsToldAndTheProgramEnds)
{
  struct Case {
    const char* locale;
    const char* text;
  };
  // de_AT has no text of its own and gets the German one; zh_HK gets the English text.
  const Case cases[] = {
      {"de_AT", "Sie benötigen Administratorrechte, um diese Software installieren zu können."},
      {"zh_HK", "You must have administrator privileges to install this software."},
      {"ja_JP", "このソフトウェアをインストールするには、管理者権限が必要です。"},
  };
  load(requirements(0, 0, 0));  // met: the rights decide alone
  addMonitors();
  TStpRequirementsPage* page = addPage();
  fakeSystem().registry.denyMachineWrites = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    zecSetLocale(c.locale);
    // Starts as true, so that a prepare() which was not reached also fails the check below.
    bool shown = true;
    // QCoreApplication::exit() only acts on a running event loop. The zero timer therefore calls
    // prepare() from inside exec(), where the page can end the program.
    QTimer::singleShot(0, [&] { shown = page->prepare(); });
    QTimer guard;  // ends the loop should the page not
    guard.setSingleShot(true);
    // Leaves with 2, so that a page that did not end the program is told apart from its own exit
    // code 1.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 1) << "a refusal ends the program with a failure";
    EXPECT_FALSE(shown);
    ASSERT_FALSE(dialogs().messageRequests.empty());
    const DialogHooks::MessageRequest& asked = dialogs().messageRequests.back();
    EXPECT_EQ(asked.text, QString::fromUtf8(c.text));
    EXPECT_EQ(asked.title, "Install");
    EXPECT_EQ(asked.icon, DialogHooks::Critical);
    EXPECT_EQ(asked.buttons, int(DialogHooks::Ok));
  }
}

}  // namespace
