/*
 * Checks intervals and attribute watchers against a clock the tests move by hand. Clock separates
 * moving time on from running a frame, since an interval takes its start from the current time but
 * its value from the last frame's time. The watcher tests record intervals between start and stop,
 * then run frames past their ends and count the signals.
 */
#include "docview/events/attribute_watcher.h"
#include "docview/events/interval.h"

#include "docview/events/tests/event_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The animation clock driven by the manual one: frames happen at set times.
struct Clock {
  // Must stay above manager, which is bound to an object reached through the shell.
  eventfix::Shell shell;
  voANM::Manager& manager = shell.services.animation();

  // Takes an absolute time and advances by the difference; no frame runs.
  void to(double t) { shell.timers().advance(t - shell.timers().now()); }
  // The result tells whether the manager asks for another frame.
  bool frameAt(double t)
  {
    to(t);
    return shell.services.frame();
  }
};

TEST(Animation, IntervalsRampReverseAndLoop)
{
  Clock c;
  // Leaves the frame time at 9.98 while the clock goes on to 10.0, so the ramp starts later than
  // the frame it is first evaluated in.
  c.frameAt(9.98);
  c.to(10.0);
  const ze::Reference<voANM::Interval> ramp = new voANM::Interval(c.manager, 0.6, false);
  const ze::Reference<voANM::Interval> twin = new voANM::Interval(c.manager, 0.6, false);
  EXPECT_NEAR(ramp->startTime(), 10.0, 1e-9);
  EXPECT_EQ(ramp->evaluate(), 0.0);  // frame time 9.98, before the start
  c.frameAt(10.3);
  EXPECT_NEAR(ramp->evaluate(), 0.5, 1e-9);
  // Reversed exactly halfway, the start maps onto itself: 2 * 10.3 - 10.0 - 0.6 = 10.0. The value
  // stays 0.5 and only the direction changes.
  twin->reverse();
  EXPECT_NEAR(twin->startTime(), 10.0, 1e-9);
  EXPECT_NEAR(twin->evaluate(), 0.5, 1e-9);
  // This frame and the next lie on either side of the end at 10.6.
  c.frameAt(10.599);
  EXPECT_TRUE(ramp->dynamic());
  c.frameAt(10.601);
  EXPECT_EQ(ramp->evaluate(), 1.0);
  EXPECT_EQ(twin->evaluate(), 0.0);
  EXPECT_FALSE(ramp->dynamic());
  ramp->reverse();  // expired: nothing changes
  EXPECT_EQ(ramp->evaluate(), 1.0);
  EXPECT_NEAR(ramp->startTime(), 10.0, 1e-9);

  Clock loopClock;
  loopClock.to(5.0);
  const ze::Reference<voANM::Interval> loop = new voANM::Interval(loopClock.manager, 1.0, true);
  // 2.25 seconds after the start: two full rounds and a quarter.
  loopClock.frameAt(7.25);
  EXPECT_NEAR(loop->evaluate(), 0.25, 1e-9);
  EXPECT_TRUE(loop->dynamic());
}

TEST(Animation, LoopingBeforeItsStartRunsNegative)
{
  Clock c;
  c.frameAt(4.9);
  c.to(5.0);
  const ze::Reference<voANM::Interval> loop = new voANM::Interval(c.manager, 1.0, true);
  // fmod keeps the sign of its first argument, so 0.1 before the start gives -0.1 and not 0.9.
  EXPECT_NEAR(loop->evaluate(), -0.1, 1e-9);
}

TEST(Animation, FramesAskForMoreWhileSomethingMoves)
{
  Clock c;
  voQUI::ManualTimers& timers = c.shell.timers();
  EXPECT_FALSE(c.manager.preExecute());  // nothing listens
  EXPECT_FALSE(c.frameAt(1.0));
  ze::Reference<voANM::Interval> ramp = new voANM::Interval(c.manager, 0.5, false);
  EXPECT_EQ(timers.startIdleCount(), 1);  // the manager's idle function
  c.to(1.2);
  timers.pumpIdle();  // idle calls move the frame time on
  EXPECT_NEAR(c.manager.frameTime(), 1.2, 1e-9);
  EXPECT_TRUE(c.frameAt(1.3));
  // The ramp began at 1.0 and ended at 1.5, so nothing asks for more frames.
  EXPECT_FALSE(c.frameAt(1.6));
  EXPECT_FALSE(timers.isIdleStarted());  // the idle function went
  c.manager.needsUpdate();
  // An explicit request counts without a running interval, but the next frame no longer sees it.
  EXPECT_TRUE(c.manager.postUpdate());
  EXPECT_FALSE(c.frameAt(1.7));
  ramp = new voANM::Interval(c.manager, 0.5, false);
  EXPECT_EQ(timers.startIdleCount(), 2);  // a new one
  EXPECT_TRUE(c.frameAt(1.8));
  // Drops the only reference, so the destructor runs here. The ramp would have lasted until 2.2,
  // so the false below comes from its leaving, not from its end.
  ramp.reset();  // leaves the manager at once
  EXPECT_FALSE(c.frameAt(1.9));
}

TEST(Animation, WatchersAnimateThenStopOnce)
{
  Clock c;
  const ze::Reference<voANM::AttributeWatcher> watcher = new voANM::AttributeWatcher(c.manager);
  int animated = 0, stopped = 0;
  watcher->sigAnimate.connect([&](voANM::AttributeWatcher*) { ++animated; });
  watcher->sigStop.connect([&](voANM::AttributeWatcher*) { ++stopped; });
  // Intervals made between start and stop are the ones the watcher records.
  watcher->start(false);
  const ze::Reference<voANM::Interval> ramp = new voANM::Interval(c.manager, 0.5, false);
  watcher->stop();
  // Were this one recorded, its five seconds would hold back the stop expected at 0.6.
  const ze::Reference<voANM::Interval> unseen = new voANM::Interval(c.manager, 5.0, false);  // after stop
  EXPECT_TRUE(c.frameAt(0.2));
  EXPECT_TRUE(c.frameAt(0.4));
  EXPECT_EQ(animated, 2);
  EXPECT_EQ(stopped, 0);
  c.frameAt(0.6);  // expired at this update: stop, no animate
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(animated, 2);
  // Further frames after the stop must raise neither count.
  c.frameAt(0.8);
  c.frameAt(1.0);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(animated, 2);

  // Started again with clear false, it keeps what it recorded; clear forgets.
  watcher->start(false);
  c.frameAt(1.2);
  // The expired ramp is still recorded, so the restarted watcher reports its end once more.
  EXPECT_EQ(stopped, 2);
  watcher->clear();
  // With nothing recorded there is no end to report.
  c.frameAt(1.4);
  EXPECT_EQ(stopped, 2);
  EXPECT_EQ(animated, 2);
}

TEST(Animation, ADestroyedIntervalLeavesTheWatcherAtOnce)
{
  Clock c;
  const ze::Reference<voANM::AttributeWatcher> watcher = new voANM::AttributeWatcher(c.manager);
  int animated = 0, stopped = 0;
  watcher->sigAnimate.connect([&](voANM::AttributeWatcher*) { ++animated; });
  watcher->sigStop.connect([&](voANM::AttributeWatcher*) { ++stopped; });
  watcher->start(true);
  ze::Reference<voANM::Interval> ramp = new voANM::Interval(c.manager, 0.5, false);
  watcher->stop();
  c.frameAt(0.1);
  EXPECT_EQ(animated, 1);
  // Destroyed at 0.1, well before its end at 0.5.
  ramp.reset();
  c.frameAt(0.2);
  // Past the end the ramp would have had; a watcher still holding it would signal a stop here.
  c.frameAt(0.9);
  EXPECT_EQ(animated, 1);
  EXPECT_EQ(stopped, 0);
}

TEST(Animation, AStopHandlerMayDropTheLastReference)
{
  Clock c;
  ze::Reference<voANM::AttributeWatcher> watcher = new voANM::AttributeWatcher(c.manager);
  // The lambda captures the test's own variable, so the reference is released while the signal is
  // still being sent.
  watcher->sigStop.connect([&](voANM::AttributeWatcher*) { watcher.reset(); });
  watcher->start(true);
  const ze::Reference<voANM::Interval> ramp = new voANM::Interval(c.manager, 0.1, false);
  watcher->stop();
  c.frameAt(0.5);
  // Null only if the handler ran, which shows that the stop was signalled.
  EXPECT_FALSE(watcher);
}

}  // namespace
