#include "setup/plugin/usage_statistics.h"

#include "setup/framework/log.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/substitute.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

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
  return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
      .arg(monitor.path(), timeText(monitor.firstTime()), bytesText(monitor.firstValue()),
           timeText(monitor.lastTime()), bytesText(monitor.lastValue()), bytesText(monitor.lowestValue()),
           QString::number(monitor.sampleCount()));
}

}  // namespace

bool stpWriteStatistics(const QString& path, const TZecFreeDiskSpaceMonitorCollection& monitors,
                        const TZecPluginBase* scope)
{
  if (path.isEmpty()) return false;
  const QString header = zecNormalizeText(
      zecSubstitute(QCoreApplication::translate("TStpListPage", headerTemplate), scope, true), 1);
  QByteArray text = header.toLocal8Bit() + '\n';
  for (const TZecFreeDiskSpaceMonitor* monitor : monitors) text += volumeLine(*monitor).toLocal8Bit() + '\n';
  // Written whole or not at all: a half-written file would look like a short run.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    zecLog(QStringLiteral("Could not write the statistics file %1").arg(path));
    return false;
  }
  return true;
}
