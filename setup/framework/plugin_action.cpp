#include "setup/framework/plugin_action.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/substitute.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

QMap<QString, SZecCategory>*& categoryRegistry()
{
  static QMap<QString, SZecCategory>* registry = nullptr;
  return registry;
}

int& liveActions()
{
  static int count = 0;
  return count;
}

// The key's record, made (priority 0, no flag, no label) when missing.
SZecCategory& categoryRecord(const QString& key)
{
  QMap<QString, SZecCategory>*& registry = categoryRegistry();
  if (!registry) registry = new QMap<QString, SZecCategory>;
  return (*registry)[key];
}

// The wait cursor while a page search runs, taken back however it ends.
class WaitCursor {
public:
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TZecPluginAction::TZecPluginAction(TZecPlugin* plugin, const QString& name) : TZecPluginBase(plugin, name), plugin_(plugin)
{
  setCategory(QStringLiteral("Administrative Tasks"));
  ++liveActions();
}

TZecPluginAction::~TZecPluginAction()
{
  clearRequests();
  qDeleteAll(consumedRequests_);
  consumedRequests_.clear();
  const QList<TZecPluginPage*> owned = pages_;
  pages_.clear();
  pagesByName_.clear();
  qDeleteAll(owned);
  if (--liveActions() == 0) {
    delete categoryRegistry();
    categoryRegistry() = nullptr;
  }
}

QString TZecPluginAction::paramName() const
{
  return QStringLiteral("%1/%2").arg(plugin_ ? plugin_->paramName() : QString(), objectName());
}

TZecPluginManager* TZecPluginAction::manager() const { return plugin_ ? plugin_->manager() : nullptr; }

TZecPluginPage* TZecPluginAction::nextPage()
{
  WaitCursor cursor;
  TZecPluginPage* found = nullptr;
  SZecPluginPageRequest* own = nullptr;
  if (!currentPage_) {
    if (!pages_.isEmpty() && pages_.first()->prepare()) found = pages_.first();
  } else {
    const qsizetype before = requests_.size();
    currentPage_->requestPages();
    if (requests_.size() > before) own = requests_.last();
  }
  // The current page's own request is made again by the next search.
  auto dropOwn = [&] {
    if (own && requests_.removeOne(own)) delete own;
  };
  try {
    if (!found) found = searchRequests();
  } catch (...) {
    dropOwn();
    throw;
  }
  if (found) {
    zecLog(QStringLiteral("Action next page: %1").arg(found->objectName()));
  } else {
    zecLog(QStringLiteral("Could not find a new page"));
    dropOwn();
  }
  return found;
}

TZecPluginPage* TZecPluginAction::searchRequests()
{
  QList<SZecPluginPageRequest*> popped;
  // Requests a search takes but does not use go back as they were.
  auto putBack = [&] {
    for (auto it = popped.crbegin(); it != popped.crend(); ++it) requests_.append(*it);
  };
  TZecPluginPage* found = nullptr;
  bool over = false;
  try {
    while (!found && !over) {
      QStringList names;
      if (!requests_.isEmpty()) {
        popped.append(requests_.takeLast());
        names = popped.last()->pages;
      } else {
        if (currentPage_) names = currentPage_->requests();
        over = true;
      }
      for (const QString& name : names) {
        TZecPluginPage* candidate = plugin_->findPage(name);
        if (!candidate) continue;
        if (candidate->prepare()) {
          found = candidate;
          break;
        }
        zecLog(QStringLiteral("Page %1 will not show").arg(candidate->objectName()));
      }
    }
  } catch (...) {
    putBack();
    throw;
  }
  if (!found) {
    putBack();
    return nullptr;
  }
  for (SZecPluginPageRequest* request : popped) request->consumer = found;
  consumedRequests_ = popped + consumedRequests_;
  return found;
}

QString TZecPluginAction::sideBarImageName() const
{
  zecLog(QStringLiteral("action sideBarImageName"));
  if (currentPage_) return currentPage_->image();
  zecLog(QStringLiteral("... returning action image: %1").arg(sideBarImage_));
  return sideBarImage_;
}

bool TZecPluginAction::hasMorePages() const
{
  if (!requests_.isEmpty() || !currentPage_) return true;
  return currentPage_->hasRequests();
}

bool TZecPluginAction::isLastPage() const { return currentPage_ && currentPage_->isLastPage(); }

TZecPluginPage* TZecPluginAction::page(const QString& name) const
{
  if (name.contains(QLatin1Char('.'))) {
    TZecPluginManager* m = manager();
    return m ? m->findPage(name) : nullptr;
  }
  return pagesByName_.value(name);
}

void TZecPluginAction::setCategory(const QString& key)
{
  category_ = key;
  const QString path = zecSubstitute(QCoreApplication::translate("CategoryPaths", key.toUtf8().constData()), plugin_, false);
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  categoryRecord(key).label = parts.isEmpty() ? QString() : parts.last();
}

bool TZecPluginAction::insertPage(TZecPluginPage* page, int index)
{
  if (!page->objectName().isEmpty()) pagesByName_.insert(page->objectName(), page);
  if (index < 0 || index > pages_.size()) pages_.append(page);
  else pages_.insert(index, page);
  return true;
}

void TZecPluginAction::removePage(TZecPluginPage* page)
{
  if (pagesByName_.value(page->objectName()) == page) pagesByName_.remove(page->objectName());
  pages_.removeAll(page);
}

void TZecPluginAction::addRequest(const QStringList& names, TZecPluginPage* requester)
{
  requests_.append(new SZecPluginPageRequest{names, requester, nullptr});
}

void TZecPluginAction::dropRequests(TZecPluginPage* page)
{
  for (qsizetype i = requests_.size() - 1; i >= 0; --i) {
    if (requests_[i]->requester == page) delete requests_.takeAt(i);
  }
}

bool TZecPluginAction::restoreRequests(TZecPluginPage* page)
{
  if (consumedRequests_.isEmpty()) return false;
  for (qsizetype i = 0; i < consumedRequests_.size();) {
    SZecPluginPageRequest* request = consumedRequests_[i];
    if (request->consumer == page) {
      request->consumer = nullptr;
      requests_.append(request);
      consumedRequests_.removeAt(i);
    } else {
      ++i;
    }
  }
  return true;
}

QList<QStringList> TZecPluginAction::pendingRequests() const
{
  QList<QStringList> names;
  for (auto it = requests_.crbegin(); it != requests_.crend(); ++it) names.append((*it)->pages);
  return names;
}

void TZecPluginAction::clearRequests()
{
  qDeleteAll(requests_);
  requests_.clear();
}

void TZecPluginAction::setCategoryPriority(const QString& key, int priority) { categoryRecord(key).priority = priority; }

int TZecPluginAction::categoryPriority(const QString& key) { return categoryRecord(key).priority; }

void TZecPluginAction::setCategoryLabel(const QString& key, const QString& label) { categoryRecord(key).label = label; }

QString TZecPluginAction::categoryLabel(const QString& key) { return categoryRecord(key).label; }

void TZecPluginAction::setCategoryFlag(const QString& key, bool flag) { categoryRecord(key).flag = flag; }

bool TZecPluginAction::categoryFlag(const QString& key) { return categoryRecord(key).flag; }

bool TZecPluginAction::initialize()
{
  clearRequests();
  currentPage_ = nullptr;
  return true;
}

bool TZecPluginAction::pageChanging(TZecPluginPage* nPageFrom, TZecPluginPage*& nPageTo, bool bNext)
{
  return plugin_ ? plugin_->pageChanging(nPageFrom, nPageTo, bNext) : true;
}

bool TZecPluginAction::buildPage(TZecFrame* pParent)
{
  TZecPluginPage* shown = pParent ? pParent->page() : nullptr;
  return shown ? shown->build(pParent) : false;
}

void TZecPluginAction::pageChanged(TZecPluginPage* nPageFrom)
{
  currentPage_ = nPageFrom;
  if (plugin_) plugin_->pageChanged(nPageFrom);
}

void TZecPluginAction::cancel()
{
  if (currentPage_) currentPage_->cancel();
}

bool TZecPluginAction::relax()
{
  for (TZecPluginPage* p : pages_) p->relax();
  clearRequests();
  currentPage_ = nullptr;
  return true;
}

void TZecPluginAction::updatePriority() { priority_ = 0; }

void TZecPluginAction::enableNext(bool bEnable)
{
  if (TZecPluginManager* m = manager()) m->enableNext(bEnable);
}

void TZecPluginAction::enableBack(bool bEnable)
{
  if (TZecPluginManager* m = manager()) m->enableBack(bEnable);
}

bool TZecPluginAction::finish() { return finishable_; }

bool TZecPluginAction::jump(const QString& sTarget)
{
  const QStringList parts = sTarget.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  TZecPluginPage* target = page(parts.first());
  if (!target) return false;
  TZecPluginManager* m = manager();
  addRequest(parts, m ? m->currentPage() : nullptr);
  if (!pageChanging(currentPage_, target, true)) return false;
  if (m) m->nextPage(target);
  return true;
}

bool TZecPluginAction::setPage(TZecPluginPage* pPage)
{
  if (!pPage || pPage->action() == this) pageChanged(pPage);
  return true;
}

#include "moc_plugin_action.cpp"
