#include "setup/framework/home_page.h"

#include "setup/framework/images.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_widget.h"
#include "setup/framework/substitute.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTreeWidget>
#include <QVBoxLayout>

TZecActionListBoxItem::TZecActionListBoxItem(QTreeWidget* parent, TZecPluginAction* action)
    : QTreeWidgetItem(parent, rtti), action_(action), priority_(0)
{
  setIcon(0, action->icon());
  setText(0, action->listName());
}

TZecActionListBoxItem::TZecActionListBoxItem(QTreeWidgetItem* parent, TZecPluginAction* action)
    : QTreeWidgetItem(parent, rtti), action_(action), priority_(0)
{
  setIcon(0, action->icon());
  setText(0, action->listName());
}

TZecActionListBoxItem::TZecActionListBoxItem(QTreeWidget* parent, const QString& label, int priority)
    : QTreeWidgetItem(parent, rtti), action_(nullptr), priority_(priority)
{
  setText(0, label);
}

TZecActionListBoxItem::TZecActionListBoxItem(QTreeWidgetItem* parent, const QString& label, int priority)
    : QTreeWidgetItem(parent, rtti), action_(nullptr), priority_(priority)
{
  setText(0, label);
}

int TZecActionListBoxItem::priority() const { return action_ ? action_->priority() : priority_; }

int TZecActionListBoxItem::compare(const QTreeWidgetItem* other, int column, bool ascending) const
{
  if (column != 0) {
    const bool less = QTreeWidgetItem::operator<(*other);
    const bool greater = other->QTreeWidgetItem::operator<(*this);
    const int order = less ? -1 : (greater ? 1 : 0);
    return ascending ? order : -order;
  }
  if (other->type() != rtti) return ascending ? 1 : -1;
  const int difference = static_cast<const TZecActionListBoxItem*>(other)->priority() - priority();
  return ascending ? difference : -difference;
}

bool TZecActionListBoxItem::operator<(const QTreeWidgetItem& other) const
{
  const QTreeWidget* tree = treeWidget();
  const int column = tree ? tree->sortColumn() : 0;
  return compare(&other, column < 0 ? 0 : column, true) < 0;
}

TZecHomePage::TZecHomePage(TZecPluginWidget* widget)
    : TZecPluginPage(nullptr, QString(), tr("Welcome to the Korvane Product Configuration Wizard"), nullptr),
      widget_(widget)
{
}

TZecHomePage::~TZecHomePage() = default;

TZecPluginManager* TZecHomePage::manager() const { return widget_ ? widget_->manager() : nullptr; }

QString TZecHomePage::image() const
{
  TZecPluginManager* m = manager();
  return m ? m->sideBarImageName() : QString();
}

TZecPluginAction* TZecHomePage::selectedAction() const
{
  QTreeWidgetItem* item = taskList_ ? taskList_->currentItem() : nullptr;
  if (!item || item->type() != TZecActionListBoxItem::rtti) return nullptr;
  return static_cast<TZecActionListBoxItem*>(item)->action();
}

int TZecHomePage::taskCount() const { return taskList_ ? taskList_->topLevelItemCount() : 0; }

bool TZecHomePage::prepare() { return true; }

bool TZecHomePage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  layout_ = new QVBoxLayout(pParent);
  layout_->setObjectName(QStringLiteral("mainLayout"));
  layout_->setContentsMargins(6, 6, 6, 6);
  layout_->setSpacing(6);

  auto makeLabel = [pParent](const QString& name) {
    auto* label = new QLabel(pParent);
    label->setObjectName(name);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
  };
  mainLabel_ = makeLabel(QStringLiteral("mainLabel"));
  layout_->addWidget(mainLabel_);

  taskList_ = new QTreeWidget(pParent);
  taskList_->setObjectName(QStringLiteral("lbTasks"));
  taskList_->setColumnCount(1);
  taskList_->setHeaderLabels(QStringList{tr("Name")});
  taskList_->header()->hide();
  taskList_->setRootIsDecorated(true);
  taskList_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout_->addWidget(taskList_);

  taskDescription_ = makeLabel(QStringLiteral("taskDescription"));
  taskDescription_->setText(tr("Please select a task"));
  layout_->addWidget(taskDescription_);

  makeConnections(true);
  return true;
}

bool TZecHomePage::showing()
{
  findTasks();
  emit enableNext(selectedAction() != nullptr);
  return true;
}

bool TZecHomePage::hiding() { return true; }

void TZecHomePage::findTasks()
{
  progressBegin(SLOT(doFindTasks()));
  progressMessage(tr("Updating task list..."));
  progressRange(0, lastTaskCount_);
}

void TZecHomePage::doFindTasks()
{
  TZecPluginManager* m = manager();
  if (!m || !taskList_) return;
  makeConnections(false);
  m->updatePriorities();
  taskList_->clear();
  categoryItems_.clear();

  int count = 0;
  TZecPluginAction* imperative = nullptr;
  QTreeWidgetItem* imperativeItem = nullptr;
  for (TZecPlugin* p : m->plugins()) {
    for (TZecPluginAction* a : p->actions()) {
      const int priority = a->priority();
      QTreeWidgetItem* item = nullptr;
      if (priority >= 100) {
        if (QTreeWidgetItem* parent = categoryItem(a->category())) {
          item = new TZecActionListBoxItem(parent, a);
          zecLog(QStringLiteral("Task: %1 ( %2 )").arg(a->listName()).arg(priority));
          if (priority > 5000) parent->setExpanded(true);
        } else {
          item = new TZecActionListBoxItem(taskList_, a);
        }
      }
      if (priority >= 50000 && !imperative) {
        zecLog(QStringLiteral("Setting imperative action: %1").arg(a->objectName()));
        imperative = a;
        imperativeItem = item;
      }
      if (++count > lastTaskCount_) progressRange(0, count);
      progressUpdate(count);
    }
  }
  taskList_->sortItems(0, Qt::AscendingOrder);
  showWelcomeText();

  makeConnections(true);
  if (taskList_->topLevelItemCount() > 0 && imperativeItem) taskList_->setCurrentItem(imperativeItem);
  mainLabel_->updateGeometry();
  layout_->activate();
  lastTaskCount_ = count;
  progressEnd();

  if (imperative && widget_) widget_->next();
  emit background(false);
}

void TZecHomePage::showWelcomeText()
{
  const QString welcome = manager()->welcomeText();
  QFont font = mainLabel_->font();
  if (welcome.isEmpty()) {
    font.setBold(false);
    mainLabel_->setMargin(0);
    mainLabel_->setPalette(QApplication::palette());
    mainLabel_->setText(
        tr("This tool will help you configure your Korvane software. Please select a task from the list below and "
           "click the button labeled 'Next' to begin."));
  } else {
    font.setBold(true);
    QPalette palette = mainLabel_->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(255, 0, 0));
    palette.setColor(QPalette::Active, QPalette::Window, QColor(255, 255, 255));
    mainLabel_->setMargin(6);
    mainLabel_->setPalette(palette);
    mainLabel_->setText(welcome);
  }
  mainLabel_->setFont(font);
}

QTreeWidgetItem* TZecHomePage::categoryItem(const QString& key)
{
  if (key.isEmpty()) return nullptr;
  if (QTreeWidgetItem* made = categoryItems_.value(key)) return made;
  QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QString name = parts.isEmpty() ? QString() : parts.takeLast();
  QTreeWidgetItem* parent = categoryItem(parts.join(QLatin1Char('/')));
  const QString label = TZecPluginAction::categoryLabel(key);
  const int priority = TZecPluginAction::categoryPriority(key);
  QTreeWidgetItem* item = parent ? new TZecActionListBoxItem(parent, label, priority)
                                 : new TZecActionListBoxItem(taskList_, label, priority);
  item->setIcon(0, zecLoadPixmap(name.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png")));
  categoryItems_.insert(key, item);
  return item;
}

void TZecHomePage::setTask(TZecPluginAction* pAct)
{
  emit taskChanged(pAct);
  if (widget_) widget_->displayTaskInfo(pAct);
  if (taskDescription_) {
    taskDescription_->setText(pAct ? pAct->description()
                                   : zecSubstitute(tr("Please select a task"), manager(), false));
  }
  emit enableNext(pAct != nullptr);
}

void TZecHomePage::selectTask(QTreeWidgetItem* item)
{
  if (item && item->type() == TZecActionListBoxItem::rtti)
    setTask(static_cast<TZecActionListBoxItem*>(item)->action());
}

void TZecHomePage::makeConnections(bool make)
{
  if (!taskList_) return;
  if (make) connect(taskList_, &QTreeWidget::currentItemChanged, this, &TZecHomePage::selectTask, Qt::UniqueConnection);
  else disconnect(taskList_, &QTreeWidget::currentItemChanged, this, &TZecHomePage::selectTask);
}

#include "moc_home_page.cpp"
