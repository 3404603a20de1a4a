/*
 * Formats byte counts by choosing a power of 1024, cutting the quotient to a whole number and
 * putting it into a unit text. The other formatBytes() overloads convert their argument and hand
 * it to the one for double.
 */
#include "setup/framework/number_formatter.h"

#include "setup/framework/log.h"

#include <cmath>
#include <limits>

const QStringList& TZecNumberFormatter::longUnits()
{
  static const QStringList units{"%1 bytes", "%1 kilobytes", "%1 megabytes", "%1 gigabytes", "%1 terabytes"};
  return units;
}

const QStringList& TZecNumberFormatter::longSingularUnits()
{
  static const QStringList units{"%1 byte", "%1 kilobyte", "%1 megabyte", "%1 gigabyte", "%1 terabyte"};
  return units;
}

const QStringList& TZecNumberFormatter::shortUnits()
{
  static const QStringList units{"%1B", "%1KB", "%1MB", "%1GB", "%1TB"};
  return units;
}

TZecNumberFormatter::TZecNumberFormatter(int flags, int unit, QObject* parent) : QObject(parent), unit_(unit)
{
  // Fills the unit texts as well. With neither unit flag they stay empty, and formatBytes() gives
  // the bare number.
  setFlags(flags);
}

void TZecNumberFormatter::setFlags(int flags)
{
  flags_ = flags;
  // ShortUnits wins when both unit flags are set.
  if (flags & ShortUnits) {
    units_ = shortUnits();
    singular_.clear();
  } else if (flags & LongUnits) {
    units_ = longUnits();
    singular_ = longSingularUnits();
  }
}

void TZecNumberFormatter::setUnits(const QStringList& units, const QStringList& singular)
{
  units_ = units;
  singular_ = singular;
  // Only the Grouping bit survives from the old flags. Other lists leave the flags as they were.
  if (units == longUnits()) flags_ = (flags_ & Grouping) | LongUnits;
  else if (units == shortUnits()) flags_ = (flags_ & Grouping) | ShortUnits;
}

QString TZecNumberFormatter::grouped(QString digits) const
{
  const QString separator = tr(",", "Thousands Separator");
  const qsizetype sign = digits.startsWith('-') ? 1 : 0;
  const qsizetype length = digits.size() - sign;
  if (length <= 3) return digits;
  // The first group has one to three digits, so no separator lands in front. "-1234567" starts at
  // index 2 and gives "-1,234567", then index 6 gives "-1,234,567".
  qsizetype at = sign + (length % 3 ? length % 3 : 3);
  while (at < digits.size()) {
    digits.insert(at, separator);
    at += separator.size() + 3;
  }
  return digits;
}

QString TZecNumberFormatter::formatBytes(double x) const
{
  // NaN would pass through the clamp below and has no integer value, so it counts as 0.
  if (std::isnan(x)) x = 0;
  int power = 0;
  if (unit_ == -1) {
    // The comparison is strict: 1024 stays "1024 bytes" with the long units, while 1025 becomes "1
    // kilobyte". Negative numbers stay in bytes.
    for (int p = 4; p >= 1; --p)
      if (std::pow(1024.0, p) < x) {
        power = p;
        break;
      }
  } else {
    power = qBound(0, unit_, 4);
  }
  x /= std::pow(1024.0, power);
  constexpr double limit = 9.2e18;  // inside the 64-bit range
  // Converting a double outside the integer's range is undefined, so it is clamped first; this
  // covers infinities too. The cast drops the fraction, so 1.9 counts as 1.
  const auto whole = static_cast<qint64>(qBound(-limit, x, limit));
  QString digits = QString::number(whole);
  if (flags_ & Grouping) digits = grouped(digits);
  const QStringList& texts = whole <= 1 && !singular_.isEmpty() ? singular_ : units_;
  // A unit list shorter than the chosen power gives the number without a unit.
  const QString text = power < texts.size() ? texts[power] : QStringLiteral("%1");
  return text.arg(digits);
}

QString TZecNumberFormatter::formatBytes(const QString& number) const
{
  bool ok = false;
  // Reads the C locale's notation whatever the user's language: "1.5" is a number, "1,5" is not.
  const double value = number.toDouble(&ok);
  if (!ok) {
    zecLog(QStringLiteral("Cannot format %1 as a number").arg(number));
    return QString();
  }
  return formatBytes(value);
}
