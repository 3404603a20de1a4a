#pragma once
// TZecPluginPage: the base of every wizard page, a non-visual object owned
// by its action that builds its widgets into a TZecFrame the first time it
// is shown and answers the page protocol (candidate check, build, show,
// hide, commit, relax, cancel). TZecFrame is the frame the page-stack widget
// makes for each page. Interface thread only.

#include "setup/framework/plugin_base.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class TZecFrame;
class TZecPlugin;
class TZecPluginAction;

class TZecPluginPage : public TZecPluginBase {
  Q_OBJECT
public:
  // A page named `name` of `action` (its toolkit parent; null for the home
  // page), titled `title` ({references} substituted when asked). `requests`
  // (may be null) is split at ';', empty parts dropped.
  TZecPluginPage(TZecPluginAction* action, const QString& name, const QString& title, const char* requests);
  ~TZecPluginPage() override;

  // "<action's paramName()>/<name>"; the name alone without an action.
  QString paramName() const override;
  // The action's manager; null without an action.
  TZecPluginManager* manager() const override;

  virtual QString imageName() const { return imageName_; }
  void setImageName(const QString& name) { imageName_ = name; }
  // The title with its {references} substituted against the plug-in (no
  // parent walk) and whitespace runs simplified.
  virtual QString title() const;
  void setTitle(const QString& title) { titleTemplate_ = title; }
  virtual QString note() const { return note_; }
  void setNote(const QString& note) { note_ = note; }
  virtual TZecPluginAction* action() const { return action_; }
  // The action's plug-in; null without an action.
  virtual TZecPlugin* plugin() const;
  virtual TZecFrame* frame() const { return frame_; }
  // Pushes the request list (when not empty) on the action's request stack
  // as one request made by this page.
  virtual void requestPages();
  virtual QStringList requests() const { return requests_; }
  virtual void setRequests(const QStringList& requests) { requests_ = requests; }
  virtual bool hasRequests() const { return !requests_.isEmpty(); }
  virtual bool isLastPage() const { return lastPage_; }
  virtual bool isImplicit() const { return implicit_; }
  // The plug-in's resource for imageName() (empty when not mapped); the
  // image name itself without an action or plug-in.
  virtual QString image() const;
  // Asks the action to drop the pending requests this page made.
  void dropRequests();
  // The page's id in the page stack: the next value of a process-wide
  // counter (from 1) the first time it is asked for.
  int stackId();

public slots:
  // Whether the page takes part when it is a candidate; true.
  virtual bool prepare();
  // The frame shows this page; remembered; true. Subclasses build their
  // widgets into the frame.
  virtual bool build(TZecFrame* pParent);
  // Before the page is shown / after it was raised / before it is left; true.
  virtual bool showing();
  virtual bool shown();
  virtual void visible();
  virtual bool hiding();
  // When the action is relaxed / after the page is left by Next or Finish.
  virtual void relax();
  virtual void commit();
  virtual void setLastPage(bool b);
  // From the frame's setFocus(); nothing by default.
  virtual void setFocus();
  // An implicit page is not recorded in the Back history.
  virtual void setImplicit(bool b);
  // The manager's doShutdown().
  virtual void cancel();
  // The manager's progressBegin / progressEnd with this page and `slot`
  // (SLOT() text, may be null: the slot then does not run).
  virtual void progressBegin(const char* slot = nullptr);
  virtual void progressEnd(const char* slot = nullptr);
  virtual void progressMessage(const QString& s);
  virtual void progressRange(int min, int max);
  virtual void progressUpdate(int position);

signals:
  void enableNext(bool enable);
  void enableBack(bool enable);
  void enableCancel(bool enable);
  void background(bool enable);
  void moveNext();
  void moveBack();

private:
  TZecPluginAction* action_;
  QString imageName_;
  QString titleTemplate_;
  QString note_;
  int stackId_ = 0;
  QStringList requests_;
  TZecFrame* frame_ = nullptr;
  bool lastPage_ = false;
  bool implicit_ = false;
};

class TZecFrame : public QFrame {
  Q_OBJECT
public:
  // A plain frame without a frame shape showing `page` (may be null; not
  // owned).
  TZecFrame(QWidget* parent, TZecPluginPage* page, const char* name = nullptr, Qt::WindowFlags flags = {});
  TZecPluginPage* page() const { return page_; }

public slots:
  virtual void setPage(TZecPluginPage* pPage);
  // The page's setFocus(); the frame itself takes no keyboard focus.
  void setFocus();

private:
  TZecPluginPage* page_;
};
