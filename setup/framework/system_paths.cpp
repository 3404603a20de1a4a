// Paths, volumes, disk space and the file-system helpers.
#include "setup/framework/system_helpers.h"

#include "platform/winapi/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString& applicationDirectory()
{
  static QString directory;
  return directory;
}

QString volumeRootOf(const std::string& directory)
{
  return QString::fromStdString(winapi::system().volumeOf(directory));
}

}  // namespace

QString zecApplicationDirectory()
{
  return applicationDirectory();
}

void zecSetApplicationDirectory(const QString& directory)
{
  applicationDirectory() = directory;
}

QString zecTempPath()
{
  return volumeRootOf(winapi::system().tempDirectory());
}

QString zecSystemDirectory()
{
  return volumeRootOf(winapi::system().systemDirectory());
}

QString zecShortPathName(const QString& path)
{
  constexpr qsizetype room = 260;
  std::string shortPath;
  if (!winapi::system().shortPathName(path.toStdString(), &shortPath)) return path;
  const QString result = QString::fromStdString(shortPath);
  return result.size() < room ? result : path;
}

QString zecExpandEnvironment(const QString& text)
{
  constexpr std::size_t room = 1024;
  std::string expanded;
  if (!winapi::system().expandEnvironment(text.toStdString(), room, &expanded)) return text;
  return QString::fromStdString(expanded);
}

std::uint64_t zecFreeDiskSpace(const QString& path, std::uint64_t unit)
{
  winapi::System::DiskSpace space;
  const std::string volume = winapi::system().volumeOf(path.toStdString());
  if (unit == 0 || volume.empty() || !winapi::system().diskFreeSpace(volume, &space)) return 0;
  return space.freeToCaller / unit;
}

bool zecDiskSpace(const QString& path, double& freeBytes, double& totalBytes)
{
  winapi::System::DiskSpace space;
  if (!winapi::system().diskFreeSpace(path.toStdString(), &space)) return false;
  freeBytes = static_cast<double>(space.freeToCaller);
  totalBytes = static_cast<double>(space.total);
  return true;
}

bool zecIsLocalPath(const QString&)
{
  return true;
}

bool zecIsWritableFile(const QString& path, bool keep)
{
  QFileInfo info(path);
  if (info.exists()) return info.isFile() && info.isWritable();
  // Made only when nothing is there, a dangling link included (never
  // followed), so that the removal below takes nothing but this file.
  QFile file(path);
  if (info.isSymLink() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  file.close();
  if (!keep) file.remove();
  return true;
}

bool zecIsWritableDir(const QString& path, bool keep)
{
  QFileInfo info(path);
  if (info.exists()) return info.isDir() && info.isWritable();
  QDir parent = info.absoluteDir();
  if (!parent.exists() || !parent.mkdir(info.fileName())) return false;
  if (!keep) parent.rmdir(info.fileName());
  return true;
}

bool zecIsDirEmpty(const QString& directory)
{
  return QDir(directory).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool zecMakePath(const QString& path)
{
  QFileInfo info(path);
  if (info.isDir()) return true;
  if (QDir::isAbsolutePath(path) && path.size() <= 3) return false;  // a volume root is never made
  QDir().mkpath(path);
  return QFileInfo(path).isDir();
}

bool zecUniqueFileName(const QString& directory, QString& name, const QString& pattern, int& counter, int limit)
{
  const QDir folder(directory);
  if (directory.isEmpty() || !folder.exists()) return false;
  while (counter <= limit) {
    const QString candidate = counter == 0 && !name.isEmpty() ? name : pattern.arg(counter);
    ++counter;
    const QFileInfo entry(folder.filePath(candidate));
    if (!entry.exists() && !entry.isSymLink()) {  // a dangling link is taken too
      name = candidate;
      return true;
    }
  }
  return false;
}

bool zecSamePath(const QString& a, const QString& b)
{
  const auto normal = [](QString path) { return path.replace('/', '\\').toLower(); };
  return normal(a) == normal(b);
}
