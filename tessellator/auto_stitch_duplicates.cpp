// Duplicate-surface detection of the shell stitcher: two faces whose edges
// all match each other's and whose surfaces coincide are one face made
// twice; the overlaps of the worse-connected one are discarded, so that
// match resolution twins its neighbours with the other.

#include "tessellator/auto_stitch_state.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_projection_iterations.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/basekit/stop_watch.h"

#include <cmath>

namespace zeTess {
namespace {

// Coverage both ways a matrix cell needs to tie two duplicate faces.
constexpr double duplicateCoverage = 0.1;
// Largest distance between the sample grids of two equal surfaces.
constexpr double sameSurfaceDistance = 1e-6;
// The fractions of each domain sampled (0.9 is left out).
constexpr double gridFractions[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0};

// Every sample of a lies on b: evaluated on a, projected onto b from the
// same parameters and evaluated there.
bool samplesLieOn(const zeNU::nuCompactSurface& a, const zeNU::nuCompactSurface& b)
{
  double u0, u1, v0, v1;
  a.getUDomain(u0, u1);
  a.getVDomain(v0, v1);
  for (double fu : gridFractions)
    for (double fv : gridFractions) {
      double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
      double P[4] = {}, Q[4] = {};
      a.eval(u, v, P);
      const zeLinear::Point p(P[0], P[1], P[2]);
      zeNU::newtonIterationSrfProjection(b, nullptr, p, u, v);
      b.eval(u, v, Q);
      if (zeLinear::distance(p, zeLinear::Point(Q[0], Q[1], Q[2])) > sameSurfaceDistance) return false;
    }
  return true;
}

bool sameSurface(const nu_surface* x, const nu_surface* y)
{
  const zeNU::nuCompactSurface a(x), b(y);
  if (a.getUDegree() != b.getUDegree() || a.getVDegree() != b.getVDegree() || a.getUSpans() != b.getUSpans() ||
      a.getVSpans() != b.getVSpans())
    return false;
  double a0, a1, b0, b1, c0, c1, d0, d1;
  a.getUDomain(a0, a1);
  b.getUDomain(b0, b1);
  a.getVDomain(c0, c1);
  b.getVDomain(d0, d1);
  for (double d : {a0 - b0, a1 - b1, c0 - d0, c1 - d1})
    if (std::fabs(d) > zeLinear::epsilonTol) return false;
  return samplesLieOn(a, b) && samplesLieOn(b, a);
}

}  // namespace

void AutoStitchState::detectDuplicateSurfaces()
{
  zeOS::StopWatch watch;
  watch.start();
  zeOS::AppOutputStatusTab tab(0);
  const std::vector<AutoStitchEdgeGroup> groups = edgeGroups();
  // Every edge of one group has a well-covered cell with the other.
  const auto tiedTo = [this](const AutoStitchEdgeGroup& from, const AutoStitchEdgeGroup& to) {
    for (int i = from.first; i < from.first + from.count; ++i) {
      bool tied = false;
      for (auto& [j, cell] : matrix[std::size_t(i)])
        tied = tied || (to.holds(j) && cell->coverage(true) > duplicateCoverage && cell->coverage(false) > duplicateCoverage);
      if (!tied) return false;
    }
    return true;
  };
  // The mean gaps of a group's cells with edges of neither group.
  const auto outsideGaps = [this](const AutoStitchEdgeGroup& g, const AutoStitchEdgeGroup& x, const AutoStitchEdgeGroup& y) {
    double sum = 0;
    for (int i = g.first; i < g.first + g.count; ++i)
      for (auto& [j, cell] : matrix[std::size_t(i)])
        if (!x.holds(j) && !y.holds(j)) sum += cell->meanGap;
    return sum;
  };
  int found = 0;
  for (std::size_t f = 0; f < groups.size(); ++f)
    for (std::size_t g = f + 1; g < groups.size(); ++g) {
      const AutoStitchEdgeGroup& F = groups[f];
      const AutoStitchEdgeGroup& G = groups[g];
      if (!F.face->box.intersects(G.face->box, zeLinear::epsilonTol) || !tiedTo(F, G) || !tiedTo(G, F) ||
          !sameSurface(F.face->face->srf, G.face->face->srf))
        continue;
      const bool keepF = outsideGaps(G, F, G) >= outsideGaps(F, F, G);
      const AutoStitchEdgeGroup& dropped = keepF ? G : F;
      for (int i = dropped.first; i < dropped.first + dropped.count; ++i)
        for (auto& [j, cell] : matrix[std::size_t(i)]) {
          cell->discarded = true;
          auto mirror = matrix[std::size_t(j)].find(i);
          if (mirror != matrix[std::size_t(j)].end()) mirror->second->discarded = true;
        }
      output.print(2, "   duplicate faces: %d %d choosing %d\n", F.face->index, G.face->index,
                   keepF ? F.face->index : G.face->index);
      ++found;
    }
  output.print(2, "detection of %d duplicate surfaces: %s\n", found,
               zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

}  // namespace zeTess
