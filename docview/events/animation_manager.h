#pragma once
// voANM::Manager: the animation clock. The shell advances it once a frame
// (preUpdate, preExecute, postUpdate) and registers it in the service
// locator. It knows every live interval and holds an idle function from the
// Timers service while intervals exist, so the shell keeps producing frames;
// the idle function goes at the first postUpdate that finds no dynamic
// interval and no update request.
//
// - frameTime: the clock as of the last preUpdate or idle call (0 at first);
//   currentTime: the frame time plus the time since then.
// - preUpdate: advances the frame time and fires sigUpdate.
// - preExecute: fires sigExecute; answers whether anything listens.
// - postUpdate: whether another frame is needed (some interval is dynamic,
//   or needsUpdate was called since the last preUpdate).
// Messages go to the Animation debug channel. Single-threaded.

#include "platform/basekit/signals.h"

#include <memory>

namespace voANM {

class Interval;
class MgrImpl;

class Manager {
public:
  Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  ~Manager();

  double frameTime() const;
  double currentTime() const;
  void preUpdate();
  bool preExecute();
  bool postUpdate();
  void needsUpdate();

  zeRTB::Signal0 sigUpdate;
  zeRTB::Signal0 sigExecute;
  zeRTB::Signal1<Interval*> sigIntervalCreated;
  zeRTB::Signal1<Interval*> sigIntervalDestroyed;

private:
  friend class Interval;
  void intervalCreated(Interval* interval);
  void intervalDestroyed(Interval* interval);

  std::unique_ptr<MgrImpl> impl_;
};

}  // namespace voANM
