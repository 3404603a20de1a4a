#include "setup/framework/executable_search.h"

#include "platform/winapi/system.h"
#include "setup/framework/file_entry.h"
#include "setup/framework/log.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString appPathsKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths");

QStringList executableSuffixes()
{
  QStringList suffixes;
  for (const std::string& suffix : winapi::system().executableSuffixes()) suffixes << QString::fromStdString(suffix);
  return suffixes;
}

QString& cachedAppPath()
{
  static QString path;
  return path;
}

}  // namespace

TZecFileLocator::TZecFileLocator(TZecFileList* list, QObject* parent, const char* name)
    : QObject(parent), list_(list)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

void TZecFileLocator::found(TZecFile*) {}

TZecExecutableLocator::TZecExecutableLocator(TZecExecutableList* list, const QString& name, QObject* parent,
                                             const char* objectName)
    : TZecFileLocator(list, parent, objectName), name_(name)
{
}

void TZecExecutableLocator::setTarget(const QString& name, const QString& processType, const QString& label)
{
  name_ = name;
  processType_ = processType;
  label_ = label;
}

void TZecExecutableLocator::setSearchPath(const QStringList& directories)
{
  searchPath_ = directories.join(QChar::fromLatin1(winapi::system().pathListSeparator()));
}

void TZecExecutableLocator::found(TZecFile* entry)
{
  auto* executable = dynamic_cast<TZecExecutable*>(entry);
  if (!executable) return;
  if (!processType_.isEmpty()) executable->setProcessType(processType_);
  if (!label_.isEmpty()) executable->setTitle(label_);
}

QString TZecExecutableLocator::followLinks(const QString& start) const
{
  QString candidate = start;
  QStringList followed;
  std::string target;
  while (candidate.endsWith(QLatin1String(".lnk")) &&
         winapi::system().resolveShellLink(candidate.toStdString(), &target)) {
    const QFileInfo link(candidate);
    const QString next = QFileInfo(link.absoluteDir(), QString::fromStdString(target)).absoluteFilePath();
    if (followed.contains(next)) {
      zecLog(QStringLiteral("Found a symbolic link cycle. Ignoring: %1").arg(followed.join(' ')));
      break;
    }
    zecLog(QStringLiteral("    %1 is a symbolic link to %2").arg(candidate, next));
    followed << link.absoluteFilePath();
    candidate = next;
  }
  return candidate;
}

int TZecExecutableLocator::search()
{
  int count = 0;
  const QStringList suffixes = executableSuffixes();
  const auto take = [&](const QString& path) {
    TZecFile* entry = list() ? list()->create(path) : nullptr;
    if (!entry) return;
    entry->setIconName(QStringLiteral("%1.png").arg(name_));
    found(entry);
    ++count;
  };

  if (useAppPaths_) {
    TRegKey appPaths(winapi::reg::localMachine, appPathsKey, winapi::reg::allAccess);
    if (appPaths.open() == winapi::reg::success) {
      for (const QString& suffix : suffixes) {
        TRegKey entry;
        QString value;
        if (appPaths.openSubKey(name_ + suffix, entry) == winapi::reg::success &&
            entry.queryValue(QString(), value, 260) == winapi::reg::success)
          take(QFileInfo(value).absoluteFilePath());
      }
    }
  }

  if (searchPath_.isEmpty()) searchPath_ = qEnvironmentVariable("PATH");
  for (const QString& directory : searchPath_.split(QChar::fromLatin1(winapi::system().pathListSeparator()))) {
    const QDir folder(directory);
    zecLog(QStringLiteral("Location: %1").arg(folder.absolutePath()));
    for (const QString& suffix : suffixes) {
      const QString path = folder.absoluteFilePath(name_ + suffix);
      zecLog(QStringLiteral("Path: %1").arg(path));
      const QFileInfo candidate(followLinks(path));
      // A directory carries the execute bit too, but runs nothing.
      if (!candidate.isFile() || !candidate.isExecutable()) continue;
      zecLog(QStringLiteral("*** Found: %1").arg(candidate.absoluteFilePath()));
      take(candidate.absoluteFilePath());
    }
  }
  return count;
}

QString zecAppPath()
{
  QString& cache = cachedAppPath();
  if (!cache.isEmpty()) return cache;
  const QString cwd = QDir::currentPath();
  cache = cwd;
  zecLog(QStringLiteral("zecAppPath: cwd: %1").arg(cwd));

  const QString first = zecCommandLineArg(0);
  QFileInfo file;
  const bool drivePath = first.size() > 2 && first[1] == ':' && first[2] == '\\';
  if (drivePath) {
    file = QFileInfo(first);
  } else {
    zecLog(QStringLiteral("zecAppPath: looking at directory: %1").arg(cwd));
    file = QFileInfo(QDir(cwd), first);
    zecLog(QStringLiteral("zecAppPath: setting FileInfo : %1").arg(file.absoluteFilePath()));
  }
  zecLog(QStringLiteral("Application extension: %1").arg(file.completeSuffix()));
  if (file.completeSuffix().isEmpty() && !first.isEmpty())
    file = QFileInfo(QDir(cwd), first + QString::fromStdString(winapi::system().programSuffix()));

  zecLog(QStringLiteral("zecAppPath: checking Existence %1").arg(file.absoluteFilePath()));
  if (!first.isEmpty() && file.isFile()) {
    cache = file.absolutePath();
    zecLog(QStringLiteral("found directory: %1").arg(cache));
    zecSetApplicationDirectory(cache);
    return cache;
  }

  TZecExecutableList found;
  found.setAutoDelete(true);
  TZecExecutableLocator locator(&found, file.fileName());
  if (!file.fileName().isEmpty() && locator.search() > 0) {
    cache = QFileInfo(found.first()->absPath()).absolutePath();
    zecLog(QStringLiteral("Found appPath: %1").arg(cache));
    zecSetApplicationDirectory(cache);
  }
  // Found or not, the cache now answers every later call the same way.
  return cache;
}

void zecForgetAppPath()
{
  cachedAppPath().clear();
}
