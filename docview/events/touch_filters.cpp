#include "docview/events/touch_filters.h"

#include "corekit/debug.h"

namespace voEV {

namespace {

void say(const char* text) { voSupport::Debug::getInstance().print_(voSupport::DebugCode::Events, "%s\n", text); }

// Replaces a tracked touch by the event's touch of its identifier; answers
// false (keeping the old one) when the event lacks it.
bool follow(const TouchEvent& event, ze::Reference<Touch>& tracked)
{
  ze::Reference<Touch> now = event.find(tracked->getID());
  if (!now) return false;
  tracked = std::move(now);
  return true;
}

// The steps both filters start with: the event after Ended finishes the
// filter until reset; a finished filter ignores everything; otherwise the
// state falls back to None. Answers the touch event to go on with, or null.
const TouchEvent* beginStep(TouchFilterStates::State& state, bool& done, const Event& e, const char* doneText)
{
  if (state == TouchFilterStates::Ended) {
    if (doneText) say(doneText);
    state = TouchFilterStates::None;
    done = true;
  }
  if (done) return nullptr;
  state = TouchFilterStates::None;
  return dynamic_cast<const TouchEvent*>(&e);
}

}  // namespace

void DragTouchFilter::reset()
{
  state_ = None;
  done_ = false;
  touch_.reset();
}

void DragTouchFilter::event(const Event& e)
{
  const TouchEvent* touches = beginStep(state_, done_, e, nullptr);
  if (!touches) return;
  if (touch_) {
    state_ = follow(*touches, touch_) && !touch_->isDone() ? Moving : Ended;
  } else if (touches->getTouches().size() == 1) {
    touch_ = touches->getAnyTouch();
    state_ = Started;
  }
}

void DblDragTouchFilter::reset()
{
  state_ = None;
  done_ = false;
  touch1_.reset();
  touch2_.reset();
}

void DblDragTouchFilter::event(const Event& e)
{
  const TouchEvent* touches = beginStep(state_, done_, e, "DblDragTouchFilter Done");
  if (!touches) return;
  if (touch1_) {
    const bool both = follow(*touches, touch1_) & follow(*touches, touch2_);
    if (both && !touch1_->isDone() && !touch2_->isDone()) {
      state_ = Moving;
    } else {
      state_ = Ended;
      say("DblDragTouchFilter Ended");
    }
  } else if (touches->getTouches().size() == 2) {
    touch1_ = touches->getTouches().begin()->second;
    touch2_ = std::next(touches->getTouches().begin())->second;
    state_ = Started;
    say("DblDragTouchFilter Started");
  } else {
    say("DblDragTouchFilter Invalid");
  }
}

}  // namespace voEV
