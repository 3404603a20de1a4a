#pragma once
// TStpComponentPage: lets the user choose which components to install. The
// handlers stand under their group rows, each with a check box ticked when
// it needs installing; leaving by Next tells every listed handler whether it
// is enabled. The page is skipped when no component names a group, and it
// brings the pages that handlers added into the page sequence. Interface
// thread only.

#include "setup/framework/plugin_page.h"

#include <QMap>
#include <QString>

class QLabel;
class QTreeWidgetItem;
class TStpHandler;
class TStpListView;
class TStpManager;

class TStpComponentPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpComponentPage" of `action` (not null), requesting
  // "StpBrowsePage"; the manager is the plug-in's "SetupManager" (may be
  // missing: the page is then skipped).
  explicit TStpComponentPage(TZecPluginAction* action);
  ~TStpComponentPage() override;

  // The pages the handlers added followed by "StpListPage" become the
  // request list when there are any; then the request list is pushed.
  void requestPages() override;
  // "Please choose components for {product} {version} {variant}" against
  // the manager, whitespace simplified.
  QString title() const override;
  // The side-bar image file named by the manager's "sidebar", found as is,
  // below "root" (else the manager's root path) or below the program
  // directory; empty without one.
  QString image() const override;
  // The number of ticked handler rows.
  int checkedCount() const;
  // The row of `handler` / of group `group`; null when there is none.
  QTreeWidgetItem* row(TStpHandler* handler) const { return rows_.value(handler); }
  QTreeWidgetItem* groupRow(const QString& group) const { return groupRows_.value(group); }
  TStpListView* list() const { return list_; }

public slots:
  // Disables Next; true when some component names a group, else the page's
  // requests are pushed and it is skipped.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Back disabled; Next enabled while some row is ticked. True.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  // Builds the rows anew from the manager's visible handlers.
  virtual void reload();
  virtual void start();
  // Each listed handler is enabled when its row is ticked.
  void commit() override;
  // Next follows whether some row is ticked.
  virtual void selectionChanged(QTreeWidgetItem* item);

private:
  TStpManager* manager_;
  QLabel* heading_ = nullptr;
  QLabel* message_ = nullptr;
  TStpListView* list_ = nullptr;
  QMap<TStpHandler*, QTreeWidgetItem*> rows_;
  QMap<QTreeWidgetItem*, TStpHandler*> handlers_;
  QMap<QString, QTreeWidgetItem*> groupRows_;
};
