/*
 * Runs timers and idle passes on a clock that moves only when told to. Each timer enters a map
 * ordered by due time and leaves it when it fires or is destroyed; advance() walks that map from
 * the front. The timers hold a reference to their owner and so must not outlive it.
 */
#include "platform/appshell/manual_timers.h"

#include "corekit/call_info.h"
#include "platform/basekit/stop_watch.h"

namespace voQUI {

class ManualTimers::ManualTimer : public voEV::Timer {
public:
  ManualTimer(ManualTimers& owner, double timeout, std::pair<double, std::uint64_t> key)
      : voEV::Timer(timeout), owner_(owner), key_(key)
  {
    owner_.pending_[key_] = this;
  }
  // After firing, the key is already gone and the erase does nothing.
  ~ManualTimer() override { owner_.pending_.erase(key_); }

private:
  ManualTimers& owner_;
  std::pair<double, std::uint64_t> key_;
};

ManualTimers::ManualTimers(double startTime) : now_(startTime)
{
  // The clock function captures `this`; the destructor resets it so that no stopwatch reads a dead
  // object.
  zeOS::StopWatch::setDefaultClock([this] { return now_; });
}

ManualTimers::~ManualTimers() { zeOS::StopWatch::setDefaultClock({}); }

voEV::Timer* ManualTimers::createTimer(double timeout)
{
  return new ManualTimer(*this, timeout, {now_ + timeout, made_++});
}

void ManualTimers::advance(double dt)
{
  const double target = now_ + dt;
  // The front is looked up afresh each time because a handler may add or destroy timers. One made
  // while firing at 2 with timeout 1 is due at 3 and still fires in an advance to 5.
  while (!pending_.empty() && pending_.begin()->first.first <= target) {
    const auto due = pending_.begin();
    now_ = std::max(now_, due->first.first);
    ManualTimer* timer = due->second;
    pending_.erase(due);  // fires once; it may destroy itself while firing
    timer->sigTimeout.emit(timer);
  }
  now_ = target;
}

void ManualTimers::pumpIdle()
{
  if (idleStarted_) onIdleTimeoutExecute();
}

void ManualTimers::startIdle()
{
  idleStarted_ = true;
  ++startIdleCount_;
}

void ManualTimers::stopIdle()
{
  idleStarted_ = false;
  ++stopIdleCount_;
}

InteractionServices::InteractionServices(voSupport::CallInfo& callInfo, double startTime)
    : callInfo_(callInfo), timers_(startTime)
{
  callInfo.add<voEV::Timers>(&timers_);
  callInfo.add<voANM::Manager>(&animation_);
}

InteractionServices::~InteractionServices()
{
  callInfo_.remove<voANM::Manager>(&animation_);
  callInfo_.remove<voEV::Timers>(&timers_);
}

bool InteractionServices::frame()
{
  animation_.preUpdate();
  animation_.preExecute();
  return animation_.postUpdate();
}

}  // namespace voQUI
