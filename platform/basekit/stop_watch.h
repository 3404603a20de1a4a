#pragma once
// zeOS::StopWatch: accumulates the time between start and stop over any
// number of runs. start while running and stop while stopped do nothing;
// clear stops the watch and sets the time to 0; seconds is the accumulated
// time, including the current run while running.
//
// The clock is a function giving seconds from any fixed origin: a monotonic
// system clock by default, one of the caller's own in tests.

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

  // The default clock: seconds of a monotonic clock.
  static double monotonicSeconds();

private:
  Clock clock_;
  bool running_ = false;
  double startedAt_ = 0.0;
  double accumulated_ = 0.0;
};

}  // namespace zeOS
