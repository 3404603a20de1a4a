/*
 * Compares what the logging functions write with captured standard output and standard error, then
 * with string streams set in their place, and checks the process counters against direct winapi
 * readings. A redirection lasts beyond the call that sets it, so the tests that redirect pass
 * nullptr at the end to undo it.
 */
#include "kerfwork/base/log.h"

#include "platform/winapi/winapi.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace kerfwork {
namespace {

TEST(Log, PrintfFlushWritesTheWholeCall)
{
  testing::internal::CaptureStdout();
  EXPECT_EQ(printf_flush("FILTERED OUT %d PARTS with area < %f\n", 3, 0.5), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FILTERED OUT 3 PARTS with area < 0.500000\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(eprintf_flush("warning: %s\n", "x"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: x\n");
}

TEST(Log, PrintBacktraceOnlyWarns)
{
  testing::internal::CaptureStderr();
  print_backtrace();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: print_backtrace() not implemented on windows\n");
}

TEST(Log, PointedAtStreamsItWritesThereOnly)
{
  std::ostringstream out, err;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  set_log_streams(&out, &err);
  printf_flush("%d parts\n", 2);
  eprintf_flush("warning: %s\n", "y");
  print_backtrace();
  // out and err are locals, so the log must let go of them before the test returns.
  set_log_streams(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(out.str(), "2 parts\n");
  EXPECT_EQ(err.str(), "warning: y\nWarning: print_backtrace() not implemented on windows\n");
}

TEST(Log, TheDebugStreamDiscardsUntilPointedAtAStream)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Discarding still counts as success: the call returns 0 though no stream is set.
  EXPECT_EQ(debug_printf_flush("overlap area: %g\n", 0.0), 0);
  log_debug() << "nothing\n";
  std::ostringstream debug;
  set_debug_stream(&debug);
  debug_printf_flush("overlap area: %g\n", 0.5);
  set_debug_stream(nullptr);
  debug_printf_flush("dropped\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(debug.str(), "overlap area: 0.5\n");
}

TEST(Log, ProcessStatisticsComeFromTheOperatingSystemLayer)
{
  // Burn a little user time and memory so both counters are clearly non-zero.
  std::vector<double> touched(1 << 20, 1.0);
  // volatile keeps the summing loop from being optimised away, which would leave little user time
  // to measure.
  volatile double sum = 0.0;
  for (int round = 0; round < 20; ++round)
    for (double v : touched)
      sum = sum + v;

  // User time does not run backwards, so a reading taken between two others must lie between them,
  // with no tolerance needed.
  const double before = winapi::processUserTime();
  const double t = cpu_time();
  const double after = winapi::processUserTime();
  EXPECT_GT(t, 0.0);
  EXPECT_LE(before, t);
  EXPECT_LE(t, after);

  const std::size_t m = memory_usage();
  EXPECT_GE(m, touched.size() * sizeof(double));
  // The two readings are taken at different moments, so 64 * 4096 = 262144 bytes of drift are
  // allowed.
  EXPECT_NEAR(static_cast<double>(m), static_cast<double>(winapi::processWorkingSetSize()), 64.0 * 4096);
}

}  // namespace
}  // namespace kerfwork
