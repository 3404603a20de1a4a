#pragma once
// TZecPluginManager: the spine of the wizard. It keeps the registered
// plug-ins, the current task (action) and the Back history, carries out page
// navigation for the page-stack widget, relays progress, button and shutdown
// requests from pages and actions to the window, loads translation
// catalogues once per module and discovers plug-in libraries on disk.
//
// Navigation never lets a TZecException (an unknown plug-in or action in a
// dotted page name) leave nextPage, previousPage or jump: it is logged as an
// error and the wizard stays on its page. Interface thread only.

#include "setup/framework/command_line.h"
#include "setup/framework/plugin_base.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TZecPlugin;
class TZecPluginAction;
class TZecPluginLibrary;
class TZecPluginPage;

class TZecPluginManager : public TZecPluginBase {
  Q_OBJECT
public:
  // A manager named `name` (may be null) below `parent` (may be null), its
  // positional arguments taken from the application's command line (the
  // symbol-setting options there set their global symbols). Opens the global
  // log at the global symbol "log", persists "LanguageCode" as zecLocale()
  // and registers the category "Administrative Tasks" with priority 0.
  // Loads nothing.
  TZecPluginManager(QObject* parent, const char* name, int value);
  // The same with `arguments` standing for the command line after the
  // program name.
  TZecPluginManager(QObject* parent, const char* name, int value, const QStringList& arguments);
  // Deletes every registered plug-in (with its actions and pages); plug-in
  // libraries stay loaded.
  ~TZecPluginManager() override;

  // "/" followed by the object name ("unnamed" without one).
  QString paramName() const override;
  // This manager.
  TZecPluginManager* manager() const override;

  // The non-empty welcome texts of the plug-ins in registration order,
  // joined by one blank; empty when none.
  virtual QString welcomeText() const;
  // The first registered plug-in named `name`; null when none.
  virtual TZecPlugin* plugin(const QString& name) const;

  // The program directory (zecAppPath).
  QString appPath() const;
  // Appends `plugin`; false (nothing done) when it is already registered or
  // its object name is taken. `plugin` must not be null.
  bool registerPlugin(TZecPlugin* plugin);
  // Removes `plugin`; false when it is not registered.
  bool unregisterPlugin(TZecPlugin* plugin);
  int pluginCount() const { return static_cast<int>(plugins_.size()); }

  // The page named "page", "action.page" or "plugin.action.page" (parts
  // split at '.', empty parts dropped), a missing plug-in or action taken
  // from the current action; null when the action has no such page or the
  // name is empty. Throws TZecException "Could not find plugin <name> in
  // findPage" / "Could not find action <name> in findPage" when a named
  // plug-in or action is not registered (and for an action part when there
  // is no current action).
  TZecPluginPage* findPage(const QString& name) const;

  // The current action; null before a task is chosen.
  TZecPluginAction* currentAction() const { return currentAction_; }
  // The current action's current page; null without one.
  TZecPluginPage* currentPage() const;
  // Whether the current action's current page is marked last.
  bool isLastPage() const;
  // The current action's side-bar image name; empty without an action.
  // Logs which case applies.
  QString sideBarImageName() const;
  // Removes the most recent Back history entry that is `page`; false when
  // there is none.
  bool forgetPage(TZecPluginPage* page);

  bool hideDefaults() const { return hideDefaults_; }
  int value() const { return value_; }
  void setValue(int value) { value_ = value; }
  const TZecCommandLine& commandLine() const { return commandLine_; }
  // Libraries that registered at least one plug-in, by TZecPluginLibrary::name().
  const QMap<QString, TZecPluginLibrary*>& libraries() const { return libraries_; }
  const QList<TZecPlugin*>& plugins() const { return plugins_; }

  // --- discovery (plugin_discovery.cpp) ---

  // Finds, loads and initialises the plug-in libraries of buildPluginList:
  // each library's catalogues are loaded before its zec_plugin_init runs; a
  // library that fails to load is reported with the toolkit warning "Failed
  // to load <path> from <directories>" and skipped; one that registers no
  // plug-in is unloaded again. Only files inside the search directories (or
  // named by an absolute path) are loaded. The toolkit's library paths are
  // the search directories while it runs and are restored afterwards.
  // Configuration files are untrusted: a missing or malformed one is logged
  // and its library loaded by its own name. Returns false always.
  bool loadPlugins();
  // Replaces `names` by the positional arguments (repeats dropped) when there
  // are any; otherwise, when `names` is empty, appends for each "rez_<name>.dll"
  // or "rez_<name>.xml" plain, readable, non-link file of the search
  // directories (each in name order, letter case ignored) the name and the
  // file's absolute path, once per name. Returns the number of entries.
  int buildPluginList(QStringList& names);
  // Rebuilds the search directories: the entries of the global list symbol
  // "PluginPaths", ".", "lib", "../lib", the toolkit's library paths and the
  // program directory, each relative entry taken relative to the program
  // directory (never the working directory). Returns their number.
  int pluginPaths();
  // The search directories of the last pluginPaths().
  const QStringList& searchDirectories() const { return pluginPaths_; }

public slots:
  // The current action's cancel(), when there is one.
  void cancel();
  // nextPage(nullptr).
  bool nextPage();
  // Moves to `pPage` (null: the page the current action chooses). True
  // without a current action or when there is no next page (nothing moves).
  // Records the page left in the Back history unless it is implicit. When
  // the page belongs to another action, that action becomes current and
  // changeAction is emitted. False when a `changing` receiver vetoes or a
  // page lookup throws (logged; the wizard stays).
  bool nextPage(TZecPluginPage* pPage);
  // Returns to the page before the current one, giving back the page
  // requests the current page consumed and dropping those the page returned
  // to had made. False without a current page, with an empty history, on a
  // veto or when a page lookup throws (logged; the wizard stays).
  bool previousPage();
  // Relaxes the current action and clears the history; the action stays.
  void reset();
  // Every action recomputes its priority; `progress` reports each one.
  void updatePriorities();
  // Relaxes the current action (a false answer keeps it) and makes
  // `pAction` (may be null) current, returning its initialize() result.
  bool selectAction(TZecPluginAction* pAction);
  // Stores the flag, persists the integer symbol "UseDefaults" and emits
  // hideDefaultChange.
  virtual void setHideDefaults(bool bHide);
  // "plugin.action.page…": the named plug-in's jump of the rest; false when
  // no plug-in has that name or a page lookup throws (logged).
  virtual bool jump(const QString& sTarget);
  // Makes the page's action current when it is not, then emits changed.
  virtual void pageChanged(TZecPluginPage* pPage);
  // Emits changing; false when a receiver cancels.
  virtual bool pageChanging(TZecPluginPage* pPageFrom, TZecPluginPage*& pPageTo, bool bNext);
  // selectAction(pAct).
  virtual void actionChanged(TZecPluginAction* pAct);
  // Emit progBegin() / progEnd(); with a target and a slot (SLOT() text) the
  // slot runs 1 ms later from the event loop.
  void progressBegin();
  void progressBegin(QObject* target);
  virtual void progressBegin(QObject* target, const char* slot);
  void progressEnd();
  void progressEnd(QObject* target);
  virtual void progressEnd(QObject* target, const char* slot);
  // Relays to progMessage, progRange, progUpdate, nextEnableChange,
  // backEnableChange, shutdown and buttonCaption.
  virtual void progressMessage(const QString& s);
  virtual void progressRange(int min, int max);
  virtual void progressUpdate(int position);
  virtual void enableNext(bool enable);
  virtual void enableBack(bool enable);
  virtual void doShutdown();
  virtual void changeButtonCaption(int button, const QString& caption);
  // Loads the catalogue of `moduleName` for zecLocale() from the program
  // directory, at most once per module and manager whatever the outcome.
  virtual void loadTranslation(const QString& moduleName);

signals:
  void changing(TZecPluginPage* pPageFrom, TZecPluginPage*& nPageTo, bool bNext, bool& bCancel);
  void changed(TZecPluginPage* pPage);
  void progress(int nPos, int nMax, QString szCaption);
  void hideDefaultChange(bool bHide);
  void changeAction(TZecPluginAction* pActionNew);
  void progBegin();
  void progEnd();
  void progMessage(const QString& s);
  void progRange(int min, int max);
  void progUpdate(int position);
  void nextEnableChange(bool enable);
  void backEnableChange(bool enable);
  void moveNext();
  void moveBack();
  void shutdown();
  void buttonCaption(int button, const QString& caption);

private:
  bool moveForward(TZecPluginPage* page);
  bool moveBackward();

  QList<TZecPlugin*> plugins_;
  QMap<QString, TZecPlugin*> pluginsByName_;
  QMap<QString, TZecPluginLibrary*> libraries_;
  int value_;
  TZecPluginAction* currentAction_ = nullptr;
  QList<TZecPluginPage*> history_;  // top last; a null entry stands for the home page
  bool hideDefaults_ = false;
  TZecCommandLine commandLine_;
  QStringList pluginPaths_;
  QMap<QString, QString> translations_;
};
