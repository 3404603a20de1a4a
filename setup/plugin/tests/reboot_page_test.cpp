/*
 * Checks that leaving the reboot page restarts the machine only if the box is ticked and the
 * manager wants a restart. One manager serves all rows, while each row starts a new task with its
 * own page, so the reboot flag carries over and the row without it has to come first.
 */
#include "setup/framework/home_page.h"
#include "setup/plugin/reboot_page.h"
#include "setup/plugin/tests/page_fixture.h"

#include <QCheckBox>

namespace {

using namespace quillon::test;

class RebootPageTest : public PageTest {};

TEST_F(RebootPageTest, FinishingRestartsOnlyWhenTickedAndNeeded)
{
  struct Case {
    const char* name;
    bool ticked;
    bool needed;
    qsizetype restarts;
    bool closes;  // the wizard closes, else it returns to the home page
  };
  const Case cases[] = {
      // First: the manager's flag cannot be cleared.
      {"not needed", true, false, 0, false},
      {"not ticked", false, true, 0, true},
      {"ticked and needed", true, true, 1, true},
  };
  auto logLinesOfRestart = [&] {
    return logLines().filter("Reboot Checkbox is set and manager wants a reboot").size();
  };
  load("<setup><product>Studio</product></setup>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    fakeSystem().restarts.clear();
    auto* page = new TStpRebootPage(action);
    action->insertPage(page);
    if (c.needed) setup->setNeedReboot();
    QSignalSpy shutdown(&widget(), &TZecPluginWidget::shutdown);
    startTask();
    ASSERT_EQ(shownPage(), page);
    page->checkBox()->setChecked(c.ticked);
    widget().next();
    EXPECT_EQ(qsizetype(fakeSystem().restarts.size()), c.restarts);
    EXPECT_EQ(logLinesOfRestart(), c.restarts);
    if (c.closes) {
      // The shutdown signal may arrive through the event loop, so it is waited for.
      EXPECT_TRUE(QTest::qWaitFor([&] { return shutdown.count() > 0; }));
    } else {
      EXPECT_EQ(shownPage(), widget().homePage());
      // Gives a shutdown already queued the chance to arrive before the count is taken as zero.
      QCoreApplication::processEvents();
      EXPECT_EQ(shutdown.count(), 0);
    }
  }
}

}  // namespace
