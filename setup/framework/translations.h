#pragma once
// Translation catalogues read from a directory's "l10n" folder and
// installed in the application (owned by it) for the rest of the run.
// Interface thread only; a QCoreApplication must exist.

#include <QString>

// Loads "<module>.<locale>.qm" from "<directory>/l10n" (directory "." when
// empty) with the toolkit's file lookup and installs it; true on success.
// Logs "loading translation:<file> " or "**** Could not load
// translation:<file> in <folder>".
bool zecLoadTranslation(const QString& locale, const QString& module, const QString& directory);

// Loads and installs every "*.<locale>.qm" of "<directory>/l10n", in name
// order without regard to letter case, logging each.
void zecLoadAllTranslations(const QString& locale, const QString& directory);
