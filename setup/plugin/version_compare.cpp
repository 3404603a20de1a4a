/*
 * Parses dotted version texts into three numbers and compares them from major to point, the first
 * differing field that is not ignored deciding.
 */
#include "setup/plugin/version_compare.h"

#include "setup/framework/log.h"

#include <QStringList>

namespace {

bool decimalField(const QString& part, int* value)
{
  // toInt alone would also accept a sign or surrounding spaces; digits too large for an int still
  // fail there.
  for (const QChar c : part)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  bool ok = false;
  *value = part.toInt(&ok);
  return ok;
}

int order(int a, int b) { return (a > b) - (a < b); }

}  // namespace

SStpVersion stpParseVersion(const QString& text)
{
  // Empty parts vanish, so "3..1" reads as major 3, minor 1.
  const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  SStpVersion version;
  int* fields[] = {&version.major, &version.minor, &version.point};
  for (int i = 0; i < 3 && i < parts.size(); ++i) {
    const bool ok = decimalField(parts[i], fields[i]);
    if (!ok) *fields[i] = 0;
    if (i == 0) version.valid = ok;
  }
  return version;
}

int stpCompareVersions(const QString& a, const QString& b, bool ignorePoint, bool ignoreMinor)
{
  const SStpVersion left = stpParseVersion(a);
  const SStpVersion right = stpParseVersion(b);
  if (!left.valid || !right.valid) {
    zecLog(QStringLiteral("CompareVersions: at least one invalid version string (%1,%2)").arg(a, b));
    return -100;
  }
  if (left.major != right.major) return order(left.major, right.major);
  // With ignoreMinor, "3.1.5" against "3.2.4" goes on to the point fields and gives 1.
  if (left.minor != right.minor && !ignoreMinor) return order(left.minor, right.minor);
  if (left.point != right.point && !ignorePoint) return order(left.point, right.point);
  return 0;
}
