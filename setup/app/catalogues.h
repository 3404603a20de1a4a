#pragma once
// The installer's compiled-in translation catalogues: one set per language,
// each a list of catalogues in installation order (module catalogues, then
// the toolkit's own, which is left out when the system has none). Interface
// thread only.

#include <QStringList>

class QCoreApplication;

// The file names of the set's catalogues in installation order ("kpcw.de_DE.qm",
// …, "qt_de.qm"); empty for an unknown set or English.
QStringList zecCatalogueNames(const QString& catalogueSet);
// Installs every catalogue of the set that loads, in table order, into the
// application (translators installed later are searched first); one that
// does not load (or is not compiled in) is skipped silently. The
// translators live as long as the process. Returns the names installed.
QStringList zecInstallCatalogues(const QString& catalogueSet);

// Whether the set's catalogues carry the wizard's own wording (the main
// window's "Next >" in context frmProductConfigWiz is translated). A set
// without it would show the wizard in English beside texts of its language.
bool zecCatalogueSetHasWording(const QString& catalogueSet);
