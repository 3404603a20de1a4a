/*
 * Times the stages of a tessellation and counts imprinted points. The base class methods are empty
 * and serve as the idle object; RealMetrics overrides them with one stop watch per timer.
 * getInstance() chooses between the two on each call by the enabled flag, so a reference taken
 * before enable() stays idle. Times add up over start and stop pairs until reset().
 */
#include "tessellator/tesselation_metrics.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"

#include <memory>

namespace zeTess {

namespace {

bool enabled = false;

// The enum has a signed underlying type, so both ends are checked before t indexes the arrays.
bool isTimer(tessTimer t) { return t >= 0 && t < numTessTimers; }

class RealMetrics : public TesselationMetrics {
public:
  RealMetrics() : out_(zeOS::AppOutput::getInstance()) {}

  void start(tessTimer t) override
  {
    if (!isTimer(t)) return;
    // The watch keeps its total between runs, so the reading at start is saved: 5 s at start and 7
    // s at stop print 2 s, while report() shows 7 s.
    startReading_[t] = watches_[t].seconds();
    running_[t] = true;
    watches_[t].start();
  }

  void stop(tessTimer t, int level) override
  {
    if (!isTimer(t)) return;
    watches_[t].stop();
    running_[t] = false;
    if (out_.getLevel() >= level)
      out_.print(level, "Tessellation: %s elapsed %s\n", getName(t),
                 zeOS::AppOutputStream::elapsed(watches_[t].seconds() - startReading_[t]).c_str());
  }

  void imprintPoint() override { ++imprinted_; }

  void reset() override
  {
    for (zeOS::StopWatch& w : watches_) w.clear();
    imprinted_ = 0;
  }

  void report() override
  {
    if (out_.getLevel() == 0) return;
    out_.print(1, "Tessellation statistics:\n");
    for (int t = 0; t < numTessTimers; ++t) {
      const double seconds = watches_[t].seconds();
      if (seconds > 0)
        out_.print(1, "    %s : %s\n", getName(static_cast<tessTimer>(t)),
                   zeOS::AppOutputStream::elapsed(seconds).c_str());
    }
    if (imprinted_ > 0) out_.print(1, "    points imprinted : %d\n", imprinted_);
  }

private:
  zeOS::StopWatch watches_[numTessTimers];
  bool running_[numTessTimers] = {};
  double startReading_[numTessTimers] = {};
  int imprinted_ = 0;
  zeOS::AppOutputStream& out_;
};

}  // namespace

TesselationMetrics::~TesselationMetrics() = default;
void TesselationMetrics::start(tessTimer) {}
void TesselationMetrics::stop(tessTimer, int) {}
void TesselationMetrics::imprintPoint() {}
void TesselationMetrics::report() {}
void TesselationMetrics::reset() {}

const char* TesselationMetrics::getName(tessTimer t)
{
  // Indexed by the tessTimer value, so the order must follow the enum.
  static const char* const names[numTessTimers] = {
      "total shell tessellation", "boundary tessellation",  "surface tessellation",
      "split faces",              "stitch face",            "point/quad classify",
      "imprint boundaries",       "constrained triangulation", "tri-strip face"};
  return isTimer(t) ? names[t] : "error";
}

void TesselationMetrics::enable() { enabled = true; }

TesselationMetrics& TesselationMetrics::getInstance()
{
  static TesselationMetrics idle;
  if (!enabled) return idle;
  // Placed after the enabled test so that nothing is built until metrics are on; the static is
  // initialised once, even with concurrent callers.
  static const std::unique_ptr<RealMetrics> working = std::make_unique<RealMetrics>();
  return *working;
}

}  // namespace zeTess
