/*
 * Decides at the start of setup whether the user has the rights and the disk space to go on, and
 * shows what is short. prepare() loads the requirements, runs checkRequirements() and then tests
 * the rights, so the check first runs before any widget exists. For that reason its results are
 * kept in headingText_ and messageText_, and the labels are updated just when they are there.
 * build() makes one row per free-space monitor and records its bar in rows_, through which
 * monitorTick() and setWarning() find the row again. While the page is showing, the monitors'
 * timer repeats the check.
 */
#include "setup/plugin/requirements_page.h"

#include "setup/framework/dialog_hooks.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/page_widgets.h"
#include "setup/plugin/setup_manager.h"

#include "platform/winapi/system.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The macro merely marks the text for translation; the lookup happens in translated() at the time
// of use, when the translators are installed, not during static initialization.
const char* const unmetHeading = QT_TRANSLATE_NOOP(
    "TStpRequirementsPage",
    "{product} {version} {variant} cannot be installed at this time because the following resources on this "
    "computer are not sufficient:");

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and
// returns the English source text.
QString translated(const char* text) { return QCoreApplication::translate("TStpRequirementsPage", text); }

// The units of the needs, in the page's language like the sentences around them.
const char* const peakUnitSources[] = {
    QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 bytes"),     QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 kilobytes"),
    QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 megabytes"), QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 gigabytes"),
    QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 terabytes"), QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 byte"),
    QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 kilobyte"),  QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 megabyte"),
    QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 gigabyte"),  QT_TRANSLATE_NOOP("TStpRequirementsPage", "%1 terabyte"),
};

// The plural (`singular` false) or singular unit texts, translated.
QStringList peakUnits(bool singular)
{
  QStringList texts;
  // The table holds the five plural texts first and the singular ones from index 5, both ordered
  // from bytes to terabytes: singular with i = 2 reads entry 7, "%1 megabyte".
  for (int i = 0; i < 5; ++i) texts << translated(peakUnitSources[(singular ? 5 : 0) + i]);
  return texts;
}

// `value` rounded to `decimals` places, up or down, as text without
// trailing zeros.
QString roundedText(double value, int decimals, bool roundUp)
{
  const double scale = std::pow(10.0, decimals);
  // The small allowance keeps 900 from becoming 900.01 by representation error.
  const double scaled = value * scale;
  // With 2 decimals 6.442450944 is scaled to 644.2450944; rounding up gives 645 and so "6.45",
  // rounding down gives 644 and so "6.44".
  const double whole = roundUp ? std::ceil(scaled - 1e-6) : std::floor(scaled + 1e-6);
  QString text = QString::number(whole / scale, 'f', decimals);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // "2.00" has become "2." by now and loses its point here. Whole numbers without a point skip
    // the trimming, otherwise "900" would shrink to "9".
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

}  // namespace

QString stpByteText(double bytes, bool roundUp, const QStringList& plural, const QStringList& singular)
{
  // Written as a negated comparison so that NaN, for which every comparison is false, becomes 0
  // along with negative values.
  if (!(bytes > 0)) bytes = 0;
  int unit = 0;
  while (unit < 4 && bytes >= std::pow(1000.0, unit + 1)) ++unit;
  double value = bytes / std::pow(1000.0, unit);
  // Three significant digits: 1.5 may use two decimals, 45.25 one and 900 none. Plain bytes get no
  // decimals because they cannot be divided.
  const int decimals = unit == 0 || value >= 100 ? 0 : value >= 10 ? 1 : 2;
  QString text = roundedText(value, decimals, roundUp);
  // Rounding up may fill the next unit: 999.5 kilobytes is 1 megabyte.
  if (unit < 4 && text.toDouble() >= 1000) {
    // 999500 bytes start as 999.5 kilobytes with no decimals and round up to "1000". In the next
    // unit the value is 0.9995, which rounds up to "1.00" and is trimmed to "1", so the singular
    // text is chosen below.
    ++unit;
    value = bytes / std::pow(1000.0, unit);
    text = roundedText(value, 2, roundUp);
  }
  // The choice goes by the rounded text, not the value, so that the number shown and its unit
  // agree. A singular list without exactly five entries is ignored in favour of the plural.
  const QStringList& texts = text == QLatin1String("1") && singular.size() == 5 ? singular : plural;
  // The decimal separator of the page's language ("," in German).
  text.replace(QLatin1Char('.'), QCoreApplication::translate("TStpRequirementsPage", ".", "Decimal Separator"));
  return texts.value(unit, QStringLiteral("%1")).arg(text);
}

// Tests the right by really creating a key instead of asking about group membership, so the answer
// reflects what the registry store permits this process.
bool hasAdminRights()
{
  TRegKey software(winapi::reg::localMachine, QStringLiteral("SOFTWARE"));
  if (software.open() != winapi::reg::success) return false;
  // The process id in the name keeps two setups running at once from deleting each other's test
  // key.
  const QString leaf = QStringLiteral("testrights%1").arg(winapi::system().processId());
  TRegKey created;
  if (software.createPath(QStringLiteral("Korvane\\zepcw\\") + leaf, created) != winapi::reg::success) return false;
  TRegKey test(winapi::reg::localMachine, QStringLiteral("SOFTWARE\\Korvane\\zepcw\\") + leaf);
  // Creating the key has already proved the right, so a failure to reopen or delete it does not
  // change the result.
  if (test.open() == winapi::reg::success) test.deleteKey();
  return true;
}

QString stpAdminRightsText(const QString& locale)
{
  static const QMap<QString, QString> exact{
      {QStringLiteral("ja_JP"), QStringLiteral("このソフトウェアをインストールするには、管理者権限が必要です。")},
      {QStringLiteral("zh_CN"), QStringLiteral("要安装该软件，您必须具有管理员权限。")},
      {QStringLiteral("zh_TW"), QStringLiteral("要安裝此程式，您必須具有管理員權限。")},
  };
  static const QMap<QString, QString> byLanguage{
      {QStringLiteral("de"), QStringLiteral("Sie benötigen Administratorrechte, um diese Software installieren zu können.")},
      {QStringLiteral("es"), QStringLiteral("Debe disponer de privilegios de administrador para instalar este software.")},
      {QStringLiteral("fr"), QStringLiteral("Vous devez disposer de privilèges d'administrateur pour installer ce logiciel.")},
      {QStringLiteral("it"),
       QStringLiteral("È necessario disporre dei privilegi di amministratore per installare questo software.")},
      {QStringLiteral("ko"), QStringLiteral("이 소프트웨어를 설치하려면 관리자 권한이 있어야 합니다.")},
  };
  // The full locale comes first because the two Chinese texts differ by region. "de_AT" is not
  // listed here and is found by its first two letters "de"; "zh_HK" matches neither table and gets
  // English.
  if (exact.contains(locale)) return exact.value(locale);
  return byLanguage.value(locale.left(2),
                          QStringLiteral("You must have administrator privileges to install this software."));
}

std::unique_ptr<TZecXmlNode> stpParseRequirements(const QByteArray& data)
{
  if (data.isEmpty()) return nullptr;
  // QBuffer needs a pointer to a non-const array, hence the local copy, which must outlive the
  // parse.
  QByteArray bytes = data;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TZecXmlNode document;
  document.parse(&buffer);
  // takeChild detaches the element from the document, so it survives when the local document is
  // destroyed on return; the caller then owns it.
  TZecXmlNode* found = document.takeChild(QStringLiteral("requirements"));
  // When the element is absent, found is the shared null node. It must not enter a unique_ptr,
  // which would delete it.
  return found->isNull() ? nullptr : std::unique_ptr<TZecXmlNode>(found);
}

double stpRequirementPeak(const TZecXmlNode* requirements, const QString& path, const TZecPluginBase* scope)
{
  if (!requirements) return 0;
  bool number = false;
  // Absent or empty text fails the conversion just as words do, and number then selects 0, meaning
  // no need is stated.
  const double value = zecConfigText(path, requirements, scope).toDouble(&number);
  return number ? value : 0;
}

TStpRequirementsPage::TStpRequirementsPage(TZecPluginAction* action)
    : TZecPluginPage(action, QStringLiteral("StpRequirementsPage"), QString(), "StpComponentPage"),
      manager_(stpSetupManager(plugin()))
{
  // Both lists run from bytes to terabytes, the order in which stpByteText indexes its units.
  freeUnits_ = {tr("%1 bytes free"), tr("%1 kilobytes free"), tr("%1 megabytes free"), tr("%1 gigabytes free"),
                tr("%1 terabytes free")};
  freeUnit_ = {tr("%1 byte free"), tr("%1 kilobyte free"), tr("%1 megabyte free"), tr("%1 gigabyte free"),
               tr("%1 terabyte free")};
  // The messages in checkRequirements() refer to these two paths as {system_volume_path} and
  // {temp_volume_path} and are substituted against this page, so the symbols must be set before
  // the first check.
  setSymbol(QStringLiteral("system_volume_path"), zecSystemDirectory(), true);
  setSymbol(QStringLiteral("temp_volume_path"), zecTempPath(), true);
}

TStpRequirementsPage::~TStpRequirementsPage() = default;

QString TStpRequirementsPage::title() const
{
  return zecNormalizeText(
      zecSubstituteConfig(tr("System Requirements for {product} {version} {variant}"), setupNode(), manager_, false), 1);
}

TZecXmlNode* TStpRequirementsPage::setupNode() const
{
  // The manager is asked on each call, so its setup file takes over as soon as it has one, even if
  // the payload's copy was read earlier.
  if (manager_ && manager_->configNode()) return manager_->configNode();
  if (!payloadSetupRead_) {
    // Set before the attempt, so a missing or unreadable payload file is not tried again on later
    // calls, for instance at each timer tick.
    payloadSetupRead_ = true;
    // symbolObject's result is cast without a type check: the symbol "__payload__" must hold a
    // TPayload or nothing.
    auto* payload = action() ? static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__"))) : nullptr;
    const TPayloadBuffer bytes = payload ? payload->readFile(TStr("config")) : TPayloadBuffer();
    if (bytes.valid()) {
      QByteArray data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      QBuffer buffer(&data);
      buffer.open(QIODevice::ReadOnly);
      TZecXmlNode document;
      document.parse(&buffer);
      payloadSetup_.reset(document.takeChild(QStringLiteral("setup")));
      // release() drops the pointer without deleting it and leaves payloadSetup_ null, which
      // callers read as no setup file.
      if (payloadSetup_->isNull()) payloadSetup_.release();  // the shared null node is nobody's to delete
    }
  }
  return payloadSetup_.get();
}

QString TStpRequirementsPage::pageValue(const QString& key, const QString& defaultValue) const
{
  TZecXmlNode* setup = setupNode();
  TZecXmlNode* section = setup ? setup->child(QStringLiteral("requirements")) : TZecXmlNode::nullNode();
  // The lookup goes through the manager, so without one the default is returned even when the
  // payload supplied a setup node.
  return manager_ && !section->isNull() ? manager_->configValue(section, key, defaultValue) : defaultValue;
}

QString TStpRequirementsPage::image() const { return manager_ ? manager_->sidebarImage() : QString(); }

TZecFreeDiskSpaceMonitorCollection* TStpRequirementsPage::monitors() const
{
  // A missing action, or a symbol that is not such a collection, gives null; callers then go on
  // without volumes.
  return action() ? qobject_cast<TZecFreeDiskSpaceMonitorCollection*>(
                        action()->symbolQObject(QStringLiteral("FreeSpaceMonitors")))
                  : nullptr;
}

QWidget* TStpRequirementsPage::row(TZecFreeDiskSpaceMonitor* monitor) const
{
  // rows_ stores the progress bar, whose parent is the box of the whole row. An unknown monitor,
  // or a call before build(), gives null.
  QProgressBar* bar = rows_.value(monitor);
  return bar ? bar->parentWidget() : nullptr;
}

bool TStpRequirementsPage::loadRequirements()
{
  auto* payload = action() ? static_cast<TPayload*>(action()->symbolObject(QStringLiteral("__payload__"))) : nullptr;
  if (payload) {
    // ownRequirements_ keeps the parsed tree alive, while requirements_ is a plain pointer into
    // it.
    ownRequirements_ = stpParseRequirements(payload->customData().toQString().toUtf8());
    requirements_ = ownRequirements_.get();
  }
  // The fallback points into the setup file's own tree, which this page must not delete and which
  // has to stay alive as long as requirements_ is used.
  if (!requirements_ && setupNode()) {
    TZecXmlNode* found = setupNode()->child(QStringLiteral("requirements"));
    if (!found->isNull()) requirements_ = found;
  }
  return requirements_ != nullptr;
}

bool TStpRequirementsPage::prepare()
{
  // Requirements found by an earlier call are kept, so the payload is not parsed again.
  if (!requirements_) loadRequirements();
  // Without requirements the check is skipped and the page counts as not needed.
  const bool shown = requirements_ && !checkRequirements();
  if (!shown) requestPages();
  // The rights are tested after the space check, and with them its result stands. Without them the
  // code below ends the program whatever the disks offer.
  if (hasAdminRights()) return shown;
  // Override cursors form a stack: this puts an arrow on top for the dialog, and the restore after
  // it must match, or the arrow would stay in force.
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  DialogHooks::MessageRequest request;
  request.parent = frame();
  request.icon = DialogHooks::Critical;
  request.title = tr("Install");
  // A machine store another user could change is what is wrong, whoever
  // runs the program (root too): it is named with what to do, and rights
  // are not mentioned.
  if (const QString refused = zecTrustRefusalText(winapi::system().registryRefusal(winapi::reg::localMachine));
      !refused.isEmpty()) {
    request.text = refused + QLatin1Char(' ') +
                   tr("Setup records what it installs in the machine's registry store: give it and the folders "
                      "above it to root, writable by root alone, and start Setup again.");
    zecReportRefusal(request.text);
  } else {
    request.text = stpAdminRightsText(zecLocale());
    // Whoever started the program from a terminal or a script reads it
    // there, as the other refusals at start-up.
    qWarning().noquote() << QStringLiteral("setup: %1").arg(request.text);
  }
  request.buttons = DialogHooks::Ok;
  zecDialogs().showMessage(request);
  QGuiApplication::restoreOverrideCursor();
  // Refused, the program ends with a failure, so that whoever started it
  // can tell.
  QCoreApplication::exit(1);
  // exit() just tells the event loop to stop, so the function still returns normally; false keeps
  // this page from being shown meanwhile.
  return false;
}

bool TStpRequirementsPage::build(TZecFrame* pParent)
{
  TZecPluginPage::build(pParent);
  if (!pParent) return true;
  QVBoxLayout* layout = stpPageLayout(pParent);
  // The setup file may supply its own heading. This text is provisional, since the check at the
  // end of build() sets the label again.
  const QString heading = pageValue(QStringLiteral("heading"), translated(unmetHeading));
  heading_ = stpTopLeftLabel(pParent, "fpHead",
                             zecNormalizeText(zecSubstituteConfig(heading, setupNode(), plugin(), false), 1));
  heading_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  layout->addWidget(heading_);

  const QString systemVolume = zecSystemDirectory();
  const QString tempVolume = zecTempPath();
  if (TZecFreeDiskSpaceMonitorCollection* all = monitors()) {
    for (TZecFreeDiskSpaceMonitor* monitor : *all) {
      auto* box = new QWidget(pParent);
      auto* boxLayout = new QHBoxLayout(box);
      boxLayout->setContentsMargins(0, 0, 0, 0);
      const QString volume = monitor->path();
      // The paths are compared as exact text, so a monitor is recognized as the system or
      // temporary volume when its path is spelled the same way. One volume can be both, which has
      // its own title below.
      const bool system = volume == systemVolume, temp = volume == tempVolume;
      const QString title = system && temp ? tr("System & Temporary (%1)").arg(volume)
                            : system       ? tr("System (%1)").arg(volume)
                            : temp         ? tr("Temporary (%1)").arg(volume)
                                           : volume;
      auto* label = new QLabel(title, box);
      label->setObjectName(QStringLiteral("title"));
      label->setMinimumWidth(100);
      boxLayout->addWidget(label);
      auto* bar = new QProgressBar(box);
      bar->setRange(0, 100);
      boxLayout->addWidget(bar);
      auto* free = new QLabel(box);
      // monitorTick() and setWarning() find this label by its object name, so the name must be
      // changed in all three places together.
      free->setObjectName(QStringLiteral("freeSpace"));
      free->setMinimumWidth(120);
      boxLayout->addWidget(free);
      layout->addWidget(box);
      // The bar has to be registered before ticks arrive, because monitorTick() ignores a monitor
      // that has no entry.
      rows_.insert(monitor, bar);
      connect(monitor, &TZecResourceMonitor::updated, this, &TStpRequirementsPage::monitorTick);
    }
  }
  // What is missing follows the heading and the short volumes at once, the
  // room left goes below it: a need no volume is marked for (the install
  // need larger than every volume) leaves no gap under the heading.
  message_ = stpTopLeftLabel(pParent, "methodMsg", pageValue(QStringLiteral("message"), QStringLiteral("...")));
  message_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  layout->addWidget(message_);
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
  // Sampled after the rows are connected, so updates signalled by this sample already reach the
  // bars and labels.
  if (TZecFreeDiskSpaceMonitorCollection* all = monitors()) all->sample();
  // Besides filling in the texts, this hides the rows of volumes that are not short; build()
  // itself creates a row for every monitor.
  checkRequirements();
  return true;
}

bool TStpRequirementsPage::showing()
{
  // The first page of the task: nothing to go back to.
  emit enableBack(false);
  // UniqueConnection keeps a second showing() without a hiding() between them from running the
  // check twice per tick.
  if (QTimer* timer = TZecResourceMonitor::timer())
    connect(timer, &QTimer::timeout, this, &TStpRequirementsPage::checkRequirements, Qt::UniqueConnection);
  // Replaces the placeholder from build() with the message of the latest check.
  if (message_) message_->setText(messageText_);
  return true;
}

bool TStpRequirementsPage::shown()
{
  emit background(false);
  return true;
}

bool TStpRequirementsPage::hiding()
{
  // Ends the re-checking while another page is visible; showing() connects it again.
  if (QTimer* timer = TZecResourceMonitor::timer())
    disconnect(timer, &QTimer::timeout, this, &TStpRequirementsPage::checkRequirements);
  return true;
}

void TStpRequirementsPage::commit() {}

void TStpRequirementsPage::monitorTick()
{
  // sender() is set only during a signal's delivery. A direct call yields null, finds no bar and
  // returns.
  auto* monitor = qobject_cast<TZecFreeDiskSpaceMonitor*>(sender());
  QProgressBar* bar = rows_.value(monitor);
  if (!bar) return;
  const double size = monitor->lastTotal();
  // The bar shows the used share: 125 free of 500 gives 100 - 25 = 75. A total of 0 shows an empty
  // bar and avoids dividing by zero.
  bar->setValue(size > 0 ? int(100 - monitor->lastValue() / size * 100) : 0);
  if (auto* free = bar->parentWidget()->findChild<QLabel*>(QStringLiteral("freeSpace")))
    free->setText(stpByteText(monitor->lastValue(), false, freeUnits_, freeUnit_));
}

bool TStpRequirementsPage::checkRequirements()
{
  TZecFreeDiskSpaceMonitorCollection* all = monitors();
  if (all) all->sample();
  // The three needs are working copies: each is set to 0 once a volume has room for it, and what
  // is non-zero after the loop is unmet.
  double install = stpRequirementPeak(requirements_, QStringLiteral("storage.install.peak"), manager_);
  double system = stpRequirementPeak(requirements_, QStringLiteral("storage.system.peak"), manager_);
  double temp = stpRequirementPeak(requirements_, QStringLiteral("storage.temp.peak"), manager_);
  const QStringList plural = peakUnits(false), singular = peakUnits(true);
  // The symbols must take the full amounts here, before the loop sets satisfied needs to 0, and
  // before the message texts that contain {install_peak} and the others are substituted.
  setSymbol(QStringLiteral("install_peak"), stpByteText(install, true, plural, singular), true);
  setSymbol(QStringLiteral("system_peak"), stpByteText(system, true, plural, singular), true);
  setSymbol(QStringLiteral("temp_peak"), stpByteText(temp, true, plural, singular), true);
  const QString systemVolume = zecSystemDirectory();
  const QString tempVolume = zecTempPath();
  if (all) {
    for (TZecFreeDiskSpaceMonitor* monitor : *all) {
      // free shrinks with each need placed on this volume, so needs sharing a volume add up. With
      // 10 GB free, a system need of 4 leaves 6, a temporary need of 5 leaves 1, and an install
      // need of 3 must then find another volume.
      double free = monitor->lastValue();
      const double size = monitor->lastTotal();
      bool isShort = false;
      // An empty system path matches every volume, so the need goes to the first one with room. A
      // need that does not fit stays non-zero and marks the volume as short.
      if (system != 0 && (systemVolume.isEmpty() || monitor->path() == systemVolume)) {
        // std::exchange returns the need and sets it to 0 in one step, so later volumes are not
        // charged for it again.
        if (system > free) isShort = true;
        else free -= std::exchange(system, 0);
      }
      if (temp != 0 && (monitor->path() == tempVolume || tempVolume.isEmpty())) {
        if (temp > free) isShort = true;
        else free -= std::exchange(temp, 0);
      }
      // The install need may go on any volume and is tried last, on what the system and temporary
      // needs have left. It must fit whole on one volume, and a volume without room for it is not
      // marked short, since another may have it.
      if (install <= size && install <= free && install != 0) free -= std::exchange(install, 0);
      setWarning(monitor, isShort);
    }
  }
  TZecXmlNode* config = setupNode();
  auto pageValue = [&](const char* key, const QString& fallback) {
    // The lambda hides the member of the same name, so this-> is required to reach the member
    // function.
    return this->pageValue(QString::fromLatin1(key), fallback);
  };
  // Needs that were 0 from the start count as met. Without monitors nothing is placed, so any
  // stated need remains unmet.
  const bool met = install == 0 && system == 0 && temp == 0;
  if (met) {
    headingText_ = zecNormalizeText(
        zecSubstituteConfig(
            pageValue("heading", tr("The system meets the requirements for installing {product} {version} {variant}.")),
            config, plugin(), false),
        1);
    messageText_.clear();
  } else {
    // Substitution uses this page as the scope because the peak and path symbols are set on it;
    // the headings use the plug-in instead.
    auto part = [&](const QString& text) { messageText_ += zecSubstituteConfig(text, config, this, false); };
    // part() appends, so without this clearing the message would grow by a full copy at every
    // tick.
    messageText_.clear();
    // Just the needs still unplaced are listed, each starting on a new line.
    if (install != 0)
      part(tr("\n{install_peak} of disk space are required for installation of the software and there are no volumes "
              "on this system  that have enough free space available. "));
    if (system != 0) part(tr("\n{system_peak} of disk space are required on the system volume ( {system_volume_path} ) "));
    if (temp != 0) part(tr("\n{temp_peak} of disk space are required on the temporary volume ( {temp_volume_path} ) "));
    part(tr("\n\nIf you free space now, this page will be updated to show the results. Note that due to rounding "
            "errors and other factors the installation system may require more disk space than requested here. You "
            "can continue the installation without addressing these requirements but the installation may fail as a "
            "result."));
    headingText_ = zecSubstituteConfig(pageValue("heading", translated(unmetHeading)), config, plugin(), false);
  }
  // prepare() calls this before build(), when both labels are still null; the stored texts then
  // serve until the widgets exist.
  if (heading_) heading_->setText(headingText_);
  if (message_) message_->setText(messageText_);
  return met;
}

void TStpRequirementsPage::setWarning(TZecFreeDiskSpaceMonitor* monitor, bool isShort)
{
  QProgressBar* bar = rows_.value(monitor);
  // Before build() there are no rows, and the check still runs for its result.
  if (!bar) return;
  QWidget* box = bar->parentWidget();
  // Hiding the box removes the title, bar and free-space text together, so a volume disappears
  // from the list once enough space has been freed.
  box->setVisible(isShort);
  if (auto* free = box->findChild<QLabel*>(QStringLiteral("freeSpace")))
    free->setStyleSheet(isShort ? QStringLiteral("color: #FF0000") : QString());
}

#include "moc_requirements_page.cpp"
