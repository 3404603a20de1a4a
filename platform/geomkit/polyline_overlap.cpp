#include "platform/geomkit/polyline_overlap.h"

#include "platform/geomkit/polyline.h"
#include "platform/geomkit/polyline_bbox_cache.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {
namespace {

// Probes along a polyline: at least, unless b is short, and at most,
// whatever the reach.
constexpr double probesAlong = 64;
constexpr double maxProbes = 4096;
// Bisection steps when locating an end of the overlap.
constexpr int maxBisections = 60;

struct Probe {
  double t;        // on a
  double along;    // length along a from its start
  double gap;      // distance to b
  double bParam;   // of the nearest point on b
  bool near;
};

class OverlapSearch {
public:
  OverlapSearch(const Polyline& a, const Polyline& b, const PolylineBBoxCache& cache, double reach)
      : a_(a), b_(b), cache_(cache), reach_(reach)
  {
  }

  Probe probe(double t, double along) const
  {
    Probe p{t, along, INFINITY, b_.getParam(0), false};
    zeLinear::Point foot;
    cache_.closest(b_, a_.eval(t), p.gap, p.bParam, foot);
    const bool atEnd = p.bParam == b_.getParam(0) || p.bParam == b_.getParam(b_.numPoints() - 1);
    p.near = p.gap <= reach_ && !atEnd;
    return p;
  }

  // The probes at a's points and between them.
  ze::vector<Probe> probes() const
  {
    // A sixty-fourth of a apart (or reach, when larger): the ends of a run
    // are located by bisection, so the probes only need to find it; but at
    // most half of b apart, so that a short b between two probes is not
    // missed.
    double step = std::min(0.5 * b_.length(), std::max(reach_, a_.length() / probesAlong));
    step = std::max(step, a_.length() / maxProbes);
    ze::vector<Probe> out;
    double along = 0;
    out.push_back(probe(a_.getParam(0), 0));
    for (int i = 1; i < a_.numPoints(); ++i) {
      const double t0 = a_.getParam(i - 1), t1 = a_.getParam(i);
      const double len = zeLinear::distance(a_.getPoint(i - 1), a_.getPoint(i));
      const int pieces = step > 0 ? std::max(1, static_cast<int>(std::ceil(len / step))) : 1;
      for (int k = 1; k <= pieces; ++k) out.push_back(probe(t0 + (t1 - t0) * k / pieces, along + len * k / pieces));
      along += len;
    }
    return out;
  }

  // The probe on the near side of the switch between near and far.
  Probe locate(Probe near, Probe far, double resolution) const
  {
    for (int k = 0; k < maxBisections && std::fabs(near.along - far.along) > resolution; ++k) {
      const Probe mid = probe(0.5 * (near.t + far.t), 0.5 * (near.along + far.along));
      (mid.near ? near : far) = mid;
    }
    return near;
  }

private:
  const Polyline& a_;
  const Polyline& b_;
  const PolylineBBoxCache& cache_;
  double reach_;
};

// The parameter of the nearest end of the polyline when t lies within
// resolution of it along the polyline, else t.
double snapped(const Polyline& line, double t, double resolution)
{
  const double first = line.getParam(0), last = line.getParam(line.numPoints() - 1);
  if (line.length(first, t) <= resolution) return first;
  if (line.length(t, last) <= resolution) return last;
  return t;
}

}  // namespace

bool overlap(const Polyline& a, const Polyline& b, const PolylineBBoxCache& bCache, double reach, double resolution,
             bool snapEnds, double rangeA[2], double rangeB[2], double& meanGap, double& largestGap,
             double& overlapLength, bool& reversed)
{
  if (a.numPoints() < 2 || b.numPoints() < 2 || !(reach > 0) || bCache.empty()) return false;
  const OverlapSearch search(a, b, bCache, reach);
  const ze::vector<Probe> probes = search.probes();

  // The longest run of near probes, by length along a (a single probe is
  // a run too: its ends are located below).
  std::size_t bestFirst = 0, bestLast = 0;
  double bestLength = -1;
  for (std::size_t i = 0; i < probes.size();) {
    if (!probes[i].near) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < probes.size() && probes[j + 1].near) ++j;
    if (probes[j].along - probes[i].along > bestLength)
      bestLength = probes[j].along - probes[i].along, bestFirst = i, bestLast = j;
    i = j + 1;
  }
  if (bestLength < 0) return false;
  const double step = resolution > 0 ? resolution : 1e-3 * reach;
  Probe start = probes[bestFirst], end = probes[bestLast];
  if (bestFirst > 0) start = search.locate(start, probes[bestFirst - 1], step);
  if (bestLast + 1 < probes.size()) end = search.locate(end, probes[bestLast + 1], step);
  if (!(end.along > start.along)) return false;

  double sum = start.gap + end.gap, largest = std::max(start.gap, end.gap);
  for (std::size_t i = bestFirst; i <= bestLast; ++i) sum += probes[i].gap, largest = std::max(largest, probes[i].gap);
  meanGap = sum / double(bestLast - bestFirst + 3);
  largestGap = largest;

  double a0 = start.t, a1 = end.t, b0 = start.bParam, b1 = end.bParam;
  if (snapEnds) {
    a0 = snapped(a, a0, step), a1 = snapped(a, a1, step);
    b0 = snapped(b, b0, step), b1 = snapped(b, b1, step);
  }
  // Probes run in a's point order, so a's parameter rises along them when
  // it rises along a.
  const bool aRises = a.getParam(a.numPoints() - 1) >= a.getParam(0);
  reversed = b1 != b0 && (b1 > b0) != aRises;
  rangeA[0] = std::min(a0, a1), rangeA[1] = std::max(a0, a1);
  rangeB[0] = std::min(b0, b1), rangeB[1] = std::max(b0, b1);
  overlapLength = b.length(rangeB[0], rangeB[1]);
  return true;
}

}  // namespace zeGeom
