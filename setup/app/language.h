#pragma once
// The installer's choice of language: from the locale first, then from the
// program's file name, which always wins (setup_Japanese.exe installs the
// Japanese catalogues on any system). Interface thread only.

#include <QString>

struct SZecLanguageChoice {
  QString catalogueSet;  // "ja_JP", "de_DE", …; empty: English, no catalogues
  QString locale;        // the locale to force; empty: keep the current one
  QString environment;   // "LANG=…" for programs started later; empty: none
};

// The locale rows: "ja_JP", "zh_CN", "zh_TW" exactly (locale unchanged);
// locales beginning with "de", "es", "fr", "it", "ko" (forced to de_DE, …).
// Anything else chooses nothing.
SZecLanguageChoice zecLanguageForLocale(const QString& locale);
// The file-name rows: the base name of `program` (file name up to its first
// '.') containing "_ja_JP" or "_Japanese", … (letter case ignored; English
// included, with no catalogues). `matched` says whether a row matched.
SZecLanguageChoice zecLanguageForProgram(const QString& program, bool& matched);
// The whole choice for `program` (argument 0) on the current zecLocale():
// forces the chosen locale (zecSetLocale) and puts the environment text
// into the process environment. Returns the catalogue set.
QString zecChooseLanguage(const QString& program);
