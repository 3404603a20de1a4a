#include "setup/framework/plugin_library.h"

#include "platform/winapi/system.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/xml_node.h"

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

// Why a library file may not be loaded by a process with the
// administrator's rights: another user owns it or its folder, or group or
// other users may write either (they could put their own code in its place).
// Links are resolved: what counts is the file that would be loaded. Empty
// when it may be loaded, or when the process runs with ordinary rights.
QString untrustedLibraryReason(const QString& file)
{
  const winapi::System& system = winapi::system();
  if (file.isEmpty() || !system.runsAsAdministrator()) return QString();
  const QFileInfo info(file);
  const QString resolved = info.canonicalFilePath();
  if (resolved.isEmpty()) return QString();  // nothing there to load
  const auto trusted = [&](const QString& entry, winapi::System::Ownership* ownership) {
    return system.entryOwnership(entry.toStdString(), ownership) &&
           (ownership->ownedByCaller || ownership->ownedByAdministrator);
  };
  winapi::System::Ownership ownership;
  if (!trusted(resolved, &ownership)) return QStringLiteral("it is owned by another user");
  if (ownership.othersMayWrite) return QStringLiteral("group or other users may write to it");
  const QString folder = QFileInfo(resolved).absolutePath();
  if (!trusted(folder, &ownership)) return QStringLiteral("its folder %1 is owned by another user").arg(folder);
  if (ownership.othersMayWrite) return QStringLiteral("group or other users may write to its folder %1").arg(folder);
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
    QString file = locateLibrary(libraryName_);
    const QString untrusted = untrustedLibraryReason(file);
    if (!untrusted.isEmpty()) {
      zecLogError(QStringLiteral("Skipped plug-in %1: %2").arg(file, untrusted));
      file.clear();  // an empty library object: nothing is loaded
    }
    library_ = new QLibrary(file);
  }
  return !library_->fileName().isEmpty() && library_->load();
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
  QFile device(file);
  if (!device.open(QIODevice::ReadOnly)) return false;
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

QString TZecPluginLibrary::fileName() const { return library_ ? library_->fileName() : QString(); }

void* TZecPluginLibrary::resolve(const char* symbol)
{
  return library_ ? reinterpret_cast<void*>(library_->resolve(symbol)) : nullptr;
}

void TZecPluginLibrary::unload()
{
  if (library_ && library_->isLoaded()) library_->unload();
}

#include "moc_plugin_library.cpp"
