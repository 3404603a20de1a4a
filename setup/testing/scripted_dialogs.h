#pragma once
// quillon::test::ScriptedDialogs: dialog hooks that answer from a script and
// record what was asked, so no test ever waits on a modal dialog. An answer
// that was not scripted is the user's refusal: a cancelled file dialog, the
// Cancel (else No, else the only) button of a message box, a rejected
// dialog. Installed for its lifetime.

#include "setup/framework/dialog_hooks.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <vector>

namespace quillon::test {

class ScriptedDialogs : public DialogHooks {
public:
  ScriptedDialogs() : before_(zecSetDialogHooks(this)) {}
  ~ScriptedDialogs() override { zecSetDialogHooks(before_); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The answers, first first.
  std::deque<QString> files;                         // a null text cancels
  std::deque<int> messages;                          // a DialogHooks::Button
  std::deque<std::function<int(QDialog*)>> dialogs;  // sees the dialog, returns its result

  // What was asked, in order.
  std::vector<FileRequest> fileRequests;
  std::vector<MessageRequest> messageRequests;
  std::vector<QString> dialogNames;  // the object names of the dialogs run

  QString chooseFile(const FileRequest& request) override
  {
    fileRequests.push_back(request);
    return take(files, QString());
  }
  int showMessage(const MessageRequest& request) override
  {
    messageRequests.push_back(request);
    const int refusal = request.buttons & Cancel ? Cancel : request.buttons & No ? No : request.buttons;
    return take(messages, refusal);
  }
  int execDialog(QDialog* dialog) override
  {
    dialogNames.push_back(dialog->objectName());
    auto answer = take(dialogs, std::function<int(QDialog*)>());
    return answer ? answer(dialog) : int(QDialog::Rejected);
  }

private:
  template <class T>
  static T take(std::deque<T>& queue, T otherwise)
  {
    if (queue.empty()) return otherwise;
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
  }

  DialogHooks* before_;
};

}  // namespace quillon::test
