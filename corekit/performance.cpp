#include "corekit/performance.h"

#include <stdexcept>

namespace voSupport {

namespace {

constexpr const char* labelFormats[numPerformanceWatches] = {
    "TASK PreBat ... = %.03f",
    "TASK PreExec ... = %.03f",
    "TASK Execute ... = %.03f",
    "TASK PostExec ... = %.03f",
    "Update Rel = %.03f",
    "Update Doc = %.03f",
    "Update UI = %.03f",
    "TASK PostBat ...  = %.03f",
    "Draw Init = %.03f",
    "Draw Scene = %.03f",
    "Draw Screen = %.03f",
    "Draw Xray = %.03f",
    "Draw ViewDp = %.03f",
    "Draw Select = %.03f",
    "Draw Shadow = %.03f",
    "Draw (total) = %.03f",
    "Tumble = %4.8f",
};

}  // namespace

Performance& Performance::getInstance()
{
  static Performance instance;
  return instance;
}

zeOS::StopWatch& Performance::getWatch(PerformanceCode code)
{
  if (!hasWatch(code)) throw std::out_of_range("voSupport::Performance: no stop-watch for this code");
  return watches_[int(code)];
}

const char* Performance::labelFormat(PerformanceCode code)
{
  return hasWatch(code) ? labelFormats[int(code)] : "~ unknown ~";
}

PerfScope::~PerfScope()
{
  stopCharged();
}

void PerfScope::charge(PerformanceCode code)
{
  if (code == code_) return;
  stopCharged();
  code_ = code;
  if (!Performance::hasWatch(code)) return;
  Performance& performance = Performance::getInstance();
  zeOS::StopWatch& watch = performance.getWatch(code);
  if (performance.clearEachCharge()) watch.clear();
  watch.start();
}

void PerfScope::stopCharged()
{
  if (Performance::hasWatch(code_)) Performance::getInstance().getWatch(code_).stop();
}

}  // namespace voSupport
