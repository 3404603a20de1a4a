#include "platform/basekit/stop_watch.h"

#include <chrono>

namespace zeOS {

namespace {

StopWatch::Clock& defaultClock()
{
  static StopWatch::Clock clock;
  return clock;
}

}  // namespace

StopWatch::StopWatch() = default;

void StopWatch::setDefaultClock(Clock clock) { defaultClock() = std::move(clock); }

double StopWatch::now() const
{
  if (clock_) return clock_();
  const Clock& fallback = defaultClock();
  return fallback ? fallback() : monotonicSeconds();
}

double StopWatch::monotonicSeconds()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void StopWatch::start()
{
  if (running_) return;
  running_ = true;
  startedAt_ = now();
}

void StopWatch::stop()
{
  if (!running_) return;
  accumulated_ += now() - startedAt_;
  running_ = false;
}

void StopWatch::clear() noexcept
{
  running_ = false;
  accumulated_ = 0.0;
}

double StopWatch::seconds() const
{
  return running_ ? accumulated_ + (now() - startedAt_) : accumulated_;
}

}  // namespace zeOS
