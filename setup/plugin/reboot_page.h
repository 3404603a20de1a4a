#pragma once
// TStpRebootPage: the last page of the setup task when a component asked
// for a restart. It explains why and offers a check box; finishing the task
// with the box ticked restarts the machine (through the system helpers,
// which refuse on Linux). Interface thread only.

#include "setup/framework/plugin_page.h"

class QCheckBox;
class QLabel;
class TStpManager;

class TStpRebootPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpRebootPage" of `action` (not null); the manager is the
  // plug-in's "SetupManager" (may be missing: no restart is ever asked for).
  explicit TStpRebootPage(TZecPluginAction* action);
  ~TStpRebootPage() override;

  // The manager's side-bar image.
  QString image() const override;
  // The restart check box; null before build.
  QCheckBox* checkBox() const { return checkBox_; }

public slots:
  // The last page; the task is finishable only when the manager needs a
  // restart. True.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  bool shown() override;
  bool hiding() override;
  // With the box ticked and a restart needed: logs and restarts the machine.
  void commit() override;

private:
  TStpManager* manager_;
  QLabel* heading_ = nullptr;
  QCheckBox* checkBox_ = nullptr;
};
