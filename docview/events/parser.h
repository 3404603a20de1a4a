#pragma once
// voEV::Parser: turns the event stream into interactions. While no gesture
// has decided it queues copies of the events, waiting at most the longest
// recognition interval of its gestures (a one-shot timer from the Timers
// service, started at the first event of an interaction); once a gesture is
// recognized it hands out the queued events, and then every later event, in
// batches tagged with its state, until every key, button and touch is let
// go. The listener reads each batch during sigInteraction with stealEvents.
//
// Batches of one interaction: the first event (InteractionStarted), the
// other queued events (InteractionInProgress), each later event on its own
// (InteractionInProgress), and the event after which nothing is held
// (InteractionFinished), then the parser resets. add answers false when the
// event ended a pending interaction in which every gesture failed (that
// event and the queued ones are dropped). Held buttons, active keys and the
// touch flag follow the raw stream, dropped events included.
//
// The default gestures, in priority order: ClickMouse, DragMouse, TapTouch,
// DragTouch, DblTapTouch, DblDragTouch, TapDragTouch, DblTapDragTouch,
// PressTouch, DblPressTouch, TrplTapTouch. Among recognized gestures the
// longest interval wins, the earlier on a tie; any Possible answer keeps the
// interaction pending. Messages go to the Events debug channel.
// Single-threaded; each evaluation is O(gestures * queued events).

#include "docview/events/gesture.h"
#include "docview/events/timers.h"
#include "platform/basekit/signals.h"

#include <memory>
#include <set>

namespace voEV {

class Parser : public zeRTB::SignalBase {
public:
  enum State : int {
    InteractionPending = 0,
    InteractionStarted = 1,
    InteractionInProgress = 2,
    InteractionFinished = 3,
  };

  Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() override;

  bool add(const Event& event);
  void pushFrontGesture(const ze::Reference<Gesture>& gesture);
  void removeGesture(const ze::Reference<Gesture>& gesture);

  State getState() const noexcept { return state_; }
  InteractionType getInteraction() const noexcept { return interaction_; }
  const std::set<KeyCode>& activeKeys() const noexcept { return keys_; }
  bool isIdle() const noexcept { return keys_.empty() && buttons_ == 0 && !touching_; }
  void stealEvents(EventQueue& events) { events.swap(queue_); }

  zeRTB::Signal0 sigInteraction;

private:
  void noteEvent(const Event& event);
  Gesture::State evaluateEvents(Gesture*& winner);
  void flushEvents(bool failed);
  void onTimer(Timer* timer);
  void reset();
  // Takes the winner's interaction and moves on to InteractionStarted.
  void start(const Gesture& winner);

  EventQueue queue_;
  State state_ = InteractionPending;
  InteractionType interaction_ = InteractionType::Undecided;
  std::unique_ptr<Timer> timer_;
  ze::vector<ze::Reference<Gesture>> gestures_;
  std::set<KeyCode> keys_;
  int buttons_ = 0;
  bool touching_ = false;
};

}  // namespace voEV
