#pragma once
// TZecPluginLibrary: one plug-in library on disk, with its optional
// configuration file "rez_<name>.xml" (whose "plugin" element may name a
// driver library "rez_<driver>.dll") and its entry point
//   extern "C" bool zec_plugin_init(TZecPluginManager*, TZecXmlNode*);
// which constructs the library's plug-ins on the manager.
//
// Relative file names are looked for in the toolkit's library paths (the
// plug-in search directories while the manager discovers), never in the
// working directory. Configuration files are untrusted: a missing or
// malformed one is logged and ignored. Interface thread only.

#include <QObject>
#include <QString>
#include <QStringList>

class QLibrary;
class TZecPluginManager;
class TZecXmlNode;

class TZecPluginLibrary : public QObject {
  Q_OBJECT
public:
  // A library for `name` (a plug-in name, a library or configuration file
  // name, absolute or not). Logs "New Library: <name>".
  explicit TZecPluginLibrary(const QString& name);
  // Deletes the configuration element; unloads the file when auto-unload is
  // set (the default) and it is loaded.
  ~TZecPluginLibrary() override;

  // Finds the configuration of a name without suffix ("rez_<name>.xml") or
  // of an ".xml" name; false for any other name or when none is found.
  bool configure();
  // Reads the configuration file and keeps its "plugin" element; with a
  // "driver" attribute the library file becomes "rez_<driver>.dll". False
  // when no file is found, it has no "plugin" element, or the driver's file
  // is not in the program directory.
  bool findConfiguration();
  // Calls zec_plugin_init with `manager` and the "plugin" element; its
  // result, false when the library has no such entry point.
  bool initialize(TZecPluginManager* manager);
  // The catalogue modules the library needs before it is initialised.
  QStringList translations() const;
  // "<configName>::<libraryName>".
  QString name() const;
  // The name of the file to load and of the configuration file.
  QString libraryName() const { return libraryName_; }
  QString configName() const { return configName_; }
  // Whether the library file is loaded.
  bool isLoaded() const;
  bool autoUnload() const { return autoUnload_; }
  void setAutoUnload(bool autoUnload) { autoUnload_ = autoUnload; }
  // The loaded file's path; empty before loading.
  QString fileName() const;
  // The "plugin" element; null without a configuration.
  TZecXmlNode* pluginNode() const { return pluginNode_; }

public slots:
  // The address of `symbol`; null before loading or when absent.
  virtual void* resolve(const char* symbol);
  // Configures (first call only), then loads the library file; whether it is
  // loaded. With the administrator's rights the file is loaded only when it
  // passes the trusted-path rule, through the descriptor that passed (the
  // log names a file skipped and why).
  virtual bool load();
  // Unloads the file when it is loaded.
  virtual void unload();

private:
  bool readConfiguration(const QString& file);

  QLibrary* library_ = nullptr;
  QString file_;  // the file loaded (the library object may name its descriptor)
  TZecXmlNode* pluginNode_ = nullptr;
  QString libraryName_;
  QString configName_;
  bool autoUnload_ = true;
};
