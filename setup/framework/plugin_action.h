#pragma once
// TZecPluginAction: one task the wizard can run. It owns its pages, knows
// its current page and chooses the next one through a stack of page
// requests: a page may name the pages that should follow it, and a jump
// pushes such a request too. Requests a search uses up are remembered, so
// that Back can give them back; when a search finds no page, the requests it
// took are put back as they were, so a later Next or Back still sees them.
//
// Task categories live in one process-wide registry (key -> priority, flag,
// label), created by the first lookup and deleted with the last action.
// Interface thread only; the registry is unsynchronised.

#include "setup/framework/plugin_base.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TZecFrame;
class TZecPlugin;
class TZecPluginPage;

// A page request: candidate page names in order, the page that made it (may
// be null) and the page a search found with it (null while pending).
struct SZecPluginPageRequest {
  QStringList pages;
  TZecPluginPage* requester = nullptr;
  TZecPluginPage* consumer = nullptr;
};

// A task category's record in the registry.
struct SZecCategory {
  int priority = 0;
  bool flag = false;
  QString label;
};

class TZecPluginAction : public TZecPluginBase {
  Q_OBJECT
public:
  // An action named `name` of `plugin` (its toolkit parent; must not be
  // null), in the category "Administrative Tasks". Not added to the plug-in:
  // the plug-in's addAction does that.
  TZecPluginAction(TZecPlugin* plugin, const QString& name);
  // Deletes the requests and the pages; the last action also deletes the
  // category registry.
  ~TZecPluginAction() override;

  // "<plug-in's paramName()>/<name>".
  QString paramName() const override;
  // The plug-in's manager.
  TZecPluginManager* manager() const override;

  virtual QPixmap icon() const { return icon_; }
  virtual QString listName() const { return listName_; }
  virtual QString title() const { return title_; }
  virtual QString description() const { return description_; }
  virtual int pageCount() const { return static_cast<int>(pages_.size()); }
  // The page to show next, or null: the first page when the task starts and
  // it accepts (prepare()); else the first accepting page named by the
  // pending requests, top first, after the current page's own request; else
  // one named by the current page's own request list. Logs "Action next
  // page: <name>" or "Could not find a new page". A dotted name of an
  // unknown plug-in or action throws TZecException, the requests taken put
  // back first.
  virtual TZecPluginPage* nextPage();
  // The current page's image, else the action's side-bar image. Logs.
  virtual QString sideBarImageName() const;
  virtual int priority() const { return priority_; }
  // Requests pending, no current page, or a current page with requests.
  virtual bool hasMorePages() const;
  // Whether the current page is marked last.
  virtual bool isLastPage() const;
  // A dotted name: the manager's findPage (may throw); else the page
  // registered under `name`, null when none.
  virtual TZecPluginPage* page(const QString& name) const;

  TZecPlugin* plugin() const { return plugin_; }
  TZecPluginPage* currentPage() const { return currentPage_; }
  const QList<TZecPluginPage*>& pages() const { return pages_; }
  QString category() const { return category_; }
  // Stores `key`; the registry's label of the key becomes the last part of
  // its translation in the context "CategoryPaths" ({references}
  // substituted against the plug-in), split at '/'.
  void setCategory(const QString& key);
  // Maps the page's name (when not empty) and inserts it at `index` (-1
  // appends). The action owns the page. True.
  bool insertPage(TZecPluginPage* page, int index = -1);
  // Forgets the page without deleting it.
  void removePage(TZecPluginPage* page);
  // Pushes a pending request made by `requester` (may be null).
  void addRequest(const QStringList& names, TZecPluginPage* requester);
  // Deletes every pending request made by `page`.
  void dropRequests(TZecPluginPage* page);
  // Pushes back the used-up requests whose search found `page`; false when
  // no request was used up.
  bool restoreRequests(TZecPluginPage* page);
  // The pending requests' page names, top first (what a search sees next).
  QList<QStringList> pendingRequests() const;
  void setFinishable(bool finishable) { finishable_ = finishable; }
  bool isFinishable() const { return finishable_; }

  // The category registry.
  static void setCategoryPriority(const QString& key, int priority);
  static int categoryPriority(const QString& key);
  static void setCategoryLabel(const QString& key, const QString& label);
  static QString categoryLabel(const QString& key);
  static void setCategoryFlag(const QString& key, bool flag);
  static bool categoryFlag(const QString& key);

public slots:
  // Drops every request; no current page; true.
  virtual bool initialize();
  // The plug-in's pageChanging.
  virtual bool pageChanging(TZecPluginPage* nPageFrom, TZecPluginPage*& nPageTo, bool bNext);
  // The frame's page builds itself into the frame.
  virtual bool buildPage(TZecFrame* pParent);
  // Current page = the page; the plug-in's pageChanged.
  virtual void pageChanged(TZecPluginPage* nPageFrom);
  // The current page's cancel().
  virtual void cancel();
  // Relaxes every page, drops every request, no current page; true.
  virtual bool relax();
  // Priority 0; subclasses compute theirs here.
  virtual void updatePriority();
  // The manager's enableNext / enableBack.
  virtual void enableNext(bool bEnable);
  virtual void enableBack(bool bEnable);
  // Whether Next on the last page ends the wizard (isFinishable()).
  virtual bool finish();
  // "page.more…": pushes a request for all the parts (made by the manager's
  // current page) and moves to the first page at once; false when there is
  // no such page or the move is vetoed.
  virtual bool jump(const QString& sTarget);
  // A page of this action (or null) becomes current and pageChanged runs;
  // true.
  virtual bool setPage(TZecPluginPage* pPage);

signals:
  void completed();
  void failed();
  void changeCurrentPage(TZecPluginPage* pPage);

protected:
  int priority_ = 0;
  QPixmap icon_;
  QString listName_;
  QString description_;
  QString help_;
  QString title_;
  QString sideBarImage_;

private:
  TZecPluginPage* searchRequests();
  void clearRequests();

  TZecPlugin* plugin_;
  QString category_;
  QList<TZecPluginPage*> pages_;
  TZecPluginPage* currentPage_ = nullptr;
  QMap<QString, TZecPluginPage*> pagesByName_;
  QList<SZecPluginPageRequest*> requests_;          // top last
  QList<SZecPluginPageRequest*> consumedRequests_;  // most recent first
  bool finishable_ = false;
};
