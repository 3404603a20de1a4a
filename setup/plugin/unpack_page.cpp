#include "setup/plugin/unpack_page.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/translations.h"
#include "setup/framework/trusted_path.h"
#include "setup/plugin/extraction_folder.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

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
  // A failed write says what the system said (a full disk, say) rather
  // than guessing at the folder.
  const int error = payload_ ? payload_->systemError() : 0;
  if (error != 0)
    return tr("There was an error unpacking the setup files to %1: %2. You can click 'Back' to specify a new "
              "path and try again.")
        .arg(dir_, QString::fromLocal8Bit(std::strerror(error)));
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
  // Only into the folder the extraction page accepted, held open.
  TStpExtractionFolder* folder = stpExtractionFolder(action());
  if (!folder->accept(dir_, payload_)) {
    if (!folder->refusalText().isEmpty()) zecReportRefusal(folder->refusalText());
    finish(folder->refusalText().isEmpty() ? unpackError() : folder->refusalText());
    return;
  }
  zecLog(QStringLiteral("asking payload to unpack to: %1").arg(dir_));
  files_ = payload_->fileNames();
  next_ = 0;
  unpacking_ = true;
  // Between the blocks of one file the window answers, a Cancel or a Close
  // among the rest, which stops the file under way.
  payload_->setBlockCheck([this] {
    QCoreApplication::processEvents();
    return unpacking_;
  });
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
  inFile_ = true;
  const bool unpacked = payload_->unpackFile(files_[next_], TStr(dir_));
  inFile_ = false;
  if (!unpacking_) {
    stopUnpacking();
    return;
  }
  if (!unpacked) {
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
    payload_->setBlockCheck(nullptr);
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

void TStpUnpackPage::stopUnpacking()
{
  zecLog(QStringLiteral("unpacking cancelled after %1 of %2 files; removing what was unpacked to %3")
             .arg(next_)
             .arg(files_.size())
             .arg(dir_));
  payload_->remove(TStr(), TStr(dir_));
  payload_->setBlockCheck(nullptr);
  progressEnd();
}

void TStpUnpackPage::cancel()
{
  if (unpacking_) {
    unpacking_ = false;
    // A file's copy under way stops at its next block, and unpackNext
    // takes back what was unpacked once it has returned.
    if (!inFile_) stopUnpacking();
  }
  TZecPluginPage::cancel();
}

#include "moc_unpack_page.cpp"
