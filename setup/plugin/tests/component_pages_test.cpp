/*
 * Drives the wizard's component page and browse page with setups given as XML strings, and checks
 * which page is shown, when Next is enabled and what the setup holds afterwards. Each test loads a
 * setup, inserts the two pages followed by a stub install page, and only then starts the task,
 * which shows the first page that has something to do. Ticks end up as the handlers' enabled
 * flags, the browsed folder as the setup's browse path. File dialogs answer from a prepared list,
 * and a local validator decides which path counts.
 */
#include "setup/plugin/browse_page.h"
#include "setup/plugin/browse_validator.h"
#include "setup/plugin/component_page.h"
#include "setup/plugin/list_view.h"
#include "setup/plugin/tests/page_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace quillon::test;

class ComponentPagesTest : public PageTest {
protected:
  // The component and browse pages, then a stand-in install page.
  void addPages()
  {
    components = new TStpComponentPage(action);
    browse = new TStpBrowsePage(action);
    action->insertPage(components);
    action->insertPage(browse);
    action->insertPage(new StubPage(action, "StpListPage"));
  }
  // The last state of Next the page stack was told.
  bool nextEnabled() const { return !next_->isEmpty() && next_->last().first().toBool(); }
  // The spy must exist before the task starts, or the Next state sent while the first page appears
  // would be missed. nextEnabled() dereferences it, so it may be called only after this.
  void startPages()
  {
    next_ = std::make_unique<QSignalSpy>(&widget(), &TZecPluginWidget::enableNext);
    startTask();
  }
  // The rows as "group" and "  name ticked image", groups expanded.
  QStringList rows() const
  {
    QStringList texts;
    QTreeWidget* list = components->list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = list->topLevelItem(i);
      texts << group->text(0) + (group->isExpanded() ? "+" : "") + " " + TStpListView::rowImage(group);
      for (int j = 0; j < group->childCount(); ++j) {
        QTreeWidgetItem* row = group->child(j);
        // The image name may be empty, and the blank before it stays: a row without one reads "  B
        // off " with a blank at its end.
        texts << QString("  %1 %2 %3")
                     .arg(row->text(0), row->checkState(0) == Qt::Checked ? "on" : "off", TStpListView::rowImage(row));
      }
    }
    return texts;
  }
  // Presses the space bar on `row` of the component list.
  void press(QTreeWidgetItem* row)
  {
    // The key acts on the current row, so that is set first. Going through the keyboard lets a
    // disabled row refuse, which a direct setCheckState() would not.
    components->list()->setCurrentItem(row);
    QTest::keyClick(components->list(), Qt::Key_Space);
  }

  TStpComponentPage* components = nullptr;
  TStpBrowsePage* browse = nullptr;
  std::unique_ptr<QSignalSpy> next_;
};

TEST_F(ComponentPagesTest, PagesWithNothingToDoAreSkipped)
{
  struct Case {
    const char* name;
    QByteArray xml;
    const char* first;
  };
  const Case cases[] = {
      {"no group, no browser", "<component><handler>test</handler></component>", "StpListPage"},
      {"a group", "<component><handler>test</handler><group/></component>", "StpComponentPage"},
      {"a browser", "<browser/><component><handler>test</handler></component>", "StpBrowsePage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    load("<setup>" + c.xml + "</setup>");
    addPages();
    startPages();
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->objectName(), c.first);
  }
  // Looks at the setup of the last case, where the component has no group and the browse page came
  // first.
  EXPECT_TRUE(setup->handler(0)->isEnabled()) << "a skipped page leaves the handlers enabled";
}

TEST_F(ComponentPagesTest, RowsStandUnderTheirGroupsAndTicksDecideWhatIsEnabled)
{
  load("<setup>"
       "<component name='a'><handler>test</handler><display_name>A</display_name><group>g1</group></component>"
       "<component name='b'><handler>test</handler><display_name>B</display_name><group/></component>"
       "<component name='c' disabled='True'><handler>test</handler><display_name>C</display_name>"
       "<test status='0'/><group>g1</group></component>"
       "<component name='q'><handler>test</handler><display_name>Q</display_name><ui>quiet</ui><group/></component>"
       "<component name='e'><handler>test</handler><display_name>E</display_name><test status='4'/>"
       "<group>g2</group></component>"
       "</setup>");
  addPages();
  startPages();
  ASSERT_EQ(shownPage(), components);
  // An empty <group/> puts the row under "all", which stands first although g1 is read before it.
  // Q is quiet and gets no row. Status 0 starts ticked, status 4 and a missing <test> start
  // unticked.
  EXPECT_EQ(rows(), (QStringList{"all+ setup_box.png", "  B off ", "g1+ setup_box.png", "  A off ",
                                 "  C on setup_uninstalled.png", "g2+ setup_box.png", "  E off setup_ok.png"}));
  EXPECT_TRUE(nextEnabled());

  // Rows keep the order of the setup file within a group, so A is child 0 of g1 and C is child 1.
  QTreeWidgetItem* c = components->groupRow("g1")->child(1);
  QTreeWidgetItem* e = components->groupRow("g2")->child(0);
  // The tick is checked after each of the two presses, since two toggles would cancel out and look
  // like none.
  press(c);
  EXPECT_EQ(c->checkState(0), Qt::Checked) << "a disabled row cannot be toggled";
  press(c);
  EXPECT_EQ(c->checkState(0), Qt::Checked);
  press(e);
  EXPECT_EQ(e->checkState(0), Qt::Checked) << "an installed component can be chosen again";
  EXPECT_EQ(components->checkedCount(), 2);
  press(e);
  EXPECT_EQ(components->checkedCount(), 1);

  // The setup has no <browser>, so the browse page is passed over on the way to the stub.
  widget().next();
  EXPECT_EQ(shownPage()->objectName(), "StpListPage");
  QStringList enabled;
  for (int i = 0; i < setup->handlerCount(); ++i)
    enabled << setup->handler(i)->name() + (setup->handler(i)->isEnabled() ? "+" : "-");
  // Only C was left ticked. Q had no row to untick, so it is still enabled beside C.
  EXPECT_EQ(enabled, (QStringList{"a-", "b-", "c+", "q+", "e-"})) << "an unlisted handler keeps its flag";
}

TEST_F(ComponentPagesTest, NoTickedRowDisablesNext)
{
  // Status 1 starts ticked, and it is the only row, so one press leaves nothing chosen.
  load("<setup><component><handler>test</handler><group/><test status='1'/></component></setup>");
  addPages();
  startPages();
  ASSERT_EQ(shownPage(), components);
  EXPECT_TRUE(nextEnabled());
  press(components->groupRow("all")->child(0));
  EXPECT_FALSE(nextEnabled());
  press(components->groupRow("all")->child(0));
  EXPECT_TRUE(nextEnabled());
}

TEST_F(ComponentPagesTest, PagesOfHandlersComeBeforeTheInstallPage)
{
  load("<setup><browser/><component><handler>test</handler><group/><test status='1'/></component></setup>");
  addPages();
  // The page is added after the action's own three pages, yet it has to be shown before the
  // install page.
  setup->handler(0)->addPage(action, new StubPage(action, "DocPage"));
  startPages();
  ASSERT_EQ(shownPage(), components);
  widget().next();
  EXPECT_EQ(components->requests(), (QStringList{"DocPage", "StpListPage"}));
  EXPECT_EQ(shownPage()->objectName(), "DocPage") << "the browse page is left out";
}

// Accepts only `allowed`; says why otherwise.
class OnlyValidator : public TStpBrowseValidator {
public:
  explicit OnlyValidator(const QString& allowed) : allowed_(allowed) {}
  bool validate(const QString& path) override
  {
    if (path == allowed_) {
      // The message belongs to the validator and outlives a call, so the text of an earlier
      // refusal is cleared here.
      clearMessage();
      return true;
    }
    setMessage("Not here");
    return false;
  }

private:
  QString allowed_;
};

TEST_F(ComponentPagesTest, BrowsingChoosesAValidatedTarget)
{
  load("<setup><browser/><component><handler>test</handler></component></setup>");
  addPages();
  OnlyValidator validator("/good");
  setup->setSymbolObject("browsevalidator", &validator);
  startPages();
  ASSERT_EQ(shownPage(), browse);
  EXPECT_EQ(browse->browseButton()->text(), "&Browse");
  EXPECT_FALSE(nextEnabled());

  // One answer for each click, in this order; the null string stands for a cancelled dialog.
  dialogs().files = {QString(), "/bad", "/good"};
  browse->browseButton()->click();  // cancelled: nothing changes
  EXPECT_EQ(browse->browseButton()->text(), "&Browse");
  EXPECT_EQ(browse->target(), "");
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].mode, DialogHooks::Directory);
  EXPECT_EQ(dialogs().fileRequests[0].caption, "Browse to an existing directory...");
  EXPECT_EQ(dialogs().fileRequests[0].objectName, "fileDialog");

  browse->browseButton()->click();  // rejected: back to the start path
  // The start path is empty here, as no browsepath symbol was set, so a refused choice leaves no
  // target.
  EXPECT_EQ(browse->target(), "");
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(browse->messageLabel()->text(), "<font color=red>Not here</font>");
  // The button says Change once a path has been tried, even one that was refused. The cancelled
  // dialog did not count as a try.
  EXPECT_EQ(browse->browseButton()->text(), "&Change");

  browse->browseButton()->click();
  EXPECT_EQ(browse->target(), "/good");
  EXPECT_EQ(browse->targetLabel()->text(), "/good");
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(browse->messageLabel()->text(), "");
  widget().next();
  EXPECT_EQ(setup->browsePath(), "/good");
  EXPECT_EQ(shownPage()->objectName(), "StpListPage");
  // The validator lives on this function's stack, so the setup must not hold its address any
  // longer.
  setup->setSymbolObject("browsevalidator", nullptr);
}

TEST_F(ComponentPagesTest, TheStartPathIsValidatedOnArrival)
{
  load("<setup><browser><mode>existing_file</mode><filter>*.lic</filter></browser>"
       "<component><handler>test</handler></component></setup>");
  addPages();
  OnlyValidator validator("/good");
  setup->setSymbolObject("browsevalidator", &validator);
  // Set before the pages start, because the browse page reads and validates this path as it
  // appears.
  setup->setSymbol("browsepath", "/start");
  startPages();
  ASSERT_EQ(shownPage(), browse);
  EXPECT_EQ(browse->browseButton()->text(), "&Change");
  // A refused start path stays as the target, and only Next shows the refusal. This differs from a
  // refused choice, which is dropped for the start path.
  EXPECT_EQ(browse->target(), "/start");
  EXPECT_FALSE(nextEnabled()) << "the start path was rejected";

  dialogs().files = {"/good"};
  browse->browseButton()->click();
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].mode, DialogHooks::ExistingFile);
  EXPECT_EQ(dialogs().fileRequests[0].caption, "Browse to an existing file...");
  EXPECT_EQ(dialogs().fileRequests[0].filter, "*.lic");
  // The dialog opens at the current target, even though the validator refused it.
  EXPECT_EQ(dialogs().fileRequests[0].directory, "/start");
  EXPECT_TRUE(nextEnabled());
  setup->setSymbolObject("browsevalidator", nullptr);
}

}  // namespace
