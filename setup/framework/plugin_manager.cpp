#include "setup/framework/plugin_manager.h"

#include "setup/framework/exception.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_library.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/symbols.h"
#include "setup/framework/translations.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QStringList applicationArguments()
{
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  return arguments;
}

// Runs a navigation step; a page lookup that throws leaves the wizard where
// it is, logged, instead of unwinding through the event loop.
template <typename Step>
bool guarded(Step step)
{
  try {
    return step();
  } catch (const TZecException& e) {
    zecLogError(QString::fromLocal8Bit(e.message()));
    return false;
  }
}

}  // namespace

TZecPluginManager::TZecPluginManager(QObject* parent, const char* name, int value)
    : TZecPluginManager(parent, name, value, applicationArguments())
{
}

TZecPluginManager::TZecPluginManager(QObject* parent, const char* name, int value, const QStringList& arguments)
    : TZecPluginBase(parent, QString::fromLatin1(name)), value_(value),
      hideDefaults_(zecSymbolInt(QStringLiteral("UseDefaults")) != 0), commandLine_(arguments)
{
  zecLogInstance()->open(zecSymbol(QStringLiteral("log")));
  zecSetSymbol(QStringLiteral("LanguageCode"), zecLocale(), true);
  TZecPluginAction::setCategoryPriority(QStringLiteral("Administrative Tasks"), 0);
}

TZecPluginManager::~TZecPluginManager()
{
  const QList<TZecPlugin*> registered = plugins_;
  for (TZecPlugin* p : registered) delete p;
  // Code and data of a library may outlive the plug-ins it made (queued
  // events, catalogues): its object stays for the rest of the process.
  static auto* keptLibraries = new QList<TZecPluginLibrary*>;
  keptLibraries->append(libraries_.values());
}

QString TZecPluginManager::paramName() const
{
  const QString name = objectName();
  return QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("unnamed") : name);
}

TZecPluginManager* TZecPluginManager::manager() const { return const_cast<TZecPluginManager*>(this); }

QString TZecPluginManager::welcomeText() const
{
  QStringList texts;
  for (TZecPlugin* p : plugins_) {
    const QString text = p->welcomeText();
    if (!text.isEmpty()) texts << text;
  }
  return texts.join(QLatin1Char(' '));
}

TZecPlugin* TZecPluginManager::plugin(const QString& name) const
{
  for (TZecPlugin* p : plugins_)
    if (p->objectName() == name) return p;
  return nullptr;
}

QString TZecPluginManager::appPath() const { return zecAppPath(); }

bool TZecPluginManager::registerPlugin(TZecPlugin* plugin)
{
  if (plugins_.contains(plugin) || pluginsByName_.contains(plugin->objectName())) return false;
  plugins_.append(plugin);
  pluginsByName_.insert(plugin->objectName(), plugin);
  return true;
}

bool TZecPluginManager::unregisterPlugin(TZecPlugin* plugin)
{
  if (!plugins_.contains(plugin)) return false;
  if (pluginsByName_.value(plugin->objectName()) == plugin) pluginsByName_.remove(plugin->objectName());
  plugins_.removeOne(plugin);
  return true;
}

TZecPluginPage* TZecPluginManager::findPage(const QString& name) const
{
  QStringList parts = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return nullptr;
  TZecPluginAction* action = currentAction_;
  TZecPlugin* owner = action ? action->plugin() : nullptr;
  if (parts.size() >= 3) {
    owner = pluginsByName_.value(parts.first());
    if (!owner) throw TZecException(QStringLiteral("Could not find plugin %1 in findPage").arg(name));
    parts.removeFirst();
  }
  if (parts.size() >= 2) {
    action = owner ? owner->action(parts.first()) : nullptr;
    if (!action) throw TZecException(QStringLiteral("Could not find action %1 in findPage").arg(name));
    parts.removeFirst();
  }
  return action ? action->page(parts.last()) : nullptr;
}

TZecPluginPage* TZecPluginManager::currentPage() const
{
  return currentAction_ ? currentAction_->currentPage() : nullptr;
}

bool TZecPluginManager::isLastPage() const { return currentAction_ && currentAction_->isLastPage(); }

QString TZecPluginManager::sideBarImageName() const
{
  zecLog(QStringLiteral("manager sideBarImageName %1")
             .arg(currentAction_ ? QStringLiteral("ACTION") : QStringLiteral("NO ACTION")));
  return currentAction_ ? currentAction_->sideBarImageName() : QString();
}

bool TZecPluginManager::forgetPage(TZecPluginPage* page)
{
  for (qsizetype i = history_.size() - 1; i >= 0; --i) {
    if (history_[i] == page) {
      history_.removeAt(i);
      return true;
    }
  }
  return false;
}

void TZecPluginManager::cancel()
{
  if (currentAction_) currentAction_->cancel();
}

bool TZecPluginManager::nextPage() { return nextPage(nullptr); }

bool TZecPluginManager::nextPage(TZecPluginPage* pPage)
{
  return guarded([&] { return moveForward(pPage); });
}

bool TZecPluginManager::moveForward(TZecPluginPage* page)
{
  if (!currentAction_) return true;
  if (!page) page = currentAction_->nextPage();
  if (!page) return true;
  TZecPluginPage* old = currentAction_->currentPage();
  const qsizetype depth = history_.size();
  if (!old || !old->isImplicit()) history_.append(old);
  try {
    const bool ok = currentAction_->pageChanging(old, page, true);
    if (page && page->action() != currentAction_) {
      currentAction_ = page->action();
      emit changeAction(currentAction_);
    }
    if (ok) {
      zecLog(QStringLiteral("next page: %1").arg(page ? page->objectName() : QString()));
      currentAction_->setPage(page);
    }
    return ok;
  } catch (const TZecException&) {
    history_.resize(depth);
    throw;
  }
}

bool TZecPluginManager::previousPage()
{
  return guarded([&] { return moveBackward(); });
}

bool TZecPluginManager::moveBackward()
{
  if (!currentAction_ || !currentAction_->currentPage()) return false;
  TZecPluginPage* current = currentAction_->currentPage();
  currentAction_->restoreRequests(current);
  if (history_.isEmpty()) return false;
  TZecPluginPage* prev = history_.takeLast();
  bool ok = false;
  try {
    ok = currentAction_->pageChanging(current, prev, false);
  } catch (const TZecException&) {
    history_.append(prev);
    throw;
  }
  if (prev && prev->action() && prev->action() != currentAction_) currentAction_ = prev->action();
  if (ok || prev) {
    currentAction_->setPage(prev);
    currentAction_->dropRequests(currentAction_->currentPage());
  }
  return ok;
}

void TZecPluginManager::reset()
{
  if (currentAction_) currentAction_->relax();
  history_.clear();
}

void TZecPluginManager::updatePriorities()
{
  const QString caption = tr("Finding tasks...");
  int total = pluginCount();
  int count = 0;
  emit progress(0, total, caption);
  for (TZecPlugin* p : plugins_) {
    total += static_cast<int>(p->actions().size()) - 1;
    for (TZecPluginAction* a : p->actions()) {
      a->updatePriority();
      emit progress(++count, total, caption);
    }
  }
}

bool TZecPluginManager::selectAction(TZecPluginAction* pAction)
{
  if (currentAction_ && !currentAction_->relax()) return false;
  currentAction_ = pAction;
  return pAction ? pAction->initialize() : false;
}

void TZecPluginManager::setHideDefaults(bool bHide)
{
  hideDefaults_ = bHide;
  zecSetSymbolInt(QStringLiteral("UseDefaults"), bHide ? 1 : 0, true);
  emit hideDefaultChange(bHide);
}

bool TZecPluginManager::jump(const QString& sTarget)
{
  return guarded([&] {
    QStringList parts = sTarget.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    TZecPlugin* p = plugin(parts.takeFirst());
    return p ? p->jump(parts.join(QLatin1Char('.'))) : false;
  });
}

void TZecPluginManager::pageChanged(TZecPluginPage* pPage)
{
  if (pPage && pPage->action() != currentAction_) actionChanged(pPage->action());
  emit changed(pPage);
}

bool TZecPluginManager::pageChanging(TZecPluginPage* pPageFrom, TZecPluginPage*& pPageTo, bool bNext)
{
  bool cancelled = false;
  emit changing(pPageFrom, pPageTo, bNext, cancelled);
  return !cancelled;
}

void TZecPluginManager::actionChanged(TZecPluginAction* pAct) { selectAction(pAct); }

void TZecPluginManager::progressBegin() { progressBegin(nullptr, nullptr); }

void TZecPluginManager::progressBegin(QObject* target) { progressBegin(target, nullptr); }

void TZecPluginManager::progressBegin(QObject* target, const char* slot)
{
  emit progBegin();
  // Later, so the progress display is painted before the work starts.
  if (target && slot) QTimer::singleShot(1, target, slot);
}

void TZecPluginManager::progressEnd() { progressEnd(nullptr, nullptr); }

void TZecPluginManager::progressEnd(QObject* target) { progressEnd(target, nullptr); }

void TZecPluginManager::progressEnd(QObject* target, const char* slot)
{
  emit progEnd();
  if (target && slot) QTimer::singleShot(1, target, slot);
}

void TZecPluginManager::progressMessage(const QString& s) { emit progMessage(s); }

void TZecPluginManager::progressRange(int min, int max) { emit progRange(min, max); }

void TZecPluginManager::progressUpdate(int position) { emit progUpdate(position); }

void TZecPluginManager::enableNext(bool enable) { emit nextEnableChange(enable); }

void TZecPluginManager::enableBack(bool enable) { emit backEnableChange(enable); }

void TZecPluginManager::doShutdown() { emit shutdown(); }

void TZecPluginManager::changeButtonCaption(int button, const QString& caption) { emit buttonCaption(button, caption); }

void TZecPluginManager::loadTranslation(const QString& moduleName)
{
  if (translations_.contains(moduleName)) return;
  const QString locale = zecLocale();
  zecLoadTranslation(locale, moduleName, appPath());
  translations_.insert(moduleName, locale);
}

#include "moc_plugin_manager.cpp"
