#pragma once
// TStpListPage: the page of the setup task on which the installation runs.
// Shown, it lists the components to install, runs the setup manager,
// follows the run with a progress bar, a status image per component and a
// message line, then decides whether the wizard moves on (finishing the
// task or going to the restart page) or stays so that the user can read
// what went wrong. After the run it removes the files unpacked from the
// payload (unless the user keeps them) and writes the disk-usage statistics
// file named by the symbol "stats" (through the trusted-path rule: one it
// refuses fails the run). Interface thread only.

#include "setup/framework/plugin_page.h"
#include "setup/plugin/setup_status.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QLabel;
class QTreeWidgetItem;
class TStpHandler;
class TStpListView;
class TStpManager;

class TStpListPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpListPage" of `action` (not null), requesting
  // "StpRebootPage"; the manager is the plug-in's "SetupManager" (may be
  // missing: the page then lists nothing and runs nothing).
  explicit TStpListPage(TZecPluginAction* action);
  ~TStpListPage() override;

  // "Installing {product} {version} {variant}" against the manager.
  QString title() const override;
  // The manager's side-bar image.
  QString image() const override;

  // Whether the last run failed: it returned 0, or an enabled handler's
  // last state in it was Failed. The page then stays after the run.
  bool isFailed() const { return failed_; }
  // Whether an install run has ended on this page (failed or not).
  bool hasRun() const { return hasRun_; }
  // Every handler message reported on this page, in arrival order.
  const QStringList& messages() const { return messages_; }
  // The row of `handler`; null when it has none.
  QTreeWidgetItem* row(TStpHandler* handler) const { return rows_.value(handler); }
  TStpListView* list() const { return list_; }

public slots:
  // Hands the manager the extraction directory ("tmp_path"); true.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Disables the buttons and starts the run; true.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  // Lists the enabled handlers that are neither quiet nor silent.
  virtual void reload();
  // Starts the run from the event loop, after the progress display shows.
  virtual void start();
  virtual void progUpdate(int pos, int max);
  virtual void progMessage(const QString& message);
  virtual void stateChange(STP::eStatus state, TStpHandler* handler);
  // Asks the manager to cancel the running handler; the wizard stays open.
  void cancel() override;
  virtual void exceptionMessage(STP::eMessageType mtype, TStpHandler* handler);

protected slots:
  // The run.
  virtual void _startImpl();

private:
  int runManager();
  void removeUnpackedFiles();
  // Writes the statistics file "stats" names, if any, after the last
  // sample; one the trusted-path rule refuses fails the run, the page and
  // standard error saying why.
  void writeStatistics();
  // Adds `message` to messages() and the message line.
  void addMessage(const QString& message);
  void finishRun(int result, bool reboot);

  TStpManager* manager_;
  QMap<TStpHandler*, QTreeWidgetItem*> rows_;
  QMap<TStpHandler*, int> runStates_;  // the last state each handler reported in the run
  bool failed_ = false;
  bool hasRun_ = false;
  bool installedAny_ = false;  // a handler was set up in the run
  QStringList messages_;
  QLabel* heading_ = nullptr;
  TStpListView* list_ = nullptr;
  QLabel* messageLine_ = nullptr;
};
