#pragma once
// TZecHomePage: the page-stack widget's own first page. It lists the tasks
// of every plug-in grouped by category (higher priority first), shows the
// plug-ins' welcome text and the selected task's description, and starts an
// imperative task (priority 50000 or more) at once. TZecActionListBoxItem is
// its list entry for tasks and categories. Interface thread only.

#include "setup/framework/plugin_page.h"

#include <QMap>
#include <QString>
#include <QTreeWidgetItem>

class QLabel;
class QTreeWidget;
class QVBoxLayout;
class TZecPluginWidget;

class TZecActionListBoxItem : public QTreeWidgetItem {
public:
  // The type number of every entry.
  static constexpr int rtti = 1001;

  // A task entry showing the action's icon and list name.
  TZecActionListBoxItem(QTreeWidget* parent, TZecPluginAction* action);
  TZecActionListBoxItem(QTreeWidgetItem* parent, TZecPluginAction* action);
  // A category entry showing `label`.
  TZecActionListBoxItem(QTreeWidget* parent, const QString& label, int priority);
  TZecActionListBoxItem(QTreeWidgetItem* parent, const QString& label, int priority);

  // The task; null for a category.
  TZecPluginAction* action() const { return action_; }
  // The action's current priority, else the category's.
  int priority() const;
  // Negative when this entry goes first: in column 0 an entry of higher
  // priority goes first in ascending order, and one of another type after
  // every entry (other columns compare as text).
  int compare(const QTreeWidgetItem* other, int column, bool ascending) const;
  bool operator<(const QTreeWidgetItem& other) const override;

private:
  TZecPluginAction* action_;
  int priority_;
};

class TZecHomePage : public TZecPluginPage {
  Q_OBJECT
public:
  // The home page of `widget` (not null): no action, no name.
  explicit TZecHomePage(TZecPluginWidget* widget);
  ~TZecHomePage() override;

  // The widget's manager.
  TZecPluginManager* manager() const override;
  // The manager's side-bar image name; empty without a manager.
  QString image() const override;
  // The action of the selected entry; null when none or a category.
  TZecPluginAction* selectedAction() const;
  // The number of top-level list entries.
  int taskCount() const;
  // The task list, the welcome label and the description label (null
  // before build).
  QTreeWidget* taskList() const { return taskList_; }
  QLabel* mainLabel() const { return mainLabel_; }
  QLabel* taskDescription() const { return taskDescription_; }

public slots:
  bool prepare() override;
  // Lays out the welcome label, the task list and the description label in
  // the frame.
  bool build(TZecFrame* pParent) override;
  // Relists the tasks (findTasks) and enables Next when a task is selected.
  bool showing() override;
  bool hiding() override;
  // Starts the progress display and lists the tasks 1 ms later from the
  // event loop (doFindTasks).
  virtual void findTasks();
  // Lists the tasks of priority 100 or more under their categories, opening
  // a category that holds one above 5000, selects the first task of 50000
  // or more and starts it, and sets the welcome text.
  virtual void doFindTasks();
  // Tells the manager (taskChanged), the widget and the description label
  // which task (may be null) is chosen; Next follows.
  virtual void setTask(TZecPluginAction* pAct);
  // setTask of a list entry's action; other items are ignored.
  virtual void selectTask(QTreeWidgetItem* item);
  // Connects or disconnects the list's selection from selectTask.
  virtual void makeConnections(bool make);

signals:
  void taskChanged(TZecPluginAction* pAct);

private:
  QTreeWidgetItem* categoryItem(const QString& key);
  void showWelcomeText();

  TZecPluginWidget* widget_;
  QVBoxLayout* layout_ = nullptr;
  QLabel* mainLabel_ = nullptr;
  QTreeWidget* taskList_ = nullptr;
  QLabel* taskDescription_ = nullptr;
  int lastTaskCount_ = 10;
  QMap<QString, QTreeWidgetItem*> categoryItems_;
};
