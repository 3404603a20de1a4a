/*
 * Builds the disk-usage statistics text from the free-space monitors and replaces the target file
 * with it. Both entry points go through statisticsFolder, which opens the checked parent folder
 * and tests an existing file of that name, so the advance check and the write apply the same
 * folder test. The writer composes the complete text in memory before it touches the file system.
 * Failures travel as a TrustRefusal, and just those that break the path rule become text for the
 * user.
 */
#include "setup/plugin/usage_statistics.h"

#include "setup/framework/log.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/substitute.h"
#include "setup/framework/trusted_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>

namespace {

// QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens in stpWriteStatistics
// and finds a translation only under this same context name.
const char* const headerTemplate =
    QT_TRANSLATE_NOOP("TStpListPage",
                      "# This file contains disk file usage statistics for {product} {version} {variant}\n"
                      "# to generate this file, available free space was tracked on all mounted\n"
                      "# filesystems. If the software was installed to the System drive or a\n"
                      "# filesystem where temporary files are stored, the results might not \n"
                      "# accurately reflect the amount of space needed to install this software\n"
                      "#\n"
                      "# the columns in the following output are as follows:\n"
                      "# 1) filesystem path\n"
                      "# 2) first sample time\n"
                      "# 3) first sample value\n"
                      "# 4) last sample time\n"
                      "# 5) last sample value\n"
                      "# 6) lowest sample value \n"
                      "# 7) number of samples \n"
                      "#---------------------------------------\n");

QString timeText(const QDateTime& time)
{
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) : QString();
}

// Whole bytes, truncated toward zero.
QString bytesText(double value) { return QString::number(static_cast<qint64>(value)); }

QString volumeLine(const TZecFreeDiskSpaceMonitor& monitor)
{
  // The multi-argument arg() fills all places in one pass, so a path that itself contains "%2" is
  // not expanded again.
  return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
      .arg(monitor.path(), timeText(monitor.firstTime()), bytesText(monitor.firstValue()),
           timeText(monitor.lastTime()), bytesText(monitor.lastValue()), bytesText(monitor.lowestValue()),
           QString::number(monitor.sampleCount()));
}

// The folder of the statistics file `path` (checked from / down), the
// file's name in it in `name`; an existing entry of that name must pass as a
// file to write. The refusal in `refusal` when either fails.
TrustedEntry statisticsFolder(const QString& path, std::string* name, TrustRefusal* refusal)
{
  // A relative path is resolved against the working directory, because the folder check needs an
  // absolute one.
  const QFileInfo file(QDir::current().absoluteFilePath(path));
  *name = zecNativePath(file.fileName());
  TrustedEntry folder = zecOpenTrustedFolder(file.absolutePath(), FolderUse::ownFolders);
  if (!folder) {
    *refusal = folder.refusal();
    return folder;
  }
  // The flags hold neither O_CREAT nor O_TRUNC: this open only tests the existing entry and asks
  // for no change to it.
  const TrustedEntry old = winapi::openTrustedFileIn(folder, *name, O_WRONLY);
  // A missing file is the normal first run and passes; another fault on the old entry refuses the
  // whole path, even though its folder was accepted.
  if (!old && old.refusal().fault != TrustFault::missing) {
    *refusal = old.refusal();
    return TrustedEntry(old.refusal());
  }
  return folder;
}

}  // namespace

QString stpStatisticsRefusal(const QString& path)
{
  if (path.isEmpty()) return QString();
  std::string name;
  TrustRefusal refusal;
  const TrustedEntry folder = statisticsFolder(path, &name, &refusal);
  if (folder && folder.openToOthers()) refusal = winapi::createTrustedFile(folder, name, zecMode::file).refusal();
  return refusal.ruleBroken() ? zecTrustRefusalText(refusal) : QString();
}

bool stpWriteStatistics(const QString& path, const TZecFreeDiskSpaceMonitorCollection& monitors,
                        const TZecPluginBase* scope, QString* refusal)
{
  if (refusal) refusal->clear();
  if (path.isEmpty()) return false;
  // Translation comes before substitution, since the lookup key is the template with {product} and
  // the other placeholders still in it.
  const QString header = zecNormalizeText(
      zecSubstitute(QCoreApplication::translate("TStpListPage", headerTemplate), scope, true), 1);
  QByteArray text = header.toLocal8Bit() + '\n';
  for (const TZecFreeDiskSpaceMonitor* monitor : monitors) text += volumeLine(*monitor).toLocal8Bit() + '\n';
  // Written whole or not at all: a half-written file would look like a short run.
  std::string name;
  TrustRefusal refused;
  const TrustedEntry folder = statisticsFolder(path, &name, &refused);
  if (folder) refused = winapi::replaceTrustedFile(folder, name, text.toStdString(), zecMode::file);
  if (!refused) return true;
  // Other failures, such as a missing folder, leave the caller's text empty, so false with an
  // empty refusal means the log line is the only explanation.
  if (refused.ruleBroken() && refusal) *refusal = zecTrustRefusalText(refused);
  zecLog(QStringLiteral("Could not write the statistics file %1").arg(path));
  return false;
}
