#pragma once
// TStpMsiHandler, the kind "msi": installs a Windows Installer package or
// applies a patch through msi.dll. Its status compares the package's own
// properties with the system's record of the installed product and turns
// upgrade, same version and downgrade into install, hold or fail through the
// component's directives. Its setup runs the installation with the
// installer's own interface (style full) or silently, receiving the
// installer's messages as progress and messages; the manager's cancel
// answers the next progress message with cancel. msiexec is never started.
// What msi.dll and the registry hand back is untrusted. Interface thread
// only; the installer calls back into the handler during setup().

#include "setup/framework/symbol_table.h"
#include "setup/plugin/handler.h"

#include <QString>

class TStpMsiDatabase;

class TStpMsiHandler : public TStpHandler {
  Q_OBJECT
public:
  // Adds the installer's error texts; opens nothing yet: the package
  // (installer, relative to the program directory) is read on first need.
  TStpMsiHandler(TZecXmlNode* node, TStpManager* manager);
  ~TStpMsiHandler() override;

  // Computed anew on every call (see the source for the decision).
  int status() override;
  int weight() override { return 100; }
  QString typeName() const override { return QStringLiteral("msi"); }

  // The installed product's properties (its cached package's Property table)
  // merged into `out`, found through the machine's uninstall and installer
  // records; false when none matches.
  bool installedProperties(const QString& productCode, const QString& productName, TZecSymbolTable& out);
  // The package's properties: its Property table and summary information.
  TZecSymbolTable& packageProperties();
  QString uninstallCommand() const { return uninstallCommand_; }
  int progressPosition() const { return position_; }
  int progressTotal() const { return total_; }

  // -1 when a is older than b, 0 equal, 1 newer, -100 when either does not
  // parse (see version_compare.h).
  static int CompareVersions(const QString& a, const QString& b, bool ignorePoint, bool ignoreMinor);

public slots:
  // Installs (type "install") or patches (type "patch"); Done on 0 and on
  // 3010 (which asks the manager for a restart); Failed with the error text
  // otherwise, and for an unknown type.
  bool setup() override;
  bool remove() override { return false; }
  void abort() override {}

  virtual int msiFatalExit(const QString& message, int flags);
  virtual int msiError(const QString& message, int flags);
  virtual int msiWarning(const QString& message, int flags);
  virtual int msiUser(const QString& message);
  virtual int msiInfo(const QString& message);
  virtual int msiFilesInUse(const QString& message);
  virtual int msiResolveSource(const QString& message);
  virtual int msiOutOfDiskSpace(const QString& message);
  virtual int msiActionStart(const QString& message);
  virtual int msiActionData(const QString& message);
  // Progress: reset, action info, report and addition messages move the
  // position; answers 2 (cancel) once the manager's cancel was requested.
  virtual int msiProgress(const QString& message);
  virtual int msiCommonData(const QString& message);
  virtual int msiInitialize();
  virtual int msiTerminate();
  virtual int msiShowDialog();
  // Dispatches on the message type's top byte; 0 for an unknown type.
  virtual int msiMessage(unsigned int type, const QString& msg);

private:
  void emitProgress(int position);
  bool findInstalledEntry(const QString& productCode, const QString& productName);

  bool forward_ = true;
  bool scriptPhase_ = false;
  bool stepEnabled_ = false;
  int total_ = 100;
  int position_ = 0;
  int step_ = 1;
  TZecSymbolTable properties_;
  bool propertiesLoaded_ = false;
  TStpMsiDatabase* database_;
  QString uninstallCommand_;
};

// The creation function of the kind "msi".
TStpHandler* stpCreateMsiHandler(TStpManager* manager, TZecXmlNode* node);
