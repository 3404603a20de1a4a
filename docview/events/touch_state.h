#pragma once
// voEV::TouchState: what a run of touch events says about each finger: the
// touch at which the current finger set first saw it (its origin), its touch
// in the previous event and in the latest one, and whether the latest event
// ended the interaction. A finger joining or leaving a running interaction
// restarts every origin at that event, so movement is measured from the last
// change of the finger set. A finger has moved when it is more than 10 pixels
// from its origin.
//
// Queries about a touch whose identifier the state does not hold answer for
// the touch itself: its own position as origin, age and interval 0.
// A plain copyable value; O(fingers) per event.

#include "docview/events/events.h"

namespace voEV {

class TouchState {
public:
  // Takes in a touch event and answers true; any other event changes nothing.
  bool event(const Event& event);

  int fingers() const noexcept { return static_cast<int>(current_.size()); }
  const TouchMap& getTouches() const noexcept { return current_; }
  bool isInteractionEnd() const noexcept { return ended_; }
  Point getOrigin(const Touch& touch) const;
  double getAge(const Touch& touch) const;
  double getInterval(const Touch& touch) const;
  bool hasMoved(const Touch& touch) const;
  bool anyMoved() const;

private:
  TouchMap first_, previous_, current_;
  bool ended_ = false;
};

// Spatial tolerances of gestures, in screen pixels.
inline constexpr double sameSpotTolerance = 10.0;
inline constexpr double moveThreshold = 10.0;

// Whether two points are at the same spot (within sameSpotTolerance).
bool sameSpot(const Point& a, const Point& b);

}  // namespace voEV
