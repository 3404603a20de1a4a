/*
 * Works out a folder to unpack into, lets the user change it, and hands the result on through the
 * symbol "tmp_path". prepare() has to come first: it fills path_, minFreeSpace_, setupNode_ and
 * midText_, from which build() makes the widgets and pathChange() judges what is typed. The chosen
 * path then travels in the symbol rather than in path_: prepare() publishes it, showing() loads it
 * into the line edit, hiding() stores the edited text, and commit() reads it back to have the
 * folder accepted. With a payload, one private folder, remembered in "tmp_private_path", serves
 * both reading the setup and the proposed path.
 */
#include "setup/plugin/tmp_path_page.h"

#include "setup/framework/dialog_hooks.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"
#include "setup/framework/trusted_path.h"
#include "setup/plugin/extraction_folder.h"
#include "setup/plugin/extraction_path.h"
#include "setup/plugin/mid_dialog.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/payload_setup.h"
#include "setup/plugin/setup_manager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Why nothing is proposed, in the user's words.
QString noPlaceText()
{
  // A free function has no tr(), so the class name is given as the context to have this text
  // looked up beside the page's own strings.
  return QCoreApplication::translate("TStpTmpPathPage",
                                     "Setup found no folder to unpack into: none of TEMP, TMP, TMPDIR and /tmp is a "
                                     "folder that only you and the administrator may write to, with room to spare.");
}

TPayload* payloadOf(TZecPluginAction* action)
{
  // The cast is unchecked: whatever is stored under "__payload__" must really be a TPayload. A
  // null result means there is no payload, and callers test for that.
  return action ? static_cast<TPayload*>(action->symbolObject(QStringLiteral("__payload__"))) : nullptr;
}

}  // namespace

// manager_ is a borrowed pointer that may be null, so image() and prepare() test it before use.
TStpTmpPathPage::TStpTmpPathPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpTmpPathPage"), QString(), "StpAgreementPage"),
      manager_(stpSetupManager(plugin()))
{
}

// Defined here rather than in the header because setupNode_ is a unique_ptr to a type the header
// only declares; deleting it needs the full definition included above.
TStpTmpPathPage::~TStpTmpPathPage() = default;

QString TStpTmpPathPage::title() const
{
  return zecSubstituteConfig(tr("Please Choose a Directory to extract {product} {version}"), setupNode_.get(), manager_,
                             false);
}

QString TStpTmpPathPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

int TStpTmpPathPage::pathState(const QString& path, int& freeKB) const
{
  return stpPathState(path, minFreeSpace_, freeKB);
}

void TStpTmpPathPage::readPayloadSetup(const QString& context)
{
  zecLog(QStringLiteral("setup manager does not have a configuration... Checking Payload"));
  TPayload* payload = payloadOf(action());
  if (!payload || context.isEmpty()) {
    zecLog(QStringLiteral("Payload could not unpack configuration"));
    return;
  }
  // The callback picks up the product information while the setup is being read. midText_ holds
  // the contents of the file, not its path, so build() and productInfo() need no file later. The
  // name in the setup is taken relative to the context folder.
  std::unique_ptr<TZecXmlNode> setup = stpReadPayloadSetup(
      *payload, context, {QStringLiteral("config"), QStringLiteral("midfile")}, [&](TZecXmlNode* node) {
        const QString mid = node->child(QStringLiteral("payload"))->child(QStringLiteral("midfile"))->text();
        if (!mid.isEmpty()) midText_ = stpReadMidFile(QDir(context).absoluteFilePath(mid));
      });
  // Ownership moves to the page because title() and pathChange() substitute from this node long
  // after prepare() has returned. When nothing could be read, an earlier node stays in place.
  if (setup) setupNode_ = std::move(setup);
}

QString TStpTmpPathPage::privateFolderIn(const QString& directory)
{
  // The folder is reused when its parent is the wanted directory. With "/tmp/abc" remembered and
  // "/tmp/" asked for, both sides clean to "/tmp" and "/tmp/abc" is returned, so the two calls
  // prepare() can make end in one folder as long as the directory is the same.
  const QString current = action()->symbol(QStringLiteral("tmp_private_path"));
  if (!current.isEmpty() && QDir::cleanPath(QFileInfo(current).absolutePath()) ==
                                QDir::cleanPath(QFileInfo(directory).absoluteFilePath()))
    return current;
  stpRemovePrivateFolder(current, true);
  const QString made = stpMakePrivateFolder(directory);
  // Stored even when empty: a failed attempt leaves no stale name behind, and the next call tries
  // again.
  action()->setSymbol(QStringLiteral("tmp_private_path"), made);
  return made;
}

QString TStpTmpPathPage::privateProposal(const QString& base, const QString& relative, const QString& resolved)
{
  // Variables are expanded before the test, since a value that looks relative may turn into an
  // absolute path. With a base of "/tmp", "app/files" goes on to the private folder, while
  // "/opt/app" returns the resolved path untouched. An empty value goes on as well.
  const QString expanded = zecExpandEnvironment(relative);
  if (!expanded.isEmpty() && !QFileInfo(expanded).isRelative()) return resolved;
  const QString proposal = stpPrivateSubFolder(privateFolderIn(base), expanded);
  if (proposal.isEmpty()) return resolved;
  zecLog(QStringLiteral("tmp path private folder: %1").arg(proposal));
  return QDir::toNativeSeparators(proposal);
}

bool TStpTmpPathPage::prepare()
{
  TZecXmlNode* node = manager_ ? manager_->configNode() : nullptr;
  TPayload* payload = payloadOf(action());
  // This first search asks for no free space, because the space needed may only be known from the
  // payload further down. The search for the folder to propose is made again with the real figure.
  QString context = stpFindLocation(QString(), 0);
  // A payload's own setup takes precedence over the manager's configuration, but only if it can be
  // read; otherwise node keeps what the manager gave.
  if (!node || payload) {
    zecLog(QStringLiteral("Contextpath: %1").arg(context));
    if (context.isEmpty()) zecReportRefusal(noPlaceText());
    // Read in a folder of the run's own: files planted under the setup
    // file's names in a shared folder are never written or read.
    readPayloadSetup(payload ? privateFolderIn(context) : context);
    if (setupNode_) node = setupNode_.get();
  }
  TZecXmlNode* payloadElement = node ? node->find(QStringLiteral("payload")) : nullptr;
  const bool hasPayloadElement = payloadElement && !payloadElement->isNull();

  minFreeSpace_ = zecSymbolInt(QStringLiteral("min_free_space"));
  zecLog(QStringLiteral("tmp path free min: %1").arg(minFreeSpace_));
  // The symbol wins over the payload's size: a symbol of 300 stays 300, while 0 with a payload
  // size of 5000 gives 5000. pathChange() reports this figure in kilobytes.
  if (minFreeSpace_ == 0 && payload) minFreeSpace_ = payload->size(TStr(), 1024);
  QString suggested = stpFindLocation(QString(), minFreeSpace_);
  zecLog(QStringLiteral("tmp path suggested: %1").arg(suggested));
  zecLog(QStringLiteral("tmp path preferred: %1").arg(QString()));
  // No guess in place of a folder that passed: with none the page proposes
  // nothing (the user may type one).
  path_ = suggested;
  // Kept before the payload's path is appended, because the private folder belongs directly in the
  // found folder and privateProposal() adds the relative part itself. Passing path_ instead would
  // add that part twice.
  const QString base = path_;
  QString rel;
  if (hasPayloadElement) {
    rel = QDir::toNativeSeparators(payloadElement->child(QStringLiteral("path"))->text());
    if (!rel.isEmpty() && !path_.isEmpty()) {
      zecLog(QStringLiteral("relPath path is: %1").arg(rel));
      path_ = QDir::toNativeSeparators(stpResolveRelativePath(path_, rel));
      zecLog(QStringLiteral("setting fsDefLocation path to: %1").arg(path_));
    }
    // suggested moves along with path_ here and again after the private proposal, so the
    // comparison below does not mistake the page's own changes for a different choice.
    suggested = path_;
  }
  // A payload is unpacked where no other user can reach, never into the
  // folder anyone could predict from the setup file.
  if (payload) {
    const bool asSuggested = path_ == suggested;
    path_ = privateProposal(base, rel, path_);
    if (asSuggested) suggested = path_;
  }

  bool shown = false;
  if (hasPayloadElement) {
    zecLog(QStringLiteral("has payload. display tmp page"));
    action()->enableNext(!path_.isEmpty());
    // A payload element shows the page even without a proposal; Next then starts disabled until a
    // usable path is entered.
    shown = true;
  } else if (path_ != suggested || path_.isEmpty()) {
    zecLog(QStringLiteral("no payload. showing tmp page"));
    action()->enableNext(!path_.isEmpty());
    shown = path_.isEmpty();
  } else {
    requestPages();
    zecLog(QStringLiteral("tmp path using: %1").arg(path_));
    zecSetSymbol(QStringLiteral("tmp_path"), path_, true);
  }
  zecSetSymbol(QStringLiteral("tmp_path"), path_, true);
  zecLog(QStringLiteral("tmp path prompting: %1").arg(path_));
  // The setting records whether the page was needed, not whether it appears: with "DEBUG" at 100
  // the page can be shown while this stays 0.
  action()->setIntSetting(QStringLiteral("tmp_path_shown"), shown ? 1 : 0, true);
  return shown || zecSymbolInt(QStringLiteral("DEBUG")) >= 100;
}

bool TStpTmpPathPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  // Without a frame no widgets are made, which is why the other methods test the widget pointers
  // before using them.
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  heading_ = stpTopLeftLabel(pParent, "fpHead",
                             zecSubstitute(tr("Setup needs to extract some files to begin installing software. Please "
                                              "choose a directory in which Setup can store these files:"),
                                           plugin(), false));
  heading_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(heading_);

  auto* inner = new QVBoxLayout;
  auto* pathRow = new QHBoxLayout;
  auto* fileLabel = new QLabel(tr("Extract to:"), pParent);
  fileLabel->setObjectName(QStringLiteral("lblFile"));
  fileLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  pathRow->addWidget(fileLabel);
  pathLine_ = new QLineEdit(QDir::toNativeSeparators(path_), pParent);
  pathLine_->setObjectName(QStringLiteral("pathLine"));
  // Connected after the initial text is set, so filling the line does not yet run the check;
  // message_ does not exist at this point.
  connect(pathLine_, &QLineEdit::textChanged, this, &TStpTmpPathPage::pathChange);
  pathRow->addWidget(pathLine_);
  browseButton_ = new QPushButton(tr("Browse..."), pParent);
  browseButton_->setObjectName(QStringLiteral("pbBrowse"));
  connect(browseButton_, &QPushButton::clicked, this, &TStpTmpPathPage::browsePath);
  pathRow->addWidget(browseButton_);
  pathRow->addItem(new QSpacerItem(0, 0));
  inner->addLayout(pathRow);
  auto* keepRow = new QHBoxLayout;
  keepRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Maximum));
  keepFiles_ = new QCheckBox(tr("Leave files on disk after Setup has finished."), pParent);
  keepRow->addWidget(keepFiles_);
  inner->addLayout(keepRow);
  layout->addLayout(inner);

  message_ = stpTopLeftLabel(pParent, "fileMsg", QString());
  message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(message_);
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding));
  // The button exists only when prepare() found product information, so that has to happen before
  // the page is built.
  if (!midText_.isEmpty()) {
    infoButton_ = new QPushButton(tr("Product Information"), pParent);
    infoButton_->setObjectName(QStringLiteral("lblProductInfo"));
    infoButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(infoButton_, &QPushButton::clicked, this, &TStpTmpPathPage::productInfo);
    layout->addWidget(infoButton_);
  }
  return true;
}

bool TStpTmpPathPage::showing()
{
  const QString p = zecSymbol(QStringLiteral("tmp_path"));
  // Called directly because setText() below emits textChanged only if the text differs. The line
  // was built from path_, so an unchanged path would otherwise leave the message and Next unset.
  pathChange(p);
  emit enableBack(false);
  if (pathLine_) pathLine_->setText(QDir::toNativeSeparators(p));
  return true;
}

bool TStpTmpPathPage::shown()
{
  emit background(false);
  return true;
}

bool TStpTmpPathPage::hiding()
{
  if (pathLine_) zecSetSymbol(QStringLiteral("tmp_path"), pathLine_->text(), true);
  return true;
}

void TStpTmpPathPage::browsePath()
{
  DialogHooks::FileRequest request;
  request.parent = frame();
  request.objectName = QStringLiteral("get temporary directory");
  request.caption = tr("Choose a directory");
  // path_ holds the last proposed or browsed folder; typing does not update it, so the chooser is
  // given that one.
  request.directory = path_;
  request.mode = DialogHooks::Directory;
  const QString chosen = zecDialogs().chooseFile(request);
  if (chosen.isEmpty()) return;
  path_ = chosen;
  // Setting the text triggers pathChange(), so a browsed folder passes the same checks as a typed
  // one. A cancelled dialog has returned above and changes nothing.
  if (pathLine_) pathLine_->setText(QDir::toNativeSeparators(path_));
}

void TStpTmpPathPage::productInfo()
{
  TStpMidDialog dialog(midText_, frame());
  dialog.setWindowTitle(tr("Product Information"));
  zecDialogs().execDialog(&dialog);
}

void TStpTmpPathPage::enableBrowseOk(bool b)
{
  okFlag_ = b;
  QTimer::singleShot(0, this, &TStpTmpPathPage::doEnableBrowseOk);
}

// The directory chooser is a dialog of the dialog hooks, which lend no
// buttons out; there is nothing to enable.
void TStpTmpPathPage::doEnableBrowseOk() {}

void TStpTmpPathPage::commit()
{
  if (!action()) return;
  action()->setIntSetting(QStringLiteral("tmp_remove_files"), keepFiles_ && keepFiles_->isChecked() ? 1 : 0, true);
  // The folder accepted is checked once more, made and held from here on:
  // what is unpacked goes into this folder, whatever becomes of its path.
  TStpExtractionFolder* folder = stpExtractionFolder(action());
  // The path comes from the symbol, so hiding() must have stored the edited text before this runs.
  // Without a payload the first test fails and accept() is not called.
  if (payloadOf(action()) && !folder->accept(zecSymbol(QStringLiteral("tmp_path")), payloadOf(action())) &&
      !folder->refusalText().isEmpty())
    zecReportRefusal(folder->refusalText());
}

void TStpTmpPathPage::pathChange(const QString& path)
{
  // The checks run from refusal to state: any reason found here ends the method with Next
  // disabled, and free space is not looked at.
  QString unsafe = stpUnsafeFolderReason(path);
  // Every folder above it too: one another user may change lets them
  // exchange the extraction folder after the check.
  if (unsafe.isEmpty()) unsafe = TStpExtractionFolder::refusal(path);
  if (!unsafe.isEmpty()) {
    if (message_) message_->setText(unsafe);
    emit enableNext(false);
    return;
  }
  int freeKB = 0;
  const int state = pathState(path, freeKB);
  QString text;
  if (state == 0) {
    text = zecSubstituteConfig(
        tr("The path you have entered is writable and contains enough space to install {product}."), setupNode_.get(),
        manager_, false);
  } else if (state == 5) {
    // The product name is substituted first and the numbers are filled in afterwards: 500 free
    // against a need of 2000 reads "has 500 free kilobytes but 2000 are required".
    text = zecSubstituteConfig(tr("The path you have entered is on a filesystem which does not have enough free space "
                                  "for setup to unpack the files required to install {product}. The filesystem has %1 "
                                  "free kilobytes but %2 are required."),
                               setupNode_.get(), manager_, false)
               .arg(freeKB)
               .arg(minFreeSpace_);
  } else if (state == 1) {
    text = tr("The path you have entered is incomplete or cannot be created.");
  }
  if (message_) message_->setText(text);
  // Only state 0 enables Next. A state without a text of its own clears the message and still
  // keeps Next disabled.
  emit enableNext(state == 0);
}

#include "moc_tmp_path_page.cpp"
