#include "platform/basekit/stop_watch.h"

#include <chrono>

namespace zeOS {

StopWatch::StopWatch() : clock_(&StopWatch::monotonicSeconds) {}

double StopWatch::monotonicSeconds()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void StopWatch::start()
{
  if (running_) return;
  running_ = true;
  startedAt_ = clock_();
}

void StopWatch::stop()
{
  if (!running_) return;
  accumulated_ += clock_() - startedAt_;
  running_ = false;
}

void StopWatch::clear() noexcept
{
  running_ = false;
  accumulated_ = 0.0;
}

double StopWatch::seconds() const
{
  return running_ ? accumulated_ + (clock_() - startedAt_) : accumulated_;
}

}  // namespace zeOS
