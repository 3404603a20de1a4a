#pragma once
// The vocabulary of input: screen points, mouse, key, wheel and touch events,
// the single finger of a touch event, and the enumerations that gestures,
// the gesture parser and the dispatcher share, with their display texts.
//
// Events and touches are counted (ze::Reference) and immutable: there are
// only constructors and getters, so a queued copy stays valid whatever the
// shell does with its own objects. clone() copies an event's most derived
// kind; a touch event's clone holds new touches. Events are made and used on
// the shell's thread.
//
// Decisions where the rules leave it open: getAnyTouch of a touch event
// without touches is a null reference and getMidpoint is (0, 0); the texts of
// EventType Hover and of values outside the tables are empty.

#include "platform/basekit/cstring.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"

#include <map>

namespace voEV {

enum class EventType : int {
  None = 0,
  MouseButtonPress = 1,
  MouseButtonRelease = 2,
  MouseMove = 3,
  MouseMotion = 4,
  Wheel = 5,
  KeyPress = 6,
  KeyRelease = 7,
  ScreenTouch = 8,
  Hover = 9,
};

enum KeyCode : int {
  KeyNone = 0, KeyEscape, KeyTab, KeyBackspace, KeyDelete, KeyReturn, KeyLeft, KeyUp, KeyRight, KeyDown, KeySpace,
  KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM, KeyN, KeyO, KeyP, KeyQ, KeyR,
  KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  Key0, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
};

enum TouchPhase : int { TouchBegan = 0, TouchMoved, TouchStationary, TouchEnded, TouchCancelled };

enum MouseButtonMask : int { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };

enum ModifierMask : int { ModifierShift = 1, ModifierCtrl = 2, ModifierAlt = 4, ModifierMeta = 8 };

enum class InteractionType : int {
  Undecided = 0,
  ClickMouse = 1,
  DragMouse = 2,
  TapTouch = 3,
  DragTouch = 4,
  DblTapTouch = 5,
  DblDragTouch = 6,
  TapDragTouch = 7,
  DblTapDragTouch = 8,
  PressTouch = 9,
  DblPressTouch = 10,
  TrplTapTouch = 11,
  MouseMotion = 12,
  MouseHover = 13,
  Keyboard = 14,
};

struct Point {
  int x = 0, y = 0;

  Point() = default;
  Point(int x_, int y_) : x(x_), y(y_) {}
  // Each coordinate truncated toward zero.
  explicit Point(const zeLinear::Point2& p) : x(static_cast<int>(p.x)), y(static_cast<int>(p.y)) {}

  zeLinear::Point2 asPoint2() const { return {static_cast<double>(x), static_cast<double>(y)}; }
  zeString::CString asString() const;  // "(%d,%d)"

  friend bool operator==(const Point&, const Point&) = default;
};

class Event : public ze::ReferenceCount {
public:
  explicit Event(EventType type) : type_(type) {}

  EventType getType() const noexcept { return type_; }
  ze::Reference<Event> clone() const { return onClone(); }

protected:
  Event(const Event&) = default;
  virtual Event* onClone() const;

private:
  EventType type_;
};

class MouseEvent : public Event {
public:
  MouseEvent(EventType type, int button, int buttonMask, int modifierMask, int clickCount, const Point& position)
      : Event(type), button_(button), buttonMask_(buttonMask), modifierMask_(modifierMask), clickCount_(clickCount),
        position_(position)
  {
  }

  int getButton() const noexcept { return button_; }
  int getButtonMask() const noexcept { return buttonMask_; }
  int getModifierMask() const noexcept { return modifierMask_; }
  int getClickCount() const noexcept { return clickCount_; }
  const Point& getPosition() const noexcept { return position_; }

  // A press while no other button is held (the mask is the button alone).
  bool isFirstButtonPress() const;
  bool isFirstButtonPress(MouseButtonMask button) const { return isFirstButtonPress() && button_ == button; }
  // A release after which no button is held.
  bool isLastButtonRelease() const;
  bool isLastButtonRelease(MouseButtonMask button) const { return isLastButtonRelease() && button_ == button; }

protected:
  MouseEvent(const MouseEvent&) = default;
  Event* onClone() const override { return new MouseEvent(*this); }

private:
  int button_, buttonMask_, modifierMask_, clickCount_;
  Point position_;
};

class KeyEvent : public Event {
public:
  KeyEvent(EventType type, KeyCode key, bool repeat, int modifierMask)
      : Event(type), key_(key), repeat_(repeat), modifierMask_(modifierMask)
  {
  }

  KeyCode getKeyCode() const noexcept { return key_; }
  bool isRepeat() const noexcept { return repeat_; }
  int getModifierMask() const noexcept { return modifierMask_; }

protected:
  KeyEvent(const KeyEvent&) = default;
  Event* onClone() const override { return new KeyEvent(*this); }

private:
  KeyCode key_;
  bool repeat_;
  int modifierMask_;
};

class WheelEvent : public Event {
public:
  WheelEvent(EventType type, int buttonMask, int modifierMask, const Point& position, int delta)
      : Event(type), buttonMask_(buttonMask), modifierMask_(modifierMask), position_(position), delta_(delta)
  {
  }

  int getButtonMask() const noexcept { return buttonMask_; }
  int getModifierMask() const noexcept { return modifierMask_; }
  const Point& getPosition() const noexcept { return position_; }
  int getDelta() const noexcept { return delta_; }

protected:
  WheelEvent(const WheelEvent&) = default;
  Event* onClone() const override { return new WheelEvent(*this); }

private:
  int buttonMask_, modifierMask_;
  Point position_;
  int delta_;
};

class Touch : public ze::ReferenceCount {
public:
  Touch(int id, const Point& position, const Point& previousPosition, int tapCount, TouchPhase phase,
        double timestamp)
      : id_(id), position_(position), previous_(previousPosition), tapCount_(tapCount), phase_(phase),
        timestamp_(timestamp)
  {
  }

  int getID() const noexcept { return id_; }
  const Point& getPosition() const noexcept { return position_; }
  const Point& getPreviousPosition() const noexcept { return previous_; }
  int getTapCount() const noexcept { return tapCount_; }
  TouchPhase getPhase() const noexcept { return phase_; }
  double getTimestamp() const noexcept { return timestamp_; }

  bool isDone() const noexcept { return phase_ == TouchEnded || phase_ == TouchCancelled; }
  // A new mouse event the caller owns (see the phase table in events.cpp).
  MouseEvent* asMouseEvent() const;
  ze::Reference<Touch> clone() const { return new Touch(*this); }

  friend bool operator!=(const Touch& a, const Touch& b);
  friend bool operator==(const Touch& a, const Touch& b) { return !(a != b); }

private:
  int id_;
  Point position_, previous_;
  int tapCount_;
  TouchPhase phase_;
  double timestamp_;
};

using TouchMap = std::map<int, ze::Reference<Touch>>;

class TouchEvent : public Event {
public:
  explicit TouchEvent(const TouchMap& touches) : Event(EventType::ScreenTouch), touches_(touches) {}

  const TouchMap& getTouches() const noexcept { return touches_; }
  ze::Reference<Touch> getAnyTouch() const;
  ze::Reference<Touch> find(int id) const;
  bool contains(int id) const { return touches_.count(id) > 0; }
  bool isInteractionStart() const;
  bool isInteractionEnd() const;
  bool isInteractionChange() const;
  Point getMidpoint() const;

  friend bool operator==(const TouchEvent& a, const TouchEvent& b);

protected:
  // Copies every touch, so the copy shares none with this event.
  TouchEvent(const TouchEvent& other);
  Event* onClone() const override { return new TouchEvent(*this); }

private:
  TouchMap touches_;
};

Point position(const Event& event);

zeString::CString asString(EventType type);
zeString::CString asString(KeyCode key);
zeString::CString asString(TouchPhase phase);
zeString::CString asString(InteractionType interaction);
zeString::CString buttonsAsString(int mask);
zeString::CString modifiersAsString(int mask);

// Writes the event to the Events debug channel.
void print(const Event& event);

}  // namespace voEV
