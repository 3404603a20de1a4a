#pragma once
// zeTess::TesselationMetrics: the process-wide timing and counting object of
// the tessellator. The shell driver, the face tessellation and the boundary
// imprint start and stop named timers on it and count imprinted points.
//
// Until enable() is called, getInstance() is an object that does nothing.
// After it (there is no way back), getInstance() is the one working
// instance, made on the first call after enabling and destroyed at process
// exit:
//   * start(t) records the timer's reading and sets it running;
//   * stop(t, level) stops it and, when the application output's level
//     admits level, writes "Tessellation: <name> elapsed <time>" at that
//     level with the time since the matching start;
//   * imprintPoint() counts one imprinted point;
//   * report() lists, at level 1, every timer that accumulated time and the
//     imprinted points (nothing when the output's level is 0);
//   * reset() clears every timer and the count.
// Timers outside the table are ignored. The object is not locked: timings
// mean something when one thread tessellates at a time, and enable() with
// the first getInstance() after it run before tessellation starts elsewhere.

#include <cstdint>

namespace zeTess {

enum tessTimer : std::int32_t {
  timerTotalShell = 0,
  timerBoundary = 1,
  timerSurface = 2,
  timerSplitFaces = 3,
  timerStitchFace = 4,
  timerClassify = 5,
  timerImprint = 6,
  timerConstrainedTriangulation = 7,
  timerTriStripFace = 8,
};
inline constexpr int numTessTimers = 9;

class TesselationMetrics {
public:
  TesselationMetrics() = default;
  TesselationMetrics(const TesselationMetrics&) = delete;
  TesselationMetrics& operator=(const TesselationMetrics&) = delete;
  virtual ~TesselationMetrics();

  virtual void start(tessTimer t);
  virtual void stop(tessTimer t, int level);
  virtual void imprintPoint();
  virtual void report();
  virtual void reset();

  // The timer's report name; "error" for a value outside the table.
  static const char* getName(tessTimer t);

  static void enable();
  static TesselationMetrics& getInstance();
};

}  // namespace zeTess
