#include "docview/events/events.h"

#include "corekit/debug.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace voEV {

namespace {

const char* const eventTypeTexts[] = {"None",    "MouseButtonPress", "MouseButtonRelease", "MouseMove",   "MouseMotion",
                                      "Wheel",   "KeyPress",         "KeyRelease",         "ScreenTouch", ""};
const char* const keyTexts[] = {
    "",     "KeyEscape", "KeyTab", "KeyBackspace", "KeyDelete", "KeyReturn", "KeyLeft", "KeyUp", "KeyRight", "KeyDown",
    "KeySpace", "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
    "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ", "Key0",
    "Key1", "Key2", "Key3", "Key4", "Key5", "Key6", "Key7", "Key8", "Key9"};
const char* const phaseTexts[] = {"TouchBegan", "TouchMoved", "TouchStationary", "TouchEnded", "TouchCancelled"};
const char* const interactionTexts[] = {"Undecided",
                                        "ClicKMouse",
                                        "DragMouse",
                                        "TapTouch",
                                        "DragTouch",
                                        "DblTapTouch",
                                        "DblDragTouch",
                                        "TapDragInteraction",
                                        "DblTapDragInteraction",
                                        "PressTouchInteraction",
                                        "DblPressTouchInteraction",
                                        "TrplTapTouchInteraction",
                                        "MouseMotion",
                                        "MouseHover",
                                        "Keyboard"};
const char* const buttonTexts[] = {"ButtonLeft", "ButtonRight", "ButtonMiddle"};
const char* const modifierTexts[] = {"Shift", "Ctrl", "Alt", "Meta"};

// The text of a table entry, empty outside the table.
template <std::size_t N>
zeString::CString tableText(const char* const (&table)[N], int value)
{
  return value >= 0 && static_cast<std::size_t>(value) < N ? zeString::CString(table[value]) : zeString::CString();
}

// The texts of the set bits, lowest bit first, joined by ",".
template <std::size_t N>
zeString::CString bitsText(const char* const (&table)[N], int mask)
{
  std::string text;
  for (std::size_t bit = 0; bit < N; ++bit)
    if (mask & (1 << bit)) {
      if (!text.empty()) text += ',';
      text += table[bit];
    }
  return zeString::CString(std::move(text));
}

bool isDone(TouchPhase phase) { return phase == TouchEnded || phase == TouchCancelled; }

}  // namespace

zeString::CString Point::asString() const
{
  zeString::CString text;
  text.format("(%d,%d)", x, y);
  return text;
}

Event* Event::onClone() const { return new Event(*this); }

bool MouseEvent::isFirstButtonPress() const
{
  return getType() == EventType::MouseButtonPress && buttonMask_ == button_;
}

bool MouseEvent::isLastButtonRelease() const
{
  return getType() == EventType::MouseButtonRelease && buttonMask_ == 0;
}

MouseEvent* Touch::asMouseEvent() const
{
  EventType type = EventType::MouseMove;
  int mask = ButtonLeft;
  if (phase_ == TouchBegan) {
    type = EventType::MouseButtonPress;
  } else if (isDone()) {
    type = EventType::MouseButtonRelease;
    mask = 0;
  }
  return new MouseEvent(type, ButtonLeft, mask, 0, tapCount_, position_);
}

bool operator!=(const Touch& a, const Touch& b)
{
  return a.position_ != b.position_ || a.previous_ != b.previous_ || a.timestamp_ != b.timestamp_ || a.id_ != b.id_ ||
         a.tapCount_ != b.tapCount_ || a.phase_ != b.phase_;
}

TouchEvent::TouchEvent(const TouchEvent& other) : Event(other)
{
  for (const auto& [id, touch] : other.touches_) touches_.emplace(id, touch->clone());
}

ze::Reference<Touch> TouchEvent::getAnyTouch() const
{
  return touches_.empty() ? ze::Reference<Touch>() : touches_.begin()->second;
}

ze::Reference<Touch> TouchEvent::find(int id) const
{
  const auto it = touches_.find(id);
  return it == touches_.end() ? ze::Reference<Touch>() : it->second;
}

bool TouchEvent::isInteractionStart() const
{
  return std::all_of(touches_.begin(), touches_.end(),
                     [](const auto& entry) { return entry.second->getPhase() == TouchBegan; });
}

bool TouchEvent::isInteractionEnd() const
{
  return std::all_of(touches_.begin(), touches_.end(),
                     [](const auto& entry) { return isDone(entry.second->getPhase()); });
}

bool TouchEvent::isInteractionChange() const
{
  const bool someChange = std::any_of(touches_.begin(), touches_.end(), [](const auto& entry) {
    return entry.second->getPhase() == TouchBegan || isDone(entry.second->getPhase());
  });
  return someChange && !isInteractionStart() && !isInteractionEnd();
}

Point TouchEvent::getMidpoint() const
{
  if (touches_.empty()) return {};
  double x = 0, y = 0;
  for (const auto& [id, touch] : touches_) {
    x += touch->getPosition().x;
    y += touch->getPosition().y;
  }
  const double n = static_cast<double>(touches_.size());
  return Point(zeLinear::Point2(x / n, y / n));
}

bool operator==(const TouchEvent& a, const TouchEvent& b)
{
  return a.touches_.size() == b.touches_.size() &&
         std::equal(a.touches_.begin(), a.touches_.end(), b.touches_.begin(), [](const auto& x, const auto& y) {
           return x.first == y.first && *x.second == *y.second;
         });
}

Point position(const Event& event)
{
  switch (event.getType()) {
  case EventType::MouseButtonPress:
  case EventType::MouseButtonRelease:
  case EventType::MouseMove:
  case EventType::MouseMotion:
    if (const auto* mouse = dynamic_cast<const MouseEvent*>(&event)) return mouse->getPosition();
    return {};
  case EventType::ScreenTouch:
    if (const auto* touch = dynamic_cast<const TouchEvent*>(&event))
      if (const ze::Reference<Touch> any = touch->getAnyTouch()) return any->getPosition();
    return {};
  default:
    return {};
  }
}

zeString::CString asString(EventType type) { return tableText(eventTypeTexts, static_cast<int>(type)); }
zeString::CString asString(KeyCode key) { return tableText(keyTexts, key); }
zeString::CString asString(TouchPhase phase) { return tableText(phaseTexts, phase); }
zeString::CString asString(InteractionType interaction)
{
  return tableText(interactionTexts, static_cast<int>(interaction));
}
zeString::CString buttonsAsString(int mask) { return bitsText(buttonTexts, mask); }
zeString::CString modifiersAsString(int mask) { return bitsText(modifierTexts, mask); }

void print(const Event& event)
{
  voSupport::Debug& debug = voSupport::Debug::getInstance();
  constexpr voSupport::DebugCode code = voSupport::DebugCode::Events;
  if (const auto* mouse = dynamic_cast<const MouseEvent*>(&event)) {
    debug.print_(code, "MouseEvent:");
    debug.print_(code, "  type: %s", asString(mouse->getType()).asChar());
    debug.print_(code, "  button: %s", buttonsAsString(mouse->getButton()).asChar());
    debug.print_(code, "  buttons: %s", buttonsAsString(mouse->getButtonMask()).asChar());
    debug.print_(code, "  modifiers: %s", modifiersAsString(mouse->getModifierMask()).asChar());
    debug.print_(code, "  clickCount: %d", mouse->getClickCount());
    debug.print_(code, "  pos: %s\n", mouse->getPosition().asString().asChar());
  } else if (const auto* key = dynamic_cast<const KeyEvent*>(&event)) {
    if (key->isRepeat()) return;
    debug.print_(code, "KeyEvent:");
    debug.print_(code, "  type: %s", asString(key->getType()).asChar());
    debug.print_(code, "  key: %s", asString(key->getKeyCode()).asChar());
    debug.print_(code, "  repeat: %s", key->isRepeat() ? "true" : "false");
    debug.print_(code, "  modifiers: %s\n", modifiersAsString(key->getModifierMask()).asChar());
  } else if (const auto* touches = dynamic_cast<const TouchEvent*>(&event)) {
    debug.print_(code, "TouchEvent:\n");
    for (const auto& [id, touch] : touches->getTouches()) {
      debug.print_(code, "  Touch(%p):", static_cast<const void*>(touch.get()));
      debug.print_(code, "  id: %d", touch->getID());
      debug.print_(code, "  phase: %s", asString(touch->getPhase()).asChar());
      debug.print_(code, "  pos: %s", touch->getPosition().asString().asChar());
      debug.print_(code, "  prevPos: %s", touch->getPreviousPosition().asString().asChar());
      debug.print_(code, "  tapCount: %d", touch->getTapCount());
      debug.print_(code, "  timestamp: %f\n", touch->getTimestamp());
    }
  } else if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event)) {
    debug.print_(code, "WheelEvent:");
    debug.print_(code, "  type: %s", asString(wheel->getType()).asChar());
    debug.print_(code, "  modifiers: %s", modifiersAsString(wheel->getModifierMask()).asChar());
    debug.print_(code, "  buttons: %s", buttonsAsString(wheel->getButtonMask()).asChar());
    debug.print_(code, "  pos: %s", wheel->getPosition().asString().asChar());
    debug.print_(code, "  delta: %d\n", wheel->getDelta());
  }
}

}  // namespace voEV
