// Plug-in discovery: which plug-in libraries to load (named on the command
// line, or found as rez_<name>.dll / rez_<name>.xml in the search
// directories), loading them and letting each create its plug-ins.
#include "setup/framework/plugin_manager.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin_library.h"
#include "setup/framework/symbols.h"
#include "setup/framework/trusted_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

int TZecPluginManager::pluginPaths()
{
  QStringList directories = zecSymbolList(QStringLiteral("PluginPaths"));
  directories << QStringLiteral(".") << QStringLiteral("lib") << QStringLiteral("../lib");
  directories << QCoreApplication::libraryPaths();
  directories << appPath();
  // The installer runs with raised rights: a relative folder means one of the
  // program's own, never one of whatever directory it was started from.
  const QDir program(appPath());
  pluginPaths_.clear();
  for (const QString& directory : directories) pluginPaths_ << QDir::cleanPath(program.absoluteFilePath(directory));
  return static_cast<int>(pluginPaths_.size());
}

int TZecPluginManager::buildPluginList(QStringList& names)
{
  QStringList positional;
  for (const QString& argument : commandLine_)
    if (!positional.contains(argument)) positional << argument;
  if (!positional.isEmpty()) {
    names = positional;
    return static_cast<int>(names.size());
  }
  if (!names.isEmpty()) return static_cast<int>(names.size());

  static const QRegularExpression pluginFile(QStringLiteral("(,*)rez_(.+)\\.(dll|xml)"));
  for (const QString& directory : pluginPaths_) {
    zecLog(QStringLiteral("buildPluginList: Looking for plugins in %1").arg(directory));
    const QDir folder(directory);
    if (!folder.exists()) continue;
    const QFileInfoList entries =
        folder.entryInfoList(QStringList{QStringLiteral("rez_*.dll"), QStringLiteral("rez_*.xml")},
                             QDir::Files | QDir::Readable | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    zecLog(QStringLiteral("buildPluginList: directory is not empty"));
    for (const QFileInfo& entry : entries) {
      zecLog(QStringLiteral("buildPluginList: considering %1").arg(entry.absoluteFilePath()));
      const QRegularExpressionMatch match = pluginFile.match(entry.fileName());
      if (!match.hasMatch() || names.contains(match.captured(2))) continue;
      names << match.captured(2) << entry.absoluteFilePath();
    }
  }
  return static_cast<int>(names.size());
}

bool TZecPluginManager::loadPlugins()
{
  pluginPaths();
  const QStringList savedPaths = QCoreApplication::libraryPaths();
  QStringList names;
  buildPluginList(names);
  // Qt looks in these too (imageformats/ and the others below them): with
  // raised rights only in those that pass the trusted-path rule. The
  // plug-ins found in the others are each refused by the same rule.
  QCoreApplication::setLibraryPaths(zecTrustedLibraryPaths(pluginPaths_));
  zecLog(QStringLiteral("PluginPaths: %1").arg(pluginPaths_.join(QLatin1Char(':'))));
  zecLog(QStringLiteral("Plugins:     %1").arg(names.join(QLatin1Char(' '))));

  for (const QString& entry : names) {
    QString path = zecReadSetting(QStringLiteral("/zepcw/plugins/%1/path").arg(entry));
    if (path.isEmpty()) path = entry;
    zecLog(QStringLiteral("-------------------------- Library: %1").arg(path));
    auto* library = new TZecPluginLibrary(path);
    if (!library->load()) {
      library->unload();
      qWarning("%s", qPrintable(QStringLiteral("Failed to load %1 from %2")
                                    .arg(path, QCoreApplication::libraryPaths().join(QLatin1Char(':')))));
      delete library;
      continue;
    }
    const int before = pluginCount();
    if (!libraries_.contains(library->name())) {
      for (const QString& module : library->translations()) loadTranslation(module);
      if (library->initialize(this)) zecLog(QStringLiteral("registering: %1").arg(library->name()));
    }
    if (pluginCount() > before) libraries_.insert(library->name(), library);
    else delete library;
  }
  QCoreApplication::setLibraryPaths(savedPaths);
  return false;
}
