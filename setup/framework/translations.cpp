/*
 * Turns a module name, a locale and a directory into catalogue files and hands each one that loads
 * to the application. Both entry points build the folder with the same helper and go through
 * installCatalogue, so one rule decides what is kept: the file loaded and the application accepted
 * it. The application owns what is kept.
 */
#include "setup/framework/translations.h"

#include "setup/framework/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTranslator>

namespace {

QString catalogueFolder(const QString& directory)
{
  return QStringLiteral("%1/l10n").arg(directory.isEmpty() ? QStringLiteral(".") : directory);
}

// A new translator owned by the application, installed when `file` in
// `folder` loads; false (and nothing kept) otherwise.
bool installCatalogue(const QString& file, const QString& folder)
{
  auto* translator = new QTranslator(QCoreApplication::instance());
  // The toolkit's lookup also tries shorter names when the exact one is missing, cutting at '_'
  // and '.', so the file found may be less specific than the name logged.
  if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) return true;
  delete translator;
  return false;
}

}  // namespace

bool zecLoadTranslation(const QString& locale, const QString& module, const QString& directory)
{
  // Greedy, so the whole name is kept, a ".dll" ending included.
  static const QRegularExpression moduleName(QStringLiteral("^(.*)(\\.dll|$)"));
  const QRegularExpressionMatch match = moduleName.match(module);
  const QString name = match.hasMatch() ? match.captured(1) : module;
  // Module "setup.dll" with locale "de" asks for "setup.dll.de.qm".
  const QString file = QStringLiteral("%1.%2.qm").arg(name, locale);
  const QString folder = catalogueFolder(directory);
  if (installCatalogue(file, folder)) {
    zecLog(QStringLiteral("loading translation:%1 ").arg(file));
    return true;
  }
  zecLog(QStringLiteral("**** Could not load translation:%1 in %2").arg(file, folder));
  return false;
}

void zecLoadAllTranslations(const QString& locale, const QString& directory)
{
  const QString folder = catalogueFolder(directory);
  zecLog(QStringLiteral("loading all translations for %1 from %2").arg(locale, folder));
  const QStringList entries = QDir(folder).entryList(QStringList{QStringLiteral("*.%1.qm").arg(locale)}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
  // The application asks the translator installed last first, so where two catalogues hold the
  // same text, the later name wins.
  for (const QString& entry : entries) {
    if (installCatalogue(entry, folder)) zecLog(QStringLiteral("   ... %1").arg(entry));
    else zecLog(QStringLiteral("   ... %1 could not be loaded.").arg(entry));
  }
}
