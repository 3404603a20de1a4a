/*
 * Drives the wizard from a text file, one step per line, as a user would: it waits for pages,
 * fills fields, clicks buttons and checks shown texts. A timer tries the current step again and
 * again until it succeeds or its time is up, so the event loop keeps running between tries.
 * Message boxes and file choosers are answered from queues that earlier steps have filled. A
 * failed step ends the application with a status of its own, and progress goes to the log output.
 */
#include "setup/app/test_script.h"

#include "platform/winapi/system.h"
#include "setup/app/main_window.h"
#include "setup/app/startup.h"
#include "setup/framework/dialog_hooks.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/trusted_path.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/setup_plugin.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

// The limit applies to one step, not to the script: tick() starts it afresh for each step.
constexpr int waitMilliseconds = 30000;
// Used both for a script that cannot be read and for a step that fails; a script refused by the
// trusted-path rule returns 1 instead.
constexpr int failedStatus = 3;

// The line "type edName Ann Lee" gives verb "type", object "edName" and rest "edName Ann Lee"; the
// step itself cuts "Ann Lee" out of rest.
struct Step {
  QString verb;
  QString object;  // the first word after the verb
  QString rest;    // everything after the verb
  int line = 0;
};

QList<Step> readSteps(const QByteArray& text)
{
  QList<Step> steps;
  int number = 0;
  for (const QByteArray& bytes : text.split('\n')) {
    const QString line = QString::fromUtf8(bytes).trimmed();
    // Counted before blank and comment lines are skipped, so the number in a failure message
    // matches the file.
    ++number;
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    Step step;
    step.line = number;
    step.verb = line.section(QLatin1Char(' '), 0, 0);
    step.rest = line.section(QLatin1Char(' '), 1).trimmed();
    step.object = step.rest.section(QLatin1Char(' '), 0, 0);
    steps << step;
  }
  return steps;
}

// Walks the wizard step by step from a timer; answers the dialogs.
class TestScript : public QObject, public DialogHooks {
public:
  // The application object is the parent and deletes the script at its end. The steps start once
  // the event loop runs and the timer fires, every 20 ms.
  TestScript(const SZecWizard& wizard, QList<Step> steps)
      : QObject(QCoreApplication::instance()), window_(wizard.window), plugin_(wizard.plugin), steps_(std::move(steps))
  {
    zecSetDialogHooks(this);
    connect(&timer_, &QTimer::timeout, this, &TestScript::tick);
    timer_.start(20);
  }
  // The hooks were given this object's address, so they must be cleared before it goes.
  ~TestScript() override { zecSetDialogHooks(nullptr); }

  QString chooseFile(const FileRequest& request) override
  {
    qInfo().noquote() << QStringLiteral("setup: chooser: %1").arg(request.caption);
    // With no file queued the empty answer stands for a chooser that was cancelled.
    if (files_.empty()) return QString();
    const QString answer = files_.front();
    files_.pop_front();
    return answer;
  }
  int showMessage(const MessageRequest& request) override
  {
    qInfo().noquote() << QStringLiteral("setup: message: %1").arg(request.text);
    // The cautious answer: Cancel if offered, else No, else whatever buttons there are, such as a
    // lone Ok.
    const int refusal = request.buttons & Cancel ? Cancel : request.buttons & No ? No : request.buttons;
    if (messages_.empty()) return refusal;
    const int answer = messages_.front();
    messages_.pop_front();
    // A queued answer is used up even when the box does not offer it: "ok" for a box with Yes and
    // No yields No.
    return answer & request.buttons ? answer : refusal;
  }
  // The dialog is never shown; the caller sees it as rejected.
  int execDialog(QDialog* dialog) override
  {
    qInfo().noquote() << QStringLiteral("setup: dialog: %1").arg(dialog->objectName());
    return QDialog::Rejected;
  }

private:
  // Null while there is no plug-in or install action; currentPageName() then gives "(none)", so a
  // "page" step just goes on waiting.
  TZecPluginPage* currentPage() const
  {
    TStpInstallAction* task = plugin_ ? plugin_->installAction() : nullptr;
    return task ? task->currentPage() : nullptr;
  }
  QString currentPageName() const
  {
    TZecPluginPage* page = currentPage();
    return page ? page->objectName() : QStringLiteral("(none)");
  }

  void fail(const Step& step, const QString& why)
  {
    // Stopped first, so that no further step runs while the application is on its way out.
    timer_.stop();
    qInfo().noquote() << QStringLiteral("setup: script: line %1 (%2 %3): %4")
                             .arg(step.line)
                             .arg(step.verb, step.rest, why);
    QCoreApplication::exit(failedStatus);
  }

  // Returns the first match. Hidden and disabled widgets count as absent, which makes a step wait
  // until the user could really use them.
  template <class Widget>
  Widget* findVisible(const std::function<bool(Widget*)>& wanted) const
  {
    if (!window_) return nullptr;
    for (Widget* widget : window_->findChildren<Widget*>())
      if (widget->isVisible() && widget->isEnabled() && wanted(widget)) return widget;
    return nullptr;
  }

  void savePicture()
  {
    if (pictures_.isEmpty() || !window_) return;
    // The running number comes first and has two digits, so files sort in the order taken: a first
    // picture on a page named "pgStart" becomes "01-pgStart.png".
    const QString name = QStringLiteral("%1-%2.png").arg(++pictureCount_, 2, 10, QLatin1Char('0')).arg(currentPageName());
    const QPixmap picture = window_->grab();
    if (!winapi::system().runsAsAdministrator()) {
      QDir().mkpath(pictures_);
      picture.save(QDir(pictures_).filePath(name));
      return;
    }
    // As root the folder is made and the file written through the
    // trusted-path rule; a folder that fails it takes no pictures.
    const TrustedEntry folder =
        winapi::makeTrustedFolders(zecNativePath(QDir::current().absoluteFilePath(pictures_)), zecMode::folder);
    // A refused folder passes its refusal on to the file entry, so the one check below covers
    // both.
    TrustedEntry file = folder ? winapi::openOrCreateTrustedFile(folder, zecNativePath(name), zecMode::file, true)
                               : TrustedEntry(folder.refusal());
    QFile out;
    // release() gives up the descriptor and AutoCloseHandle makes the QFile close it.
    if (file && out.open(file.descriptor().release(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      picture.save(&out, "PNG");
    } else if (file.refusal().ruleBroken()) {
      zecReportRefusal(zecTrustRefusalText(file.refusal()));
      // An empty folder name turns pictures off for the rest of the script, so the refusal is
      // reported once.
      pictures_.clear();
    }
  }

  // Does the step; false while it waits.
  bool run(const Step& step)
  {
    const QString& verb = step.verb;
    if (verb == QLatin1String("pictures")) {
      pictures_ = step.rest;
    } else if (verb == QLatin1String("page")) {
      if (currentPageName() != step.object || !window_->isVisible()) return false;
    } else if (verb == QLatin1String("type")) {
      auto* line = findVisible<QLineEdit>([&](QLineEdit* edit) { return edit->objectName() == step.object; });
      if (!line) return false;
      line->setText(step.rest.section(QLatin1Char(' '), 1).trimmed());
    } else if (verb == QLatin1String("click") || verb == QLatin1String("wait")) {
      auto* button = findVisible<QAbstractButton>([&](QAbstractButton* b) {
        // A button matches by object name or by its full text, so "click Next >" and "click
        // pbNext" reach the same button. With "wait" it is found but not pressed.
        return b->objectName() == step.rest || b->text() == step.rest;
      });
      if (!button) return false;
      if (verb == QLatin1String("click")) button->click();
    } else if (verb == QLatin1String("see")) {
      // With no words after the name the step asks just for a visible widget, because every string
      // contains the empty one.
      const QString words = step.rest.section(QLatin1Char(' '), 1).trimmed();
      const auto shows = [&](QWidget* widget) {
        if (!window_ || widget->objectName() != step.object || !widget->isVisible()) return false;
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* line = qobject_cast<QLineEdit*>(widget);
        // As the user reads it: without the zero-width spaces a long path may break at.
        const QString shown = label ? label->text().remove(QChar(0x200B)) : line ? line->text() : QString();
        return shown.contains(words);
      };
      if (!window_) return false;
      // Several widgets may share an object name, on different pages for instance; one that shows
      // the words is enough.
      const QList<QWidget*> widgets = window_->findChildren<QWidget*>(step.object);
      if (std::none_of(widgets.begin(), widgets.end(), shows)) return false;
    } else if (verb == QLatin1String("close")) {
      if (!window_->isVisible()) return false;
      window_->close();
    } else if (verb == QLatin1String("file")) {
      // Must stand before the step that opens the chooser, since the chooser takes its answer at
      // once. The same holds for "answer" and message boxes.
      files_.push_back(step.rest);
    } else if (verb == QLatin1String("answer")) {
      const QString word = step.object.toLower();
      // A word other than ok, yes or no is taken as Cancel.
      const int answer = word == QLatin1String("ok")    ? Ok
                         : word == QLatin1String("yes") ? Yes
                         : word == QLatin1String("no")  ? No
                                                        : Cancel;
      messages_.push_back(answer);
    } else if (verb == QLatin1String("next") || verb == QLatin1String("back")) {
      QPushButton* button = verb == QLatin1String("next") ? window_->nextButton() : window_->backButton();
      if (!window_->isVisible() || !button->isEnabled()) return false;
      // Place, caption and picture are taken before the click, as the click may change the page.
      const QRect place = window_->geometry();
      auto* caption = window_->findChild<QLabel*>(QStringLiteral("tlCaption"));
      qInfo().noquote() << QStringLiteral("setup: window: %1,%2 %3x%4 on %5: %6")
                               .arg(place.x())
                               .arg(place.y())
                               .arg(place.width())
                               .arg(place.height())
                               .arg(currentPageName(), caption ? caption->text() : QString());
      savePicture();
      button->click();
    } else {
      fail(step, QStringLiteral("unknown step"));
    }
    // Also returned after an unknown step: fail() has already stopped the timer, so moving on has
    // no effect.
    return true;
  }

  void tick()
  {
    // The window may be deleted while the script runs; its guarded pointer is then null and the
    // script ends quietly, without a failure status.
    if (!window_ || next_ >= steps_.size()) {
      timer_.stop();
      return;
    }
    const Step& step = steps_[next_];
    // A deadline of forever marks a step not tried yet. The 30 s begin with its first try, and
    // success sets the mark again for the next step.
    if (waitingSince_.isForever()) waitingSince_.setRemainingTime(waitMilliseconds);
    // Tried before the deadline is looked at, so a step that becomes possible at the last moment
    // still counts.
    if (run(step)) {
      ++next_;
      waitingSince_ = QDeadlineTimer(QDeadlineTimer::Forever);
    } else if (waitingSince_.hasExpired()) {
      fail(step, QStringLiteral("not possible within %1 s on page %2").arg(waitMilliseconds / 1000).arg(currentPageName()));
    }
  }

  // Guarded pointers, because the script belongs to the application and not to the window, and may
  // outlive both objects.
  QPointer<frmProductConfigWiz> window_;
  QPointer<TStpPlugin> plugin_;
  QList<Step> steps_;
  int next_ = 0;
  QDeadlineTimer waitingSince_{QDeadlineTimer::Forever};
  QTimer timer_;
  QString pictures_;
  int pictureCount_ = 0;
  // Both queues are answered in the order in which the script filled them.
  std::deque<QString> files_;
  std::deque<int> messages_;
};

}  // namespace

// Returns 0 once the script is set up, not when it has run; a step that fails later shows in the
// application's exit status.
int zecStartTestScript(const SZecWizard& wizard, const QString& file)
{
  QByteArray text;
  bool read = false;
  if (winapi::system().runsAsAdministrator()) {
    // As root the script is a file of the run's like any other.
    TrustRefusal refusal;
    read = zecReadTrustedFile(QDir::current().absoluteFilePath(file), &text, &refusal);
    // A broken rule is told apart from a file that merely cannot be read, which falls through to
    // the message below.
    if (refusal.ruleBroken()) {
      zecReportRefusal(zecTrustRefusalText(refusal));
      return 1;
    }
  } else {
    QFile in(file);
    read = in.open(QIODevice::ReadOnly);
    if (read) text = in.readAll();
  }
  if (!read) {
    qInfo().noquote() << QStringLiteral("setup: script: cannot read %1").arg(file);
    return failedStatus;
  }
  // Not kept here: the constructor ties the object to the application, which must therefore exist
  // already.
  new TestScript(wizard, readSteps(text));
  return 0;
}
