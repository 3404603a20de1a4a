#include "setup/framework/plugin_library.h"

#include "platform/winapi/system.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {

// A relative name taken relative to the program directory; the working
// directory is never consulted, since the installer runs with raised rights.
QString inProgramDirectory(const QString& name)
{
  return QDir::cleanPath(QDir(zecAppPath()).absoluteFilePath(name));
}

// The library file `name` names: an absolute name as it is, else the first
// search directory holding a file of that name directly (a name that climbs
// out of the directory does not count). Empty when none does.
QString locateLibrary(const QString& name)
{
  if (QFileInfo(name).isAbsolute()) return name;
  for (const QString& directory : QCoreApplication::libraryPaths()) {
    const QDir folder(directory);
    const QFileInfo candidate(folder.absoluteFilePath(name));
    if (candidate.isFile() && QFileInfo(candidate.canonicalFilePath()).absolutePath() == folder.canonicalPath())
      return candidate.absoluteFilePath();
  }
  return QString();
}

}  // namespace

TZecPluginLibrary::TZecPluginLibrary(const QString& name) : libraryName_(name)
{
  zecLog(QStringLiteral("New Library: %1").arg(name));
}

TZecPluginLibrary::~TZecPluginLibrary()
{
  delete pluginNode_;
  if (autoUnload_) unload();
  delete library_;
}

bool TZecPluginLibrary::load()
{
  if (!library_) {
    if (!configure()) {
      zecLog(QStringLiteral(" reformating: %1 with %2").arg(libraryName_, QStringLiteral("%1")));
      libraryName_ = QStringLiteral("%1").arg(libraryName_);
      zecLog(QStringLiteral(" to get: %1").arg(libraryName_));
    }
    zecLog(QStringLiteral("loading lib:%1").arg(libraryName_));
    file_ = locateLibrary(libraryName_);
    // With raised rights only a file that passed the rule is loaded, while
    // the descriptor that passed is held: no other user can change the
    // folders that lead to it, so its name names that file.
    TrustedEntry trusted;
    if (!file_.isEmpty() && winapi::system().runsAsAdministrator()) {
      trusted = zecOpenTrustedFile(QFileInfo(file_).absoluteFilePath());
      if (!trusted) {
        zecLogError(QStringLiteral("Skipped plug-in %1: %2").arg(file_, zecTrustRefusalText(trusted.refusal())));
        file_.clear();  // an empty library object: nothing is loaded
      }
    }
    library_ = new QLibrary(file_);
    return !file_.isEmpty() && library_->load();
  }
  return !file_.isEmpty() && library_->load();
}

bool TZecPluginLibrary::configure()
{
  const QString suffix = QFileInfo(libraryName_).suffix();
  if (suffix.isEmpty()) {
    configName_ = QStringLiteral("rez_%1.xml").arg(libraryName_);
    zecLog(QStringLiteral("setting config name %1").arg(configName_));
    return findConfiguration();
  }
  if (suffix == QLatin1String("xml")) {
    configName_ = libraryName_;
    return findConfiguration();
  }
  return false;
}

bool TZecPluginLibrary::readConfiguration(const QString& file)
{
  // A configuration is read only through the trusted-path rule.
  QByteArray bytes;
  TrustRefusal refusal;
  if (!zecReadTrustedFile(QFileInfo(file).absoluteFilePath(), &bytes, &refusal)) {
    if (refusal.ruleBroken()) zecLogError(zecTrustRefusalText(refusal));
    return false;
  }
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const auto root = std::make_unique<TZecXmlNode>();
  // A half-written file counts as no configuration at all.
  if (!root->parse(&device)) return false;
  TZecXmlNode* element = root->takeChild(QStringLiteral("plugin"));
  if (element->isNull()) return false;
  if (element->type() != 2 || element->name() != QLatin1String("plugin")) {
    delete element;
    return false;
  }
  delete pluginNode_;
  pluginNode_ = element;
  return true;
}

bool TZecPluginLibrary::findConfiguration()
{
  QString file = inProgramDirectory(configName_);
  bool found = QFileInfo(file).isFile();
  if (found) {
    zecLog(QStringLiteral("  There is a configuration at: %1").arg(file));
  } else {
    for (const QString& directory : QCoreApplication::libraryPaths()) {
      file = QDir(directory).filePath(configName_);
      zecLog(QStringLiteral("  looking for a configuration at: %1").arg(file));
      if (QFileInfo(file).isFile() && QFile(file).open(QIODevice::ReadOnly)) {
        zecLog(QStringLiteral("  Found a configuration at: %1").arg(file));
        found = true;
        break;
      }
    }
  }
  if (!found || !readConfiguration(file)) return false;

  const QString driver = pluginNode_->attribute(QStringLiteral("driver"));
  if (driver.isEmpty()) return true;
  zecLog(QStringLiteral("Search Path:%1").arg(QCoreApplication::libraryPaths().join(QLatin1Char(';'))));
  libraryName_ = QStringLiteral("rez_%1.dll").arg(driver);
  zecLog(QStringLiteral("Looking for : %1").arg(libraryName_));
  if (!QFileInfo::exists(inProgramDirectory(libraryName_))) return false;
  zecLog(QStringLiteral("Found driver :%1 at %2").arg(driver, libraryName_));
  return true;
}

bool TZecPluginLibrary::initialize(TZecPluginManager* manager)
{
  using Entry = bool (*)(TZecPluginManager*, TZecXmlNode*);
  const auto entry = reinterpret_cast<Entry>(resolve("zec_plugin_init"));
  return entry ? entry(manager, pluginNode_) : false;
}

QStringList TZecPluginLibrary::translations() const
{
  const QString driver = pluginNode_ ? pluginNode_->attribute(QStringLiteral("driver")) : QString();
  if (!driver.isEmpty()) return {QFileInfo(configName_).baseName(), QStringLiteral("rez_%1").arg(driver)};
  return {QFileInfo(libraryName_).baseName()};
}

QString TZecPluginLibrary::name() const { return QStringLiteral("%1::%2").arg(configName_, libraryName_); }

bool TZecPluginLibrary::isLoaded() const { return library_ && library_->isLoaded(); }

QString TZecPluginLibrary::fileName() const { return library_ ? file_ : QString(); }

void* TZecPluginLibrary::resolve(const char* symbol)
{
  return library_ ? reinterpret_cast<void*>(library_->resolve(symbol)) : nullptr;
}

void TZecPluginLibrary::unload()
{
  if (library_ && library_->isLoaded()) library_->unload();
}

#include "moc_plugin_library.cpp"
