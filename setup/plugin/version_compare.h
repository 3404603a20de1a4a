#pragma once
// Dotted version texts ("3.1.4000.2435") as the setup plug-in compares them:
// major, minor and point fields, later fields ignored. Texts come from
// packages, the registry and version resources (untrusted): any text is
// safe; one whose first field is not a decimal number does not parse.

#include <QString>

struct SStpVersion {
  bool valid = false;
  int major = 0;
  int minor = 0;
  int point = 0;
};

// Splits at '.' (empty parts dropped); a field that is not a decimal number
// counts as 0; valid when the first part is a decimal number.
SStpVersion stpParseVersion(const QString& text);

// -1 when a is older than b, 0 when equal, 1 when newer, -100 (logged) when
// either does not parse. ignoreMinor skips only the minor field and
// ignorePoint only the point field.
int stpCompareVersions(const QString& a, const QString& b, bool ignorePoint, bool ignoreMinor);
