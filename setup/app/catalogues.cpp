/*
 * Turns a language code into an ordered list of catalogue names, reads those from the compiled-in
 * resources and feeds them to Qt translators. Listing, installing and the wording check all take
 * their names from rows, so they agree on content and order. The bytes go through one process-wide
 * cache, which must outlive the installed translators.
 */
#include "setup/app/catalogues.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <map>

namespace {

// Used for the sets without an order of their own; unlike ja_JP and zh_CN these have no "install"
// or "pcwsupport" catalogue.
const char* const modules[] = {"kpcw",     "pcwbase", "pcwbrowser", "pcwio",     "pcwpayload",
                               "pcwplugin", "pcwui",  "pcwxml",     "rez_setup"};

// The rows of each set, as the installer's builds have always ordered them.
QStringList rows(const QString& set)
{
  const auto module = [&](const char* name) { return QStringLiteral("%1.%2.qm").arg(QLatin1String(name), set); };
  QStringList names;
  if (set == QLatin1String("ja_JP")) {
    for (const char* name : {"kpcw", "install", "rez_setup", "pcwbase", "pcwbrowser", "pcwio", "pcwpayload",
                             "pcwplugin", "pcwsupport", "pcwui", "pcwxml"})
      names << module(name);
    return names << QStringLiteral("qt_ja.qm");
  }
  if (set == QLatin1String("zh_CN")) {
    for (const char* name : {"kpcw", "pcwbase", "pcwbrowser", "pcwio", "pcwpayload", "pcwplugin", "pcwui", "pcwxml",
                             "rez_setup", "install", "pcwsupport"})
      names << module(name);
    return names << QStringLiteral("qt_zh-cn.qm");
  }
  const std::map<QString, QString> toolkit = {{"zh_TW", "qt_zh-tw.qm"}, {"de_DE", "qt_de.qm"}, {"es_ES", "qt_es.qm"},
                                              {"fr_FR", "qt_fr.qm"},    {"it_IT", "qt_it.qm"}, {"ko_KR", "qt_ko.qm"}};
  const auto found = toolkit.find(set);
  // Tested before any name is built, so an unknown or empty set yields an empty list rather than
  // module names without files.
  if (found == toolkit.end()) return {};
  for (const char* name : modules) names << module(name);
  return names << found->second;
}

// The catalogue's bytes, kept for the life of the process (a translator
// loaded from memory keeps pointing at them).
const QByteArray* catalogueData(const QString& name)
{
  // Map nodes do not move when others are added, so returned pointers stay valid. A failed open is
  // stored as an empty array and gives null on later calls too.
  static std::map<QString, QByteArray> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) {
    QFile file(QStringLiteral(":/catalogues/") + name);
    found = loaded.emplace(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).first;
  }
  return found->second.isEmpty() ? nullptr : &found->second;
}

}  // namespace

QStringList zecCatalogueNames(const QString& catalogueSet) { return rows(catalogueSet); }

QStringList zecInstallCatalogues(const QString& catalogueSet)
{
  QStringList installed;
  for (const QString& name : rows(catalogueSet)) {
    const QByteArray* data = catalogueData(name);
    // The application owns the translator once it is installed; one that fails is deleted at once.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (data && translator->load(reinterpret_cast<const uchar*>(data->constData()), static_cast<int>(data->size())) &&
        QCoreApplication::installTranslator(translator)) {
      installed << name;
    } else {
      delete translator;
    }
  }
  return installed;
}

bool zecCatalogueSetHasWording(const QString& catalogueSet)
{
  for (const QString& name : rows(catalogueSet)) {
    const QByteArray* data = catalogueData(name);
    // Asked directly and never installed, so the check leaves the application's current language
    // alone.
    QTranslator translator;
    if (data && translator.load(reinterpret_cast<const uchar*>(data->constData()), static_cast<int>(data->size())) &&
        !translator.translate("frmProductConfigWiz", "Next >").isEmpty())
      return true;
  }
  return false;
}
