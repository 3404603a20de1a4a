#include "setup/framework/dialog_hooks.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

DialogHooks::~DialogHooks() = default;

QString DialogHooks::chooseFile(const FileRequest& request)
{
  QFileDialog dialog(request.parent, request.caption, request.directory, request.filter);
  if (!request.objectName.isEmpty()) dialog.setObjectName(request.objectName);
  switch (request.mode) {
  case ExistingFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
  case Directory:
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    break;
  case AnyFile: break;
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

int DialogHooks::showMessage(const MessageRequest& request)
{
  QMessageBox box(static_cast<QMessageBox::Icon>(request.icon), request.title, request.text,
                  QMessageBox::StandardButtons(request.buttons), request.parent);
  if (request.defaultButton != NoButton) box.setDefaultButton(static_cast<QMessageBox::StandardButton>(request.defaultButton));
  return box.exec();
}

int DialogHooks::execDialog(QDialog* dialog) { return dialog->exec(); }

namespace {

DialogHooks*& installedHooks()
{
  static DialogHooks* hooks = nullptr;
  return hooks;
}

}  // namespace

DialogHooks& zecDialogs()
{
  static DialogHooks real;
  DialogHooks* hooks = installedHooks();
  return hooks ? *hooks : real;
}

DialogHooks* zecSetDialogHooks(DialogHooks* hooks)
{
  DialogHooks* before = installedHooks();
  installedHooks() = hooks;
  return before;
}
