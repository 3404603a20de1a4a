/*
 * Computes a ramp from the manager's clock on demand: nothing is stored per frame, so the start,
 * the duration and the direction fix the value.
 */
#include "docview/events/interval.h"

#include <cmath>

namespace voANM {

Interval::Interval(Manager& manager, double duration, bool loop)
    : manager_(manager), start_(manager.currentTime()), duration_(duration), loop_(loop)
{
  manager_.intervalCreated(this);
}

Interval::~Interval() { manager_.intervalDestroyed(this); }

double Interval::evaluate()
{
  const double t = manager_.frameTime(), s = start_, d = duration_;
  const double from = reversed_ ? 1.0 : 0.0, to = reversed_ ? 0.0 : 1.0;
  double f;
  if (loop_) {
    f = std::fmod(t - s, d) / d;
  } else {
    if (t < s) return from;
    if (t > s + d) return to;
    f = (t - s) / d;
  }
  return (1 - f) * from + f * to;
}

bool Interval::dynamic() const { return loop_ || manager_.frameTime() < start_ + duration_; }

void Interval::reverse()
{
  if (!dynamic()) return;
  // Mirrors the start around now: start 10, duration 0.6, reversed at 10.2 gives 9.8, and the
  // value stays 1/3.
  start_ = 2 * manager_.frameTime() - start_ - duration_;
  reversed_ = !reversed_;
}

}  // namespace voANM
