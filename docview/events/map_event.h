#pragma once
// voEV::MapEvent: one event of an interaction as a given client sees it. A
// client without multi-touch (noMultiTouch) sees TapTouch as ClickMouse and
// DragTouch as DragMouse (other interactions unchanged), and a touch event as
// the mouse event of its smallest-identifier touch (Touch::asMouseEvent),
// made on first use and kept; every other client sees the interaction and the
// event as they are. Lives no longer than the event it maps.

#include "docview/events/events.h"

namespace voEV {

class MapEvent {
public:
  MapEvent(const Event& event, InteractionType interaction) : event_(event), interaction_(interaction) {}
  MapEvent(const MapEvent&) = delete;
  MapEvent& operator=(const MapEvent&) = delete;

  InteractionType type(bool noMultiTouch) const;
  const Event& event(bool noMultiTouch);

private:
  const Event& event_;
  InteractionType interaction_;
  ze::Reference<MouseEvent> mouse_;
};

}  // namespace voEV
