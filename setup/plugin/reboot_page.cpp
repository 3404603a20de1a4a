/*
 * Builds the closing page that explains a needed restart and performs it if the user agrees.
 * prepare() marks the page as last and passes the manager's answer on a restart to the action,
 * build() creates the text and the unticked box, and commit() reads that box. The manager pointer
 * may be null, so its uses here are guarded and a missing manager counts as no restart needed.
 */
#include "setup/plugin/reboot_page.h"

#include "setup/framework/label.h"
#include "setup/framework/log.h"
#include "setup/framework/message_factory.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/system_helpers.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

TStpRebootPage::TStpRebootPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpRebootPage"), tr("Reboot Required "), nullptr),
      manager_(stpSetupManager(plugin()))
{
}

TStpRebootPage::~TStpRebootPage() = default;

QString TStpRebootPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

bool TStpRebootPage::prepare()
{
  const bool reboot = manager_ && manager_->needReboot();
  setLastPage(true);
  if (action()) action()->setFinishable(reboot);
  return true;
}

bool TStpRebootPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  // Without a frame no widgets are made, so heading_ and checkBox_ stay null; commit() tests for
  // that.
  if (!pParent) return true;
  // The texts are translated here, in this class; the factory only substitutes.
  TZecMessageFactory factory(manager_, manager_ ? manager_->configNode() : nullptr, QStringLiteral("@default"), 1, true);
  QVBoxLayout* layout = stpPageLayout(pParent);

  heading_ = stpTopLeftLabel(pParent, "fpHead",
                             factory.message(tr("One of the setup components of {product} {version} needs to have the "
                                                "system rebooted in order to complete installation. Please reboot "
                                                "your computer then run setup again."),
                                             QStringLiteral("")));
  heading_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(heading_);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  checkBox_ = new QCheckBox(pParent);
  checkBox_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  checkBox_->setChecked(false);
  // The text sits in a separate label because a QCheckBox does not wrap its own text, and this
  // sentence may be wider than the page.
  auto* label = new TZecLabel(checkBox_, factory.message(tr("Shutdown and re-start the system now."), QStringLiteral("")), pParent);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  row->addWidget(checkBox_);
  row->addWidget(label);
  layout->addLayout(row);
  // The stretching spacer takes the spare height, which keeps the heading and the check box row
  // together at the top.
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Preferred, QSizePolicy::Expanding));
  return true;
}

bool TStpRebootPage::shown()
{
  emit background(false);
  return true;
}

bool TStpRebootPage::hiding() { return true; }

void TStpRebootPage::commit()
{
  // The manager is asked again here, so a tick alone does not restart the machine. A page that was
  // never built has no box and returns at this point too.
  if (!checkBox_ || !checkBox_->isChecked() || !manager_ || !manager_->needReboot()) return;
  zecLog(QStringLiteral("Reboot Checkbox is set and manager wants a reboot"));
  zecRestartSystem(tr("{product} setup needs to reboot the system to complete installation."), 0);
}

#include "moc_reboot_page.cpp"
