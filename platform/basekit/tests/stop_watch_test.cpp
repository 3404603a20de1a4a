#include "platform/basekit/stop_watch.h"

#include <gtest/gtest.h>

namespace {

TEST(StopWatch, AccumulatesRunsOfAFakeClock)
{
  double now = 100.0;
  zeOS::StopWatch w([&] { return now; });
  EXPECT_EQ(w.seconds(), 0.0);
  w.start();
  now = 101.5;
  EXPECT_EQ(w.seconds(), 1.5);  // running: the current run counts
  w.start();                    // already running: the run keeps its start
  now = 102.0;
  w.stop();
  now = 150.0;                  // stopped: time passes uncounted
  EXPECT_EQ(w.seconds(), 2.0);
  w.stop();
  w.start();
  now = 151.0;
  w.stop();
  EXPECT_EQ(w.seconds(), 3.0);
  w.start();
  w.clear();
  EXPECT_FALSE(w.isRunning());
  now = 160.0;
  EXPECT_EQ(w.seconds(), 0.0);
}

TEST(StopWatch, DefaultClockMovesForward)
{
  zeOS::StopWatch w;
  w.start();
  EXPECT_GE(w.seconds(), 0.0);
}

}  // namespace

TEST(StopWatch, WatchesWithoutAClockFollowTheDefaultClock)
{
  double now = 100.0;
  zeOS::StopWatch::setDefaultClock([&] { return now; });
  zeOS::StopWatch w;
  w.start();
  now = 102.5;
  EXPECT_DOUBLE_EQ(w.seconds(), 2.5);
  zeOS::StopWatch own([] { return 7.0; });
  own.start();
  EXPECT_DOUBLE_EQ(own.seconds(), 0.0);  // its own clock, not the default
  w.stop();
  zeOS::StopWatch::setDefaultClock({});
  EXPECT_DOUBLE_EQ(w.seconds(), 2.5);
  zeOS::StopWatch real;
  real.start();
  EXPECT_GE(real.seconds(), 0.0);
  EXPECT_LT(real.seconds(), 60.0);  // the monotonic clock again
}
