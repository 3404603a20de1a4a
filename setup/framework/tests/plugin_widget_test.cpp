/*
 * Drives the wizard's widget as its buttons would and compares the page shown, the manager's state
 * and the signals sent. The widget is created on first use on top of the fixture's manager, and
 * each task is made current before Next enters its pages. Some effects, such as task listing and
 * shutdown, arrive only through the event loop, so those tests set up a spy first and then wait.
 * The home page tests read the task tree and the welcome label after such a listing.
 */
#include "setup/framework/home_page.h"
#include "setup/framework/plugin_widget.h"
#include "wizard_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace quillon::test;

class PluginWidgetTest : public WizardTest {
protected:
  PluginWidgetTest() : manager(makeManager()), plugin(new TestPlugin(manager.get(), "plug")) {}

  // A widget on the test's manager (declared after it, so it goes first).
  TZecPluginWidget& widget()
  {
    // Built on the first call, so a test may add tasks beforehand. Helpers that use widget_
    // directly rely on this call having been made.
    if (!widget_) widget_ = std::make_unique<TZecPluginWidget>(nullptr, "fpPluginWidget", manager.get());
    return *widget_;
  }
  // Shows the home page and waits until its task listing has run.
  void listTasks()
  {
    // The spy must exist before the home page is shown, or the end of the listing could be missed.
    QSignalSpy listed(manager.get(), &TZecPluginManager::progEnd);
    widget().showHomePage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count() > 0; }));
  }
  TZecPluginPage* shownPage() const
  {
    // The widget stacks frames, each around a page; null means that something other than a page
    // frame is showing.
    auto* frame = qobject_cast<TZecFrame*>(widget_->currentWidget());
    return frame ? frame->page() : nullptr;
  }
  // A started task whose only page is its last.
  CountingPage* startLastPageTask(bool finishable)
  {
    auto* action = new TestAction(plugin, "act");
    action->setFinishable(finishable);
    CountingPage* page = action->addPage("last");
    page->setLastPage(true);
    // Selecting the task shows none of its pages yet; the Next that follows brings up its only
    // page.
    widget().changeTask(action);
    widget().next();
    return page;
  }

  std::unique_ptr<TZecPluginManager> manager;
  TestPlugin* plugin;
  std::unique_ptr<TZecPluginWidget> widget_;
};

TEST_F(PluginWidgetTest, NextOnTheLastPageOfAFinishableTaskShutsDownOnceLater)
{
  CountingPage* page = startLastPageTask(true);
  ASSERT_EQ(shownPage(), page);
  QSignalSpy shutdown(&widget(), &TZecPluginWidget::shutdown);
  widget().next();
  EXPECT_EQ(shutdown.count(), 0);  // not from inside the button's slot
  EXPECT_TRUE(QTest::qWaitFor([&] { return shutdown.count() > 0; }));
  // One more round of events gives a second, unwanted shutdown the chance to show up.
  QCoreApplication::processEvents();
  EXPECT_EQ(shutdown.count(), 1);
}

TEST_F(PluginWidgetTest, ATaskThatCannotFinishReturnsToTheHomePage)
{
  startLastPageTask(false);
  QSignalSpy shutdown(&widget(), &TZecPluginWidget::shutdown);
  widget().next();
  EXPECT_EQ(shownPage(), widget().homePage());
  // The home page belongs to the widget and is not a page of the manager, hence the null.
  EXPECT_EQ(manager->currentPage(), nullptr);
  // Shutdown is sent late, so checking without handling events first would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(shutdown.count(), 0);
}

TEST_F(PluginWidgetTest, NextIsEnabledOncePerArrivalOnALastPage)
{
  auto* action = new TestAction(plugin, "act");
  action->addPage("first", "last");
  action->addPage("last")->setLastPage(true);
  widget().changeTask(action);
  QSignalSpy enables(&widget(), &TZecPluginWidget::enableNext);
  // Counts only signals that carry true, then clears the spy, so each check covers the moves since
  // the last one.
  auto enabledTimes = [&] {
    int times = 0;
    for (const QList<QVariant>& arguments : enables) times += arguments.first().toBool() ? 1 : 0;
    enables.clear();
    return times;
  };
  widget().next();
  EXPECT_EQ(enabledTimes(), 0);
  widget().next();  // arrives on the last page
  // Refreshing while still on the page must not enable Next a second time: arrival and refresh
  // together give 1.
  widget().refreshButtons();
  EXPECT_EQ(enabledTimes(), 1);
  widget().back();
  widget().next();  // arrives again
  EXPECT_EQ(enabledTimes(), 1);
}

TEST_F(PluginWidgetTest, APageShownTwiceIsBuiltOnce)
{
  auto* action = new TestAction(plugin, "act");
  CountingPage* first = action->addPage("first", "second");
  action->addPage("second");
  widget().changeTask(action);
  widget().next();
  widget().next();
  widget().back();
  EXPECT_EQ(shownPage(), first);
  // The page is shown by the first Next and again by Back, giving two showings of one build in the
  // same frame.
  EXPECT_EQ(first->built, 1);
  EXPECT_EQ(first->showings, 2);
  EXPECT_EQ(first->shownCount, 2);
  EXPECT_EQ(first->frame(), widget().frameFor(first));
}

class HomePageTest : public PluginWidgetTest {
protected:
  // Flattens the tree into lines: "+" marks an expanded category, and two spaces indent the tasks
  // below it. The widget must exist already, so listTasks comes first.
  QStringList listed() const
  {
    QStringList names;
    QTreeWidget* list = widget_->homePage()->taskList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = list->topLevelItem(i);
      names << top->text(0) + (top->isExpanded() ? "+" : "");
      for (int j = 0; j < top->childCount(); ++j) names << "  " + top->child(j)->text(0);
    }
    return names;
  }
};

TEST_F(HomePageTest, TasksAreListedByPriorityUnderTheirCategory)
{
  // Priority 99 is left out of the list and 100 is in. Categories keep their tasks together:
  // "tool" with 200 still comes after "listed" with 100, because "urgent" brings its category to
  // the front.
  new TestAction(plugin, "low", 99);
  new TestAction(plugin, "listed", 100);
  new TestAction(plugin, "urgent", 6000);
  auto* tools = new TestAction(plugin, "tool", 200);
  tools->setCategory("Tools");
  listTasks();
  EXPECT_EQ(listed(), (QStringList{"Administrative Tasks+", "  urgent", "  listed", "Tools", "  tool"}));
  // Even 6000 is not enough to start a task without the user, unlike the values in the next test.
  EXPECT_EQ(manager->currentAction(), nullptr);
}

TEST_F(HomePageTest, AnImperativeTaskStartsAtOnce)
{
  auto* first = new TestAction(plugin, "first", 60000);
  first->addPage("welcome");
  auto* second = new TestAction(plugin, "second", 70000);
  second->addPage("other");
  listTasks();
  // Both tasks qualify, yet the first one starts although the second has the higher number.
  EXPECT_EQ(manager->currentAction(), first);
  ASSERT_NE(manager->currentPage(), nullptr);
  EXPECT_EQ(manager->currentPage()->objectName(), "welcome");
  EXPECT_EQ(shownPage(), manager->currentPage());
  EXPECT_TRUE(logged("Setting imperative action: first"));
}

TEST_F(HomePageTest, WelcomeTextOfThePlugins)
{
  QSignalSpy ranges(&widget(), &TZecPluginWidget::progRange);
  listTasks();
  QLabel* label = widget().homePage()->mainLabel();
  EXPECT_FALSE(label->font().bold());
  EXPECT_EQ(label->margin(), 0);
  ASSERT_FALSE(ranges.isEmpty());
  EXPECT_EQ(ranges.first(), (QList<QVariant>{0, 10}));  // no listing before this one

  // The plug-in without a text sits between the other two to show that it adds no extra space.
  TestPlugin a(manager.get(), "a", "Hello");
  TestPlugin empty(manager.get(), "empty");
  TestPlugin b(manager.get(), "b", "there");
  // Lists again on the same widget, so the label must change from plain to highlighted.
  listTasks();
  EXPECT_EQ(label->text(), "Hello there");
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->margin(), 6);
  EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::Window), QColor(255, 255, 255));
}

TEST_F(HomePageTest, SelectingACategoryDisablesNext)
{
  new TestAction(plugin, "task", 100);
  listTasks();
  QTreeWidget* list = widget().homePage()->taskList();
  // Created after the listing, so that only signals caused by the selections are recorded.
  QSignalSpy enables(&widget(), &TZecPluginWidget::enableNext);
  list->setCurrentItem(list->topLevelItem(0)->child(0));
  EXPECT_EQ(manager->currentAction()->objectName(), "task");
  // A top-level entry is a category, not a task: selecting it clears the current task and must
  // disable Next.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(manager->currentAction(), nullptr);
  EXPECT_EQ(widget().homePage()->taskDescription()->text(), "Please select a task");
  ASSERT_FALSE(enables.isEmpty());
  EXPECT_FALSE(enables.last().first().toBool());
}

}  // namespace
