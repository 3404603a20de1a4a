/*
 * Checks which clients a dispatcher calls, in what order and with which view of an event.
 * LogClient objects write each call into one shared string, send moves the manual clock and
 * dispatches, and the tests compare the whole log, so an extra or missing call fails as surely as
 * a wrong one. Clients are asked newest first, so the order in which a test declares them is part
 * of its expectation. The last two tests cover the tracker and a client that outlives its
 * dispatcher.
 */
#include "docview/events/dispatcher.h"
#include "docview/events/tracker.h"

#include "docview/events/tests/event_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using eventfix::B;
using eventfix::E;
using eventfix::fingers;
using eventfix::key;
using eventfix::move;
using eventfix::press;
using eventfix::release;
using voEV::EventType;

// Other event types all log as "other", so a new type needs a case here before a log can tell it
// apart.
std::string shortName(const voEV::Event& e)
{
  switch (e.getType()) {
  case EventType::MouseButtonPress: return "press";
  case EventType::MouseButtonRelease: return "release";
  case EventType::MouseMove: return "move";
  case EventType::MouseMotion: return "motion";
  case EventType::ScreenTouch: return "touch";
  case EventType::KeyPress: return "key";
  case EventType::Wheel: return "wheel";
  default: return "other";
  }
}

// A client that logs every call as "<name>.<call>(<interaction>,<event>)".
class LogClient : public voEV::Client {
public:
  // Constructing a client registers it with the dispatcher; wants is its fixed answer to
  // wantsInteraction.
  LogClient(voEV::Dispatcher& d, std::string name, std::string& log, bool wants, bool eavesdrops = false,
            bool multiTouch = true)
      : voEV::Client(d, multiTouch), name_(std::move(name)), log_(log), wants_(wants), eavesdrops_(eavesdrops)
  {
  }

  bool wantsInteraction(voEV::InteractionType i, const voEV::Event& e) override
  {
    note("wants", i, e);
    return wants_;
  }
  void interactionStarted(voEV::InteractionType i, const voEV::Event& e) override { note("started", i, e); }
  void interactionEvent(voEV::InteractionType i, const voEV::Event& e) override
  {
    note("event", i, e);
    // Comes last because the hook may destroy this client: the call is already logged and no
    // member is used afterwards.
    if (onEvent) onEvent();
  }
  void interactionFinished(voEV::InteractionType i, const voEV::Event& e) override { note("finished", i, e); }
  // False means the client did not take the event, so the next older one is asked. With the
  // default true the newest client ends the search.
  bool mouseMotion(const voEV::MouseEvent& e) override { return handled("motion", e, takesMotion); }
  bool keyState(const voEV::KeyEvent& e) override { return handled("keyState", e, takesKeys); }
  // Refuses each time, so a wheel event that were passed on would show up in another client's log.
  bool wheel(const voEV::WheelEvent& e) override { return handled("wheel", e, false); }

  bool takesMotion = true;
  bool takesKeys = true;
  std::function<void()> onEvent;

protected:
  bool eavesdropping() const override { return eavesdrops_; }

private:
  void note(const char* call, voEV::InteractionType i, const voEV::Event& e)
  {
    // The interaction is logged as its number: 1 is ClickMouse, 2 DragMouse, 3 TapTouch and 5
    // DblTapTouch. The closing blank belongs to the expected strings.
    log_ += name_ + "." + call + "(" + std::to_string(static_cast<int>(i)) + "," + shortName(e) + ") ";
  }
  bool handled(const char* call, const voEV::Event& e, bool takes)
  {
    log_ += name_ + "." + call + "(" + shortName(e) + ") ";
    return takes;
  }

  std::string name_;
  // A reference to the test's string, shared by its clients, so the log also shows the order of
  // calls between them. The string must outlive them.
  std::string& log_;
  bool wants_, eavesdrops_;
};

void send(voEV::Dispatcher& d, eventfix::Shell& shell, double at, const ze::Reference<voEV::Event>& e)
{
  // Time is given as an absolute value and moves before the event is dispatched, so a gesture
  // timeout that falls due acts first. A null event only moves the clock.
  shell.timers().advance(at - shell.timers().now());
  if (e) d.dispatch(*e);
}

TEST(Dispatcher, RoutesInteractionsAndDirectEvents)
{
  // run builds its own clients and feeds the events; want is the complete log, compared as one
  // string.
  struct Case {
    const char* name;
    std::function<void(voEV::Dispatcher&, eventfix::Shell&, std::string&)> run;
    std::string want;
  };
  const Case cases[] = {
      {"a click: motion, focus started and finished, motion",
       [](auto& d, auto& shell, std::string& log) {
         // B is newer and accepts, so A is not asked about the click. A still hears the motion
         // before and after it, because B refuses motion.
         LogClient a(d, "A", log, true), b(d, "B", log, true);
         b.takesMotion = false;
         send(d, shell, 0, press({5, 5}));
         send(d, shell, 0.1, release({5, 5}));
         // The focus lasts only as long as the interaction.
         EXPECT_EQ(d.focus(), nullptr);
       },
       "B.motion(motion) A.motion(motion) B.wants(1,press) B.started(1,press) B.finished(1,release) "
       "B.motion(motion) A.motion(motion) "},
      {"eavesdroppers hear every event, newest first",
       [](auto& d, auto& shell, std::string& log) {
         // F is declared last, so it is asked first and becomes the focus. The eavesdroppers hear
         // the press after F accepts it but before F is told that the interaction started.
         LogClient a(d, "A", log, false, true), b(d, "B", log, false, true), f(d, "F", log, true);
         f.takesMotion = false;
         a.takesMotion = b.takesMotion = false;
         send(d, shell, 0, press({5, 5}));
         send(d, shell, 0.1, release({5, 5}));
       },
       "F.motion(motion) B.motion(motion) A.motion(motion) F.wants(1,press) B.event(1,press) A.event(1,press) "
       "F.started(1,press) B.event(1,release) A.event(1,release) F.finished(1,release) "
       "F.motion(motion) B.motion(motion) A.motion(motion) "},
      {"a tap as a click for a client without multi-touch",
       [](auto& d, auto& shell, std::string& log) {
         // The last argument turns multi-touch off, so TapTouch (3) arrives as ClickMouse (1) and
         // the touches as a press and a release.
         LogClient m(d, "M", log, true, false, false);
         send(d, shell, 0, fingers({{1, 3, 3, B}}));
         send(d, shell, 0.1, fingers({{1, 3, 3, E}}));
       },
       "M.wants(1,press) M.started(1,press) M.finished(1,release) "},
      {"a tap as itself for a multi-touch client",
       [](auto& d, auto& shell, std::string& log) {
         // The same input as in the case before; only the multi-touch flag differs.
         LogClient m(d, "T", log, true, false, true);
         send(d, shell, 0, fingers({{1, 3, 3, B}}));
         send(d, shell, 0.1, fingers({{1, 3, 3, E}}));
       },
       "T.wants(3,touch) T.started(3,touch) T.finished(3,touch) "},
      {"a double tap keeps its type with mouse events",
       [](auto& d, auto& shell, std::string& log) {
         // Only the one-finger interactions have a mouse counterpart, so 5 stays 5 while the
         // events become those of the touch with the smallest identifier, finger 1.
         LogClient m(d, "M", log, true, false, false);
         send(d, shell, 0, fingers({{1, 3, 3, B}, {2, 50, 3, B}}));
         send(d, shell, 0.1, fingers({{1, 3, 3, E}, {2, 50, 3, E}}));
       },
       "M.wants(5,press) M.started(5,press) M.finished(5,release) "},
      {"consecutive moves merge",
       [](auto& d, auto& shell, std::string& log) {
         LogClient a(d, "A", log, true);
         a.takesMotion = false;
         send(d, shell, 0, press({0, 0}));
         // Far enough for a drag, yet ClickMouse stays possible up to 0.2, so this move and the
         // next wait in the queue.
         send(d, shell, 0.05, move({40, 0}));
         send(d, shell, 0.1, move({50, 0}));
         // Past 0.2 the click fails and the drag wins. The press goes out alone and the three
         // moves follow as one batch, logged as a single event.
         send(d, shell, 0.25, move({60, 0}));
       },
       "A.motion(motion) A.wants(2,press) A.started(2,press) A.event(2,move) "},
      {"the wheel goes to the focus alone",
       [](auto& d, auto& shell, std::string& log) {
         LogClient a(d, "A", log, false), f(d, "F", log, true);
         a.takesMotion = f.takesMotion = false;
         send(d, shell, 0, press({0, 0}));
         // The longest default interval is 0.3, so the timer fires without a further event and the
         // held press becomes a drag with F as focus.
         send(d, shell, 0.31, nullptr);  // a drag by timeout
         // Drops the calls that led to the focus, so want holds the wheel alone.
         log.clear();
         d.dispatch(voEV::WheelEvent(EventType::Wheel, 1, 0, {0, 0}, 3));
       },
       "F.wheel(wheel) "},
      {"key repeats go to keyState; refused keys too",
       [](auto& d, auto&, std::string& log) {
         // No default gesture accepts a key, so there is no wantsInteraction call; B refuses each
         // key and A gets it next.
         LogClient a(d, "A", log, false), b(d, "B", log, false);
         b.takesKeys = false;
         d.dispatch(*key(EventType::KeyPress, voEV::KeyA, true));
         d.dispatch(*key(EventType::KeyPress, voEV::KeyA));
       },
       "B.keyState(key) A.keyState(key) B.keyState(key) A.keyState(key) "},
  };
  for (const Case& c : cases) {
    // Each case gets its own shell, dispatcher and log, so nothing held or pending carries over.
    // The dispatcher is declared second and so is destroyed before the shell.
    eventfix::Shell shell;
    voEV::Dispatcher dispatcher;
    std::string log;
    c.run(dispatcher, shell, log);
    EXPECT_EQ(log, c.want) << c.name;
  }
}

TEST(Dispatcher, ClientsThatLeaveMidInteractionAreNeverCalledAgain)
{
  eventfix::Shell shell;
  voEV::Dispatcher d;
  std::string log;
  // Held by unique_ptr so that the hooks below can destroy a client in the middle of a call.
  // Registered in the order E, O, F, they are called F, O, E.
  auto eaves = std::make_unique<LogClient>(d, "E", log, false, true);
  auto other = std::make_unique<LogClient>(d, "O", log, false, true);
  auto focus = std::make_unique<LogClient>(d, "F", log, true);
  eaves->takesMotion = other->takesMotion = focus->takesMotion = false;
  // The newer eavesdropper destroys the older one inside its own call; the
  // focus destroys itself inside its own interactionEvent.
  other->onEvent = [&] { eaves.reset(); };
  focus->onEvent = [&] { focus.reset(); };
  send(d, shell, 0, press({0, 0}));
  // At 0.25 the drag is recognized and the press goes out first: O hears it and destroys E before
  // E's turn, so E logs nothing but its motion. The move then reaches O and F, and F destroys
  // itself.
  send(d, shell, 0.25, move({50, 0}));
  // The button is still down, yet a focus that has left must not stay behind as a dangling
  // pointer.
  EXPECT_EQ(d.focus(), nullptr);
  // The drag goes on without a focus, and O keeps hearing it until the release.
  send(d, shell, 0.3, move({60, 0}));
  send(d, shell, 0.4, release({60, 0}));
  EXPECT_EQ(log, "F.motion(motion) O.motion(motion) E.motion(motion) F.wants(2,press) O.event(2,press) "
                 "F.started(2,press) O.event(2,move) F.event(2,move) O.event(2,move) O.event(2,release) "
                 "O.motion(motion) ");
}

TEST(Dispatcher, TrackerReportsEachChangeOnce)
{
  eventfix::Shell shell;
  voEV::Dispatcher d;
  std::string log;
  LogClient a(d, "A", log, false);
  voEV::Tracker tracker(d);
  std::vector<voEV::Client*> seen;
  // Keeps the null reports too: null says that no client takes the motion any more.
  tracker.sigClient.connect([&](voEV::Client* c) { seen.push_back(c); });
  LogClient* b = nullptr;
  const voEV::MouseEvent motion(EventType::MouseMotion, 0, 0, 0, 0, {1, 1});
  d.dispatch(motion);  // A
  d.dispatch(motion);  // A
  // From here A refuses motion, so the next dispatch finds no taker.
  a.takesMotion = false;
  d.dispatch(motion);  // none
  LogClient bClient(d, "B", log, false);
  b = &bClient;
  d.dispatch(motion);  // B
  d.dispatch(motion);  // B
  // Five motions but three reports: the second and the fifth find the same client as the one
  // before and add nothing.
  EXPECT_EQ(seen, (std::vector<voEV::Client*>{&a, nullptr, b}));
}

TEST(Dispatcher, ClientsOutlivingTheirDispatcherLeaveNothing)
{
  std::string log;
  auto d = std::make_unique<voEV::Dispatcher>();
  LogClient a(*d, "A", log, true);
  // The client is still alive, so its destructor too runs without a dispatcher at the end of the
  // test.
  d.reset();
  // Nothing is compared: the test passes if this call and the destructor of a get by without the
  // dispatcher.
  a.pushFrontGesture(new voEV::ClickMouse());  // no dispatcher: nothing happens
}

}  // namespace
