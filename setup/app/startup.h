#pragma once
// The installer's start-up, shared by its main() and the tests that drive
// the whole wizard in one process. Interface thread only.

#include <QStringList>

class frmProductConfigWiz;
class TStpPlugin;

// Offers the compiled-in images (the setup plug-in's and the window's) and
// registers every component handler kind: "default", "svdocsinstaller",
// "msiRuntime", "msi", "instexe". Safe to call again.
void zecRegisterSetupFactories();

// What zecStartWizard built; the window owns the plug-in manager, which owns
// the plug-in.
struct SZecWizard {
  frmProductConfigWiz* window = nullptr;
  TStpPlugin* plugin = nullptr;
  QString catalogueSet;           // the language chosen; empty: English
  QStringList catalogues;         // the catalogues installed, in order
};

// With the application object made: chooses the language for `program`
// (argument 0) and installs its catalogues (a language without wizard
// wording falls back to English, locale "en_US"), builds the main window (hidden,
// centred; it becomes the main widget), creates the setup plug-in on the
// window's plug-in manager and gives it the program directory. The event
// loop then runs the wizard. The caller deletes the window.
SZecWizard zecStartWizard(const QString& program);

// Why the wizard built for `program` has nothing it can install, in the
// user's language; empty when it has. A program that was packed with a
// payload (its own marker says so) but whose payload does not open is
// damaged or incomplete, a download cut short for one; a program without
// payload needs a setup file (or another plug-in with tasks of its own). A
// log, a statistics file ("stats") or a setup file refused by the
// trusted-path rule is a problem too: its refusal.
QString zecStartupProblem(const SZecWizard& wizard, const QString& program);
