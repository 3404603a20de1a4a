#include "setup/plugin/country_index.h"

#include <QIODevice>
#include <QTextStream>

namespace {

// Takes the value of the first key the line holds.
void readEntryLine(const QString& line, SStpCountry& entry)
{
  const std::pair<const char*, QString SStpCountry::*> keys[] = {
      {"LicenseFile=", &SStpCountry::licenseFile}, {"Country=", &SStpCountry::country}, {"LCID=", &SStpCountry::lcid}};
  for (const auto& [key, field] : keys) {
    const QString text = QString::fromLatin1(key);
    if (line.contains(text)) {
      entry.*field = QString(line).remove(text).trimmed();
      return;
    }
  }
}

}  // namespace

QMap<QString, SStpCountry> stpReadCountryIndex(QIODevice* device)
{
  QMap<QString, SStpCountry> countries;
  QTextStream in(device);
  QString line, name;
  SStpCountry entry;
  int pending = 0;  // lines of the current section still to read
  while (in.readLineInto(&line)) {
    if (pending > 0) {
      readEntryLine(line, entry);
      if (--pending == 0) countries.insert(name, entry);
    } else if (line.contains(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
      name = QString(line).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
      entry = SStpCountry();
      pending = 3;
    }
  }
  if (pending > 0) countries.insert(name, entry);  // a section cut short by the end
  return countries;
}

SStpCountry stpDefaultCountry(const QMap<QString, SStpCountry>& countries, unsigned lcid)
{
  const QString wanted = QString::number(lcid);
  for (const SStpCountry& entry : countries)
    if (entry.lcid.contains(wanted)) return entry;
  return {QStringLiteral("All Other Countries.htm"), QStringLiteral("Other Countries"), QStringLiteral("0000")};
}
