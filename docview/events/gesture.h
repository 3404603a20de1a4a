#pragma once
// Gestures: recognisers that say, from the queued events of a pending
// interaction (oldest first, never empty) and the seconds since the first of
// them (the largest double at the parser's timeout), whether their
// interaction is still possible, recognized or failed. They keep no state
// between calls, so one gesture serves every interaction. "After the
// interval" means elapsed greater than the gesture's interval (for
// DblDragTouch elapsed of 0.25 or more). Two points are at the same spot
// within 10 pixels (touch_state.h). Each answer is O(queued events).
//
// Kinds, with interaction and interval:
//   ClickMouse 1, 0.2    DragMouse 2, 0.2     TapTouch 3, 0.2
//   DragTouch 4, 0.2     DblTapTouch 5, 0.2   TrplTapTouch 11, 0.2
//   DblDragTouch 6, 0.25 TapDragTouch 7, 0.25 DblTapDragTouch 8, 0.25
//   PressTouch 9, 0.3    DblPressTouch 10, 0.3
//   KeyClick 14, 0 (recognizes a first KeyPress of one of its keys)
// TapDragTouch and DblTapDragTouch always fail.

#include "docview/events/events.h"
#include "platform/basekit/containers.h"

#include <set>

namespace voEV {

using EventQueue = ze::vector<ze::Reference<Event>>;

class Gesture : public ze::ReferenceCount {
public:
  enum State : int { Possible = 0, Recognized = 1, Failed = 2 };

  Gesture(InteractionType interaction, double interval) : interaction_(interaction), interval_(interval) {}
  Gesture(const Gesture&) = default;

  InteractionType getInteraction() const noexcept { return interaction_; }
  double getRecognitionInterval() const noexcept { return interval_; }
  virtual State getState(const EventQueue& events, double elapsed) const = 0;

protected:
  ~Gesture() override = default;
  bool after(double elapsed) const { return elapsed > interval_; }

private:
  InteractionType interaction_;
  double interval_;
};

// "possible", "recognized", "failed".
zeString::CString asString(Gesture::State state);

class ClickMouse : public Gesture {
public:
  ClickMouse() : Gesture(InteractionType::ClickMouse, 0.2) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class DragMouse : public Gesture {
public:
  DragMouse() : Gesture(InteractionType::DragMouse, 0.2) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class TapTouch : public Gesture {
public:
  TapTouch() : Gesture(InteractionType::TapTouch, 0.2) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class DragTouch : public Gesture {
public:
  DragTouch() : Gesture(InteractionType::DragTouch, 0.2) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class MultiTapTouch : public Gesture {
public:
  MultiTapTouch(InteractionType interaction, int fingers) : Gesture(interaction, 0.2), fingers_(fingers) {}
  State getState(const EventQueue& events, double elapsed) const override;

private:
  int fingers_;
};

class DblTapTouch : public MultiTapTouch {
public:
  DblTapTouch() : MultiTapTouch(InteractionType::DblTapTouch, 2) {}
};

class TrplTapTouch : public MultiTapTouch {
public:
  TrplTapTouch() : MultiTapTouch(InteractionType::TrplTapTouch, 3) {}
};

class DblDragTouch : public Gesture {
public:
  DblDragTouch() : Gesture(InteractionType::DblDragTouch, 0.25) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class TapDragTouch : public Gesture {
public:
  TapDragTouch() : Gesture(InteractionType::TapDragTouch, 0.25) {}
  State getState(const EventQueue&, double) const override { return Failed; }
};

class DblTapDragTouch : public Gesture {
public:
  DblTapDragTouch() : Gesture(InteractionType::DblTapDragTouch, 0.25) {}
  State getState(const EventQueue&, double) const override { return Failed; }
};

class PressTouch : public Gesture {
public:
  PressTouch() : Gesture(InteractionType::PressTouch, 0.3) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class DblPressTouch : public Gesture {
public:
  DblPressTouch() : Gesture(InteractionType::DblPressTouch, 0.3) {}
  State getState(const EventQueue& events, double elapsed) const override;
};

class KeyClick : public Gesture {
public:
  explicit KeyClick(const std::set<KeyCode>& keys) : Gesture(InteractionType::Keyboard, 0.0), keys_(keys) {}
  KeyClick(const KeyClick&) = default;
  State getState(const EventQueue& events, double elapsed) const override;

private:
  std::set<KeyCode> keys_;
};

}  // namespace voEV
