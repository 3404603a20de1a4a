/*
 * Runs a small state machine over a queue of cloned events. add notes what is held, queues the
 * event and, while pending, asks the gestures; onTimer asks them again when no event comes in
 * time. Both end in flushEvents, which drops the queue, leaves it waiting or hands it out in
 * batches through sigInteraction. The listener has to take each batch during the signal, because
 * the queue is reused for the next one.
 */
#include "docview/events/parser.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <typeinfo>

namespace voEV {

namespace {

constexpr voSupport::DebugCode events = voSupport::DebugCode::Events;

// The class name of a gesture as the run-time type information gives it.
std::string className(const Gesture& gesture)
{
  const char* mangled = typeid(gesture).name();
  int status = 0;
  // The demangled name is allocated with malloc, hence the free below, which accepts null. On
  // failure the raw name is used.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

}  // namespace

Parser::Parser()
    : gestures_{new ClickMouse(),   new DragMouse(),      new TapTouch(),        new DragTouch(),
                new DblTapTouch(),  new DblDragTouch(),   new TapDragTouch(),    new DblTapDragTouch(),
                new PressTouch(),   new DblPressTouch(),  new TrplTapTouch()}
{
}

Parser::~Parser() { reset(); }

bool Parser::add(const Event& e)
{
  voSupport::DebugPrint print("add", events);
  // Must come before flushEvents, whose isIdle test has to count this event: the release that lets
  // the last button go is what finishes the interaction.
  noteEvent(e);
  // The caller's event need not outlive this call, while the queue does.
  queue_.push_back(e.clone());
  Gesture::State result = Gesture::Possible;
  if (state_ == InteractionPending) {
    print("EventParser: InteractionPending (%d events)", static_cast<int>(queue_.size()));
    // Only the first event starts the timer, so later ones do not extend the wait. With the
    // default gestures it is 0.3 seconds.
    if (queue_.size() == 1) {
      double longest = 0.0;
      for (const auto& gesture : gestures_) longest = std::max(longest, gesture->getRecognitionInterval());
      print("EventParser: waiting %.02f", longest);
      Timers* timers = voSupport::ci().find<Timers>();
      // Without the service timer_ stays null, and evaluateEvents then treats the time as run out
      // at the first event.
      if (timers) {
        timer_.reset(timers->create(longest));
        addCallback(timer_->sigTimeout, zeRTB::bind(this, &Parser::onTimer));
      }
    }
    Gesture* winner = nullptr;
    result = evaluateEvents(winner);
    if (result == Gesture::Recognized) start(*winner);
  }
  // Stays false once an interaction has started, since result is then still Possible.
  const bool failed = result == Gesture::Failed;
  flushEvents(failed);
  return !failed;
}

void Parser::pushFrontGesture(const ze::Reference<Gesture>& gesture)
{
  voSupport::DebugPrint("pushFrontGesture", events)("EventParser: pushing client gesture");
  gestures_.insert(gestures_.begin(), gesture);
}

void Parser::removeGesture(const ze::Reference<Gesture>& gesture)
{
  voSupport::DebugPrint("removeGesture", events)("EventParser: removing client gesture");
  const auto it = std::find(gestures_.begin(), gestures_.end(), gesture);
  if (it != gestures_.end()) gestures_.erase(it);
}

void Parser::noteEvent(const Event& e)
{
  switch (e.getType()) {
  case EventType::MouseButtonPress:
  case EventType::MouseButtonRelease:
    if (const auto* mouse = dynamic_cast<const MouseEvent*>(&e)) {
      if (e.getType() == EventType::MouseButtonPress)
        buttons_ |= mouse->getButton();
      else
        buttons_ &= ~mouse->getButton();
    }
    break;
  case EventType::KeyPress:
  case EventType::KeyRelease:
    if (const auto* key = dynamic_cast<const KeyEvent*>(&e)) {
      // A repeat does not make a key active, so a key whose first press was not seen cannot keep
      // the parser busy.
      if (e.getType() == EventType::KeyRelease)
        keys_.erase(key->getKeyCode());
      else if (!key->isRepeat())
        keys_.insert(key->getKeyCode());
    }
    break;
  case EventType::ScreenTouch:
    if (const auto* touches = dynamic_cast<const TouchEvent*>(&e)) {
      if (touches->isInteractionStart())
        touching_ = true;
      else if (touches->isInteractionEnd())
        touching_ = false;
    }
    break;
  default:
    break;
  }
}

Gesture::State Parser::evaluateEvents(Gesture*& winner)
{
  voSupport::DebugPrint print("evaluateEvents", events);
  winner = nullptr;
  // A missing timer stands for an interval that is over, which is how onTimer makes the gestures
  // decide.
  const double elapsed = timer_ ? timer_->getElapsed() : std::numeric_limits<double>::max();
  bool possible = false;
  // The list is copied: a gesture must not vanish while it is asked.
  const ze::vector<ze::Reference<Gesture>> gestures = gestures_;
  for (const auto& gesture : gestures) {
    const Gesture::State state = gesture->getState(queue_, elapsed);
    print("EventParser: %s is %s", className(*gesture).c_str(), asString(state).asChar());
    if (state == Gesture::Possible) possible = true;
    // Strictly greater keeps the earlier gesture on a tie. For one finger held still until the
    // timeout, DragTouch (0.2) and PressTouch (0.3) are both recognized and PressTouch wins.
    if (state == Gesture::Recognized &&
        (!winner || gesture->getRecognitionInterval() > winner->getRecognitionInterval()))
      winner = gesture.get();
  }
  // One Possible outweighs a winner, so a short gesture cannot cut off a longer one that may still
  // come.
  if (possible) {
    winner = nullptr;
    return Gesture::Possible;
  }
  return winner ? Gesture::Recognized : Gesture::Failed;
}

void Parser::start(const Gesture& winner)
{
  state_ = InteractionStarted;
  interaction_ = winner.getInteraction();
  timer_.reset();
}

void Parser::onTimer(Timer*)
{
  voSupport::DebugPrint("onTimer", events)("EventParser: timeout");
  // Dropped before the evaluation, so elapsed becomes the largest double. None of the default
  // gestures answers Possible to that, so with them a timeout decides.
  timer_.reset();
  Gesture* winner = nullptr;
  const Gesture::State result = evaluateEvents(winner);
  if (result == Gesture::Recognized) start(*winner);
  flushEvents(result == Gesture::Failed);
}

void Parser::flushEvents(bool failed)
{
  voSupport::DebugPrint print("flushEvents", events);
  if (state_ == InteractionPending) {
    // Everything let go without a winner also ends the attempt.
    if (isIdle() || failed) reset();
    return;
  }
  ze::Reference<Event> first, last;
  if (state_ == InteractionStarted) {
    print("EventParser: interaction started");
    // The first event is taken out before the last, so a single queued event is not handed out
    // twice. A click of press and release gives first = press, last = release and nothing between.
    first = queue_.front();
    queue_.erase(queue_.begin());
  }
  if (isIdle() && !queue_.empty()) {
    last = queue_.back();
    queue_.pop_back();
  }
  if (first) {
    // The other events are set aside during the signal, so the listener gets the first event
    // alone, tagged InteractionStarted.
    EventQueue rest;
    rest.swap(queue_);
    queue_.push_back(first);
    sigInteraction.emit();
    state_ = InteractionInProgress;
    print("EventParser: interaction in progress");
    queue_.swap(rest);
  }
  // The queue is not cleared after this signal: stealEvents empties it by swapping in the
  // listener's queue. Events left there would go out again with the next one.
  if (!queue_.empty()) sigInteraction.emit();
  if (last) {
    print("EventParser: interaction finished");
    state_ = InteractionFinished;
    queue_.assign(1, last);
    sigInteraction.emit();
    // Only after the signal, so the listener can still read the interaction and the finished
    // state.
    reset();
  }
}

// Leaves keys_, buttons_ and touching_ alone: they describe what is physically held, which a
// dropped interaction does not change.
void Parser::reset()
{
  voSupport::DebugPrint("reset", events)("EventParser: reset");
  state_ = InteractionPending;
  interaction_ = InteractionType::Undecided;
  queue_.clear();
  timer_.reset();
}

}  // namespace voEV
