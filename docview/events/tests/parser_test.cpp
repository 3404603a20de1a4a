#include "docview/events/parser.h"

#include "docview/events/tests/event_fixtures.h"

#include "testing/captured_channel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eventfix::key;
using eventfix::move;
using eventfix::press;
using eventfix::release;
using voEV::EventType;

// Each batch as "<state>:<event types>", e.g. "1:press" or "2:move,move".
struct Recorder {
  voEV::Parser& parser;
  std::vector<std::string> batches;

  explicit Recorder(voEV::Parser& p) : parser(p)
  {
    parser.sigInteraction.connect([this] {
      voEV::EventQueue batch;
      parser.stealEvents(batch);
      std::string text = std::to_string(parser.getState()) + ":";
      for (std::size_t i = 0; i < batch.size(); ++i) text += (i ? "," : "") + name(*batch[i]);
      batches.push_back(text);
    });
  }

  static std::string name(const voEV::Event& e)
  {
    switch (e.getType()) {
    case EventType::MouseButtonPress: return "press";
    case EventType::MouseButtonRelease: return "release";
    case EventType::MouseMove: return "move";
    case EventType::KeyPress: return "key";
    case EventType::KeyRelease: return "keyup";
    default: return "other";
    }
  }
};

struct Step {
  double at;                      // seconds on the manual clock
  ze::Reference<voEV::Event> e;   // null: only let the time pass
  bool accepted = true;
  std::vector<std::string> batchesSoFar;
};

TEST(Parser, TimelinesOnTheManualClock)
{
  const ze::Reference<voEV::Gesture> keyClick = new voEV::KeyClick({voEV::KeyA});
  struct Case {
    const char* name;
    bool pushKeyClick;
    std::vector<Step> steps;
    int interaction;  // after the first batch
  };
  const voEV::Point far{40, 0}, here{0, 0};
  const Case cases[] = {
      {"click", false,
       {{0.0, press(here), true, {}}, {0.1, release({2, 2}), true, {"1:press", "3:release"}}}, 1},
      {"drag",
       false,
       {{0.0, press(here), true, {}},
        {0.05, move(far), true, {}},
        {0.1, move(far), true, {}},
        {0.15, move(far), true, {}},
        {0.25, move(far), true, {"1:press", "2:move,move,move,move"}},
        {0.3, move(far), true, {"1:press", "2:move,move,move,move", "2:move"}},
        {0.4, release(far), true, {"1:press", "2:move,move,move,move", "2:move", "3:release"}}},
       2},
      {"a press alone becomes a drag at the timeout",
       false,
       {{0.0, press(here), true, {}}, {0.29, nullptr, true, {}}, {0.31, nullptr, true, {"1:press"}},
        {0.5, release(here), true, {"1:press", "3:release"}}},
       2},
      {"press, away and release within 0.2 s: dropped",
       false,
       {{0.0, press(here), true, {}}, {0.05, move(far), true, {}}, {0.1, release(far), true, {}},
        {1.0, nullptr, true, {}}},
       0},
      {"a key without a key gesture is refused",
       false,
       {{0.0, key(EventType::KeyPress, voEV::KeyA), false, {}}, {0.5, nullptr, true, {}},
        {0.6, key(EventType::KeyRelease, voEV::KeyA), false, {}}},
       0},
      {"a pushed key click holds until the key is released",
       true,
       {{0.0, key(EventType::KeyPress, voEV::KeyA), true, {"1:key"}},
        {0.1, move(far, 0), true, {"1:key", "2:move"}},
        {0.2, key(EventType::KeyRelease, voEV::KeyA), true, {"1:key", "2:move", "3:keyup"}}},
       14},
      {"a key held before a click keeps it open",
       false,
       {{0.0, key(EventType::KeyPress, voEV::KeyB), false, {}},
        {0.5, press(here), true, {}},
        {0.6, release(here), true, {"1:press", "2:release"}},
        {0.7, key(EventType::KeyRelease, voEV::KeyB), true, {"1:press", "2:release", "3:keyup"}}},
       1},
      {"a second button joins a drag",
       false,
       {{0.0, press(here), true, {}},
        {0.25, move(far), true, {"1:press", "2:move"}},
        {0.3, press(far, 2, 3), true, {"1:press", "2:move", "2:press"}},
        {0.4, release(far, 1, 2), true, {"1:press", "2:move", "2:press", "2:release"}},
        {0.5, release(far, 2, 0), true, {"1:press", "2:move", "2:press", "2:release", "3:release"}}},
       2},
  };
  for (const Case& c : cases) {
    eventfix::Shell shell;
    voEV::Parser parser;
    if (c.pushKeyClick) parser.pushFrontGesture(keyClick);
    Recorder recorder(parser);
    int interaction = -1;
    parser.sigInteraction.connect([&] {
      if (interaction < 0) interaction = static_cast<int>(parser.getInteraction());
    });
    for (const Step& step : c.steps) {
      shell.timers().advance(step.at - shell.timers().now());
      if (step.e) {
        EXPECT_EQ(parser.add(*step.e), step.accepted) << c.name << " at " << step.at;
      }
      EXPECT_EQ(recorder.batches, step.batchesSoFar) << c.name << " at " << step.at;
    }
    EXPECT_EQ(std::max(interaction, 0), c.interaction) << c.name;
    EXPECT_EQ(parser.getState(), voEV::Parser::InteractionPending) << c.name;
    EXPECT_TRUE(parser.isIdle()) << c.name;
    EXPECT_EQ(shell.timers().numPendingTimers(), 0u) << c.name;
  }
}

TEST(Parser, KeysStayActiveUntilReleasedEvenWhenRefused)
{
  eventfix::Shell shell;
  voEV::Parser parser;
  EXPECT_FALSE(parser.add(*key(EventType::KeyPress, voEV::KeyQ)));
  EXPECT_EQ(parser.activeKeys(), std::set<voEV::KeyCode>{voEV::KeyQ});
  parser.add(*key(EventType::KeyPress, voEV::KeyQ, true));  // a repeat changes nothing
  EXPECT_FALSE(parser.add(*key(EventType::KeyRelease, voEV::KeyQ)));
  EXPECT_TRUE(parser.activeKeys().empty());
  EXPECT_EQ(parser.getInteraction(), voEV::InteractionType::Undecided);
}

TEST(Parser, NamesGesturesByTheirClassOnTheEventsChannel)
{
  CapturedChannel& channel = CapturedChannel::of(voSupport::DebugCode::Events);
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Events);
  channel.take();
  {
    eventfix::Shell shell;
    voEV::Parser parser;
    parser.add(*press({0, 0}));
    const std::string text = channel.take();
    EXPECT_NE(text.find("EventParser: InteractionPending (1 events)"), std::string::npos) << text;
    EXPECT_NE(text.find("EventParser: waiting 0.30"), std::string::npos) << text;
    EXPECT_NE(text.find("EventParser: voEV::ClickMouse is possible"), std::string::npos) << text;
    EXPECT_NE(text.find("EventParser: voEV::TapTouch is failed"), std::string::npos) << text;
  }
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Events);
}

}  // namespace
