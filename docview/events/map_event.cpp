/*
 * Picks the interaction and the event a client is handed; both depend on the same noMultiTouch
 * flag, so pass one value to both.
 */
#include "docview/events/map_event.h"

namespace voEV {

InteractionType MapEvent::type(bool noMultiTouch) const
{
  if (!noMultiTouch) return interaction_;
  if (interaction_ == InteractionType::TapTouch) return InteractionType::ClickMouse;
  if (interaction_ == InteractionType::DragTouch) return InteractionType::DragMouse;
  return interaction_;
}

const Event& MapEvent::event(bool noMultiTouch)
{
  if (!noMultiTouch || event_.getType() != EventType::ScreenTouch) return event_;
  // The mouse event is made once, so the returned reference holds as long as this object.
  if (!mouse_) {
    const auto* touches = dynamic_cast<const TouchEvent*>(&event_);
    const ze::Reference<Touch> touch = touches ? touches->getAnyTouch() : nullptr;
    if (!touch) return event_;  // no finger to stand for: the event as it is
    mouse_ = touch->asMouseEvent();
  }
  return *mouse_;
}

}  // namespace voEV
