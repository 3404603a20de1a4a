#pragma once
// TStpRequirementsPage: the first page of the setup task. Without
// administrator rights it tells the user so (through the dialog hooks) and
// ends the program. Then it checks the peak disk space the setup data asks
// for (on one volume, on the system volume, on the temporary volume)
// against the free-space monitors; when a need is unmet it lists the short
// volumes and explains what is missing, re-checking at every monitor tick.
// When every need is met (or none is stated) it is not shown. The
// requirements come from the payload's custom data or the setup file, both
// outside data: a peak that is no number counts as 0. Interface thread only.

#include "setup/framework/plugin_page.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class TStpManager;
class TZecFreeDiskSpaceMonitor;
class TZecFreeDiskSpaceMonitorCollection;
class TZecPluginBase;
class TZecXmlNode;

// Whether the process may write below HKEY_LOCAL_MACHINE\SOFTWARE: it makes
// the key "Korvane\zepcw\testrights<pid>" there and deletes that leaf again
// (the keys above it stay).
bool hasAdminRights();

// The message shown without administrator rights, for `locale` (compiled in:
// ja_JP, zh_CN and zh_TW exactly, then the languages de, es, fr, it and ko,
// else English).
QString stpAdminRightsText(const QString& locale);

// The <requirements> element of a payload's custom data (an XML text);
// null when the data hold none. Any data are safe.
std::unique_ptr<TZecXmlNode> stpParseRequirements(const QByteArray& data);

// `bytes` in the largest unit of 1000 (bytes, kilo-, mega-, giga-,
// terabytes) it fills at least once, to three significant digits, rounded up
// (`roundUp`, for a need: never less than asked) or down (for free space:
// never more than there is), trailing zeros dropped: 9e14 gives "900",
// 1.5e9 "1.5", 6442450944 rounded up "6.45" (the decimal separator
// translated, as "Decimal Separator", in the page's context), in the
// plural or (for "1") the
// singular form of the unit's text (`plural`, `singular`: five "%1 …" texts
// each, bytes first).
QString stpByteText(double bytes, bool roundUp, const QStringList& plural, const QStringList& singular);

// The number of bytes at `path` ("storage.install.peak", ...) below
// `requirements` (may be null), {references} substituted against `scope`
// (may be null); 0 when it is absent or not a number.
double stpRequirementPeak(const TZecXmlNode* requirements, const QString& path, const TZecPluginBase* scope);

class TStpRequirementsPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpRequirementsPage" of `action` (not null), requesting
  // "StpComponentPage"; sets its persisted symbols "system_volume_path" and
  // "temp_volume_path".
  explicit TStpRequirementsPage(TZecPluginAction* action);
  ~TStpRequirementsPage() override;

  // The title template, substituted from the setup file (also while it is
  // still inside the payload).
  QString title() const override;
  QString image() const override;
  // The requirements element of the payload's custom data, else of the
  // setup file; whether there is one.
  bool loadRequirements();
  QString headingText() const { return headingText_; }
  QString messageText() const { return messageText_; }
  // The row of `monitor`: its box (hidden unless the volume is short) and
  // its free-space label.
  QWidget* row(TZecFreeDiskSpaceMonitor* monitor) const;

public slots:
  // Ends the program without administrator rights; else whether some need
  // is unmet.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Re-checks at every tick of the monitors' timer while shown. True.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  void commit() override;
  void monitorTick();
  // Samples the monitors and shares the needs out among the volumes; true
  // when every need is met.
  bool checkRequirements();

private:
  void setWarning(TZecFreeDiskSpaceMonitor* monitor, bool isShort);
  // The setup file: the manager's, else the one inside the payload (read
  // once, without unpacking); null when there is neither.
  TZecXmlNode* setupNode() const;
  // The manager's pageValue of section "requirements" in setupNode().
  QString pageValue(const QString& key, const QString& defaultValue) const;
  TZecFreeDiskSpaceMonitorCollection* monitors() const;

  TStpManager* manager_;
  TZecXmlNode* requirements_ = nullptr;
  std::unique_ptr<TZecXmlNode> ownRequirements_;
  QMap<TZecFreeDiskSpaceMonitor*, QProgressBar*> rows_;
  QString headingText_, messageText_;
  mutable std::unique_ptr<TZecXmlNode> payloadSetup_;
  mutable bool payloadSetupRead_ = false;
  QStringList freeUnits_, freeUnit_;
  QLabel* heading_ = nullptr;
  QLabel* message_ = nullptr;
};
