#include "setup/plugin/extraction_path.h"

#include "platform/winapi/system.h"
#include "setup/framework/log.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/trusted_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace {

// The start of the name of every private folder.
constexpr const char* privatePrefix = "quillon-setup-";

QStringList candidateDirectories()
{
  QStringList candidates;
  // The environment's temporary folders first (on Linux TEMP and TMP, when
  // set, come before TMPDIR and /tmp), then the Windows places.
  const QString list =
      QStringLiteral("%TEMP%;%TMP%;%TMPDIR%;/tmp;%SYSTEMPDRIVE%;%WINSYSDIR%\\tmp;C:\\;D:\\;E:\\;F:\\");
  static const QRegularExpression unresolved(QStringLiteral("%[^%]+%"));
  for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    zecLog(QStringLiteral("tmppath findlocation looking at %1").arg(entry));
    const QString expanded = zecExpandEnvironment(entry);
    zecLog(QStringLiteral("tmppath findlocation expanded %1").arg(expanded));
    // A name whose references did not resolve, or one relative to wherever
    // the program was started, names no place at all.
    if (expanded.contains(unresolved) || QDir::isRelativePath(expanded)) {
      zecLog(QStringLiteral("tmppath findlocation %1 is not a path").arg(expanded));
      continue;
    }
    const QString folder = QDir::cleanPath(expanded);
    if (!candidates.contains(folder)) candidates << folder;
  }
  return candidates;
}

bool largeEnough(const QString& candidate, int minFreeKB)
{
  // The private folder is made in it: it must pass the trusted-path rule
  // as a folder that may hold folders of the user's (/tmp does).
  const TrustedEntry folder = zecOpenTrustedFolder(candidate, FolderUse::ownFolders);
  if (!folder) {
    zecLog(QStringLiteral("tmppath findLocation %1 is not used: %2")
               .arg(candidate, zecTrustRefusalText(folder.refusal())));
    return false;
  }
  int error = 0;
  if (!winapi::probeTrustedFolder(folder, ".quillon-probe-", &error)) {
    zecLog(QStringLiteral("tmppath findLocation %1 is not writable: %2")
               .arg(candidate, QString::fromLocal8Bit(std::strerror(error))));
    return false;
  }
  if (minFreeKB != 0 && zecFreeDiskSpace(candidate, 1024) < std::uint64_t(std::max(minFreeKB, 0))) {
    zecLog(QStringLiteral("tmppath findLocation %1 does not have enough space %2").arg(candidate).arg(minFreeKB));
    return false;
  }
  zecLog(QStringLiteral("tmppath findLocation %1 has enough space %2").arg(candidate).arg(minFreeKB));
  return true;
}

}  // namespace

QString stpFindLocation(const QString& preferred, int minFreeKB)
{
  QStringList fitting;
  for (const QString& candidate : candidateDirectories())
    if (largeEnough(candidate, minFreeKB)) fitting << candidate;
  for (const QString& candidate : fitting) {
    zecLog(QStringLiteral("Large Enough: %1").arg(candidate));
    if (zecSamePath(preferred, candidate)) {
      zecLog(QStringLiteral("Found preferred path: %1").arg(preferred));
      return preferred;
    }
  }
  if (fitting.isEmpty()) {
    zecLog(QStringLiteral("Can't find a good path"));
    return QString();
  }
  zecLog(QStringLiteral("First Large Enough: %1").arg(fitting.first()));
  return fitting.first();
}

int stpPathState(const QString& path, int minFreeKB, int& freeKB)
{
  QString p = path;
  if (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
  freeKB = 0;
  QString target;
  // Climb to the nearest directory that exists or could hold the path.
  QString d = QDir::cleanPath(QDir(p).absolutePath());
  while (!d.isEmpty()) {
    const QFileInfo info(d);
    const QString parent = info.absolutePath();
    // What is already there is used as it is: a file cannot hold the
    // unpacked files, nor can a folder the user may not write to.
    if (info.exists()) {
      if (!info.isDir() || !info.isWritable()) return 1;
      target = d;
      break;
    }
    const QFileInfo parentInfo(parent);
    if (parentInfo.isDir() && parentInfo.isWritable()) {
      target = parent;
      break;
    }
    if (parentInfo.exists()) return 1;
    if (parent == d) break;
    zecLog(QStringLiteral("pathState: dir:%1 dirParent:%2").arg(d, parent));
    d = parent;
  }
  if (target.isEmpty()) return 1;
  const std::uint64_t free = zecFreeDiskSpace(target, 1024);
  freeKB = int(std::min<std::uint64_t>(free, std::uint64_t(std::numeric_limits<int>::max())));
  return freeKB < minFreeKB ? 5 : 0;
}

QString stpResolveRelativePath(const QString& base, const QString& relative)
{
  const QString expanded = zecExpandEnvironment(relative);
  return QFileInfo(expanded).isRelative() ? QDir(base).absoluteFilePath(expanded) : expanded;
}

QString stpMakePrivateFolder(const QString& directory)
{
  std::string made;
  if (directory.isEmpty() ||
      !winapi::system().makeUniqueDirectoryIn(directory.toStdString(), privatePrefix, &made)) {
    zecLog(QStringLiteral("tmppath could not make a private folder in %1").arg(directory));
    return QString();
  }
  return QString::fromStdString(made);
}

QString stpPrivateSubFolder(const QString& folder, const QString& relative)
{
  if (folder.isEmpty()) return QString();
  QString path = folder;
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  for (const QString& part : relative.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".") || part == QLatin1String("..")) return QString();  // stays inside the folder
    path = QDir(path).filePath(part);
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path, ownerOnly)) return QString();
  }
  return path;
}

QString stpUnsafeFolderReason(const QString& path)
{
  QString p = path;
  if (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
  winapi::System::Ownership ownership;
  if (p.isEmpty() || !winapi::system().entryOwnership(p.toStdString(), &ownership)) return QString();
  const auto text = [&](const char* words) { return QCoreApplication::translate("TStpTmpPathPage", words).arg(p); };
  if (ownership.link) return text("The folder %1 is a link. Setup unpacks only into a folder that is not a link.");
  if (!ownership.ownedByCaller)
    return text("The folder %1 belongs to another user. Setup unpacks only into a folder of your own.");
  if (ownership.othersMayWrite)
    return text("Other users may write to the folder %1. Setup unpacks only into a folder only you can write to.");
  return QString();
}

void stpRemoveAddedDirectories(const QString& added, const QString& existing)
{
  // An empty path would name the working directory.
  if (added.isEmpty()) return;
  QDir dir(QDir(added).absolutePath());
  while (!zecSamePath(QDir::cleanPath(dir.absolutePath()), QDir::cleanPath(existing)) && !dir.isRoot() &&
         zecIsDirEmpty(dir.absolutePath())) {
    const QString path = dir.absolutePath();
    if (!dir.cdUp() || !QDir().rmdir(path)) return;
  }
}

void stpRemovePrivateFolder(const QString& folder, bool keepFiles)
{
  // Only what still looks like a folder stpMakePrivateFolder made: never a
  // folder a stray setting or symbol names.
  winapi::System::Ownership ownership;
  if (folder.isEmpty() || !QFileInfo(folder).fileName().startsWith(QLatin1String(privatePrefix)) ||
      !winapi::system().entryOwnership(folder.toStdString(), &ownership) || ownership.link || !ownership.directory ||
      !ownership.ownedByCaller || ownership.othersMayWrite)
    return;
  zecLog(QStringLiteral("Removing the private extraction folder %1").arg(folder));
  // removeRecursively removes a link as itself, never what it points to.
  if (keepFiles) QDir().rmdir(folder);
  else QDir(folder).removeRecursively();
}

QString stpReadMidFile(const QString& fileName)
{
  zecLog(QStringLiteral("mid file is: %1").arg(fileName));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  QTextStream in(&file);
  QString text;
  while (!in.atEnd()) text += in.readLine() + QLatin1Char('\n');
  return text;
}

QList<QPair<QString, QString>> stpMidRows(const QString& text)
{
  QList<QPair<QString, QString>> rows;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() < 2) continue;
    rows.append({parts.first(), parts.mid(1).join(QLatin1Char(':'))});
  }
  return rows;
}
