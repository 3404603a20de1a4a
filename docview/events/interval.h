#pragma once
// voANM::Interval: an animated value on the manager's clock that ramps from
// 0 to 1 over its duration (from 1 to 0 once reversed), once or looping. It
// starts at the manager's current time when made, registers with the manager
// in its constructor and leaves in its destructor.
//
// evaluate (t the frame time, s the start, d the duration): looping,
// f = fmod(t - s, d) / d (negative before the start); otherwise the start
// value before s, the end value after s + d, and f = (t - s) / d between; the
// value is f along from the start value to the end one. dynamic: looping, or
// t < s + d. reverse (only while dynamic) keeps the value at t and runs back
// to the starting end in the time it ran so far. O(1).

#include "docview/events/animation_manager.h"

#include "corekit/animated_attributes.h"

namespace voANM {

class Interval : public voSupport::Attribute<double> {
public:
  Interval(Manager& manager, double duration, bool loop);
  ~Interval() override;

  double startTime() const noexcept { return start_; }
  double duration() const noexcept { return duration_; }
  double evaluate() override;
  bool dynamic() const override;
  void reverse();

private:
  Manager& manager_;
  double start_;
  double duration_;
  bool reversed_ = false;
  bool loop_;
};

}  // namespace voANM
