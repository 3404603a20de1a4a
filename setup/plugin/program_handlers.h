#pragma once
// Handlers that install a component by running a program and waiting for
// it: "instexe" runs the installer program the component names and judges
// its exit code; "msiRuntime" keeps the Windows Installer runtime current,
// comparing msi.dll's version with the one the component requires and
// running the runtime update (it runs first, so the package handlers see the
// updated runtime). The programs run through winapi::System with their own
// working directory; the installer's current directory never changes. While
// a program runs the event loop keeps running (polled every 100 ms). A
// program that crashes or is killed fails its component with a message.
// A program that another user could change, or whose command line names a
// path (an argument or an option's "=value" beginning with "/") that
// another user could change or make first (TStpHeldFolder::programRefusal),
// is never started: the component fails, the page and standard error
// naming the entry, its owner and why. Interface thread only.

#include "setup/plugin/handler.h"

#include <QString>

class TStpInstExeHandler : public TStpHandler {
  Q_OBJECT
public:
  // Reads installer (searched with resolvePath, then its short form) and
  // command_line.
  TStpInstExeHandler(TZecXmlNode* node, TStpManager* manager);

  // While Unknown: NotInstalled with a fatal message when the installer was
  // not found, else ToInstall.
  int status() override;
  QString typeName() const override { return QStringLiteral("instexe"); }
  QString installer() const { return installer_; }
  QString commandLine() const { return commandLine_; }

public slots:
  // Takes the command line again with the symbols as they stand now (the
  // pages have set theirs); a "{name}" still unresolved fails the component
  // with a message naming it, and nothing runs. Then runs the program: Done
  // for exit code 0; Failed (aborted(), false) for another code, with the
  // first line of its error output (else its exit status) as the message, a
  // crash or a launch failure.
  bool setup() override;
  bool remove() override { return false; }
  void abort() override {}

protected:
  QString installer_;
  QString commandLine_;
};

class TStpInstMsiHandler : public TStpHandler {
  Q_OBJECT
public:
  // As instexe, plus version (default "2.0"); runs first.
  TStpInstMsiHandler(TZecXmlNode* node, TStpManager* manager);

  // While Unknown: with no installer a fatal message and still Unknown;
  // else NotInstalled when msi.dll's version cannot be read, Done when its
  // (major, minor) reaches the required one, ToInstall otherwise.
  int status() override;
  QString typeName() const override { return QStringLiteral("msiRuntime"); }
  QString commandLine() const { return commandLine_; }

  // "<InstallerLocation>/msi.dll" from the machine's Windows Installer key;
  // empty when it cannot be read.
  static QString msiDllPath();
  // The FileVersion string of `path`'s version resource (empty, logged,
  // when there is none).
  QString fileVersion(const QString& path);

public slots:
  // Takes the command line as instexe does, then runs the runtime update
  // with msi.dll unloaded; exit code 3010 asks the manager for a restart and
  // reloads msi.dll from its location.
  bool setup() override;
  bool remove() override { return false; }
  void abort() override {}

private:
  QString installer_;
  QString commandLine_;
  QString requiredVersion_;
};

// The creation functions of the kinds "instexe" and "msiRuntime".
TStpHandler* stpCreateInstExeHandler(TStpManager* manager, TZecXmlNode* node);
TStpHandler* stpCreateInstMsiHandler(TStpManager* manager, TZecXmlNode* node);
