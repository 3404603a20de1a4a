#include "setup/plugin/extraction_path.h"

#include "setup/framework/log.h"
#include "setup/framework/system_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

QStringList candidateDirectories()
{
  QStringList candidates;
  const QString list = QStringLiteral("%TEMP%;%TMP%;%SYSTEMPDRIVE%;%WINSYSDIR%\\tmp;C:\\;D:\\;E:\\;F:\\");
  for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    zecLog(QStringLiteral("tmppath findlocation looking at %1").arg(entry));
    const QString expanded = zecExpandEnvironment(entry);
    zecLog(QStringLiteral("tmppath findlocation expanded %1").arg(expanded));
    if (!expanded.isEmpty() && !candidates.contains(expanded)) candidates << expanded;
  }
  return candidates;
}

bool largeEnough(const QString& candidate, int minFreeKB)
{
  if (!QFileInfo(candidate).isDir()) {
    zecLog(QStringLiteral("tmppath findLocation %1 does not exist").arg(candidate));
    return false;
  }
  QString name = QStringLiteral("tmp.txt");
  int counter = 0;
  if (!zecUniqueFileName(candidate, name, QStringLiteral("tmp%1.txt"), counter, 100)) {
    zecLog(QStringLiteral("tmppath findLocation %1 is not writable").arg(candidate));
    return false;
  }
  const QString probe = QDir(candidate).absoluteFilePath(name);
  if (!zecIsWritableFile(probe)) {
    zecLog(QStringLiteral("tmppath findLocation file %1 is not writable").arg(probe));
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
