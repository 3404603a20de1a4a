#pragma once
// Stop-watches of the running application: 17 named watches, charged by
// scoped timers, that the shell displays.
//
// voSupport::Performance (one instance, getInstance()): getWatch(code) gives
// the code's watch and throws std::out_of_range for a code without one;
// labelFormat(code) the printf format the shell displays the seconds with
// ("~ unknown ~" for another code); displayInverse(code) whether the shell
// shows the inverse (per second) of the time, true for Tumble only.
//
// voSupport::PerfScope: charges one watch at a time. charge(code) stops the
// watch being charged and starts the new one; charging the code already
// charged does nothing, and None (or any code without a watch) charges
// nothing. The destructor stops the watch being charged.
// Single-threaded.

#include "platform/basekit/stop_watch.h"

#include <array>

namespace voSupport {

enum class PerformanceCode : int {
  TaskPreBat = 0,
  TaskPreExec,
  TaskExecute,
  TaskPostExec,
  UpdateRel,
  UpdateDoc,
  UpdateUI,
  TaskPostBat,
  DrawInit,
  DrawScene,
  DrawScreen,
  DrawXray,
  DrawViewDp,
  DrawSelect,
  DrawShadow,
  DrawTotal,
  Tumble,
  None = 18,
};
inline constexpr int numPerformanceWatches = 17;

class Performance {
public:
  static Performance& getInstance();

  Performance(const Performance&) = delete;
  Performance& operator=(const Performance&) = delete;

  zeOS::StopWatch& getWatch(PerformanceCode code);
  // Whether a charge clears the watch before starting it (never set here).
  bool clearEachCharge() const noexcept { return clearEachCharge_; }

  static bool hasWatch(PerformanceCode code) noexcept
  {
    return int(code) >= 0 && int(code) < numPerformanceWatches;
  }
  static const char* labelFormat(PerformanceCode code);
  static bool displayInverse(PerformanceCode code) noexcept { return code == PerformanceCode::Tumble; }

private:
  Performance() = default;
  ~Performance() = default;

  std::array<zeOS::StopWatch, numPerformanceWatches> watches_;
  bool clearEachCharge_ = false;
};

class PerfScope {
public:
  PerfScope() = default;
  PerfScope(const PerfScope&) = default;
  PerfScope& operator=(const PerfScope&) = default;
  virtual ~PerfScope();

  void charge(PerformanceCode code);
  PerformanceCode charged() const noexcept { return code_; }

private:
  void stopCharged();

  PerformanceCode code_ = PerformanceCode::None;
};

}  // namespace voSupport
