#pragma once
// voANM::AttributeWatcher: records the intervals created while it listens
// (start ... stop) and, once started, fires sigAnimate at every frame's
// execute step while it holds intervals, and sigStop once, at the first
// frame update that finds every recorded interval expired; it then leaves
// the frame signals (start joins them again) and asks the manager for one
// more frame. A destroyed interval leaves the watcher at once. A sigStop
// handler may drop the last reference to the watcher.
// - start(clear): joins the frame signals (once), forgets the recorded
//   intervals when clear, and records new ones.
// - stop(): records no more; watching goes on.
// - clear(): forgets the recorded intervals and records no more.

#include "docview/events/animation_manager.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

#include <memory>

namespace voANM {

class WatcherImpl;

class AttributeWatcher : public ze::ReferenceCount {
public:
  explicit AttributeWatcher(Manager& manager);
  ~AttributeWatcher() override;

  void start(bool clear);
  void stop();
  void clear();

  zeRTB::Signal1<AttributeWatcher*> sigAnimate;
  zeRTB::Signal1<AttributeWatcher*> sigStop;

private:
  std::unique_ptr<WatcherImpl> impl_;
};

}  // namespace voANM
