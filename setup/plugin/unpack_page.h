#pragma once
// TStpUnpackPage: unpacks the whole payload into the extraction directory
// with the wizard's progress display, loads the setup file from there when
// none was loaded yet, loads the pending translation catalogues from there
// and moves on by itself. Files are unpacked one at a time from the event
// loop, and within a file the event loop is served between its blocks, so
// the window answers while it works, also through one large file: Next and
// Back are off until it ends (a click on them reaches no later page), and
// Cancel or Close stop it within the file under way and take back what it
// unpacked. When a file cannot be unpacked (a full disk among the causes:
// the page gives the system's words for it), or no setup file is there
// afterwards, it stays with the error, Next disabled and Back enabled, and
// the run counts as failed until an unpacking succeeds. Implicit: Back from
// the next page skips it. Interface thread only.

#include "setup/framework/plugin_page.h"
#include "setup/framework/tstr.h"

#include <vector>

class QLabel;
class TPayload;
class TStpManager;

class TStpUnpackPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpUnpackPage" of `action` (not null), requesting
  // "StpComponentPage"; the manager is the plug-in's "SetupManager".
  explicit TStpUnpackPage(TZecPluginAction* action);
  ~TStpUnpackPage() override;

  QLabel* heading() const { return heading_; }
  // Whether the last unpacking failed (it was not cancelled).
  bool isFailed() const { return failed_; }
  // Whether unpacking is under way.
  bool isUnpacking() const { return unpacking_; }

public slots:
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Starts the unpacking from the event loop; true.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  // Starts unpacking: the first file, the others each from the event loop.
  virtual void unpack();
  // Stops an unpacking under way and takes back what it unpacked, then
  // ends the wizard as every page's cancel does.
  void cancel() override;

private:
  void unpackNext();
  // Takes back what was unpacked after a cancel.
  void stopUnpacking();
  // After the last file: the setup file and the catalogues; moves on or
  // shows `error`.
  void finish(QString error);
  // The error to show, or empty when the unpacked setup is usable.
  QString loadUnpackedSetup();
  QString unpackError() const;

  TStpManager* manager_;
  QLabel* heading_ = nullptr;
  TPayload* payload_ = nullptr;
  QString dir_;
  std::vector<TStr> files_;
  std::size_t next_ = 0;
  bool unpacking_ = false;
  bool inFile_ = false;  // a file's copy is under way (the event loop runs from inside it)
  bool failed_ = false;
};
