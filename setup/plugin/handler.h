#pragma once
// TStpHandler: one component of the setup file and the way to install it.
// The base class is itself the kind "default" (which cannot install
// anything); the other kinds derive from it. A handler reads its settings
// from its <component> element (a <locale> child named after the current
// locale first), finds its files, turns error codes into texts and reports
// progress, messages and state changes to the setup manager and the pages.
// Interface thread only; the setup file is untrusted (any content is safe).

#include "setup/framework/plugin_base.h"
#include "setup/plugin/setup_status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TStpManager;
class TZecPluginAction;
class TZecPluginPage;
class TZecXmlNode;

// One entry of an error-text table; a table ends with the entry of code 0.
struct SStpMessage {
  std::uint32_t code;
  const char* text;
};

class TStpHandler : public TZecPluginBase {
  Q_OBJECT
public:
  // A handler of kind `kind` (its object name) for `node` (the <component>
  // element; not owned, may be null) below `manager` (its toolkit parent).
  // Status Unknown, enabled, with the base error-text table.
  TStpHandler(TZecXmlNode* node, TStpManager* manager, const QString& kind);
  ~TStpHandler() override;

  // False when uiStyle() is quiet or silent.
  virtual bool isVisible();
  // status() is NotInstalled or ToInstall.
  virtual bool needsInstall();
  virtual void setMarked(bool marked) { marked_ = marked; }
  virtual bool isMarked() const { return marked_; }
  // The stored state; kinds compute theirs here.
  virtual int status();
  // Stores the state and emits stateChange.
  virtual void setStatus(int status);
  virtual TZecXmlNode* configNode() const { return node_; }
  // The component's attribute "name" / whether its "disabled" is "True".
  virtual QString name() const;
  virtual bool isDisabled() const;
  // value() of "display_name", "group", "description" (null when absent).
  virtual QString displayName();
  virtual QString group();
  virtual QString description();
  // 1 none, 2 full, 3 quiet, 4 silent: value "ui", else the attribute
  // "style" of <ui>, else full; an unknown text is full. Cached.
  virtual int uiStyle();
  virtual void setUiStyle(int style);
  // 1 none, 2 system, 3 support, 4 product (any other text). Cached.
  virtual int role();
  // Whether the component's <fail> text is "short": its failure stops the run.
  virtual bool failShort();
  // The handler's share of the install progress; 0.
  virtual int weight();
  // The manager's configValue / rawValue on the component element.
  virtual QString value(const QString& key, const QString& defaultValue = QString());
  virtual QString rawValue(const QString& key, const QString& defaultValue = QString());
  // The first existing of: `name` relative to the program directory, to the
  // root path, and (only with a <root> element, r its text) to r, to r below
  // the root path and to the browse path; native separators. Without <root>
  // the root-path candidate even when missing; with <root> and none found,
  // empty.
  virtual QString resolvePath(const QString& name);
  // `text` translated, {references} substituted against the component and
  // this handler, whitespace normalised.
  virtual QString formatMessage(const QString& text);
  // The pages this kind adds to the install task; none.
  virtual void createPages(TZecPluginAction* action);
  // "default" for every kind.
  virtual QString typeName() const;

  TStpManager* setupManager() const { return manager_; }
  bool isEnabled() const { return enabled_; }
  bool runsFirst() const { return runsFirst_; }
  void setRunsFirst(bool first) { runsFirst_ = first; }
  QString message() const { return message_; }
  QStringList pageNames() const { return pageNames_; }
  bool isAborted() const { return aborted_; }
  // Whether the component has a <group> child.
  bool hasGroup() const;
  // The text of `code` from the handler's tables (formatted), else the
  // system's message text, else "Unknown error code: (<code>)". Never fails.
  QString errorText(std::uint32_t code);
  // Keeps `text` as message() and emits exceptionMessage; a fatal message
  // also aborts.
  void reportMessage(int type, const QString& text);
  // The component's directive `key` (default `defaultDirective`):
  // "install" gives ToInstall, "hold" Done, anything else reports `message`
  // (translated in `context`) as fatal and gives Failed. Logs the outcome
  // with `reason`.
  int directive(const QString& key, const QString& defaultDirective, const QString& reason, const QString& message,
                const QString& context);
  // Appends `page` to `action` and remembers its name.
  void addPage(TZecPluginAction* action, TZecPluginPage* page);
  // Adds an error-text table (ended by code 0) after the others; not owned.
  void addMessageTable(const SStpMessage* table);

public slots:
  // Installs the component; the base kind cannot (false).
  virtual bool setup();
  // False for every kind.
  virtual bool remove();
  // Marks the handler aborted and Failed (without stateChange), emitting
  // aborting().
  virtual void abort();
  virtual void enable(bool on);

signals:
  void progressUpdate(int position, int max);
  void aborting();
  void aborted();
  void progressMessage(const QString& message);
  void exceptionMessage(STP::eMessageType mtype, TStpHandler* handler);
  void background(bool enable);
  void enableCancel(bool enable);
  void stateChange(STP::eStatus state, TStpHandler* handler);

protected:
  int status_ = STP::Unknown;

private:
  TZecXmlNode* node_;
  TStpManager* manager_;
  QString message_;
  bool aborted_ = false;
  bool enabled_ = true;
  bool marked_ = true;
  bool runsFirst_ = false;
  int uiStyleCache_ = 0;
  int roleCache_ = 0;
  QList<const SStpMessage*> messageTables_;
  QStringList pageNames_;
};
