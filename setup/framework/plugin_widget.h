#pragma once
// TZecPluginWidget: the area of the wizard window that shows one page at a
// time, a stack of one TZecFrame per page shown (under the page's stack id)
// plus its own home page. It turns the window's Next, Back and Cancel into
// plug-in manager navigation, connects the shown page's signals to the
// window and re-emits the manager's progress, button and shutdown requests.
// Interface thread only.

#include <QMap>
#include <QStackedWidget>
#include <QString>

class TZecFrame;
class TZecHomePage;
class TZecPluginAction;
class TZecPluginManager;
class TZecPluginPage;

class TZecPluginWidget : public QStackedWidget {
  Q_OBJECT
public:
  // Builds the home page into its frame, then uses `manager` (may be null:
  // the widget makes and owns one) and discovers plug-ins into it. The first
  // form also sets a plain frame without a frame shape.
  TZecPluginWidget(QWidget* parent, const char* name, TZecPluginManager* manager);
  TZecPluginWidget(QWidget* parent, const char* name, Qt::WindowFlags flags, TZecPluginManager* manager);
  // Lets go of the manager (deleting an owned one), then the home page.
  ~TZecPluginWidget() override;

  TZecPluginManager* manager() const { return manager_; }
  TZecHomePage* homePage() const { return homePage_; }
  // The number of top-level entries of the home page's task list.
  int taskCount() const;
  // The page's frame (null: the home page's), made and built by the current
  // action the first time the page is shown while a task is current.
  TZecFrame* frameFor(TZecPluginPage* page);
  // Connect / disconnect the page's button and move signals to this widget.
  void connectPage(TZecPluginPage* page);
  void disconnectPage(TZecPluginPage* page);
  // The shown page is hidden and disconnected; committed when `commit`.
  void detachCurrentPage(bool commit);
  // Leaves the shown page (committed) for the manager's next page.
  void goNext();
  // Ends the current task: shutdown() from the event loop's next pass when
  // the task may finish, else back to the home page.
  void finishTask();

public slots:
  void cancel();
  // finishTask on a last page, else goNext.
  void next();
  void back();
  void closing();
  void setManager(TZecPluginManager* manager);
  // Uses `manager` (nothing when it is the current one): the connections
  // move to it, an owned previous manager is deleted, and with `find` its
  // plug-ins are discovered (loadPlugins).
  void setManager(TZecPluginManager* manager, bool find);
  void changeTask(TZecPluginAction* pAct);
  // Shows `pPage` (null: the home page) and returns its shown().
  bool showPage(TZecPluginPage* pPage, bool bNoRaise);
  // Back follows the current page; Next is enabled once per arrival on a
  // last page.
  void refreshButtons();
  void findTasks();
  // Never vetoes.
  void pageChanging(TZecPluginPage* from, TZecPluginPage*& to, bool next, bool& cancel);
  void pageChanged(TZecPluginPage* page);
  void showHomePage();
  // Raises the home page and deletes every other frame.
  void clearStack();
  // The task's title and image, or the welcome caption without one.
  void displayTaskInfo(TZecPluginAction* pAct);

signals:
  void progressBegin(int min, int max, const QString& message);
  void progressUpdate(int position, const QString& message);
  void progressResize(int min, int max);
  void progressEnd();
  void enableNext(bool enable);
  void enableBack(bool enable);
  void enableCancel(bool enable);
  void titleChange(const QString& title);
  void imageChange(const QString& image);
  void background(bool enable);
  void progBegin();
  void progEnd();
  void progMessage(const QString& s);
  void progRange(int min, int max);
  void progUpdate(int position);
  void shutdown();
  void buttonCaption(int button, const QString& caption);

private:
  void setUp(TZecPluginManager* manager);
  void connectManager(bool make);
  void raisePage(int id);
  TZecPluginPage* pageOrHome(TZecPluginPage* page) const;

  TZecPluginManager* manager_ = nullptr;
  TZecHomePage* homePage_ = nullptr;
  bool raiseHomeAfterFind_ = false;
  bool ownsManager_ = false;
  bool lastPageFlag_ = false;
  QMap<int, QWidget*> frames_;  // stack id -> frame
};
