#include "setup/plugin/msi_handler.h"

#include "platform/winapi/msi_types.h"
#include "setup/framework/log.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/msi_database.h"
#include "setup/plugin/msi_progress.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/version_compare.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>
#include <limits>

namespace msi = winapi::msi;

namespace {

const SStpMessage msiMessages[] = {
    {1602, QT_TRANSLATE_NOOP("TStpHandler", "You have chosen to terminate the installation of {display_name}.")},
    {1638, QT_TRANSLATE_NOOP("TStpHandler",
                             "Another version of this product is already installed. Installation of this version "
                             "cannot continue. To configure or remove the existing version of this product, use "
                             "Add/Remove Programs in Control Panel.")},
    {1642, QT_TRANSLATE_NOOP("TStpHandler", "Windows installer could not find an installed product to patch.")},
    {3010, QT_TRANSLATE_NOOP("TStpHandler", "A restart is required to complete the install.")},
    {0, nullptr},
};

const QString uninstallPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\currentVersion\\Uninstall\\");
const QString userDataPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\currentVersion\\Installer\\UserData\\");
constexpr int valueChars = 1024;
constexpr long noMoreItems = 259;
constexpr std::uint32_t messageFilter = 0x71F;

// Progress arithmetic on installer-supplied numbers, kept inside int.
int clampedSum(int a, qint64 b)
{
  return static_cast<int>(std::clamp<qint64>(qint64(a) + b, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
}

int uiCallback(void* context, std::uint32_t type, const char16_t* message)
{
  const QString text = message ? QString::fromUtf16(message) : QString();
  return static_cast<TStpMsiHandler*>(context)->msiMessage(type, text);
}

// The package path: relative to the program directory unless absolute.
QString packagePath(const QString& name)
{
  if (QDir::isAbsolutePath(name)) return QDir::toNativeSeparators(name);
  return QDir::toNativeSeparators(QDir(zecApplicationDirectory()).filePath(name));
}

}  // namespace

TStpMsiHandler::TStpMsiHandler(TZecXmlNode* node, TStpManager* manager)
    : TStpHandler(node, manager, QStringLiteral("msi"))
{
  addMessageTable(msiMessages);
  database_ = new TStpMsiDatabase(TStpMsiLibrary::shared(), packagePath(value(QStringLiteral("installer"))),
                                  TStpMsiDatabase::ReadOnly);
}

TStpMsiHandler::~TStpMsiHandler() { database_->release(); }

int TStpMsiHandler::CompareVersions(const QString& a, const QString& b, bool ignorePoint, bool ignoreMinor)
{
  return stpCompareVersions(a, b, ignorePoint, ignoreMinor);
}

TZecSymbolTable& TStpMsiHandler::packageProperties()
{
  if (!propertiesLoaded_) {
    propertiesLoaded_ = true;
    zecLog(QStringLiteral("loading Database properties"));
    properties_ = database_->readProperties();
    zecLog(QStringLiteral("loading Summary properties"));
    properties_.merge(database_->summaryInformation(0)->readProperties());
    zecLog(QStringLiteral("done loading properties"));
  }
  return properties_;
}

int TStpMsiHandler::status()
{
  int result = STP::ToInstall;
  zecLog(QStringLiteral("Checking Install status for \"%1\"").arg(displayName()));
  const TZecSymbolTable& package = packageProperties();
  const QString productCode = package.stringValue(QStringLiteral("ProductCode"));
  const QString packageCode = package.stringValue(QStringLiteral("PackageCode"));
  const QString productVersion = package.stringValue(QStringLiteral("ProductVersion"));
  const QString productName = package.stringValue(QStringLiteral("ProductName"));
  uninstallCommand_ = QStringLiteral("msiexec /X %1").arg(productCode);

  TZecXmlNode* version = configNode() ? configNode()->child(QStringLiteral("version")) : nullptr;
  const bool hasVersion = version && !version->isNull();
  const bool ignorePoint = hasVersion && version->attribute(QStringLiteral("ignorePoint")) == QLatin1String("True");
  const bool ignoreMinor = hasVersion && version->attribute(QStringLiteral("ignoreMinor")) == QLatin1String("True");

  if (productCode.isEmpty()) return result;
  TZecSymbolTable installed;
  if (!installedProperties(productCode, productName, installed)) {
    zecLog(QStringLiteral("Installing \"%1\" because it is not installed").arg(displayName()));
    return STP::NotInstalled;
  }
  zecLog(QStringLiteral("successfully located installed summary properties for %1").arg(productName));
  QString old = installed.stringValue(QStringLiteral("ProductVersion"));
  TStpMsiLibrary* library = database_->library();
  const std::u16string code = stpWide(productCode);
  if (old.isEmpty() && library->MsiQueryProductStateW(code.c_str()) == msi::productInstalled) {
    msi::Handle product = 0;
    if (library->MsiOpenProductW(code.c_str(), &product) == msi::success) {
      std::array<char16_t, valueChars> buffer{};
      std::uint32_t length = valueChars;
      if (library->MsiGetProductPropertyW(product, u"ProductVersion", buffer.data(), &length) == msi::success)
        old = QString::fromUtf16(buffer.data(), std::min<std::uint32_t>(length, valueChars - 1));
      library->MsiCloseHandle(product);
    }
  }
  if (old.isEmpty()) return result;

  zecLog(QStringLiteral("New Version is %1, old: %2").arg(productVersion, old));
  switch (CompareVersions(old, productVersion, ignorePoint, ignoreMinor)) {
  case -1:
    result = directive(QStringLiteral("upgrade_state_action"), QStringLiteral("install"), QStringLiteral("Upgrade"),
                       QString(), QStringLiteral("TStpMsiHandler"));
    break;
  case 0: {
    const QString oldPackage = installed.stringValue(QStringLiteral("PackageCode"));
    if (packageCode.isEmpty() || packageCode != oldPackage) {
      result = directive(QStringLiteral("pkgdif_state_action"), QStringLiteral("fail"),
                         QStringLiteral("package code differs"),
                         tr("{display_name} could not be installed because a package with the same version number "
                            "is already installed. Please remove the existing installation using Add/Remove "
                            "Programs in the Control Panel and run setup again."),
                         QString());
    } else {
      result = STP::Done;
      zecLog(QStringLiteral("Not installing \"%1\" because package code matches installed package").arg(displayName()));
    }
    break;
  }
  case 1:
    result = directive(QStringLiteral("downgrade_state_action"), QStringLiteral("hold"), QStringLiteral("Downgrade"),
                       QString(), QStringLiteral("TStpMsiHandler"));
    break;
  default:
    break;
  }
  return result;
}

bool TStpMsiHandler::findInstalledEntry(const QString& productCode, const QString& productName)
{
  const REGSAM access = winapi::reg::allAccess | (zecArchitectureCode() == 3 ? winapi::reg::wow64View64 : 0);
  TRegKey uninstall(winapi::reg::localMachine, uninstallPath, access);
  if (uninstall.open() != 0) return true;  // the uninstall string stays empty and the search goes on
  TRegKey entry;
  if (uninstall.openSubKey(productCode, entry) != 0) {
    for (int i = 0;; ++i) {
      QString name;
      const long r = uninstall.enumKey(i, name);
      if (r == noMoreItems) break;
      if (r != 0) {
        zecLog(QStringLiteral("Could not get uninstall subkey name %1:%2").arg(i).arg(errorText(r)));
        break;
      }
      TRegKey candidate;
      if (const long o = uninstall.openSubKey(name, candidate); o != 0) {
        zecLog(QStringLiteral("Could not open subkey %1:%2").arg(name, errorText(o)));
        continue;
      }
      QString displayName;
      if (const long q = candidate.queryValue(QStringLiteral("DisplayName"), displayName, valueChars); q != 0) {
        zecLog(QStringLiteral("Could not read the display name of %1:%2").arg(name, errorText(q)));
        continue;
      }
      if (displayName == productName) {
        uninstall.openSubKey(name, entry);
        break;
      }
    }
  }
  QString command;
  if (!entry.isOpen() || entry.queryValue(QStringLiteral("UninstallString"), command, valueChars) != 0) {
    zecLog(QStringLiteral("can't find UninstallString for %1").arg(productCode));
    return false;
  }
  zecLog(QStringLiteral("Uninstall string for %1 is %2").arg(productCode, command));
  uninstallCommand_ = command;
  return true;
}

bool TStpMsiHandler::installedProperties(const QString& productCode, const QString& productName, TZecSymbolTable& out)
{
  zecLog(QStringLiteral("retrieving installed summary properties for %1").arg(productCode));
  const QString previousCommand = uninstallCommand_;
  uninstallCommand_.clear();
  if (!findInstalledEntry(productCode, productName)) {
    if (uninstallCommand_.isEmpty()) uninstallCommand_ = previousCommand;
    return false;
  }
  const QString uninstallString = uninstallCommand_;
  if (uninstallString.isEmpty()) uninstallCommand_ = previousCommand;

  const REGSAM access = winapi::reg::allAccess | (zecArchitectureCode() == 3 ? winapi::reg::wow64View64 : 0);
  TRegKey userData(winapi::reg::localMachine, userDataPath, access);
  if (userData.open() != 0) {
    zecLog(QStringLiteral("Could not open userdata at %1").arg(userDataPath));
    return false;
  }
  bool found = false;
  for (int i = 0; !found; ++i) {
    QString user;
    const long r = userData.enumKey(i, user);
    if (r == noMoreItems) break;
    if (r != 0) {
      zecLog(QStringLiteral("Could not get Userdata subkey name %1:%2 ").arg(i).arg(errorText(r)));
      break;
    }
    zecLog(QStringLiteral("checking userdata subkey %1: %2").arg(i).arg(user));
    TRegKey userKey;
    TRegKey products;
    if (const long o = userData.openSubKey(user, userKey); o != 0) {
      zecLog(QStringLiteral("Could not open subkey %1:%2").arg(user, errorText(o)));
      continue;
    }
    if (const long o = userKey.openSubKey(QStringLiteral("Products"), products); o != 0) {
      zecLog(QStringLiteral("Could not open products key %1:%2").arg(userDataPath + user + "\\Products", errorText(o)));
      continue;
    }
    for (int j = 0; !found; ++j) {
      QString product;
      const long e = products.enumKey(j, product);
      if (e == noMoreItems) break;
      if (e != 0) {
        zecLog(QStringLiteral("Could not get subkey name for %1:%2").arg(j).arg(errorText(e)));
        break;
      }
      TRegKey productKey;
      TRegKey propertiesKey;
      QString command;
      QString localPackage;
      if (const long o = products.openSubKey(product, productKey); o != 0) {
        zecLog(QStringLiteral("Could not open subkey %1:%2").arg(product, errorText(o)));
        continue;
      }
      if (const long o = productKey.openSubKey(QStringLiteral("InstallProperties"), propertiesKey); o != 0) {
        zecLog(QStringLiteral("Could not open properties key %1:%2").arg(product, errorText(o)));
        continue;
      }
      if (const long q = propertiesKey.queryValue(QStringLiteral("UninstallString"), command, valueChars); q != 0) {
        zecLog(QStringLiteral("could not open uninstallstring for %1:%2").arg(product, errorText(q)));
        continue;
      }
      if (command != uninstallString) continue;
      if (const long q = propertiesKey.queryValue(QStringLiteral("LocalPackage"), localPackage, valueChars); q != 0) {
        zecLog(QStringLiteral("could not get LocalPackage for %1:%2").arg(product, errorText(q)));
        continue;
      }
      auto* cached = new TStpMsiDatabase(TStpMsiLibrary::shared(), localPackage, TStpMsiDatabase::ReadOnly);
      const TZecSymbolTable& properties = cached->readProperties();
      if (cached->isOpen()) {
        out.merge(properties);
        found = true;
      }
      cached->release();
    }
  }
  return found;
}

bool TStpMsiHandler::setup()
{
  stepEnabled_ = false;
  position_ = 0;
  step_ = 1;
  total_ = 100;
  forward_ = true;
  const int style = uiStyle();
  const QString installer = resolvePath(value(QStringLiteral("installer")));
  QString commandLine = value(QStringLiteral("command_line"), QString());
  const QString type = value(QStringLiteral("type"), QStringLiteral("install"));
  TStpMsiLibrary* library = database_->library();

  // An unknown type installs nothing: the component has not been installed.
  if (type != QLatin1String("install") && type != QLatin1String("patch")) {
    reportMessage(STP::Fatal, tr("Unknown package type \"%1\".").arg(type));
    setStatus(STP::Failed);
    return false;
  }

  const bool silent = style != 2;
  msi::UiHandler previous = nullptr;
  if (!silent) {
    library->MsiSetInternalUI(5, nullptr);
    emit background(true);
  } else {
    library->MsiSetInternalUI(2, nullptr);
    previous = library->MsiSetExternalUIW(&uiCallback, messageFilter, this);
    emit background(false);
    commandLine += QStringLiteral(" REBOOT=ReallySuppress ");
  }

  const std::u16string package = stpWide(installer);
  const std::u16string arguments = stpWide(commandLine);
  msi::Result r = 0;
  if (type == QLatin1String("install")) {
    zecLog(QStringLiteral("Installing Product %1 %2").arg(installer, commandLine));
    r = library->MsiInstallProductW(package.c_str(), arguments.c_str());
  } else {
    r = library->MsiApplyPatchW(package.c_str(), nullptr, 0, arguments.c_str());
  }
  if (silent) library->MsiSetExternalUIW(previous, 0, nullptr);

  if (r == msi::rebootRequired) {
    zecLog(QStringLiteral("advising manager %1 needs a reboot").arg(installer));
    setupManager()->setNeedReboot();
  }
  if (r == msi::success || r == msi::rebootRequired) {
    zecLog(QStringLiteral("Successfully installed %1").arg(installer));
    setStatus(STP::Done);
    return true;
  }
  setStatus(STP::Failed);
  reportMessage(STP::Fatal, errorText(r));
  return false;
}

void TStpMsiHandler::emitProgress(int position) { emit progressUpdate(position, total_); }

int TStpMsiHandler::msiFatalExit(const QString& message, int)
{
  reportMessage(STP::Fatal, message);
  return 1;
}

int TStpMsiHandler::msiError(const QString& message, int)
{
  reportMessage(STP::Error, message);
  return 1;
}

int TStpMsiHandler::msiWarning(const QString& message, int)
{
  reportMessage(STP::Warning, message);
  return 1;
}

int TStpMsiHandler::msiUser(const QString&) { return 1; }
int TStpMsiHandler::msiInfo(const QString&) { return 1; }
int TStpMsiHandler::msiFilesInUse(const QString&) { return 0; }
int TStpMsiHandler::msiResolveSource(const QString&) { return 0; }
int TStpMsiHandler::msiOutOfDiskSpace(const QString&) { return 1; }
int TStpMsiHandler::msiActionStart(const QString&) { return 1; }

int TStpMsiHandler::msiActionData(const QString&)
{
  if (stepEnabled_) {
    position_ = clampedSum(position_, step_);
    emitProgress(position_);
  }
  return 1;
}

int TStpMsiHandler::msiProgress(const QString& message)
{
  std::array<int, 4> fields{};
  if (stpParseProgress(message, &fields)) {
    switch (fields[0]) {
    case 0:  // reset
      forward_ = fields[2] == 0;
      total_ = fields[1];
      position_ = forward_ ? 0 : total_;
      emitProgress(scriptPhase_ ? total_ : position_);
      scriptPhase_ = fields[3] == 1;
      break;
    case 1:  // action info
      stepEnabled_ = fields[2] != 0;
      if (stepEnabled_) step_ = forward_ ? fields[1] : clampedSum(0, -qint64(fields[1]));
      break;
    case 2:  // report
      if (total_ != 0) {
        position_ = clampedSum(position_, forward_ ? qint64(fields[1]) : -qint64(fields[1]));
        emitProgress(position_);
      }
      break;
    case 3:  // addition
      total_ = clampedSum(total_, fields[1]);
      emitProgress(position_);
      break;
    default:
      emitProgress(position_);
      break;
    }
  }
  return setupManager()->cancelRequested() ? 2 : 1;
}

int TStpMsiHandler::msiCommonData(const QString&) { return 1; }
int TStpMsiHandler::msiInitialize() { return 1; }
int TStpMsiHandler::msiTerminate() { return 1; }
int TStpMsiHandler::msiShowDialog() { return 1; }

int TStpMsiHandler::msiMessage(unsigned int type, const QString& msg)
{
  const int flags = static_cast<int>(type & 0x00FFFFFF);
  switch (type >> 24) {
  case 0x00: return msiFatalExit(msg, flags);
  case 0x01: return msiError(msg, flags);
  case 0x02: return msiWarning(msg, flags);
  case 0x03: return msiUser(msg);
  case 0x04: return msiInfo(msg);
  case 0x05: return msiFilesInUse(msg);
  case 0x06: return msiResolveSource(msg);
  case 0x07: return msiOutOfDiskSpace(msg);
  case 0x08: return msiActionStart(msg);
  case 0x09: return msiActionData(msg);
  case 0x0A: return msiProgress(msg);
  case 0x0B: return msiCommonData(msg);
  case 0x0C: return msiInitialize();
  case 0x0D: return msiTerminate();
  case 0x0E: return msiShowDialog();
  default: return 0;
  }
}

TStpHandler* stpCreateMsiHandler(TStpManager* manager, TZecXmlNode* node) { return new TStpMsiHandler(node, manager); }

#include "moc_msi_handler.cpp"
