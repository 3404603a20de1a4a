#include "setup/framework/dialog_hooks.h"
#include "setup/testing/setup_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

namespace {

using quillon::test::SetupTest;

// Hands the next modal dialog to `answer` from the event loop it runs in.
void answerModal(std::function<void(QWidget*)> answer)
{
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

class DialogHooksTest : public SetupTest {};

TEST_F(DialogHooksTest, TestsGetScriptedDialogs)
{
  EXPECT_EQ(&zecDialogs(), &dialogs());
  DialogHooks::MessageRequest request;
  request.buttons = DialogHooks::Yes | DialogHooks::No;
  EXPECT_EQ(zecDialogs().showMessage(request), DialogHooks::No) << "unscripted: the user refuses";
  dialogs().messages = {DialogHooks::Yes};
  EXPECT_EQ(zecDialogs().showMessage(request), DialogHooks::Yes);
  EXPECT_TRUE(zecDialogs().chooseFile({}).isNull());
  EXPECT_EQ(dialogs().messageRequests.size(), 2u);
}

// The real file dialog remembers where it was in the toolkit's settings:
// in the test's own folder, never in the user's.
TEST_F(DialogHooksTest, TheRealFileDialogTakesTheRequest)
{
  const QString users = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
  const QFileInfo before(users);
  const QByteArray bytesBefore = readAll(users);
  QDir(path("")).mkdir("pick");
  DialogHooks real;
  DialogHooks::FileRequest request;
  request.objectName = "fileDialog";
  request.caption = "Choose";
  request.directory = path("");
  request.mode = DialogHooks::Directory;
  QString seen;
  answerModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    seen = dialog->objectName() + " " + dialog->windowTitle() +
           (dialog->fileMode() == QFileDialog::Directory ? " directory" : " file");
    dialog->selectFile(path("pick"));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(QDir(real.chooseFile(request)), QDir(path("pick")));
  EXPECT_EQ(seen, "fileDialog Choose directory");

  answerModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_TRUE(real.chooseFile(request).isNull()) << "cancelled";

  EXPECT_TRUE(readAll(path("settings/user/QtProject.conf")).contains("lastVisited"));
  const QFileInfo after(users);
  EXPECT_EQ(after.exists(), before.exists()) << users.toStdString();
  EXPECT_EQ(after.lastModified(), before.lastModified()) << users.toStdString();
  EXPECT_EQ(readAll(users), bytesBefore);
}

TEST_F(DialogHooksTest, TheRealMessageBoxGivesTheButtonPressed)
{
  DialogHooks real;
  DialogHooks::MessageRequest request;
  request.icon = DialogHooks::Warning;
  request.title = "Setup";
  request.text = "Go on?";
  request.buttons = DialogHooks::Yes | DialogHooks::No;
  QString seen;
  answerModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seen = box->windowTitle() + " " + box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(real.showMessage(request), DialogHooks::No);
  EXPECT_EQ(seen, "Setup Go on?");
}

}  // namespace
