#pragma once
// Small event builders and the shell stand-ins shared by the event tests.

#include "docview/events/events.h"
#include "platform/appshell/manual_timers.h"
#include "platform/appshell/session.h"

#include <initializer_list>

namespace eventfix {

inline ze::Reference<voEV::Event> press(voEV::Point at, int button = 1, int mask = -1, int modifiers = 0)
{
  return new voEV::MouseEvent(voEV::EventType::MouseButtonPress, button, mask < 0 ? button : mask, modifiers, 1, at);
}
inline ze::Reference<voEV::Event> release(voEV::Point at, int button = 1, int mask = 0)
{
  return new voEV::MouseEvent(voEV::EventType::MouseButtonRelease, button, mask, 0, 1, at);
}
inline ze::Reference<voEV::Event> move(voEV::Point at, int mask = 1)
{
  return new voEV::MouseEvent(voEV::EventType::MouseMove, 0, mask, 0, 0, at);
}
inline ze::Reference<voEV::Event> key(voEV::EventType type, voEV::KeyCode code, bool repeat = false)
{
  return new voEV::KeyEvent(type, code, repeat, 0);
}

// A touch event: fingers as (id, x, y, phase).
struct Finger {
  int id;
  int x, y;
  voEV::TouchPhase phase;
};
inline ze::Reference<voEV::Event> fingers(std::initializer_list<Finger> list, double time = 0)
{
  voEV::TouchMap map;
  for (const Finger& f : list) map[f.id] = new voEV::Touch(f.id, {f.x, f.y}, {f.x, f.y}, 1, f.phase, time);
  return new voEV::TouchEvent(map);
}

constexpr auto B = voEV::TouchBegan;
constexpr auto M = voEV::TouchMoved;
constexpr auto S = voEV::TouchStationary;
constexpr auto E = voEV::TouchEnded;

// A session whose locator offers manual timers and an animation manager.
struct Shell {
  voQUI::Session session;
  voQUI::InteractionServices services{session.callInfo()};

  voQUI::ManualTimers& timers() { return services.timers(); }
};

}  // namespace eventfix
