#pragma once
// TStpManager: the setup plug-in's manager. It loads the setup file (root
// element <setup>), makes one component handler per <component> through the
// handler factory registry, answers value lookups for the handlers and the
// pages, and runs the installation in the file's order, followed by the
// file's post-install registry action.
//
// The setup file comes from the disk or the payload: a missing, unreadable,
// malformed or truncated file leaves the manager unconfigured with no
// handlers (lastError() says why); unknown kinds and elements are skipped.
// Interface thread only.

#include "setup/framework/plugin_base.h"
#include "setup/plugin/setup_status.h"

#include <QList>
#include <QString>
#include <QStringList>

class TStpHandler;
class TStpInstallAction;
class TStpManager;
class TZecPlugin;
class TZecXmlNode;

// Makes the handler of one kind for a <component> element, below the manager.
using TStpHandlerCreator = TStpHandler* (*)(TStpManager* manager, TZecXmlNode* node);

class TStpManager : public TZecPluginBase {
  Q_OBJECT
public:
  // An unconfigured manager below `parent` (may be null) whose files are
  // also looked for in `rootPath`. Sets its symbols "browsepath" (null text)
  // and "browsevalidator" (null object).
  TStpManager(QObject* parent, const QString& rootPath);
  // Deletes the handlers and the <setup> element.
  ~TStpManager() override;

  // "/StpManager".
  QString paramName() const override;

  // Keeps `node` (owned; may be null) as the <setup> element and rebuilds
  // the handler list.
  virtual void setConfigNode(TZecXmlNode* node);
  // Deletes every handler; groupCount() 0.
  virtual void clearHandlerList();

  int handlerCount() const { return static_cast<int>(handlers_.size()); }
  // The i-th handler; null outside the list.
  TStpHandler* handler(int i) const;
  TZecXmlNode* configNode() const { return config_; }
  bool isConfigured() const { return configured_; }
  QString rootPath() const { return rootPath_; }
  TStpInstallAction* action() const { return action_; }
  void setAction(TStpInstallAction* action) { action_ = action; }
  bool cancelRequested() const { return cancelRequested_; }
  // Handlers whose component has a <group> child.
  int groupCount() const { return groupCount_; }
  // Every handler's page names, in handler order.
  QStringList handlerPageNames() const;
  // Why the last setup file was not used; null when nothing went wrong.
  QString lastError() const { return lastError_; }
  // Why the setup file found was not read: the trusted-path refusal in the
  // user's words (it names the file, its owner and the reason); empty when
  // none was refused.
  QString refusal() const { return refusal_; }
  bool backgroundState() const { return backgroundState_; }

  // The text of `key` (a dotted child path) below `node`: the child of
  // <locale name="<current locale>"> first, else the plain child,
  // {references} substituted (the node, then the manager's and the global
  // symbols); `defaultValue` when there is neither. `node` null: the default.
  QString configValue(TZecXmlNode* node, const QString& key, const QString& defaultValue) const;
  // The same without the <locale> step.
  QString rawValue(TZecXmlNode* node, const QString& key, const QString& defaultValue) const;
  // configValue below the <section> child of <setup>; the default without it.
  QString pageValue(const QString& section, const QString& key, const QString& defaultValue) const;
  // Whether <setup> has a child named `name`.
  bool hasConfigChild(const QString& name) const;
  // The side-bar image: inline "PNG:" data, or the file named by the symbol
  // "sidebar" as found (see the source); null without one.
  QString sidebarImage();
  // The manager's symbol "browsepath".
  QString browsePath() const;
  QStringList pendingTranslations() const { return pendingTranslations_; }
  void setPendingTranslations(const QStringList& modules) { pendingTranslations_ = modules; }

  // Registers (or replaces) the creator of handler kind `kind`, for every
  // manager of the process; logs it.
  static void registerHandlerFactory(const QString& kind, TStpHandlerCreator creator);

public slots:
  // Loads the setup file `path` (empty: the global symbol "setup_config",
  // else "setup.xml"), looked for in the working directory, then relative to
  // the root path; the first entry of that name found is read only when it
  // passes the trusted-path rule (else refusal() says why). Copies the product symbols, marks the manager configured
  // and rebuilds the handler list. A file that is not found leaves no
  // configuration; one that cannot be opened or parsed also sets lastError.
  virtual void setConfigPath(const QString& path);
  // The install run; see the source for the result codes (2: every product
  // component was already installed; 0: a component had failed before the
  // run; else the last handler's result, 1 when none ran).
  virtual int start();
  virtual void abort();
  void setNeedReboot() { needsReboot_ = true; }
  bool needReboot() const { return needsReboot_; }
  // Takes effect the first time, then only on a change: emits sigBackground.
  virtual void background(bool enable);
  void setRootPath(const QString& path) { rootPath_ = path; }
  // A handler for each <component> of a registered kind whose
  // cpu_architecture (when given) lists the current architecture.
  virtual void rebuildHandlerList();
  // Sets the cancel request that the handlers read; nothing clears it.
  virtual void cancel();

signals:
  void aborting();
  void aborted();
  void progressUpdate(int position, int max);
  void progressMessage(const QString& message);
  void finished(STP::eStatus status);
  void sigBackground(bool enable);
  void stateChange(STP::eStatus state, TStpHandler* handler);
  void exceptionMessage(STP::eMessageType mtype, TStpHandler* handler);
  void enableCancel(bool enable);

private:
  bool loadSetupFile(const QString& file);
  void copyProductSymbols();
  int runHandler(TStpHandler* handler);
  void moveRegistryValue();

  TZecXmlNode* config_ = nullptr;
  QList<TStpHandler*> handlers_;
  bool cancelRequested_ = false;
  QString lastError_;
  QString refusal_;
  bool needsReboot_ = false;
  bool backgroundState_ = true;
  bool backgroundSet_ = false;
  bool configured_ = false;
  QString rootPath_;
  int groupCount_ = 0;
  QStringList pendingTranslations_;
  TStpInstallAction* action_ = nullptr;
};

// The setup manager that `plugin` (may be null) offers its pages and
// handlers as its QObject symbol "SetupManager"; null when there is none.
TStpManager* stpSetupManager(const TZecPlugin* plugin);
