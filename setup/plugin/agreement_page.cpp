#include "setup/plugin/agreement_page.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/extraction_folder.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/payload_setup.h"
#include "setup/plugin/setup_manager.h"

#include "platform/winapi/system.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes the missing directories of `dir` (mode 0700: only the running user
// may enter what is unpacked, whatever the umask) and returns the deepest
// one that existed before ("." when not even the first did).
QString makeDirectoryRecordingExisting(const QString& dir)
{
  const QStringList parts = dir.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
  QString current = dir.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  QString existing = QStringLiteral(".");
  bool making = false;
  for (const QString& part : parts) {
    current = current.isEmpty() ? part : QDir(current).filePath(part);
    if (!making && QFileInfo(current).isDir()) {
      existing = current;
    } else {
      making = true;
      QDir().mkdir(current, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
  }
  return QDir::toNativeSeparators(existing);
}

// The whole file as UTF-8 text; false when it cannot be opened.
bool readText(const QString& file, QString& text)
{
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return false;
  text = QString::fromUtf8(in.readAll());
  return true;
}

}  // namespace

TStpAgreementPage::TStpAgreementPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpAgreementPage"), tr("License Agreement"), nullptr),
      manager_(stpSetupManager(plugin()))
{
}

TStpAgreementPage::~TStpAgreementPage() = default;

QString TStpAgreementPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

SStpCountry TStpAgreementPage::defaultCountry() const
{
  return stpDefaultCountry(countries_, winapi::system().userDefaultLCID());
}

TZecXmlNode* TStpAgreementPage::loadPayloadSetup(const QString& dir)
{
  auto* payload = static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")));
  if (!payload) {
    zecLog(QStringLiteral("Payload could not unpack configuration"));
    return nullptr;
  }
  ownSetup_ = stpReadPayloadSetup(*payload, dir, {QStringLiteral("config")});
  return ownSetup_.get();
}

bool TStpAgreementPage::prepare()
{
  TZecXmlNode* node = manager_ ? manager_->configNode() : nullptr;
  auto* payload = static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__")));
  QString dir = QStringLiteral(".");
  if (!node) {
    zecLog(QStringLiteral("setup manager does not have a configuration... Checking Payload"));
    dir = zecSymbol(QStringLiteral("tmp_path"));
    // With a payload the folder is the one the extraction page accepted,
    // held open: nothing is unpacked into a folder that fails the check.
    TStpExtractionFolder* folder = payload ? stpExtractionFolder(action()) : nullptr;
    if (!folder) {
      zecSetSymbol(QStringLiteral("tmp_path_exist"), makeDirectoryRecordingExisting(dir), true);
      node = loadPayloadSetup(dir);
    } else if (folder->accept(dir, payload)) {
      zecSetSymbol(QStringLiteral("tmp_path_exist"), QDir::toNativeSeparators(folder->existing()), true);
      node = loadPayloadSetup(dir);
    } else {
      zecLog(folder->refusalText());
    }
  }
  bool ok = false;
  if (node) {
    zecLog(QStringLiteral("Checking whether we need to display an agreement"));
    TZecXmlNode* agreement = node->find(QStringLiteral("agreement"));
    acceptText_ = manager_ ? manager_->configValue(agreement, QStringLiteral("text_agree"), QString()) : QString();
    rejectText_ = manager_ ? manager_->configValue(agreement, QStringLiteral("text_reject"), QString()) : QString();
    if (!agreement->isNull()) {
      const QString location = agreement->attribute(QStringLiteral("location"));
      scrollRequired_ = agreement->attribute(QStringLiteral("noscroll")).isEmpty();
      const QString group = agreement->attribute(QStringLiteral("group"));
      if (payload && !group.isEmpty()) {
        const bool unpacked = payload->unpack(TStr(group), TStr(dir));
        zecLog((unpacked ? QStringLiteral("unpacked group %1 to %2") : QStringLiteral("could not unpack group %1 to %2"))
                   .arg(group, dir));
      }
      setupNode_ = node;
      const QString path = agreement->child(QStringLiteral("path"))->text();
      if (location != QLatin1String("inifile")) {
        for (const QString& locale : {zecLocale(), QStringLiteral("en_US")})
          if ((ok = loadAgreement(locale, path, dir))) break;
      } else {
        ok = readCountryIndex(path, dir);
        if (!countryMode_) baseDir_ = dir;
        ok = ok && loadCountryAgreement(group, dir);
        countryMode_ = true;
      }
    }
  }
  if (!ok) requestPages();
  zecLog(QStringLiteral("AgreementPage prepare returning %1").arg(ok ? 1 : 0));
  return ok;
}

bool TStpAgreementPage::loadAgreement(const QString& locale, const QString& path, const QString& directory)
{
  setSymbol(QStringLiteral("locale"), locale, true);
  const QString file = QDir(directory).absoluteFilePath(zecSubstitute(path, this, false));
  zecLog(QStringLiteral("Trying to load agreement text from %1").arg(file));
  if (!readText(file, text_)) {
    text_ = QStringLiteral("Could not load license agreement from %1").arg(file);
    return false;
  }
  textContext_ = QFileInfo(file).absolutePath();
  return true;
}

bool TStpAgreementPage::readCountryIndex(const QString& path, const QString& directory)
{
  QFile file(QDir(directory).absoluteFilePath(zecSubstitute(path, this, false)));
  if (file.open(QIODevice::ReadOnly)) countries_ = stpReadCountryIndex(&file);
  return !countries_.isEmpty();
}

bool TStpAgreementPage::loadCountryAgreement(const QString& group, const QString& directory)
{
  auto htm = [](QString name) { return name.replace(QStringLiteral(".rtf"), QStringLiteral(".htm")); };
  QString name = group;
  if (!firstCountryLoad_ && countryBox_) {
    for (const SStpCountry& entry : countries_)
      if (entry.country == countryBox_->currentText()) name += QLatin1Char('/') + htm(entry.licenseFile);
  } else {
    name += QLatin1Char('/') + htm(defaultCountry().licenseFile);
  }
  firstCountryLoad_ = false;
  const QString file = QDir(directory).absoluteFilePath(zecSubstitute(name, this, false));
  zecLog(QStringLiteral("Trying to load agreement text from %1").arg(file));
  if (!QFileInfo::exists(file)) return false;
  if (!readText(file, text_)) {
    text_ = QStringLiteral("Could not load license agreement from %1").arg(file);
    return false;
  }
  textContext_ = QFileInfo(file).absolutePath();
  return true;
}

bool TStpAgreementPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  if (countryMode_) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(zecSubstitute(tr("Country or Region: "), plugin(), false), pParent);
    label->setObjectName(QStringLiteral("fpCountryLabel"));
    row->addWidget(label);
    countryBox_ = new QComboBox(pParent);
    QStringList names;
    for (const SStpCountry& entry : countries_) names << entry.country;
    names.sort();
    countryBox_->addItems(names);
    countryBox_->setCurrentText(defaultCountry().country);
    connect(countryBox_, &QComboBox::textActivated, this, &TStpAgreementPage::countryChanged);
    row->addWidget(countryBox_);
    layout->addLayout(row);
  }
  view_ = new QTextBrowser(pParent);
  view_->setReadOnly(true);
  view_->setSearchPaths({textContext_});
  view_->setText(text_);
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int y) { textMoving(0, y); });
  // A text that fits the view is at its end without moving: once laid out,
  // its range tells.
  connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) {
    if (view_ && view_->isVisible()) textMoving(0, view_->verticalScrollBar()->value());
  });
  layout->addWidget(view_);

  // The choices one above the other: side by side they would be wider
  // than the window.
  auto* strip = new QWidget(pParent);
  auto* stripLayout = new QVBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  choices_ = new QButtonGroup(strip);
  choices_->setExclusive(true);
  accept_ = new QRadioButton(acceptText_.isEmpty() ? tr("I accept the terms and conditions.") : acceptText_, strip);
  reject_ = new QRadioButton(rejectText_.isEmpty() ? tr("I reject the terms and conditions.") : rejectText_, strip);
  choices_->addButton(accept_, 0);
  choices_->addButton(reject_, 1);
  stripLayout->addWidget(accept_);
  stripLayout->addWidget(reject_);
  const bool locked = scrollRequired_ && !scrolledToEnd_;
  accept_->setEnabled(!locked);
  reject_->setEnabled(!locked);
  connect(choices_, &QButtonGroup::idClicked, this, &TStpAgreementPage::decision);
  layout->addWidget(strip);
  return true;
}

bool TStpAgreementPage::mayGoOn() const
{
  return accept_ && accept_->isChecked() && (!scrollRequired_ || scrolledToEnd_);
}

bool TStpAgreementPage::showing()
{
  emit enableNext(mayGoOn());
  emit enableBack(manager_ && manager_->hasConfigChild(QStringLiteral("payload")));
  return true;
}

bool TStpAgreementPage::shown()
{
  emit background(false);
  // The view has its size once the window shows: a short text needs no scrolling.
  QTimer::singleShot(0, this, [this] {
    if (view_ && view_->isVisible()) textMoving(0, view_->verticalScrollBar()->value());
  });
  return true;
}

bool TStpAgreementPage::hiding() { return true; }

void TStpAgreementPage::decision(int id) { emit enableNext(id == 0 && (!scrollRequired_ || scrolledToEnd_)); }

void TStpAgreementPage::textMoving(int x, int y)
{
  (void)x;
  if (!view_ || y < view_->verticalScrollBar()->maximum()) return;
  scrolledToEnd_ = true;
  accept_->setEnabled(true);
  reject_->setEnabled(true);
}

void TStpAgreementPage::countryChanged(const QString& s)
{
  (void)s;
  TZecXmlNode* agreement = setupNode_ ? setupNode_->find(QStringLiteral("agreement")) : nullptr;
  const QString group = agreement ? agreement->attribute(QStringLiteral("group")) : QString();
  loadCountryAgreement(group, baseDir_);
  if (view_) {
    view_->setSearchPaths({textContext_});
    view_->setText(text_);
  }
}

#include "moc_agreement_page.cpp"
