#include "setup/framework/plugin_page.h"

#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/substitute.h"

namespace {

int& lastStackId()
{
  static int id = 0;
  return id;
}

}  // namespace

TZecPluginPage::TZecPluginPage(TZecPluginAction* action, const QString& name, const QString& title, const char* requests)
    : TZecPluginBase(action, name), action_(action), titleTemplate_(title)
{
  if (requests) requests_ = QString::fromLatin1(requests).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

TZecPluginPage::~TZecPluginPage() = default;

QString TZecPluginPage::paramName() const
{
  return action_ ? QStringLiteral("%1/%2").arg(action_->paramName(), objectName()) : objectName();
}

TZecPluginManager* TZecPluginPage::manager() const { return action_ ? action_->manager() : nullptr; }

QString TZecPluginPage::title() const
{
  return zecNormalizeText(zecSubstitute(titleTemplate_, plugin(), false), 1);
}

TZecPlugin* TZecPluginPage::plugin() const { return action_ ? action_->plugin() : nullptr; }

void TZecPluginPage::requestPages()
{
  if (action_ && !requests_.isEmpty()) action_->addRequest(requests_, this);
}

QString TZecPluginPage::image() const
{
  if (TZecPlugin* p = plugin()) return p->resource(imageName_);
  return imageName_;
}

void TZecPluginPage::dropRequests()
{
  if (action_) action_->dropRequests(this);
}

int TZecPluginPage::stackId()
{
  if (stackId_ == 0) stackId_ = ++lastStackId();
  return stackId_;
}

bool TZecPluginPage::prepare() { return true; }

bool TZecPluginPage::build(TZecFrame* pParent)
{
  if (pParent) pParent->setPage(this);
  frame_ = pParent;
  return true;
}

bool TZecPluginPage::showing() { return true; }

bool TZecPluginPage::shown() { return true; }

void TZecPluginPage::visible() {}

bool TZecPluginPage::hiding() { return true; }

void TZecPluginPage::relax() {}

void TZecPluginPage::commit() {}

void TZecPluginPage::setLastPage(bool b) { lastPage_ = b; }

void TZecPluginPage::setFocus() {}

void TZecPluginPage::setImplicit(bool b) { implicit_ = b; }

void TZecPluginPage::cancel()
{
  if (TZecPluginManager* m = manager()) m->doShutdown();
}

void TZecPluginPage::progressBegin(const char* slot)
{
  if (TZecPluginManager* m = manager()) m->progressBegin(this, slot);
}

void TZecPluginPage::progressEnd(const char* slot)
{
  if (TZecPluginManager* m = manager()) m->progressEnd(this, slot);
}

void TZecPluginPage::progressMessage(const QString& s)
{
  if (TZecPluginManager* m = manager()) m->progressMessage(s);
}

void TZecPluginPage::progressRange(int min, int max)
{
  if (TZecPluginManager* m = manager()) m->progressRange(min, max);
}

void TZecPluginPage::progressUpdate(int position)
{
  if (TZecPluginManager* m = manager()) m->progressUpdate(position);
}

TZecFrame::TZecFrame(QWidget* parent, TZecPluginPage* page, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags), page_(page)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
}

void TZecFrame::setPage(TZecPluginPage* pPage) { page_ = pPage; }

void TZecFrame::setFocus()
{
  if (page_) page_->setFocus();
}

#include "moc_plugin_page.cpp"
