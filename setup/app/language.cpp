/*
 * Chooses a language from two tables, one matched against the locale and one against the program's
 * file name. zecChooseLanguage asks both, and a file-name match replaces the locale's whole
 * choice, even with an empty catalogue set as for English. It then applies the locale and LANG
 * where these are not empty and returns the set.
 */
#include "setup/app/language.h"

#include "setup/framework/symbols.h"

#include <QFileInfo>

namespace {

struct LocaleRow {
  const char* match;
  // When false, only the first two letters count: "de_AT" meets "de" and gets de_DE.
  bool exact;
  const char* set;
};

const LocaleRow localeRows[] = {
    {"ja_JP", true, "ja_JP"},  {"zh_CN", true, "zh_CN"},  {"zh_TW", true, "zh_TW"},  {"de", false, "de_DE"},
    {"es", false, "es_ES"},    {"fr", false, "fr_FR"},    {"it", false, "it_IT"},    {"ko", false, "ko_KR"},
};

struct ProgramRow {
  const char* code;
  const char* word;
  const char* set;
  const char* locale;
};

const ProgramRow programRows[] = {
    {"_en_US", "_English", "", "en_US"},
    {"_ja_JP", "_Japanese", "ja_JP", "ja_JP"},
    {"_zh_CN", "_SimplifiedChinese", "zh_CN", "zh_CN"},
    {"_zh_TW", "_TraditionalChinese", "zh_TW", "zh_TW"},
    {"_de_DE", "_German", "de_DE", "de_DE"},
    {"_es_ES", "_Spanish", "es_ES", "es_ES"},
    {"_fr_FR", "_French", "fr_FR", "fr_FR"},
    {"_it_IT", "_Italian", "it_IT", "it_IT"},
    {"_ko_KR", "_Korean", "ko_KR", "ko_KR"},
};

// The program's file name without directory (either separator) up to its
// first '.'.
QString baseName(const QString& program)
{
  // lastIndexOf gives -1 for a missing separator, so a bare name starts at 0;
  // "/opt/setup_German.exe" starts at 5 and ends up as "setup_German".
  const QString file = program.mid(qMax(program.lastIndexOf(QLatin1Char('\\')), program.lastIndexOf(QLatin1Char('/'))) + 1);
  return file.section(QLatin1Char('.'), 0, 0);
}

}  // namespace

SZecLanguageChoice zecLanguageForLocale(const QString& locale)
{
  for (const LocaleRow& row : localeRows) {
    const QString match = QLatin1String(row.match);
    if (row.exact ? locale == match : locale.left(2) == match)
      return {QLatin1String(row.set), row.exact ? QString() : QLatin1String(row.set), QString()};
  }
  return {};
}

SZecLanguageChoice zecLanguageForProgram(const QString& program, bool& matched)
{
  const QString base = baseName(program);
  // The first matching row wins, so a name holding both "_German" and "_French" gives German.
  for (const ProgramRow& row : programRows) {
    if (base.contains(QLatin1String(row.code), Qt::CaseInsensitive) ||
        base.contains(QLatin1String(row.word), Qt::CaseInsensitive)) {
      matched = true;
      return {QLatin1String(row.set), QLatin1String(row.locale), QStringLiteral("LANG=") + QLatin1String(row.locale)};
    }
  }
  // An empty set alone cannot tell "English by name" from "no match"; this flag does.
  matched = false;
  return {};
}

QString zecChooseLanguage(const QString& program)
{
  SZecLanguageChoice choice = zecLanguageForLocale(zecLocale());
  bool matched = false;
  const SZecLanguageChoice byName = zecLanguageForProgram(program, matched);
  if (matched) choice = byName;
  if (!choice.locale.isEmpty()) zecSetLocale(choice.locale);
  if (!choice.environment.isEmpty()) {
    const QString value = choice.environment.section(QLatin1Char('='), 1);
    qputenv("LANG", value.toLocal8Bit());
  }
  return choice.catalogueSet;
}
