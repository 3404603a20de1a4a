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

#include <QLabel>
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
  progressBegin(SLOT(unpack()));
  return true;
}

bool TStpUnpackPage::shown()
{
  emit background(false);
  return true;
}

bool TStpUnpackPage::hiding() { return true; }

QString TStpUnpackPage::unpackPayload(const QString& dir)
{
  auto* payload = static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")));
  if (!payload->isLoaded() && !payload->open(TStr(zecCommandLineArg(0)))) return QString();
  zecLog(QStringLiteral("asking payload to unpack to: %1").arg(dir));
  const QString failed = tr("There was an error unpacking the setup files to %1. Please verify that that path exists "
                            "and is writable. You can click 'Back' to specify a new path and try again.")
                             .arg(dir);
  if (!payload->unpack(TStr(), TStr(dir))) return failed;
  if (manager_ && !manager_->isConfigured()) {
    manager_->setRootPath(dir);
    manager_->setConfigPath(QString());
    // Going on without a setup file would report that nothing needed installing.
    if (!manager_->isConfigured()) return failed;
  }
  return QString();
}

void TStpUnpackPage::unpack()
{
  QString error;
  auto* payload = static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")));
  if (payload) {
    const QString dir = zecSymbol(QStringLiteral("tmp_path"));
    error = unpackPayload(dir);
    if (manager_) {
      QStringList missing;
      for (const QString& module : manager_->pendingTranslations())
        if (!zecLoadTranslation(zecLocale(), module, dir)) missing << module;
      manager_->setPendingTranslations(missing);
    }
    payload->setLogCallback(nullptr);
  }
  progressEnd();
  if (error.isEmpty()) {
    emit moveNext();
    return;
  }
  if (heading_) heading_->setText(error);
  emit enableNext(false);
  emit enableBack(true);
  emit background(false);
}

#include "moc_unpack_page.cpp"
