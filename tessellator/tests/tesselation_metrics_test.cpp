/*
 * Checks the process-wide timers and counters of the tessellator and the text they write. The
 * metrics instance stays silent until enabled; after that, start and stop pairs add up time per
 * timer, and report prints the totals. The fixture replaces the clock and the output sink, both of
 * them global, so times are exact and the text can be compared as a whole.
 */
#include "tessellator/tesselation_metrics.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zeTess::TesselationMetrics;

// Captures the process's output stream at a level and drives the stopwatches
// by a test clock.
class MetricsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Time moves only when a test changes now_, so elapsed values do not depend on the machine.
    zeOS::StopWatch::setDefaultClock([this] { return now_; });
    level_ = out().getLevel();
    previous_ = out().setSink([this](zeOS::AppOutputStream::Channel, std::string_view s) { text_ += s; });
  }
  void TearDown() override
  {
    // The sink and the clock capture this fixture, so both must be replaced before it is
    // destroyed. The level is put back for later tests.
    out().setSink(previous_);
    out().setLevel(level_);
    zeOS::StopWatch::setDefaultClock({});
  }
  static zeOS::AppOutputStream& out() { return zeOS::AppOutput::getInstance(); }

  double now_ = 100;
  std::string text_;
  int level_ = 1;
  zeOS::AppOutputStream::Sink previous_;
};

TEST_F(MetricsTest, SilentUntilEnabledThenTimesAndCounts)
{
  // A level this high would let messages through, so the silence below comes from the metrics not
  // being enabled.
  out().setLevel(3);
  TesselationMetrics& idle = TesselationMetrics::getInstance();
  idle.start(zeTess::timerBoundary);
  now_ += 1;
  idle.stop(zeTess::timerBoundary, 1);
  idle.imprintPoint();
  idle.report();
  EXPECT_EQ(text_, "");

  // Enabling makes getInstance answer another object. The idle one therefore has to be fetched and
  // tried first.
  TesselationMetrics::enable();
  TesselationMetrics& m = TesselationMetrics::getInstance();
  EXPECT_NE(&m, &idle);
  EXPECT_EQ(&TesselationMetrics::getInstance(), &m);
  m.reset();

  out().setLevel(2);
  m.start(zeTess::timerBoundary);
  now_ += 0.25;
  // The second argument is the level of the message: 2 is printed at stream level 2, while the 3
  // used below is not.
  m.stop(zeTess::timerBoundary, 2);
  EXPECT_EQ(text_, "Tessellation: boundary tessellation elapsed 0.250 s\n");
  text_.clear();
  m.start(zeTess::timerBoundary);
  now_ += 0.5;
  m.stop(zeTess::timerBoundary, 3);  // above the stream's level
  m.start(zeTess::timerTriStripFace);
  now_ += 2;
  m.stop(zeTess::timerTriStripFace, 1);
  EXPECT_EQ(text_, "Tessellation: tri-strip face elapsed 2.000 s\n") << "a stop reports its own run only";
  m.stop(static_cast<zeTess::tessTimer>(12), 1);  // ignored

  text_.clear();
  m.report();
  // The unprinted run still counts: 0.25 + 0.5 = 0.750. Timers that never ran get no line.
  EXPECT_EQ(text_,
            "Tessellation statistics:\n"
            "    boundary tessellation : 0.750 s\n"
            "    tri-strip face : 2.000 s\n");
  m.imprintPoint();
  m.imprintPoint();
  text_.clear();
  m.report();
  EXPECT_NE(text_.find("    points imprinted : 2\n"), std::string::npos) << text_;

  // Level 0 silences the report, and level 1 is enough for it.
  out().setLevel(0);
  text_.clear();
  m.report();
  EXPECT_EQ(text_, "");
  out().setLevel(1);
  m.reset();
  m.report();
  EXPECT_EQ(text_, "Tessellation statistics:\n") << "reset clears the timers and the count";
}

TEST(TesselationMetrics, Names)
{
  const char* const names[] = {"total shell tessellation", "boundary tessellation", "surface tessellation",
                               "split faces", "stitch face", "point/quad classify", "imprint boundaries",
                               "constrained triangulation", "tri-strip face"};
  for (int t = 0; t < 9; ++t) EXPECT_STREQ(TesselationMetrics::getName(static_cast<zeTess::tessTimer>(t)), names[t]);
  // Valid timers run from 0 to 8; numbers beyond either end answer "error" without reading outside
  // the names.
  EXPECT_STREQ(TesselationMetrics::getName(static_cast<zeTess::tessTimer>(12)), "error");
  EXPECT_STREQ(TesselationMetrics::getName(static_cast<zeTess::tessTimer>(-1)), "error");
}

}  // namespace
