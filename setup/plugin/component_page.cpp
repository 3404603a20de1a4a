#include "setup/plugin/component_page.h"

#include "setup/framework/executable_search.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/substitute.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/list_view.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/setup_status.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int cancelButton = 1;

// The component list shows no image for a state it cannot tell.
QString componentImage(int status) { return status == STP::Unknown ? QString() : stpStatusImage(status); }

}  // namespace

TStpComponentPage::TStpComponentPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpComponentPage"), QString(), "StpBrowsePage"),
      manager_(stpSetupManager(plugin()))
{
}

TStpComponentPage::~TStpComponentPage() = default;

void TStpComponentPage::requestPages()
{
  QStringList names = manager_ ? manager_->handlerPageNames() : QStringList();
  if (!names.isEmpty()) {
    names << QStringLiteral("StpListPage");
    setRequests(names);
  }
  TZecPluginPage::requestPages();
}

QString TStpComponentPage::title() const
{
  return zecNormalizeText(zecSubstitute(tr("Please choose components for {product} {version} {variant}"), manager_, false), 1);
}

QString TStpComponentPage::image() const
{
  if (!manager_) return QString();
  const QString sidebar = manager_->symbol(QStringLiteral("sidebar"));
  if (sidebar.isEmpty()) return QString();
  QString root = manager_->symbol(QStringLiteral("root"));
  if (root.isEmpty()) root = manager_->rootPath();
  if (QFileInfo::exists(sidebar)) return sidebar;
  if (root.isEmpty()) return QDir(zecAppPath()).absoluteFilePath(sidebar);
  const QString belowRoot = QDir(root).absoluteFilePath(sidebar);
  if (QFileInfo::exists(belowRoot)) return belowRoot;
  return QDir(QDir(zecAppPath()).filePath(root)).absoluteFilePath(sidebar);
}

int TStpComponentPage::checkedCount() const
{
  int count = 0;
  for (QTreeWidgetItem* row : rows_)
    if ((row->flags() & Qt::ItemIsUserCheckable) && row->checkState(0) == Qt::Checked) ++count;
  return count;
}

bool TStpComponentPage::prepare()
{
  if (action()) action()->enableNext(false);
  if (manager_ && manager_->groupCount() > 0) return true;
  requestPages();
  return false;
}

bool TStpComponentPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent || !manager_) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  const QString heading = manager_->pageValue(QStringLiteral("chooser"), QStringLiteral("heading"),
                                              tr("Please choose which components you would like Setup to install"));
  heading_ = stpTopLeftLabel(pParent, "fpHead", zecSubstitute(heading, plugin(), false));
  heading_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  layout->addWidget(heading_);

  list_ = new TStpListView(pParent, "handlerlist");
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("items")});
  list_->setSortingEnabled(false);
  list_->setHeaderHidden(true);
  layout->addWidget(list_);
  // A tick changed by mouse or keyboard re-decides Next.
  connect(list_, &QTreeWidget::itemChanged, this, &TStpComponentPage::selectionChanged);

  message_ = stpTopLeftLabel(pParent, "methodMsg",
                          manager_->pageValue(QStringLiteral("chooser"), QStringLiteral("message"),
                                              tr("Choose components from the list above.")));
  layout->addWidget(message_);
  reload();
  return true;
}

bool TStpComponentPage::showing()
{
  if (TZecPluginManager* m = manager()) m->changeButtonCaption(cancelButton, tr("Cancel"));
  emit enableBack(false);
  emit enableNext(checkedCount() > 0);
  return true;
}

bool TStpComponentPage::shown()
{
  emit background(false);
  return true;
}

bool TStpComponentPage::hiding() { return true; }

void TStpComponentPage::reload()
{
  rows_.clear();
  handlers_.clear();
  groupRows_.clear();
  if (!list_ || !manager_) return;
  const QSignalBlocker quiet(list_);
  list_->clear();
  // Visited from last to first, each new row first under its parent: rows
  // stand in handler order, groups in the order of their last member.
  for (int i = manager_->handlerCount() - 1; i >= 0; --i) {
    TStpHandler* h = manager_->handler(i);
    if (!h->isVisible()) continue;
    const bool ticked = h->needsInstall();
    const int status = h->status();
    QString group = h->group();
    if (group.isEmpty()) group = QStringLiteral("all");

    QTreeWidgetItem* groupRow = groupRows_.value(group);
    if (!groupRow) {
      groupRow = new QTreeWidgetItem(QStringList{group}, TStpListView::checkListItemType);
      groupRow->setFlags(Qt::ItemIsEnabled);
      list_->insertTopLevelItem(0, groupRow);
      TStpListView::setRowImage(groupRow, QStringLiteral("setup_box.png"));
      groupRow->setExpanded(true);
      groupRows_.insert(group, groupRow);
    }
    auto* row = new QTreeWidgetItem(QStringList{h->displayName()}, TStpListView::checkListItemType);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (!h->isDisabled()) flags |= Qt::ItemIsEnabled;
    row->setFlags(flags);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    TStpListView::setRowImage(row, componentImage(status));
    groupRow->insertChild(0, row);
    rows_.insert(h, row);
    handlers_.insert(row, h);
  }
}

void TStpComponentPage::start() {}

void TStpComponentPage::commit()
{
  for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) it.key()->enable(it.value()->checkState(0) == Qt::Checked);
}

void TStpComponentPage::selectionChanged(QTreeWidgetItem* item)
{
  (void)item;
  emit enableNext(checkedCount() > 0);
}

#include "moc_component_page.cpp"
