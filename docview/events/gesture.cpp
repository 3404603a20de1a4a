/*
 * Decides for each kind of gesture whether the queued events still fit it, reading the queue
 * afresh on each call. The mouse gestures compare later events with the opening press; the touch
 * gestures, DblDragTouch apart, feed a local TouchState event by event and stop at the first one
 * that settles the answer. Where the time check stands matters: placed first it overrules the
 * events, placed last it settles a queue the events left open. DblDragTouch first asks three other
 * gestures, so a change to those changes it too.
 */
#include "docview/events/gesture.h"

#include "docview/events/touch_state.h"

namespace voEV {

namespace {

// Null for an event of another kind; the gestures use that to skip or refuse events that are not
// theirs.
const MouseEvent* asMouse(const ze::Reference<Event>& event) { return dynamic_cast<const MouseEvent*>(event.get()); }
const TouchEvent* asTouch(const ze::Reference<Event>& event) { return dynamic_cast<const TouchEvent*>(event.get()); }

// The first event as a button press, or null.
const MouseEvent* firstPress(const EventQueue& events)
{
  // Relies on the queue holding at least one event, since front() on an empty one is undefined.
  const MouseEvent* press = asMouse(events.front());
  return press && press->getType() == EventType::MouseButtonPress ? press : nullptr;
}

// The touch identifiers of an event in ascending order, when it holds two.
bool twoTouches(const TouchEvent* event, ze::Reference<Touch>& a, ze::Reference<Touch>& b)
{
  // Takes null too, so callers can pass the result of asTouch unchecked.
  if (!event || event->getTouches().size() != 2) return false;
  a = event->getTouches().begin()->second;
  b = std::next(event->getTouches().begin())->second;
  return true;
}

}  // namespace

zeString::CString asString(Gesture::State state)
{
  switch (state) {
  case Gesture::Possible: return "possible";
  case Gesture::Recognized: return "recognized";
  case Gesture::Failed: return "failed";
  }
  // Reached only by a value outside the three enumerators.
  return {};
}

Gesture::State ClickMouse::getState(const EventQueue& events, double elapsed) const
{
  // Checked before the events: a release queued in time no longer counts once elapsed has passed
  // 0.2.
  if (after(elapsed)) return Failed;
  const MouseEvent* press = firstPress(events);
  if (!press) return Failed;
  for (std::size_t i = 1; i < events.size(); ++i) {
    const MouseEvent* mouse = asMouse(events[i]);
    // A release of another button or at another spot is passed over, not refused, so the answer
    // stays Possible until the interval is over.
    if (mouse && mouse->getType() == EventType::MouseButtonRelease && mouse->getButton() == press->getButton() &&
        sameSpot(mouse->getPosition(), press->getPosition()))
      return Recognized;
  }
  return Possible;
}

Gesture::State DragMouse::getState(const EventQueue& events, double elapsed) const
{
  const MouseEvent* press = firstPress(events);
  if (!press) return Failed;
  // Holding the button is enough for a drag, without movement. The press is checked first, or a
  // timeout would turn any queue into a drag.
  if (after(elapsed)) return Recognized;
  for (std::size_t i = 1; i < events.size(); ++i) {
    const MouseEvent* mouse = asMouse(events[i]);
    if (!mouse) continue;
    const bool here = sameSpot(mouse->getPosition(), press->getPosition());
    switch (mouse->getType()) {
    case EventType::MouseMove:
    case EventType::MouseButtonPress:
      if (!here) return Recognized;
      break;
    // A release ends the question early: on the spot it was no drag, elsewhere the pointer
    // travelled even if no move was queued.
    case EventType::MouseButtonRelease: return here ? Failed : Recognized;
    default: break;
    }
  }
  return Possible;
}

Gesture::State TapTouch::getState(const EventQueue& events, double elapsed) const
{
  TouchState state;
  for (const auto& event : events) {
    if (!state.event(*event) || state.fingers() != 1 || state.anyMoved()) return Failed;
    // Comes before the time check below, so a lift seen at 0.25 is still a tap although the
    // interval is 0.2.
    if (state.isInteractionEnd()) return Recognized;
  }
  return after(elapsed) ? Failed : Possible;
}

Gesture::State DragTouch::getState(const EventQueue& events, double elapsed) const
{
  TouchState state;
  for (const auto& event : events) {
    if (!state.event(*event) || state.fingers() > 1 || state.isInteractionEnd()) return Failed;
    if (state.anyMoved()) return Recognized;
  }
  // The opposite of TapTouch: a finger that stays down unmoved past the interval counts as
  // dragging.
  return after(elapsed) ? Recognized : Possible;
}

Gesture::State MultiTapTouch::getState(const EventQueue& events, double elapsed) const
{
  TouchState state;
  bool reached = false;
  for (const auto& event : events) {
    if (!state.event(*event) || state.anyMoved()) return Failed;
    // The exact count has to be seen at one event at least. For two fingers, one finger down keeps
    // the gesture possible, a third fails it, and the end of the touch without a second fails it
    // as well.
    if (state.fingers() == fingers_)
      reached = true;
    else if (state.fingers() > fingers_)
      return Failed;
    if (state.isInteractionEnd()) return reached ? Recognized : Failed;
  }
  return after(elapsed) ? Failed : Possible;
}

Gesture::State PressTouch::getState(const EventQueue& events, double elapsed) const
{
  TouchState state;
  for (const auto& event : events)
    if (!state.event(*event) || state.fingers() > 1 || state.anyMoved() || state.isInteractionEnd()) return Failed;
  // No event can recognize a press; events can only spoil it, and time alone confirms it.
  return after(elapsed) ? Recognized : Possible;
}

Gesture::State DblPressTouch::getState(const EventQueue& events, double elapsed) const
{
  TouchState state;
  for (const auto& event : events)
    if (!state.event(*event) || state.fingers() > 2 || state.anyMoved() || state.isInteractionEnd()) return Failed;
  if (!after(elapsed)) return Possible;
  // One finger is tolerated while waiting, but both must be down when the interval is over.
  return state.fingers() == 2 ? Recognized : Failed;
}

Gesture::State DblDragTouch::getState(const EventQueue& events, double elapsed) const
{
  // A tap, a one-finger drag or a double tap rules a two-finger drag out.
  if (TapTouch().getState(events, elapsed) == Recognized || DragTouch().getState(events, elapsed) == Recognized ||
      DblTapTouch().getState(events, elapsed) == Recognized)
    return Failed;

  // From 0.25 on movement is not needed, but each queued event must hold the same two touches. If
  // finger 1 came down alone and finger 2 followed, the first event has one touch and the answer
  // is Failed.
  if (elapsed >= getRecognitionInterval()) {
    ze::Reference<Touch> a0, b0, a, b;
    if (!twoTouches(asTouch(events.back()), a0, b0)) return Failed;
    for (const auto& event : events) {
      if (!twoTouches(asTouch(event), a, b)) return Failed;
      if (a->getID() != a0->getID() || b->getID() != b0->getID()) return Failed;
    }
    return Recognized;
  }

  // Before the interval, leading events with fewer than two touches are skipped; the first with
  // two gives the positions that movement is measured from.
  std::size_t reference = 0;
  ze::Reference<Touch> a0, b0;
  for (; reference < events.size(); ++reference) {
    const TouchEvent* touches = asTouch(events[reference]);
    if (!touches || touches->getTouches().size() > 2) return Failed;
    if (twoTouches(touches, a0, b0)) break;
  }
  if (reference == events.size()) return Possible;
  bool moved = false;
  for (std::size_t i = reference + 1; i < events.size() && !moved; ++i) {
    ze::Reference<Touch> a, b;
    if (!twoTouches(asTouch(events[i]), a, b)) return Failed;
    if (b->getID() == a0->getID() && a->getID() == b0->getID()) std::swap(a, b);
    // Only the same pair of identifiers can count as moved; another pair leaves the answer at
    // Possible.
    if (a->getID() == a0->getID() && b->getID() == b0->getID() &&
        (!sameSpot(a->getPosition(), a0->getPosition()) || !sameSpot(b->getPosition(), b0->getPosition())))
      moved = true;
  }
  // The loop above stops at the first movement, so the newest event may not have been looked at
  // yet.
  if (!asTouch(events.back())) return Failed;
  return moved ? Recognized : Possible;
}

Gesture::State KeyClick::getState(const EventQueue& events, double) const
{
  // Only the first event counts, so later events and the elapsed time cannot change the answer.
  const auto* key = dynamic_cast<const KeyEvent*>(events.front().get());
  return key && key->getType() == EventType::KeyPress && keys_.count(key->getKeyCode()) ? Recognized : Failed;
}

}  // namespace voEV
