#include "setup/plugin/unpack_page.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/translations.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TStpUnpackPage::TStpUnpackPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpUnpackPage"), tr("Unpacking software "), "StpComponentPage"),
      manager_(stpSetupManager(plugin()))
{
  setImplicit(true);
}

TStpUnpackPage::~TStpUnpackPage() = default;

bool TStpUnpackPage::prepare() { return true; }

bool TStpUnpackPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  heading_ = stpTopLeftLabel(pParent, "fpHead", zecSubstitute(tr("Unpacking software"), plugin(), false));
  heading_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(heading_);
  return true;
}

bool TStpUnpackPage::showing()
{
  // Until the work ends nothing may move the wizard: a click meant for this
  // page must not land on the next one.
  emit enableNext(false);
  emit enableBack(false);
  progressBegin(SLOT(unpack()));
  return true;
}

bool TStpUnpackPage::shown()
{
  emit background(false);
  return true;
}

bool TStpUnpackPage::hiding() { return true; }

QString TStpUnpackPage::unpackError() const
{
  return tr("There was an error unpacking the setup files to %1. Please verify that that path exists "
            "and is writable. You can click 'Back' to specify a new path and try again.")
      .arg(dir_);
}

void TStpUnpackPage::unpack()
{
  if (unpacking_) return;
  failed_ = false;
  payload_ = static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")));
  if (!payload_) {
    finish(QString());
    return;
  }
  dir_ = zecSymbol(QStringLiteral("tmp_path"));
  if (!payload_->isLoaded() && !payload_->open(TStr(zecCommandLineArg(0)))) {
    finish(QString());
    return;
  }
  zecLog(QStringLiteral("asking payload to unpack to: %1").arg(dir_));
  files_ = payload_->fileNames();
  next_ = 0;
  unpacking_ = true;
  progressRange(0, int(files_.size()));
  unpackNext();
}

void TStpUnpackPage::unpackNext()
{
  if (!unpacking_) return;  // cancelled meanwhile
  if (next_ == files_.size()) {
    unpacking_ = false;
    finish(loadUnpackedSetup());
    return;
  }
  if (!payload_->unpackFile(files_[next_], TStr(dir_))) {
    unpacking_ = false;
    // Nothing of a half-done unpacking stays: the user may choose another
    // folder, and this one is not used.
    payload_->remove(TStr(), TStr(dir_));
    finish(unpackError());
    return;
  }
  ++next_;
  // Showing the progress lets the window answer, a Cancel among the rest.
  progressUpdate(int(next_));
  if (unpacking_) QTimer::singleShot(0, this, &TStpUnpackPage::unpackNext);
}

QString TStpUnpackPage::loadUnpackedSetup()
{
  if (manager_ && !manager_->isConfigured()) {
    manager_->setRootPath(dir_);
    // The unpacked one, by its full name: never a file of that name in the
    // working directory.
    manager_->setConfigPath(QDir(dir_).absoluteFilePath(QStringLiteral("setup.xml")));
    // Going on without a setup file would report that nothing needed installing.
    if (!manager_->isConfigured()) return unpackError();
  }
  return QString();
}

void TStpUnpackPage::finish(QString error)
{
  if (payload_) {
    if (manager_) {
      QStringList missing;
      for (const QString& module : manager_->pendingTranslations())
        if (!zecLoadTranslation(zecLocale(), module, dir_)) missing << module;
      manager_->setPendingTranslations(missing);
    }
    payload_->setLogCallback(nullptr);
  }
  progressEnd();
  if (error.isEmpty()) {
    emit moveNext();
    return;
  }
  failed_ = true;
  if (heading_) heading_->setText(error);
  emit enableNext(false);
  emit enableBack(true);
  emit background(false);
}

void TStpUnpackPage::cancel()
{
  if (unpacking_) {
    unpacking_ = false;
    zecLog(QStringLiteral("unpacking cancelled; removing what was unpacked to %1").arg(dir_));
    payload_->remove(TStr(), TStr(dir_));
    progressEnd();
  }
  TZecPluginPage::cancel();
}

#include "moc_unpack_page.cpp"
