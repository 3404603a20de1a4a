#include "setup/plugin/browse_page.h"

#include "setup/framework/dialog_hooks.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/substitute.h"
#include "setup/plugin/browse_validator.h"
#include "setup/plugin/held_folder.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TStpBrowsePage::TStpBrowsePage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpBrowsePage"), QString(), "StpListPage"),
      manager_(stpSetupManager(plugin()))
{
}

TStpBrowsePage::~TStpBrowsePage() = default;

QString TStpBrowsePage::title() const
{
  return zecNormalizeText(zecSubstitute(tr("{product} {version} {variant} Installer"), manager_, false), 1);
}

QString TStpBrowsePage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

bool TStpBrowsePage::prepare()
{
  if (action()) action()->enableNext(false);
  if (!manager_ || !manager_->hasConfigChild(QStringLiteral("browser"))) {
    requestPages();
    return false;
  }
  const QString start = manager_->browsePath();
  if (!start.isEmpty()) browsePath_ = QDir::toNativeSeparators(start);
  if (!validator_) {
    validator_ = static_cast<TStpBrowseValidator*>(manager_->symbolObject(QStringLiteral("browsevalidator")));
    if (!validator_) {
      ownValidator_ = std::make_unique<TStpBrowseValidator>();
      validator_ = ownValidator_.get();
    }
  }
  return true;
}

bool TStpBrowsePage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent || !manager_) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);

  heading_ = stpTopLeftLabel(pParent, "fpHead",
                             zecSubstitute(manager_->pageValue(QStringLiteral("browser"), QStringLiteral("heading"),
                                                               QStringLiteral("Browse file system.")),
                                           plugin(), false));
  heading_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(heading_);
  layout->addSpacing(5);

  auto* box = new QGroupBox(pParent);
  box->setObjectName(QStringLiteral("targetGroupBox"));
  box->setFlat(true);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setObjectName(QStringLiteral("targetGroupBoxLayout"));
  boxLayout->setContentsMargins(6, 6, 6, 6);
  boxLayout->setSpacing(6);
  targetLabel_ = new QLabel(target(), box);
  targetLabel_->setObjectName(QStringLiteral("targetPath"));
  targetLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  boxLayout->addWidget(targetLabel_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setObjectName(QStringLiteral("targetButtonLayout"));
  buttonRow->setContentsMargins(6, 6, 6, 6);
  buttonRow->setSpacing(6);
  button_ = new QPushButton(browsePath_.isEmpty() ? tr("&Browse") : tr("&Change"), box);
  button_->setObjectName(QStringLiteral("fpPushButton"));
  buttonRow->addWidget(button_);
  buttonRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  boxLayout->addLayout(buttonRow);
  layout->addWidget(box);
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

  message_ = stpTopLeftLabel(pParent, "fpMsg", QString());
  message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(message_);

  connect(button_, &QPushButton::clicked, this, &TStpBrowsePage::changeTarget);
  connect(this, &TStpBrowsePage::changeBrowseButtonText, this, &TStpBrowsePage::setBrowseButtonText);
  connect(this, &TStpBrowsePage::newTarget, this, &TStpBrowsePage::validateTarget);
  connect(this, &TStpBrowsePage::newTarget, targetLabel_, &QLabel::setText);
  return true;
}

bool TStpBrowsePage::showing()
{
  if (browsePath_.isEmpty()) {
    emit enableNext(false);
  } else {
    setTarget(browsePath_);
    emit newTarget(browsePath_);
  }
  return true;
}

bool TStpBrowsePage::shown()
{
  emit background(false);
  return true;
}

bool TStpBrowsePage::hiding()
{
  if (manager_) manager_->setSymbol(QStringLiteral("browsepath"), target());
  return true;
}

void TStpBrowsePage::setBrowseButtonText(const QString& s)
{
  if (button_) button_->setText(s);
}

QString TStpBrowsePage::selectTarget()
{
  const QString mode = zecSubstitute(
      manager_->pageValue(QStringLiteral("browser"), QStringLiteral("mode"), QStringLiteral("existing_dir")), plugin(),
      false);
  DialogHooks::FileRequest request;
  request.parent = frame();
  request.objectName = QStringLiteral("fileDialog");
  request.directory = browsePath_;
  request.filter =
      zecSubstitute(manager_->pageValue(QStringLiteral("browser"), QStringLiteral("filter"), QString()), plugin(), false);
  if (mode == QLatin1String("existing_file")) {
    request.mode = DialogHooks::ExistingFile;
    request.caption = tr("Browse to an existing file...");
  } else if (mode == QLatin1String("existing_dir")) {
    request.mode = DialogHooks::Directory;
    request.caption = tr("Browse to an existing directory...");
  }
  const QString chosen = zecDialogs().chooseFile(request);
  return chosen.isNull() ? QString() : chosen;
}

void TStpBrowsePage::setTarget(const QString& path) { target_ = path; }

QString TStpBrowsePage::target() const { return QDir::toNativeSeparators(target_); }

void TStpBrowsePage::changeTarget()
{
  const QString chosen = selectTarget();
  if (chosen.isEmpty()) return;
  setTarget(chosen);
  emit newTarget(target());
  emit changeBrowseButtonText(tr("&Change"));
}

bool TStpBrowsePage::validateTarget(const QString& path)
{
  // The program is given the target as root: whatever the validator would
  // say, one that another user could change (or make first) never is.
  const QString refused = TStpHeldFolder::programRefusal(path);
  const bool ok = refused.isEmpty() && (validator_ ? validator_->validate(path) : true);
  const QString msg = !refused.isEmpty() ? refused
                      : validator_
                          ? QCoreApplication::translate("TStpBrowsePage", validator_->message().toUtf8().constData())
                          : QString();
  if (!ok) setTarget(browsePath_);
  // A long path in the message wraps at its separators instead of running off the page.
  if (message_)
    message_->setText(msg.isEmpty() ? QString()
                                    : QStringLiteral("<font color=red>%1</font>").arg(stpBreakablePaths(msg)));
  emit enableNext(ok);
  return ok;
}

#include "moc_browse_page.cpp"
