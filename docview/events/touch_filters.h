#pragma once
// Touch filters with which touch tools follow a one-finger (DragTouchFilter)
// or two-finger (DblDragTouchFilter) drag: fed every event, they report
// Started when the drag's fingers come down, Moving while they move, Ended
// on the event that lifts one, None on the event after that, and then ignore
// everything until reset(). A touch event lacking a tracked finger ends the
// drag (state Ended, the last known touches kept). The double filter prints
// its steps on the Events debug channel. Plain copyable values; O(1) per event.

#include "docview/events/events.h"

namespace voEV {

// The states both filters report.
struct TouchFilterStates {
  enum State : int { None = 0, Started = 1, Moving = 2, Ended = 3 };
};

class DragTouchFilter : public TouchFilterStates {
public:

  void reset();
  void event(const Event& event);
  State getState() const noexcept { return state_; }
  // The tracked touch, whatever the state.
  const ze::Reference<Touch>& getTouch() const noexcept { return touch_; }

private:
  State state_ = None;
  ze::Reference<Touch> touch_;
  bool done_ = false;
};

class DblDragTouchFilter : public TouchFilterStates {
public:

  void reset();
  void event(const Event& event);
  State getState() const noexcept { return state_; }
  // The tracked touches while the state is not None, else null.
  ze::Reference<Touch> getTouch1() const { return state_ == None ? nullptr : touch1_; }
  ze::Reference<Touch> getTouch2() const { return state_ == None ? nullptr : touch2_; }

private:
  State state_ = None;
  ze::Reference<Touch> touch1_, touch2_;
  bool done_ = false;
};

}  // namespace voEV
