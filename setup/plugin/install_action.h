#pragma once
// TStpInstallAction: the setup plug-in's install task "SetupInstallAction".
// Its constructor decides once whether the program carries a payload (the
// program file, argument 0 of the command line, opened as an archive;
// never for a program named exactly "setup.exe") and appends the setup
// pages in their fixed order:
//   with a payload: StpRequirementsPage, StpTmpPathPage, StpAgreementPage,
//     StpUnpackPage, StpComponentPage, StpBrowsePage, StpListPage,
//     StpRebootPage;
//   without: StpRequirementsPage, StpAgreementPage, StpComponentPage,
//     StpBrowsePage, StpListPage, StpRebootPage.
// It offers the free-space monitors (QObject symbol "FreeSpaceMonitors")
// and the payload (object symbol "__payload__", only when found) to the
// pages. The program file is untrusted: a file that is no archive of ours
// simply means no payload. Interface thread only.

#include "setup/framework/plugin_action.h"

class TPayload;
class TStpPlugin;
class TZecFreeDiskSpaceMonitorCollection;

class TStpInstallAction : public TZecPluginAction {
  Q_OBJECT
public:
  // The task of `plugin` (not null; its "SetupManager" symbol should be set,
  // for the title). Not added to the plug-in. Samples the free space of
  // every volume twice and sets the monitors' interval to one second.
  explicit TStpInstallAction(TStpPlugin* plugin);
  // With a payload: removes what unpacking created unless the user chose to
  // keep it (setting "tmp_remove_files" non-zero); then deletes the payload,
  // the monitors and (the base) the pages.
  ~TStpInstallAction() override;

  // The payload; null when the program carries none.
  TPayload* payload() const { return payload_; }

public slots:
  // 50000 (the wizard opens the task at once) when the setup plug-in is the
  // manager's only plug-in, else 1000.
  void updatePriority() override;

private:
  bool openPayload();
  void appendPages();

  TStpPlugin* setupPlugin_;
  TPayload* payload_ = nullptr;
  TZecFreeDiskSpaceMonitorCollection* monitors_ = nullptr;
};
