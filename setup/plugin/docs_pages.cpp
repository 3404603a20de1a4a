/*
 * Builds two wizard pages, a welcome and the choice of the folder that receives the documentation.
 * The choice lives in destination_; showing and changeDestination set it and then emit
 * newDestination, which build has connected to the validation and to the path label.
 * setDestination on its own changes the path and informs nobody, so a caller that wants the page
 * to react emits the signal as well. Validation decides whether Next is enabled, hiding publishes
 * the path as a symbol of the action, and commit takes hold of the folder itself.
 */
#include "setup/plugin/docs_pages.h"

#include "setup/framework/dialog_hooks.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/substitute.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/docs_handler.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// simplified() trims the ends and folds runs of white space, so a placeholder that yields nothing
// leaves no gap: "Install the Docs 2.1  to:" becomes "Install the Docs 2.1 to:".
QString managerTitle(const QString& text, TStpManager* manager)
{
  return zecSubstitute(text, manager, false).simplified();
}

}  // namespace

TStpGetDestinationPage::TStpGetDestinationPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpGetDestinationPage"),
                     tr("Select destination for {product} {version} {variant}"), "StpListPage"),
      manager_(stpSetupManager(plugin()))
{
}

TStpGetDestinationPage::~TStpGetDestinationPage() = default;

QString TStpGetDestinationPage::title() const
{
  return managerTitle(tr("Select destination for {product} {version} {variant}"), manager_);
}

QString TStpGetDestinationPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

QString TStpGetDestinationPage::destination() const
{
  return QDir::toNativeSeparators(destination_.absolutePath());
}

// A null result stands for "no proposal" and is what initialDestination tests for. With a recorded
// location of /opt/app the result is /opt/app/Help; the folder need not exist.
QString TStpGetDestinationPage::defaultDestination() const
{
  const QString version = manager_ ? manager_->symbol(QStringLiteral("version")) : QString();
  TRegKey entry(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath(version));
  QString location;
  // Both calls return 0 on success. The || keeps queryValue from running on an entry that did not
  // open.
  if (entry.open() != 0 || entry.queryValue(QStringLiteral("VALDRUNE_INSTALL_LOCATION"), location) != 0)
    return QString();
  return QDir::toNativeSeparators(QDir(location).filePath(QStringLiteral("Help")));
}

QString TStpGetDestinationPage::fallbackDestination() const
{
  return QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("Help")));
}

QString TStpGetDestinationPage::initialDestination() const
{
  // The order of the three tests matters: the null test comes first because there is no path to
  // check without a registry value, and the refusal test must pass before zecIsWritableDir may
  // touch the disk.
  const QString proposed = defaultDestination();
  // The probe of a missing folder makes it and takes it back: never where
  // another user could change what it is made in.
  if (!proposed.isNull() && TStpHeldFolder::refusal(proposed).isEmpty() && zecIsWritableDir(proposed))
    return proposed;
  qDebug().noquote() << QStringLiteral("%1: destination does not exist or is not writable; defaulting to homedir")
                            .arg(proposed);
  // The fallback is returned unchecked; validateDestination judges it like any other path once
  // newDestination is emitted.
  return fallbackDestination();
}

bool TStpGetDestinationPage::hasEnoughSpace(const QString& d, unsigned required, unsigned& free) const
{
  // free is set even when the answer is false, because the caller prints it in its message.
  // Equality is enough: with 500 required, 500 free passes and 499 does not.
  free = static_cast<unsigned>(zecFreeDiskSpace(d, 1048576));
  return free >= required;
}

bool TStpGetDestinationPage::prepare()
{
  // Until a path is set, destination_ is a default QDir, which means the working directory. No
  // signal is emitted here; build reads destination() for the label's first text.
  setDestination(initialDestination());
  return true;
}

bool TStpGetDestinationPage::showing()
{
  // Each showing starts again from the proposal, so a folder picked during an earlier showing is
  // not kept. The emit then refreshes the label, the message and the state of Next.
  setDestination(initialDestination());
  emit newDestination(destination());
  return true;
}

bool TStpGetDestinationPage::hiding()
{
  if (action()) action()->setSymbol(QStringLiteral("destination_path"), destination(), true);
  return true;
}

void TStpGetDestinationPage::commit()
{
  // hold() can fail without a refusal text; that case is passed over silently here, and only a
  // refusal is reported.
  if (!held_.hold(destination()) && !held_.refusalText().isEmpty()) zecReportRefusal(held_.refusalText());
}

void TStpGetDestinationPage::setDestination(const QString& d) { destination_.setPath(d); }

bool TStpGetDestinationPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  frame_ = pParent;
  // Without a parent no widget is made and nothing is connected, so message_ stays null, which
  // validateDestination allows for.
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  head_ = stpTopLeftLabel(pParent, "fpHead",
                          zecSubstitute(tr("Select the directory where you would like to install the {product} "
                                           "documentation.  You must have permission to write to this directory."),
                                        manager_, false));
  head_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(head_);

  auto* row = new QHBoxLayout;
  row->setObjectName(QStringLiteral("selectDestLayout"));
  row->setSpacing(6);
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(managerTitle(tr("Install the {product} {version} {variant} to:"), manager_), pParent));
  auto* indicator = new QLabel(stpBreakablePaths(destination()), pParent);
  indicator->setObjectName(QStringLiteral("destIndicator"));
  indicator->setFrameStyle(QFrame::Box | QFrame::Plain);
  // A long path wraps at its separators instead of widening the window.
  indicator->setWordWrap(true);
  // Ignored drops the label's width hint, so the text cannot dictate the width; the column's
  // stretch of 1 gives it room instead.
  indicator->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(indicator);
  row->addLayout(column, 1);
  row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  change_ = new QPushButton(tr("&Change"), pParent);
  change_->setObjectName(QStringLiteral("fpPushButton"));
  row->addWidget(change_);
  layout->addLayout(row);

  message_ = stpTopLeftLabel(pParent, "fpMsg", QString());
  message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(message_);
  layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

  // Direct connections run in the order they are made, so validation comes before the label
  // update. Validation may reset destination_, but the label still shows the emitted path, since
  // destination() returned a separate string.
  connect(this, &TStpGetDestinationPage::newDestination, this, &TStpGetDestinationPage::validateDestination);
  // Naming indicator as the context object ends the connection when the label is destroyed, so the
  // captured pointer is never used after that.
  connect(this, &TStpGetDestinationPage::newDestination, indicator,
          [indicator](const QString& d) { indicator->setText(stpBreakablePaths(d)); });
  connect(change_, &QPushButton::clicked, this, &TStpGetDestinationPage::changeDestination);
  return true;
}

void TStpGetDestinationPage::changeDestination()
{
  DialogHooks::FileRequest request;
  request.parent = frame_;
  request.objectName = QStringLiteral("getdestination");
  request.caption = tr("Select writable destination...");
  request.directory = destination();
  request.mode = DialogHooks::Directory;
  const QString chosen = zecDialogs().chooseFile(request);
  // An empty answer means nothing was chosen: the path, the message and Next stay as they were.
  if (chosen.isEmpty()) return;
  // canonicalFilePath() resolves links and ".." but is empty for a path that does not exist; the
  // absolute path serves then.
  setDestination(QFileInfo(chosen).canonicalFilePath().isEmpty() ? QFileInfo(chosen).absoluteFilePath()
                                                                   : QFileInfo(chosen).canonicalFilePath());
  emit newDestination(destination());
}

bool TStpGetDestinationPage::validateDestination(const QString& d)
{
  // Without an action the requirement is 0 MB, which any free amount satisfies.
  const unsigned required = action() ? static_cast<unsigned>(action()->symbolInt(QStringLiteral("src_size"))) : 0;
  unsigned free = 0;
  bool result = false;
  QString text;
  // The tests run from refusal to write permission to space, and the first failure supplies the
  // message. The refusal comes first because the write test may create a missing folder for a
  // moment.
  const QString refused = TStpHeldFolder::refusal(d);
  if (!refused.isEmpty()) {
    text = refused;
  } else if (!zecIsWritableDir(d)) {
    text = tr("You do not have permission to write to %1").arg(d);
  } else if (hasEnoughSpace(d, required, free)) {
    result = true;
    const QDir chosen(d);
    // A folder with contents is only a notice and leaves result true. The product's own Help
    // folder is exempt, and hidden and system entries count as contents.
    if (chosen.exists() && !zecSamePath(d, defaultDestination()) &&
        !chosen.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
      text = tr("The directory %1 is not empty.  Select Next if you would like to install to this destination "
                "anyway, or Change to choose an alternate destination.")
                 .arg(d);
  } else {
    // arg() fills the lowest numbered marker left, so free goes to %2 and required to %3 although
    // there is no %1.
    text = zecSubstitute(tr("The path is on a filesystem which does not have enough free space to accommodate the "
                            "documentation. The filesystem has %2 MB free; %3 MB are required.")
                             .arg(free)
                             .arg(required),
                         manager_, false);
  }
  // Notices and errors share the red markup; an empty text clears what an earlier path left
  // behind.
  if (message_) message_->setText(text.isEmpty() ? text : QStringLiteral("<font color=red>") + text + "</font>");
  // This changes destination_ without emitting newDestination, so validation does not call itself
  // again. The rejected path stays on view beside its message with Next disabled, while the next
  // Change dialog opens at the proposal.
  if (!result) setDestination(initialDestination());
  emit enableNext(result);
  return result;
}

TStpSorvikDocsIntroPage::TStpSorvikDocsIntroPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpSorvikDocsIntroPage"), tr("{product} {version} {variant} Installer"),
                     "StpGetDestinationPage"),
      manager_(stpSetupManager(plugin()))
{
}

TStpSorvikDocsIntroPage::~TStpSorvikDocsIntroPage() = default;

QString TStpSorvikDocsIntroPage::title() const
{
  return managerTitle(tr("{product} {version} {variant} Installer"), manager_);
}

QString TStpSorvikDocsIntroPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

bool TStpSorvikDocsIntroPage::prepare() { return true; }

bool TStpSorvikDocsIntroPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  QString url;
  if (manager_ && manager_->configNode()) {
    zecLog(QStringLiteral("Checking config for documentation URL"));
    TZecXmlNode* node = manager_->configNode()->child(QStringLiteral("documentation_url"));
    url = !node->isNull() ? node->text() : QStringLiteral("<font color=red>documentation url not unspecified!</font>");
  }
  // The address goes in before zecSubstitute runs, so placeholders within it pass through the
  // substitution too. Without a manager or its configuration node, url is empty and the bold line
  // stays blank.
  const QString text =
      tr("Welcome to the {product} installer.<p>This utility will guide you through the process of installing your "
         "documentation. If you choose to not install the documentation, you can read it directly off the CD, or "
         "access it from our website at:<br><b>%1</b><br>For further details on these choices, please refer to the "
         "installation guide provided as a PDF on the Brenmark CD.<p>Click Next to install the {product}.")
          .arg(url);
  head_ = stpTopLeftLabel(pParent, "fpHead", zecSubstitute(text, manager_, false));
  head_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(head_);
  return true;
}

bool TStpSorvikDocsIntroPage::shown()
{
  // This page has nothing to validate, so Next is enabled unconditionally, unlike on the
  // destination page, where validateDestination decides.
  emit background(false);
  emit enableBack(false);
  emit enableNext(true);
  return true;
}

bool TStpSorvikDocsIntroPage::hiding() { return true; }

#include "moc_docs_pages.cpp"
