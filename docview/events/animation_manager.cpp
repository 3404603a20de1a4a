/*
 * Keeps a frame clock, tracks live intervals and decides whether another frame is needed. Time
 * moves from a stop watch into frameTime at preUpdate and at idle calls. Within a frame preUpdate
 * has to come before postUpdate, because it clears the update request that postUpdate reads.
 */
#include "docview/events/animation_manager.h"

#include "docview/events/interval.h"
#include "docview/events/timers.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"
#include "platform/basekit/stop_watch.h"

#include <algorithm>
#include <set>

namespace voANM {

namespace {
constexpr voSupport::DebugCode animation = voSupport::DebugCode::Animation;
}  // namespace

class MgrImpl : public zeRTB::SignalBase {
public:
  MgrImpl() { watch.start(); }

  // Moves the frame time on by the time since the last step.
  void advance()
  {
    // Adding the reading and restarting the watch belong together, so that no time is counted
    // twice: at 2.0 with 0.5 on the watch, currentTime gives 2.5 both before and after the step.
    frameTime += watch.seconds();
    watch.clear();
    watch.start();
  }
  void onIdle(voEV::IdleFunction*)
  {
    advance();
    voSupport::DebugPrint("onIdle", animation)("Anim idle func at time %.02f", frameTime);
  }

  double frameTime = 0.0;
  zeOS::StopWatch watch;
  // Not owned. postUpdate dereferences these, so an interval must be reported as destroyed before
  // it goes.
  std::set<Interval*> intervals;
  std::unique_ptr<voEV::IdleFunction> idle;
  bool updateNeeded = false;
};

Manager::Manager() : impl_(std::make_unique<MgrImpl>()) {}

Manager::~Manager() = default;

double Manager::frameTime() const { return impl_->frameTime; }

double Manager::currentTime() const { return impl_->frameTime + impl_->watch.seconds(); }

void Manager::preUpdate()
{
  // Cleared before the signal, so that a needsUpdate call from a sigUpdate handler lasts until
  // postUpdate.
  impl_->updateNeeded = false;
  impl_->advance();
  voSupport::DebugPrint("preUpdate", animation)("Anim time %.02f", impl_->frameTime);
  sigUpdate.emit();
}

bool Manager::preExecute()
{
  voSupport::DebugPrint("preExecute", animation)("Anim preExecute");
  sigExecute.emit();
  return sigExecute.hasConnections();
}

bool Manager::postUpdate()
{
  voSupport::DebugPrint print("postUpdate", animation);
  if (!impl_->updateNeeded)
    impl_->updateNeeded = std::any_of(impl_->intervals.begin(), impl_->intervals.end(),
                                      [](const Interval* i) { return i->dynamic(); });
  if (impl_->updateNeeded) {
    print("Anim postUpdate - needs update");
    return true;
  }
  print("Anim postUpdate - static");
  if (impl_->idle) {
    print("Anim idle function deleted");
    impl_->idle.reset();
  }
  return false;
}

void Manager::needsUpdate() { impl_->updateNeeded = true; }

void Manager::intervalCreated(Interval* interval)
{
  voSupport::DebugPrint print("intervalCreated", animation);
  print("Anim interval created (starting %.02f for %.02f)", interval->startTime(), interval->duration());
  impl_->intervals.insert(interval);
  sigIntervalCreated.emit(interval);
  // A handler of the signal may have destroyed the interval, hence the check for an empty set.
  // Without a Timers service no idle function is made, and the next interval created tries again.
  if (!impl_->intervals.empty() && !impl_->idle) {
    print("Anim idle function created");
    if (voEV::Timers* timers = voSupport::ci().find<voEV::Timers>()) {
      impl_->idle.reset(timers->createIdleFunction());
      impl_->addCallback(impl_->idle->sigExecute, zeRTB::bind(impl_.get(), &MgrImpl::onIdle));
    }
  }
}

void Manager::intervalDestroyed(Interval* interval)
{
  voSupport::DebugPrint("intervalDestroyed", animation)("Anim interval destroyed");
  sigIntervalDestroyed.emit(interval);
  impl_->intervals.erase(interval);
}

}  // namespace voANM
