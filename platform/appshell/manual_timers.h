#pragma once
// voQUI::ManualTimers: the shell's timers and idle calls on a manual clock,
// for driving input and animation in tests without waiting. While it lives
// its clock is the default clock of every stopwatch (zeOS::StopWatch), so
// timer ages and the animation clock read it too; the clock starts at
// `startTime` and moves only by advance().
// - advance(dt): moves the clock on by dt, firing each timer that falls due
//   on the way once, in due order (made earlier first on a tie), with the
//   clock at its due time; a timer destroyed before it is due never fires,
//   and one may destroy itself in its own sigTimeout.
// - pumpIdle(): one idle pass, when idle calls are started.
// - startIdle and stopIdle calls are counted.
// voQUI::InteractionServices: ManualTimers and an animation manager,
// registered in a locator as voEV::Timers and voANM::Manager while it lives
// (the destructor takes both out again); frame() runs the animation frame
// protocol (preUpdate, preExecute, postUpdate) and answers postUpdate. Make
// it after the session whose locator it fills and let it go first.
// Single-threaded.

#include "docview/events/animation_manager.h"
#include "docview/events/timers.h"

#include <cstdint>
#include <map>
#include <utility>

namespace voSupport {
class CallInfo;
}

namespace voQUI {

class ManualTimers : public voEV::Timers {
public:
  explicit ManualTimers(double startTime = 0.0);
  ~ManualTimers() override;

  double now() const noexcept { return now_; }
  void advance(double dt);
  void pumpIdle();

  bool isIdleStarted() const noexcept { return idleStarted_; }
  int startIdleCount() const noexcept { return startIdleCount_; }
  int stopIdleCount() const noexcept { return stopIdleCount_; }
  std::size_t numPendingTimers() const noexcept { return pending_.size(); }

protected:
  voEV::Timer* createTimer(double timeout) override;
  void startIdle() override;
  void stopIdle() override;

private:
  class ManualTimer;

  double now_;
  std::uint64_t made_ = 0;
  // Live timers that have not fired: (due time, order made) to the timer.
  std::map<std::pair<double, std::uint64_t>, ManualTimer*> pending_;
  bool idleStarted_ = false;
  int startIdleCount_ = 0;
  int stopIdleCount_ = 0;
};

class InteractionServices {
public:
  explicit InteractionServices(voSupport::CallInfo& callInfo, double startTime = 0.0);
  InteractionServices(const InteractionServices&) = delete;
  InteractionServices& operator=(const InteractionServices&) = delete;
  ~InteractionServices();

  ManualTimers& timers() noexcept { return timers_; }
  voANM::Manager& animation() noexcept { return animation_; }
  bool frame();

private:
  voSupport::CallInfo& callInfo_;
  ManualTimers timers_;
  voANM::Manager animation_;
};

}  // namespace voQUI
