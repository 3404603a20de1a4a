#include "setup/plugin/list_page.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/extraction_path.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/list_view.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/usage_statistics.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int cancelButton = 1;
constexpr int nextButton = 3;
constexpr int quietStyle = 3;
constexpr int silentStyle = 4;

TZecFreeDiskSpaceMonitorCollection* monitorsOf(TZecPluginAction* action)
{
  return action ? qobject_cast<TZecFreeDiskSpaceMonitorCollection*>(
                      action->symbolQObject(QStringLiteral("FreeSpaceMonitors")))
                : nullptr;
}

}  // namespace

TStpListPage::TStpListPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpListPage"), QString(), "StpRebootPage"),
      manager_(stpSetupManager(plugin()))
{
}

TStpListPage::~TStpListPage() = default;

QString TStpListPage::title() const
{
  if (!manager_) return tr("Installing {product} {version} {variant}");
  return zecSubstituteConfig(tr("Installing {product} {version} {variant}"), manager_->configNode(), manager_, false);
}

QString TStpListPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

bool TStpListPage::prepare()
{
  if (manager_) manager_->setRootPath(zecSymbol(QStringLiteral("tmp_path")));
  return true;
}

bool TStpListPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);

  const QString head = tr("{product} Setup is preparing to install the following software. Please wait...");
  heading_ = stpTopLeftLabel(pParent, "fpHead",
                          manager_ ? zecSubstituteConfig(head, manager_->configNode(), plugin(), false) : head);
  heading_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  layout->addWidget(heading_);

  list_ = new TStpListView(pParent, "handlerlist");
  list_->setFrameShape(QFrame::NoFrame);
  QPalette palette = list_->palette();
  const QColor background = palette.color(QPalette::Active, QPalette::Window);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, background);
  list_->setPalette(palette);
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("items")});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->setSortingEnabled(false);
  list_->setHeaderHidden(true);
  list_->setEnabled(false);  // it only displays
  layout->addWidget(list_);

  messageLine_ = stpTopLeftLabel(pParent, "methodMsg", tr("Preparing to install..."));
  messageLine_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  layout->addWidget(messageLine_);
  reload();
  return true;
}

bool TStpListPage::showing()
{
  emit enableNext(false);
  emit enableBack(false);
  emit enableCancel(false);
  if (TZecPluginManager* m = manager()) m->changeButtonCaption(cancelButton, tr("Cancel"));
  start();
  return true;
}

bool TStpListPage::shown()
{
  emit background(false);
  return true;
}

bool TStpListPage::hiding() { return true; }

void TStpListPage::reload()
{
  if (!manager_ || !list_) return;
  rows_.clear();
  list_->clear();
  // Visited from last to first, each new row on top: the rows stand in handler order.
  for (int i = manager_->handlerCount() - 1; i >= 0; --i) {
    TStpHandler* h = manager_->handler(i);
    if (!h->isEnabled() || h->uiStyle() == quietStyle || h->uiStyle() == silentStyle) continue;
    auto* row = new QTreeWidgetItem(QStringList{h->displayName()});
    list_->insertTopLevelItem(0, row);
    TStpListView::setRowImage(row, stpStatusImage(STP::Unknown));
    rows_[h] = row;
  }
}

void TStpListPage::start()
{
  if (messageLine_) messageLine_->clear();
  progressBegin(SLOT(_startImpl()));
}

void TStpListPage::progUpdate(int pos, int max)
{
  progressRange(0, max);
  progressUpdate(pos);
  if (TZecFreeDiskSpaceMonitorCollection* monitors = monitorsOf(action())) monitors->sample();
}

void TStpListPage::progMessage(const QString& message)
{
  if (messageLine_) {
    messageLine_->setText(message);
    messageLine_->repaint();
  }
  // The run blocks the event loop; this keeps the window alive.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 3000);
}

void TStpListPage::stateChange(STP::eStatus state, TStpHandler* handler)
{
  runStates_[handler] = state;
  if (state == STP::Installing) installedAny_ = true;
  QTreeWidgetItem* row = rows_.value(handler);
  if (!row) return;
  TStpListView::setRowImage(row, stpStatusImage(state));
  if (list_) list_->setCurrentItem(row);
}

void TStpListPage::cancel()
{
  if (manager_) manager_->cancel();
}

void TStpListPage::exceptionMessage(STP::eMessageType mtype, TStpHandler* handler)
{
  addMessage(handler->message());
  zecLog(QStringLiteral("!!!! ExceptionMessage(%1):%2").arg(int(mtype)).arg(handler->message()));
}

int TStpListPage::runManager()
{
  const QList<QMetaObject::Connection> connections{
      connect(manager_, &TStpManager::progressUpdate, this, &TStpListPage::progUpdate),
      connect(manager_, &TStpManager::progressMessage, this, &TStpListPage::progMessage),
      connect(manager_, &TStpManager::sigBackground, this, &TStpListPage::background),
      connect(manager_, &TStpManager::stateChange, this, &TStpListPage::stateChange),
      connect(manager_, &TStpManager::exceptionMessage, this, &TStpListPage::exceptionMessage),
      connect(manager_, &TStpManager::enableCancel, this, &TStpListPage::enableCancel),
  };
  progressMessage(tr("Installing..."));
  const int result = manager_->start();
  for (const QMetaObject::Connection& connection : connections) disconnect(connection);
  return result;
}

void TStpListPage::_startImpl()
{
  TZecFreeDiskSpaceMonitorCollection* monitors = monitorsOf(action());
  if (monitors) monitors->start();
  failed_ = false;
  installedAny_ = false;
  runStates_.clear();
  progressMessage(QStringLiteral("starting..."));
  progUpdate(10, 100);
  int result = 1;
  if (manager_) {
    result = runManager();
    // A failed component fails the run even when a later one succeeded and
    // the run's own result does not say so.
    failed_ = result == 0;
    for (int i = 0; i < manager_->handlerCount(); ++i) {
      TStpHandler* h = manager_->handler(i);
      if (h->isEnabled() && runStates_.value(h, -1) == STP::Failed) failed_ = true;
    }
  }
  progressEnd();
  hasRun_ = true;
  const bool reboot = manager_ && manager_->needReboot();
  finishRun(result, reboot);
}

void TStpListPage::writeStatistics()
{
  TZecFreeDiskSpaceMonitorCollection* monitors = monitorsOf(action());
  if (!monitors) return;
  monitors->stop();
  monitors->sample();
  const QString stats = zecSymbol(QStringLiteral("stats"));
  // The product symbols live on the setup manager; the task alone would
  // leave the header's references unfilled.
  const TZecPluginBase* scope = manager_ ? static_cast<const TZecPluginBase*>(manager_) : action();
  QString refusal;
  if (stats.isEmpty() || stpWriteStatistics(stats, *monitors, scope, &refusal) || refusal.isEmpty()) return;
  // Refused like the log: the run fails, saying why.
  zecReportRefusal(refusal);
  addMessage(refusal);
  failed_ = true;
}

void TStpListPage::addMessage(const QString& message)
{
  messages_ << message;
  if (messageLine_) messageLine_->setText(stpBreakablePaths(messages_.join(QLatin1Char('\n'))));
}

void TStpListPage::finishRun(int result, bool reboot)
{
  if (action()) action()->setFinishable(!reboot);
  if (TZecPluginManager* m = manager()) m->changeButtonCaption(nextButton, reboot ? tr("Next >") : tr("Done"));
  // The statistics' last sample follows the removal of the unpacked files.
  if (action() && action()->symbolObject(QStringLiteral("__payload__"))) removeUnpackedFiles();
  writeStatistics();
  // The run's result is its last handler's: a skipped last one gives 2
  // even when others were just installed, which is no up-to-date system.
  const QString head = failed_ ? tr("{product} Setup failed: the software marked below could not be installed.")
                       : result == 2 && !installedAny_
                           ? tr("{product} is up to date.")
                           : tr("{product} Setup has finished installing the following software.");
  if (heading_) heading_->setText(manager_ ? zecSubstituteConfig(head, manager_->configNode(), manager_, false) : head);
  setLastPage(!reboot);
  const bool stay = manager_ && manager_->symbol(QStringLiteral("display_status")).toLower() == QLatin1String("always");
  if (failed_ || stay) {
    emit enableNext(true);
    emit enableBack(false);
    emit enableCancel(false);
    emit background(false);
  } else {
    emit moveNext();
  }
}

void TStpListPage::removeUnpackedFiles()
{
  if (action()->symbolInt(QStringLiteral("tmp_remove_files")) != 0) {
    zecLog(QStringLiteral("Not removing temp files."));
    return;
  }
  zecLog(QStringLiteral("Removing temp files."));
  static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")))->remove(TStr(), TStr());
  const QString added = zecSymbol(QStringLiteral("tmp_path"));
  const QString existing = zecSymbol(QStringLiteral("tmp_path_exist"));
  zecLog(QStringLiteral("Extraction path: existing path - %1, added path - %2").arg(existing, added));
  stpRemoveAddedDirectories(added, existing);
  stpRemovePrivateFolder(action()->symbol(QStringLiteral("tmp_private_path")), false);
}

#include "moc_list_page.cpp"
