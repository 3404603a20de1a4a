#pragma once
// zeOS::StopWatch: accumulates the time between start and stop over any
// number of runs. start while running and stop while stopped do nothing;
// clear stops the watch and sets the time to 0; seconds is the accumulated
// time, including the current run while running.
//
// The clock is a function giving seconds from any fixed origin: the process's
// default clock (a monotonic system clock, unless setDefaultClock replaced
// it) for watches made without one, or one of the caller's own. A watch made
// without a clock reads whatever the default clock is at each reading, so a
// test clock installed with setDefaultClock drives every such watch; install
// it while no such watch is running.

#include <functional>

namespace zeOS {

class StopWatch {
public:
  using Clock = std::function<double()>;

  StopWatch();
  explicit StopWatch(Clock clock) : clock_(std::move(clock)) {}

  void start();
  void stop();
  void clear() noexcept;
  bool isRunning() const noexcept { return running_; }
  double seconds() const;

  // Seconds of a monotonic system clock.
  static double monotonicSeconds();
  // Replaces the default clock; an empty function restores the monotonic one.
  static void setDefaultClock(Clock clock);

private:
  double now() const;

  Clock clock_;  // empty: the default clock
  bool running_ = false;
  double startedAt_ = 0.0;
  double accumulated_ = 0.0;
};

}  // namespace zeOS
