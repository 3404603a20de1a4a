#pragma once
// The country index of the agreement files: sections "[name]" each followed
// by three lines that may give "LicenseFile=", "Country=" and "LCID=" (a
// list of locale numbers searched as text). The index is outside data: any
// content is safe, a short or repeated section is taken as it stands.

#include <QMap>
#include <QString>

class QIODevice;

struct SStpCountry {
  QString licenseFile;
  QString country;
  QString lcid;
};

// The sections of the index text read from `device` (open for reading), by
// section name; a section named again replaces the earlier one. Linear in
// the text.
QMap<QString, SStpCountry> stpReadCountryIndex(QIODevice* device);

// The first country, in section-name order, whose LCID text contains `lcid`
// in decimal; else ("All Other Countries.htm", "Other Countries", "0000").
SStpCountry stpDefaultCountry(const QMap<QString, SStpCountry>& countries, unsigned lcid);
