#pragma once
// TStpUnpackPage: unpacks the whole payload into the extraction directory
// with the wizard's progress display, loads the setup file from there when
// none was loaded yet, loads the pending translation catalogues from there
// and moves on by itself. When unpacking fails, or no setup file is there
// afterwards, it stays with the error, Next disabled and Back enabled.
// Implicit: Back from the next page skips it. Interface thread only.

#include "setup/framework/plugin_page.h"

class QLabel;
class TStpManager;

class TStpUnpackPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpUnpackPage" of `action` (not null), requesting
  // "StpComponentPage"; the manager is the plug-in's "SetupManager".
  explicit TStpUnpackPage(TZecPluginAction* action);
  ~TStpUnpackPage() override;

  QLabel* heading() const { return heading_; }

public slots:
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Starts the unpacking from the event loop; true.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  virtual void unpack();

private:
  // The error to show, or empty when the unpacked setup is usable.
  QString unpackPayload(const QString& dir);

  TStpManager* manager_;
  QLabel* heading_ = nullptr;
};
