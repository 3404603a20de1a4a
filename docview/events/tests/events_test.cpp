#include "docview/events/events.h"

#include "testing/captured_channel.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using voEV::EventType;
using voEV::Point;

ze::Reference<voEV::Touch> touch(int id, Point at, voEV::TouchPhase phase, double time = 0)
{
  return new voEV::Touch(id, at, at, 1, phase, time);
}

ze::Reference<voEV::TouchEvent> touches(std::initializer_list<ze::Reference<voEV::Touch>> list)
{
  voEV::TouchMap map;
  for (const auto& t : list) map[t->getID()] = t;
  return new voEV::TouchEvent(map);
}

TEST(Events, CloneCopiesEveryKindAndNeverSharesTouches)
{
  const auto original = touches({touch(2, {5, 6}, voEV::TouchMoved), touch(1, {1, 2}, voEV::TouchBegan)});
  const ze::Reference<voEV::Event> copy = original->clone();
  const auto* cloned = dynamic_cast<const voEV::TouchEvent*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(*cloned == *original);
  for (const auto& [id, t] : cloned->getTouches()) EXPECT_NE(t.get(), original->find(id).get());

  const ze::Reference<voEV::Event> mouse = new voEV::MouseEvent(EventType::MouseMove, 0, 1, 2, 3, {4, 5});
  const ze::Reference<voEV::Event> mouseClone = mouse->clone();
  const auto* mouseCopy = dynamic_cast<const voEV::MouseEvent*>(mouseClone.get());
  ASSERT_NE(mouseCopy, nullptr);
  EXPECT_EQ(mouseCopy->getPosition(), Point(4, 5));
  EXPECT_EQ(mouseCopy->getModifierMask(), 2);
  EXPECT_NE(dynamic_cast<const voEV::KeyEvent*>(
                voEV::KeyEvent(EventType::KeyPress, voEV::KeyA, false, 0).clone().get()),
            nullptr);
}

TEST(Events, PositionsTestsAndTexts)
{
  // position per kind
  EXPECT_EQ(voEV::position(voEV::MouseEvent(EventType::MouseMotion, 0, 0, 0, 0, {3, 4})), Point(3, 4));
  EXPECT_EQ(voEV::position(voEV::WheelEvent(EventType::Wheel, 0, 0, {3, 4}, 1)), Point(0, 0));
  EXPECT_EQ(voEV::position(*touches({touch(7, {9, 9}, voEV::TouchMoved), touch(3, {1, 1}, voEV::TouchMoved)})),
            Point(1, 1));
  EXPECT_EQ(voEV::position(voEV::TouchEvent({})), Point(0, 0));
  EXPECT_EQ(voEV::position(voEV::KeyEvent(EventType::KeyPress, voEV::KeyA, false, 0)), Point(0, 0));

  // button tests
  EXPECT_FALSE(voEV::MouseEvent(EventType::MouseButtonPress, 1, 3, 0, 1, {}).isFirstButtonPress());
  EXPECT_TRUE(voEV::MouseEvent(EventType::MouseButtonPress, 2, 2, 0, 1, {}).isFirstButtonPress(voEV::ButtonRight));
  EXPECT_FALSE(voEV::MouseEvent(EventType::MouseButtonPress, 2, 2, 0, 1, {}).isFirstButtonPress(voEV::ButtonLeft));
  EXPECT_TRUE(voEV::MouseEvent(EventType::MouseButtonRelease, 4, 0, 0, 1, {}).isLastButtonRelease());
  EXPECT_FALSE(voEV::MouseEvent(EventType::MouseButtonRelease, 4, 1, 0, 1, {}).isLastButtonRelease());

  // start, end and change
  struct Phases {
    ze::Reference<voEV::TouchEvent> event;
    bool start, end, change;
  };
  const Phases phases[] = {
      {touches({}), true, true, false},
      {touches({touch(1, {}, voEV::TouchBegan), touch(2, {}, voEV::TouchBegan)}), true, false, false},
      {touches({touch(1, {}, voEV::TouchBegan), touch(2, {}, voEV::TouchMoved)}), false, false, true},
      {touches({touch(1, {}, voEV::TouchEnded), touch(2, {}, voEV::TouchStationary)}), false, false, true},
      {touches({touch(1, {}, voEV::TouchEnded), touch(2, {}, voEV::TouchCancelled)}), false, true, false},
      {touches({touch(1, {}, voEV::TouchMoved)}), false, false, false},
  };
  for (const Phases& p : phases) {
    EXPECT_EQ(p.event->isInteractionStart(), p.start);
    EXPECT_EQ(p.event->isInteractionEnd(), p.end);
    EXPECT_EQ(p.event->isInteractionChange(), p.change);
  }

  // touches as mouse events
  struct AsMouse {
    voEV::TouchPhase phase;
    EventType type;
    int mask;
  };
  const AsMouse asMouse[] = {{voEV::TouchBegan, EventType::MouseButtonPress, 1},
                             {voEV::TouchMoved, EventType::MouseMove, 1},
                             {voEV::TouchStationary, EventType::MouseMove, 1},
                             {voEV::TouchEnded, EventType::MouseButtonRelease, 0},
                             {voEV::TouchCancelled, EventType::MouseButtonRelease, 0}};
  for (const AsMouse& c : asMouse) {
    const ze::Reference<voEV::MouseEvent> m(voEV::Touch(1, {5, 6}, {}, 2, c.phase, 0).asMouseEvent());
    EXPECT_EQ(m->getType(), c.type);
    EXPECT_EQ(m->getButtonMask(), c.mask);
    EXPECT_EQ(m->getButton(), 1);
    EXPECT_EQ(m->getClickCount(), 2);
    EXPECT_EQ(m->getPosition(), Point(5, 6));
  }

  // texts
  EXPECT_EQ(voEV::asString(voEV::InteractionType(1)), zeString::CString("ClicKMouse"));
  EXPECT_EQ(voEV::asString(voEV::InteractionType(14)), zeString::CString("Keyboard"));
  EXPECT_EQ(voEV::asString(voEV::InteractionType(15)), zeString::CString(""));
  EXPECT_EQ(voEV::asString(voEV::KeyNone), zeString::CString(""));
  EXPECT_EQ(voEV::asString(voEV::KeyZ), zeString::CString("KeyZ"));
  EXPECT_EQ(voEV::asString(voEV::Key9), zeString::CString("Key9"));
  EXPECT_EQ(voEV::asString(EventType::Hover), zeString::CString(""));
  EXPECT_EQ(voEV::asString(voEV::TouchCancelled), zeString::CString("TouchCancelled"));
  EXPECT_EQ(voEV::buttonsAsString(7), zeString::CString("ButtonLeft,ButtonRight,ButtonMiddle"));
  EXPECT_EQ(voEV::modifiersAsString(10), zeString::CString("Ctrl,Meta"));
  EXPECT_EQ(voEV::modifiersAsString(0), zeString::CString(""));

  // points
  EXPECT_EQ(Point(zeLinear::Point2(2.9, -2.9)), Point(2, -2));
  EXPECT_EQ(Point(-3, 4).asString(), zeString::CString("(-3,4)"));
  EXPECT_EQ(touches({touch(1, {0, 0}, voEV::TouchMoved), touch(2, {3, 1}, voEV::TouchMoved)})->getMidpoint(),
            Point(1, 0));
  EXPECT_EQ(touches({})->getMidpoint(), Point(0, 0));
  EXPECT_FALSE(touches({})->getAnyTouch());
}

TEST(Events, PrintLayoutsOnTheEventsChannel)
{
  CapturedChannel& channel = CapturedChannel::of(voSupport::DebugCode::Events);
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Events);
  channel.take();
  voEV::print(voEV::MouseEvent(EventType::MouseButtonPress, 1, 3, 2, 1, {4, 5}));
  EXPECT_EQ(channel.take(), "MouseEvent:  type: MouseButtonPress  button: ButtonLeft  buttons: ButtonLeft,ButtonRight"
                            "  modifiers: Ctrl  clickCount: 1  pos: (4,5)\n");
  voEV::print(voEV::KeyEvent(EventType::KeyPress, voEV::KeyQ, false, 1));
  EXPECT_EQ(channel.take(), "KeyEvent:  type: KeyPress  key: KeyQ  repeat: false  modifiers: Shift\n");
  voEV::print(voEV::KeyEvent(EventType::KeyPress, voEV::KeyQ, true, 1));
  EXPECT_EQ(channel.take(), "");
  voEV::print(voEV::WheelEvent(EventType::Wheel, 4, 8, {1, 2}, -3));
  EXPECT_EQ(channel.take(), "WheelEvent:  type: Wheel  modifiers: Meta  buttons: ButtonMiddle  pos: (1,2)  delta: -3\n");
  voEV::print(*touches({touch(4, {1, 2}, voEV::TouchEnded, 0.5)}));
  const std::string masked = std::regex_replace(channel.take(), std::regex("Touch\\([^)]*\\)"), "Touch(%p)");
  EXPECT_EQ(masked, "TouchEvent:\n  Touch(%p):  id: 4  phase: TouchEnded  pos: (1,2)  prevPos: (1,2)  tapCount: 1"
                    "  timestamp: 0.500000\n");
  voEV::print(voEV::Event(EventType::None));
  EXPECT_EQ(channel.take(), "");
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Events);
}

}  // namespace
