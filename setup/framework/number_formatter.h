#pragma once
// TZecNumberFormatter: byte counts as texts with units by powers of 1024
// ("1 kilobyte", "2KB"), optionally with digit grouping. Interface thread
// only.

#include <QObject>
#include <QString>
#include <QStringList>

class TZecNumberFormatter : public QObject {
  Q_OBJECT
public:
  enum Flags { ShortUnits = 1, LongUnits = 2, Grouping = 4 };

  // `unit` -1 chooses the unit by size; 0..4 always uses that power of 1024.
  explicit TZecNumberFormatter(int flags = LongUnits, int unit = -1, QObject* parent = nullptr);

  int flags() const { return flags_; }
  // ShortUnits: the short unit texts without singular forms; else LongUnits:
  // the long texts with their singular forms; else the texts stay.
  void setFlags(int flags);
  // Takes both lists (each with a %1 placeholder, one per power of 1024 from
  // bytes to terabytes); flags follow when they equal the long or short list.
  void setUnits(const QStringList& units, const QStringList& singular);

  // The largest power p (4 down to 1) with 1024^p strictly below x divides x;
  // the integer part, grouped by the translated "," when Grouping is set,
  // goes into the singular text when it is 1 or less and singular forms
  // exist, else into the unit text. Numbers beyond the 64-bit range are
  // clamped; any input is safe.
  QString formatBytes(double number) const;
  QString formatBytes(int number) const { return formatBytes(static_cast<double>(number)); }
  QString formatBytes(qint64 number) const { return formatBytes(static_cast<double>(number)); }
  // The text read as a number; logs "Cannot format %1 as a number" and gives
  // a null text when it is none.
  QString formatBytes(const QString& number) const;

  static const QStringList& longUnits();
  static const QStringList& longSingularUnits();
  static const QStringList& shortUnits();

private:
  QString grouped(QString digits) const;

  int flags_ = 0;
  int unit_ = -1;
  QStringList units_;
  QStringList singular_;
};
