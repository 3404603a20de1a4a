#include "setup/framework/plugin_widget.h"

#include "setup/framework/home_page.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"

#include <QTimer>
#include <QtGlobal>

namespace {

// A missing page where one is required is reported and skipped, never fatal.
bool present(const void* pointer, const char* what)
{
  if (!pointer) qWarning("ASSERT: \"%s\" in file libraries/plugin/zecpluginwidget", what);
  return pointer != nullptr;
}

}  // namespace

TZecPluginWidget::TZecPluginWidget(QWidget* parent, const char* name, TZecPluginManager* manager)
    : QStackedWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setUp(manager);
}

TZecPluginWidget::TZecPluginWidget(QWidget* parent, const char* name, Qt::WindowFlags flags, TZecPluginManager* manager)
    : QStackedWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setWindowFlags(flags);
  setUp(manager);
}

TZecPluginWidget::~TZecPluginWidget()
{
  setManager(nullptr, true);
  delete homePage_;
  homePage_ = nullptr;
}

void TZecPluginWidget::setUp(TZecPluginManager* manager)
{
  homePage_ = new TZecHomePage(this);
  auto* frame = new TZecFrame(this, homePage_);
  homePage_->build(frame);
  frames_.insert(homePage_->stackId(), frame);
  addWidget(frame);
  connectPage(homePage_);
  if (manager) {
    setManager(manager, true);
  } else {
    setManager(new TZecPluginManager(nullptr, nullptr, 0), true);
    ownsManager_ = true;
  }
}

int TZecPluginWidget::taskCount() const { return homePage_->taskCount(); }

void TZecPluginWidget::connectManager(bool make)
{
  TZecPluginManager* m = manager_;
  if (!make) {
    disconnect(m, nullptr, this, nullptr);
    disconnect(homePage_, &TZecHomePage::taskChanged, m, nullptr);
    return;
  }
  connect(m, &TZecPluginManager::changed, this, &TZecPluginWidget::pageChanged);
  connect(m, &TZecPluginManager::changing, this, &TZecPluginWidget::pageChanging);
  connect(homePage_, &TZecHomePage::taskChanged, m, &TZecPluginManager::selectAction);
  connect(m, &TZecPluginManager::progBegin, this, &TZecPluginWidget::progBegin);
  connect(m, &TZecPluginManager::progEnd, this, &TZecPluginWidget::progEnd);
  connect(m, &TZecPluginManager::progRange, this, &TZecPluginWidget::progRange);
  connect(m, &TZecPluginManager::progMessage, this, &TZecPluginWidget::progMessage);
  connect(m, &TZecPluginManager::progUpdate, this, &TZecPluginWidget::progUpdate);
  connect(m, &TZecPluginManager::nextEnableChange, this, &TZecPluginWidget::enableNext);
  connect(m, &TZecPluginManager::backEnableChange, this, &TZecPluginWidget::enableBack);
  connect(m, &TZecPluginManager::moveNext, this, &TZecPluginWidget::next);
  connect(m, &TZecPluginManager::moveBack, this, &TZecPluginWidget::back);
  connect(m, &TZecPluginManager::shutdown, this, &TZecPluginWidget::shutdown);
  connect(m, &TZecPluginManager::buttonCaption, this, &TZecPluginWidget::buttonCaption);
}

void TZecPluginWidget::connectPage(TZecPluginPage* page)
{
  if (!present(page, "page")) return;
  connect(page, &TZecPluginPage::enableNext, this, &TZecPluginWidget::enableNext);
  connect(page, &TZecPluginPage::enableBack, this, &TZecPluginWidget::enableBack);
  connect(page, &TZecPluginPage::enableCancel, this, &TZecPluginWidget::enableCancel);
  connect(page, &TZecPluginPage::background, this, &TZecPluginWidget::background);
  connect(page, &TZecPluginPage::moveNext, this, &TZecPluginWidget::next);
  connect(page, &TZecPluginPage::moveBack, this, &TZecPluginWidget::back);
}

void TZecPluginWidget::disconnectPage(TZecPluginPage* page)
{
  if (present(page, "page")) disconnect(page, nullptr, this, nullptr);
}

void TZecPluginWidget::detachCurrentPage(bool commit)
{
  auto* frame = qobject_cast<TZecFrame*>(currentWidget());
  TZecPluginPage* page = frame ? frame->page() : nullptr;
  if (!page) return;
  page->hiding();
  disconnectPage(page);
  if (commit) page->commit();
}

void TZecPluginWidget::cancel() { manager_->cancel(); }

void TZecPluginWidget::next()
{
  if (manager_->isLastPage()) finishTask();
  else goNext();
}

void TZecPluginWidget::goNext()
{
  detachCurrentPage(true);
  manager_->nextPage();
}

void TZecPluginWidget::finishTask()
{
  TZecPluginAction* action = manager_->currentAction();
  detachCurrentPage(true);
  const bool finish = action && action->finish();
  manager_->reset();
  if (finish) {
    // After the current slot has returned, so no caller runs on a closed window.
    QTimer::singleShot(0, this, &TZecPluginWidget::shutdown);
    return;
  }
  showPage(homePage_, false);
  raiseHomeAfterFind_ = true;
  refreshButtons();
}

void TZecPluginWidget::back()
{
  detachCurrentPage(false);
  manager_->previousPage();
}

void TZecPluginWidget::closing() {}

void TZecPluginWidget::setManager(TZecPluginManager* manager) { setManager(manager, true); }

void TZecPluginWidget::setManager(TZecPluginManager* manager, bool find)
{
  if (manager == manager_) return;
  if (manager_) {
    connectManager(false);
    if (ownsManager_) delete manager_;
  }
  manager_ = manager;
  if (!manager_) return;
  connectManager(true);
  ownsManager_ = false;
  if (find) manager_->loadPlugins();
}

void TZecPluginWidget::changeTask(TZecPluginAction* pAct)
{
  manager_->selectAction(pAct);
  emit enableNext(pAct != nullptr);
  homePage_->setTask(pAct);
  displayTaskInfo(pAct);
}

TZecPluginPage* TZecPluginWidget::pageOrHome(TZecPluginPage* page) const { return page ? page : homePage_; }

void TZecPluginWidget::raisePage(int id)
{
  if (QWidget* frame = frames_.value(id)) setCurrentWidget(frame);
}

bool TZecPluginWidget::showPage(TZecPluginPage* pPage, bool bNoRaise)
{
  TZecPluginPage* page = pageOrHome(pPage);
  TZecFrame* frame = frameFor(page);
  connectPage(page);
  page->showing();
  emit titleChange(page->title());
  emit imageChange(page->image());
  if (!bNoRaise) {
    raisePage(page->stackId());
    frame->setFocus();
  }
  return page->shown();
}

TZecFrame* TZecPluginWidget::frameFor(TZecPluginPage* page)
{
  present(page, "pPage");
  page = pageOrHome(page);
  if (TZecFrame* built = page->frame()) return built;
  auto* frame = new TZecFrame(this, page);
  if (TZecPluginAction* action = manager_ ? manager_->currentAction() : nullptr) action->buildPage(frame);
  const int id = page->stackId();
  if (QWidget* earlier = frames_.value(id)) {
    removeWidget(earlier);
    delete earlier;
  }
  frames_.insert(id, frame);
  addWidget(frame);
  return frame;
}

void TZecPluginWidget::refreshButtons()
{
  emit enableBack(manager_->currentPage() != nullptr);
  if (manager_->isLastPage()) {
    if (!lastPageFlag_) {
      emit enableNext(true);
      lastPageFlag_ = true;
    }
  } else {
    lastPageFlag_ = false;
  }
}

void TZecPluginWidget::findTasks()
{
  homePage_->findTasks();
  if (raiseHomeAfterFind_) {
    raisePage(homePage_->stackId());
    raiseHomeAfterFind_ = false;
  }
}

void TZecPluginWidget::pageChanging(TZecPluginPage*, TZecPluginPage*&, bool, bool& cancel) { cancel = false; }

void TZecPluginWidget::pageChanged(TZecPluginPage* page)
{
  refreshButtons();
  showPage(page, false);
}

void TZecPluginWidget::showHomePage()
{
  detachCurrentPage(false);
  showPage(homePage_, false);
}

void TZecPluginWidget::clearStack()
{
  raisePage(homePage_->stackId());
  QWidget* home = homePage_->frame();
  for (int i = count() - 1; i >= 0; --i) {
    QWidget* w = widget(i);
    if (w == home) continue;
    removeWidget(w);
    frames_.remove(frames_.key(w));
    delete w;
  }
}

void TZecPluginWidget::displayTaskInfo(TZecPluginAction* pAct)
{
  if (!pAct || pAct->title().isEmpty()) {
    emit titleChange(tr("Welcome to the Product Configuration Wizard"));
    emit imageChange(QString());
  } else {
    emit titleChange(pAct->title());
    emit imageChange(pAct->sideBarImageName());
  }
}

#include "moc_plugin_widget.cpp"
