#pragma once
// DialogHooks: the one road by which the installer opens a modal dialog (a
// file or directory chooser, a message box, any other modal dialog). The
// process has one set of hooks; by default they open the real dialogs, and
// tests install hooks that answer from a script, so that no dialog ever
// waits for a user who is not there. Interface thread only.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class DialogHooks {
public:
  // What a file dialog asks for: an existing file, an existing directory,
  // or whatever the dialog's defaults allow (any file name).
  enum FileMode { AnyFile, ExistingFile, Directory };
  struct FileRequest {
    QWidget* parent = nullptr;  // may be null
    QString objectName;
    QString caption;            // empty: the dialog's own
    QString directory;          // where the dialog starts; empty: the working directory
    QString filter;             // name filters as QFileDialog takes them; empty: all files
    FileMode mode = AnyFile;
  };

  // The buttons and icons of a message box (the values of QMessageBox's).
  enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
  enum Button { NoButton = 0, Ok = 0x400, Yes = 0x4000, No = 0x10000, Cancel = 0x400000 };
  struct MessageRequest {
    QWidget* parent = nullptr;  // may be null
    Icon icon = Information;
    QString title;
    QString text;
    int buttons = Ok;           // an OR of Button values
    int defaultButton = NoButton;
  };

  virtual ~DialogHooks();

  // Shows a modal file dialog; the chosen path (a directory in Directory
  // mode), or a null text when the user cancelled.
  virtual QString chooseFile(const FileRequest& request);
  // Shows a modal message box; the Button pressed (the escape button,
  // usually Cancel or Ok, when it was closed).
  virtual int showMessage(const MessageRequest& request);
  // Runs `dialog` (not null; not owned) modally; its result code
  // (QDialog::Accepted or Rejected, or what done() was given).
  virtual int execDialog(QDialog* dialog);
};

// The process's hooks: the ones installed last, else the real dialogs.
DialogHooks& zecDialogs();
// Installs `hooks` (not owned; null puts the real dialogs back) and returns
// the hooks installed before (null for the real ones).
DialogHooks* zecSetDialogHooks(DialogHooks* hooks);
