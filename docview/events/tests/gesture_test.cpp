#include "docview/events/gesture.h"
#include "docview/events/touch_filters.h"
#include "docview/events/touch_state.h"

#include "docview/events/tests/event_fixtures.h"
#include "testing/captured_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using voEV::EventType;
using voEV::Gesture;
using voEV::Point;

using eventfix::B;
using eventfix::E;
using eventfix::fingers;
using eventfix::key;
using eventfix::M;
using eventfix::move;
using eventfix::press;
using eventfix::release;
using eventfix::S;

constexpr double timeout = std::numeric_limits<double>::max();

TEST(Gestures, EveryKindAnswersItsQueue)
{
  const ze::Reference<Gesture> click = new voEV::ClickMouse(), drag = new voEV::DragMouse(),
                               tap = new voEV::TapTouch(), dragTouch = new voEV::DragTouch(),
                               dblTap = new voEV::DblTapTouch(), trplTap = new voEV::TrplTapTouch(),
                               dblDrag = new voEV::DblDragTouch(), press1 = new voEV::PressTouch(),
                               dblPress = new voEV::DblPressTouch(), tapDrag = new voEV::TapDragTouch(),
                               dblTapDrag = new voEV::DblTapDragTouch(),
                               keyA = new voEV::KeyClick({voEV::KeyA});
  struct Case {
    const char* name;
    voEV::EventQueue events;
    double elapsed;
    ze::vector<std::pair<Gesture*, Gesture::State>> want;
  };
  const Case cases[] = {
      {"click 4 px apart", {press({10, 10}), release({14, 10})}, 0.1,
       {{click.get(), Gesture::Recognized}, {drag.get(), Gesture::Failed}}},
      {"press alone after the interval", {press({10, 10})}, 0.25,
       {{drag.get(), Gesture::Recognized}, {click.get(), Gesture::Failed}}},
      {"release of another button", {press({10, 10}), release({10, 10}, 2)}, 0.1,
       {{click.get(), Gesture::Possible}, {drag.get(), Gesture::Failed}}},
      {"away and back", {press({10, 10}), move({30, 10}), move({10, 10}), release({10, 10})}, 0.15,
       {{click.get(), Gesture::Recognized}, {drag.get(), Gesture::Recognized}}},
      {"release far away", {press({10, 10}), release({40, 10})}, 0.1,
       {{click.get(), Gesture::Possible}, {drag.get(), Gesture::Recognized}}},
      {"not a press first", {move({1, 1})}, 0.1, {{click.get(), Gesture::Failed}, {drag.get(), Gesture::Failed}}},
      {"two fingers tapped",
       {fingers({{1, 0, 0, B}, {2, 50, 0, B}}), fingers({{1, 0, 0, E}, {2, 50, 0, E}})}, 0.1,
       {{dblTap.get(), Gesture::Recognized}, {tap.get(), Gesture::Failed}}},
      {"only one finger ever down", {fingers({{1, 0, 0, B}}), fingers({{1, 0, 0, E}})}, 0.1,
       {{dblTap.get(), Gesture::Failed}, {tap.get(), Gesture::Recognized}}},
      {"three fingers",
       {fingers({{1, 0, 0, B}, {2, 50, 0, B}, {3, 90, 0, B}}), fingers({{1, 0, 0, E}, {2, 50, 0, E}, {3, 90, 0, E}})},
       0.1, {{trplTap.get(), Gesture::Recognized}, {dblTap.get(), Gesture::Failed}}},
      {"one finger moving", {fingers({{1, 0, 0, B}}), fingers({{1, 20, 0, M}})}, 0.05,
       {{dragTouch.get(), Gesture::Recognized}, {tap.get(), Gesture::Failed}, {press1.get(), Gesture::Failed}}},
      {"one finger resting at the timeout", {fingers({{1, 0, 0, B}}), fingers({{1, 2, 0, S}})}, timeout,
       {{press1.get(), Gesture::Recognized}, {tap.get(), Gesture::Failed}, {dragTouch.get(), Gesture::Recognized}}},
      {"two resting fingers at the timeout", {fingers({{1, 0, 0, B}, {2, 50, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, S}})},
       timeout, {{dblPress.get(), Gesture::Recognized}}},
      {"one resting finger at the timeout", {fingers({{1, 0, 0, B}})}, timeout, {{dblPress.get(), Gesture::Failed}}},
      {"one finger then two resting",
       {fingers({{1, 0, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, S}})}, 0.1,
       {{dblDrag.get(), Gesture::Possible}}},
      {"then one of them moves 11 px",
       {fingers({{1, 0, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, B}}), fingers({{1, 0, 0, S}, {2, 61, 0, M}})}, 0.1,
       {{dblDrag.get(), Gesture::Recognized}}},
      {"then 10 px is no move",
       {fingers({{1, 0, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, B}}), fingers({{1, 0, 0, S}, {2, 60, 0, M}})}, 0.1,
       {{dblDrag.get(), Gesture::Possible}}},
      {"elapsed 0.25 counts as after", {fingers({{1, 0, 0, B}, {2, 50, 0, B}}), fingers({{1, 0, 0, S}, {2, 50, 0, S}})},
       0.25, {{dblDrag.get(), Gesture::Recognized}}},
      {"after the interval with one finger", {fingers({{1, 0, 0, B}}), fingers({{1, 0, 0, S}})}, 0.25,
       {{dblDrag.get(), Gesture::Failed}}},
      {"KeyA pressed", {key(EventType::KeyPress, voEV::KeyA)}, 5, {{keyA.get(), Gesture::Recognized}}},
      {"KeyA released", {key(EventType::KeyRelease, voEV::KeyA)}, 0, {{keyA.get(), Gesture::Failed}}},
      {"KeyB pressed", {key(EventType::KeyPress, voEV::KeyB)}, 0, {{keyA.get(), Gesture::Failed}}},
      {"tap drags never", {fingers({{1, 0, 0, B}})}, 0.1,
       {{tapDrag.get(), Gesture::Failed}, {dblTapDrag.get(), Gesture::Failed}}},
      {"a mouse event is no touch", {press({0, 0})}, 0.1,
       {{tap.get(), Gesture::Failed}, {dragTouch.get(), Gesture::Failed}, {dblDrag.get(), Gesture::Failed}}},
  };
  for (const Case& c : cases)
    for (const auto& [gesture, state] : c.want)
      EXPECT_EQ(voEV::asString(gesture->getState(c.events, c.elapsed)), voEV::asString(state))
          << c.name << ": " << voEV::asString(gesture->getInteraction()).asChar();
  EXPECT_EQ(dblDrag->getRecognitionInterval(), 0.25);
  EXPECT_EQ(keyA->getInteraction(), voEV::InteractionType::Keyboard);
}

TEST(TouchStateTest, AJoiningFingerRestartsEveryOrigin)
{
  voEV::TouchState state;
  EXPECT_FALSE(state.event(*press({0, 0})));
  ASSERT_TRUE(state.event(*fingers({{1, 0, 0, B}}, 1.0)));
  state.event(*fingers({{1, 8, 0, M}}, 1.1));
  state.event(*fingers({{1, 9, 0, M}, {2, 50, 0, B}}, 1.2));
  const auto& now = state.getTouches();
  ASSERT_EQ(state.fingers(), 2);
  EXPECT_EQ(state.getOrigin(*now.at(1)), Point(9, 0));
  EXPECT_NEAR(state.getAge(*now.at(1)), 0, 1e-12);
  EXPECT_NEAR(state.getInterval(*now.at(1)), 0.1, 1e-12);
  state.event(*fingers({{1, 19, 0, M}, {2, 50, 0, S}}, 1.3));
  EXPECT_FALSE(state.hasMoved(*state.getTouches().at(1)));  // exactly 10 px
  EXPECT_NEAR(state.getAge(*state.getTouches().at(1)), 0.1, 1e-12);
  EXPECT_FALSE(state.anyMoved());
  state.event(*fingers({{1, 19, 3, M}, {2, 50, 0, S}}, 1.4));
  EXPECT_TRUE(state.hasMoved(*state.getTouches().at(1)));  // 10.44 px
  EXPECT_TRUE(state.anyMoved());
  // A touch the state does not hold answers for itself.
  const voEV::Touch stranger(9, {70, 70}, {60, 60}, 1, M, 5.0);
  EXPECT_EQ(state.getOrigin(stranger), Point(70, 70));
  EXPECT_EQ(state.getAge(stranger), 0);
  EXPECT_EQ(state.getInterval(stranger), 0);
  EXPECT_FALSE(state.hasMoved(stranger));
  state.event(*fingers({{1, 19, 3, E}, {2, 50, 0, E}}, 1.5));
  EXPECT_TRUE(state.isInteractionEnd());
}

TEST(TouchFilters, FollowOneDragAndWaitForReset)
{
  struct Case {
    const char* name;
    ze::vector<ze::Reference<voEV::Event>> events;
    ze::vector<voEV::DragTouchFilter::State> want;
  };
  using F = voEV::DragTouchFilter;
  const Case cases[] = {
      {"began, moved, ended, anything",
       {fingers({{1, 0, 0, B}}), fingers({{1, 30, 0, M}}), fingers({{1, 30, 0, E}}), press({0, 0}),
        fingers({{1, 0, 0, B}})},
       {F::Started, F::Moving, F::Ended, F::None, F::None}},
      {"two fingers never start", {fingers({{1, 0, 0, B}, {2, 9, 9, B}}), fingers({{1, 0, 0, B}})},
       {F::None, F::Started}},
      {"a mouse event in between", {fingers({{1, 0, 0, B}}), move({1, 1}), fingers({{1, 5, 0, M}})},
       {F::Started, F::None, F::Moving}},
      {"the tracked finger goes missing", {fingers({{1, 0, 0, B}}), fingers({{2, 5, 0, B}}), fingers({{2, 5, 0, M}})},
       {F::Started, F::Ended, F::None}},
  };
  for (const Case& c : cases) {
    F filter;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      filter.event(*c.events[i]);
      EXPECT_EQ(filter.getState(), c.want[i]) << c.name << " step " << i;
    }
  }
  F filter;
  filter.event(*fingers({{1, 0, 0, B}}));
  filter.event(*fingers({{1, 0, 0, E}}));
  filter.event(*press({0, 0}));
  ASSERT_TRUE(filter.getTouch());  // kept whatever the state
  EXPECT_EQ(filter.getTouch()->getPhase(), E);
  filter.reset();
  EXPECT_FALSE(filter.getTouch());
  filter.event(*fingers({{3, 0, 0, B}}));
  EXPECT_EQ(filter.getState(), F::Started);
}

TEST(TouchFilters, DoubleDragPrintsItsSteps)
{
  CapturedChannel& channel = CapturedChannel::of(voSupport::DebugCode::Events);
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Events);
  channel.take();
  using F = voEV::DblDragTouchFilter;
  F filter;
  filter.event(*fingers({{1, 0, 0, B}}));
  EXPECT_EQ(filter.getState(), F::None);
  EXPECT_FALSE(filter.getTouch1());
  EXPECT_EQ(channel.take(), "DblDragTouchFilter Invalid\n");
  filter.event(*fingers({{2, 0, 0, B}, {1, 9, 0, B}}));
  EXPECT_EQ(filter.getState(), F::Started);
  EXPECT_EQ(filter.getTouch1()->getID(), 1);
  EXPECT_EQ(filter.getTouch2()->getID(), 2);
  filter.event(*fingers({{1, 20, 0, M}, {2, 30, 0, M}}));
  EXPECT_EQ(filter.getState(), F::Moving);
  EXPECT_EQ(filter.getTouch1()->getPosition(), Point(20, 0));
  filter.event(*fingers({{1, 20, 0, E}, {2, 30, 0, M}}));
  EXPECT_EQ(filter.getState(), F::Ended);
  filter.event(*fingers({{1, 0, 0, B}, {2, 0, 0, B}}));
  EXPECT_EQ(filter.getState(), F::None);
  filter.event(*fingers({{1, 0, 0, B}, {2, 0, 0, B}}));
  EXPECT_EQ(filter.getState(), F::None);
  EXPECT_EQ(channel.take(), "DblDragTouchFilter Started\nDblDragTouchFilter Ended\nDblDragTouchFilter Done\n");
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Events);
}

}  // namespace
