/*
 * Walks a manager through the pages of small test tasks and checks where Next, Back and jumps
 * lead, what is remembered and what a failed move leaves behind. Pages are added first, start()
 * then selects the task, and the first nextPage leads from the home page to a page. A page's
 * request names the pages that may follow; it is made when the page is left and withdrawn when
 * Back returns to it. Later tests cover lookup by name, moves between tasks, the registry of
 * plug-ins and the lifetime of categories.
 */
#include "setup/framework/exception.h"
#include "wizard_fixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

using namespace quillon::test;

// Holds one manager with a plug-in "plug" and its task "act", so the full name of a page p is
// "plug.act.p". The tests add the pages themselves.
class NavigationTest : public WizardTest {
protected:
  NavigationTest() : manager(makeManager()), plugin(new TestPlugin(manager.get(), "plug")), action(new TestAction(plugin, "act")) {}

  QString current() const
  {
    TZecPluginPage* page = manager->currentPage();
    return page ? page->objectName() : QStringLiteral("(home)");
  }
  void start() { ASSERT_TRUE(manager->selectAction(action)); }

  // The order of these members matters: the plug-in is built on the manager and the task on the
  // plug-in. The two raw pointers do not own; deleting the plug-in takes its task along.
  std::unique_ptr<TZecPluginManager> manager;
  TestPlugin* plugin;
  TestAction* action;
};

TEST_F(NavigationTest, RequestsChooseTheNextPageAndBackGivesThemBack)
{
  // The semicolon separates alternatives within one request: x is asked first, and y is taken
  // because x refuses.
  action->addPage("p", "x;y");
  action->addPage("x")->accepts = false;
  action->addPage("y");
  start();
  struct Step {
    const char* move;
    const char* page;
  };
  const Step steps[] = {
      {"next", "p"},
      {"next", "y"},       // x refuses, so the request's second name is taken
      {"back", "p"},       // the request p made is dropped again ...
      {"next", "y"},       // ... and made anew
      {"back", "p"},
      {"back", "(home)"},  // the task started from the home page
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.move) + " to " + step.page);
    const bool moved = QString(step.move) == "next" ? manager->nextPage() : manager->previousPage();
    EXPECT_TRUE(moved);
    EXPECT_EQ(current(), step.page);
    // On arrival p has not asked for anything yet, and on return its old request must be gone, or
    // the next move would find it twice.
    if (QString(step.page) == "p") {
      EXPECT_TRUE(action->pendingRequests().isEmpty());
    }
  }
  EXPECT_TRUE(logged("Page x will not show"));
  EXPECT_FALSE(manager->previousPage());  // nothing left to go back to
}

TEST_F(NavigationTest, AnImplicitPageIsNotRecorded)
{
  action->addPage("a", "b");
  // Page b is shown on the way forward, but Back from c skips it and lands on a.
  action->addPage("b", "c")->setImplicit(true);
  action->addPage("c");
  start();
  for (const char* page : {"a", "b", "c"}) {
    EXPECT_TRUE(manager->nextPage());
    EXPECT_EQ(current(), page);
  }
  EXPECT_TRUE(manager->previousPage());
  EXPECT_EQ(current(), "a");
}

TEST_F(NavigationTest, JumpShowsThePageAndLeavesItsRequest)
{
  action->addPage("start");
  action->addPage("a");
  action->addPage("b");
  start();
  ASSERT_TRUE(manager->nextPage());
  // The first two parts choose plug-in and task; the rest becomes one request {a, b}. Page a is
  // shown and, unlike after an ordinary Next, the request stays pending.
  EXPECT_TRUE(manager->jump("plug.act.a.b"));
  EXPECT_EQ(current(), "a");
  EXPECT_EQ(action->pendingRequests(), (QList<QStringList>{{"a", "b"}}));
  // An unknown plug-in makes the jump fail without leaving the current page.
  EXPECT_FALSE(manager->jump("nobody.act.a"));
  EXPECT_EQ(current(), "a");
}

TEST_F(NavigationTest, WhenNoPageQualifiesTheWizardStays)
{
  action->addPage("p", "x");
  action->addPage("x")->accepts = false;
  start();
  ASSERT_TRUE(manager->nextPage());
  // Created only after p is reached, so it counts nothing but signals of the move that finds no
  // page.
  QSignalSpy changes(manager.get(), &TZecPluginManager::changed);
  // The result is true although the page stays the same, so true does not prove that the wizard
  // moved.
  EXPECT_TRUE(manager->nextPage());
  EXPECT_EQ(current(), "p");
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(logged("Could not find a new page"));
  // Nothing was recorded either: Back still goes to the home page.
  EXPECT_TRUE(manager->previousPage());
  EXPECT_EQ(current(), "(home)");
}

TEST_F(NavigationTest, RequestsTakenByAFailedSearchAreKept)
{
  action->addPage("p");
  CountingPage* later = action->addPage("later");
  later->accepts = false;
  start();
  ASSERT_TRUE(manager->nextPage());
  // Page p asks for nothing itself, so the search takes this request, finds its page refusing and
  // has to put it back.
  action->addRequest({"later"}, nullptr);  // made by an earlier page
  EXPECT_TRUE(manager->nextPage());
  EXPECT_EQ(current(), "p");
  EXPECT_EQ(action->pendingRequests(), (QList<QStringList>{{"later"}}));
  // Nothing is requested again: the next move succeeds only because the earlier request was kept.
  later->accepts = true;
  EXPECT_TRUE(manager->nextPage());
  EXPECT_EQ(current(), "later");
}

TEST_F(NavigationTest, AnUnknownPluginInAPageNameIsLoggedAndTheWizardStays)
{
  // Through a page's request, and through a page change that looks a page up.
  action->addPage("p", "x.y.z");
  action->addPage("q");
  start();
  ASSERT_TRUE(manager->nextPage());
  // A name that cannot be resolved gives false, whereas a page that merely refuses gives true.
  EXPECT_FALSE(manager->nextPage());
  EXPECT_EQ(current(), "p");
  EXPECT_TRUE(logged("ERROR Could not find plugin x.y.z in findPage"));
  // The faulty request is dropped, so it cannot spoil the following moves.
  EXPECT_EQ(action->pendingRequests(), (QList<QStringList>{}));

  plugin->failingLookup = "x.y.z";
  // The three ways to change page are wrapped as functions so that their lookups happen inside the
  // loop, after the failure has been set up.
  const std::function<bool()> moves[] = {
      [&] { return manager->nextPage(action->page("q")); },
      [&] { return manager->previousPage(); },
      [&] { return manager->jump("plug.act.q"); },
  };
  for (const auto& move : moves) {
    EXPECT_FALSE(move());
    EXPECT_EQ(current(), "p");
  }
  // Cleared first, because previousPage is itself one of the moves that just failed.
  plugin->failingLookup.clear();
  EXPECT_TRUE(manager->previousPage());  // the history is as it was
  EXPECT_EQ(current(), "(home)");
}

TEST_F(NavigationTest, PageLookupByName)
{
  action->addPage("p");
  auto* other = new TestAction(plugin, "other");
  CountingPage* q = other->addPage("q");
  start();
  // One part names a page of the current task, two parts a task and its page, three parts the
  // plug-in as well. If only the page is unknown the result is null; an unknown plug-in or task
  // throws instead.
  EXPECT_EQ(manager->findPage("p"), action->page("p"));
  EXPECT_EQ(manager->findPage("other.q"), q);
  EXPECT_EQ(manager->findPage("plug.other.q"), q);
  EXPECT_EQ(manager->findPage("plug.other.none"), nullptr);
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"x.y.z", "Could not find plugin x.y.z in findPage"},
                        Case{"nobody.p", "Could not find action nobody.p in findPage"}}) {
    try {
      manager->findPage(c.name);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.name;
    } catch (const TZecException& e) {
      EXPECT_STREQ(e.message(), c.message);
    }
  }
}

TEST_F(NavigationTest, NavigationOntoAnotherTaskMakesItCurrent)
{
  action->addPage("p");
  auto* other = new TestAction(plugin, "other");
  CountingPage* q = other->addPage("q");
  start();
  ASSERT_TRUE(manager->nextPage());
  QSignalSpy switched(manager.get(), &TZecPluginManager::changeAction);
  // The target page is passed directly and belongs to the other task, so the manager has to switch
  // tasks along with the page.
  EXPECT_TRUE(manager->nextPage(q));
  EXPECT_EQ(manager->currentAction(), other);
  ASSERT_EQ(switched.count(), 1);
  EXPECT_EQ(switched.first().first().value<TZecPluginAction*>(), other);
  // The history spans tasks: Back returns to p and makes its task current again.
  EXPECT_TRUE(manager->previousPage());
  EXPECT_EQ(manager->currentAction(), action);
  EXPECT_EQ(current(), "p");
}

TEST_F(NavigationTest, ManagerRelaysAndRegistry)
{
  EXPECT_FALSE(manager->registerPlugin(plugin));
  // The twin is refused because of its name, so the count stays 1 and the lookup still finds the
  // first plug-in.
  TestPlugin twin(manager.get(), "plug");  // the name is taken
  EXPECT_EQ(manager->pluginCount(), 1);
  EXPECT_EQ(manager->plugin("plug"), plugin);
  TestPlugin second(manager.get(), "second", "A");
  TestPlugin third(manager.get(), "third", "B");
  // Texts are joined with one space in the order of registration; "plug" has none and leaves no
  // gap.
  EXPECT_EQ(manager->welcomeText(), "A B");
  EXPECT_EQ(manager->paramName(), "/wizard");
  EXPECT_EQ(action->paramName(), "/zepcw/plug/act");

  QSignalSpy shutdown(manager.get(), &TZecPluginManager::shutdown);
  action->addPage("p");
  start();
  ASSERT_TRUE(manager->nextPage());
  manager->cancel();  // the page's cancel asks the manager to shut down
  EXPECT_EQ(shutdown.count(), 1);
}

TEST_F(NavigationTest, CategoriesLiveAsLongAsActions)
{
  // Set through a static function and so shared by all tasks; once the last task is gone the value
  // falls back to 0.
  TZecPluginAction::setCategoryPriority("Tools/Maintenance", 7);
  EXPECT_EQ(TZecPluginAction::categoryPriority("Tools/Maintenance"), 7);
  EXPECT_EQ(TZecPluginAction::categoryLabel("Administrative Tasks"), "Administrative Tasks");
  delete plugin;  // its only action goes with it
  // Avoids a dangling pointer in the fixture; `action` is just as dead now and must not be used.
  plugin = nullptr;
  EXPECT_EQ(TZecPluginAction::categoryPriority("Tools/Maintenance"), 0);
}

}  // namespace
