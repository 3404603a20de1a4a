/*
 * Operates on whole compact surfaces through their knots, control points and pole bits: remapping
 * domains, boxing or cutting out spans, collapsing nearly degenerate edges, measuring,
 * transforming and raising degrees. Edge tests compare control polygon lengths;
 * isSrfEdgeAlmostPole only reports the resulting bits, while adjustSrfEdgeAlmostPoles also moves
 * the points. Calling modified() clears the pole bits, so code that needs them must set them
 * afterwards. Degree elevation takes a detour through a kernel surface and reads the result back.
 */
#include "nurbs/wrappers/compact_surface_ops.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/wrappers/compact_knots.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/tolerance.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zeNU {

namespace {

// Distances and averages use the first three coordinates (fewer for a
// lower-dimensional surface).
int coordinates(const nuCompactSurface& s) { return std::min(s.getDim(), 3); }

double distance(const double* a, const double* b, int n)
{
  double d = 0.0;
  for (int c = 0; c < n; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(d);
}

// The length of the control polygon through u index `index` along v
// (alongV), or through v index `index` along u.
double polygonLength(const nuCompactSurface& s, bool alongV, int index)
{
  const int n = coordinates(s);
  double length = 0.0;
  if (alongV)
    for (int j = 1; j < s.getNumVCVs(); ++j) length += distance(s.CV(index, j - 1), s.CV(index, j), n);
  else
    for (int i = 1; i < s.getNumUCVs(); ++i) length += distance(s.CV(i - 1, index), s.CV(i, index), n);
  return length;
}

// The bits of one direction's nearly collapsed edges: L0 and L1 the edge
// polygons, N0 and N1 the polygons next to them, M the longest edge.
int almostPoleBits(int bits, bool open, bool thorough, double tol, double L0, double L1, double N0, double N1,
                   double M)
{
  // The absolute test applies to open directions only. Bits are added to those passed in and none
  // is cleared.
  if (open) {
    if (L0 < tol) bits |= 1;
    if (L1 < tol) bits |= 2;
  }
  // The relative test ignores tol and the form: the edge must be over 1000 times shorter than the
  // longest edge and over 100 times shorter than its neighbour. With M = 10 and N0 = 1, L0 = 0.005
  // passes (10 > 5 and 1 > 0.5), but L0 = 0.02 fails (10 < 20). The neighbour test keeps a surface
  // that is merely narrow all along from being taken for a pole.
  if (thorough) {
    if (M > 1000 * L0 && N0 > 100 * L0) bits |= 1;
    if (M > 1000 * L1 && N1 > 100 * L1) bits |= 2;
  }
  return bits;
}

// Moves the edge's points (u index `index` when alongV, else v index)
// onto their average in 3 coordinates.
void collapseEdge(nuCompactSurface& s, bool alongV, int index)
{
  const int count = alongV ? s.getNumVCVs() : s.getNumUCVs();
  auto at = [&](int k) { return alongV ? s.CV(index, k) : s.CV(k, index); };
  const int n = coordinates(s);
  double mean[3] = {};
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < n; ++c) mean[c] += at(k)[c] / count;
  // Only the coordinates are overwritten, so each point of a rational surface keeps its own
  // weight.
  for (int k = 0; k < count; ++k) std::copy(mean, mean + n, at(k));
}

}  // namespace

void reparameterise(nuCompactSurface& s, double uLo, double uHi, double vLo, double vHi)
{
  if (s.isEmpty()) return;
  double u0, u1, v0, v1;
  s.getUDomain(u0, u1);
  s.getVDomain(v0, v1);
  // The comparison is exact, so asking for the present domain leaves every knot bit for bit as it
  // was.
  if (uLo == u0 && uHi == u1 && vLo == v0 && vHi == v1) return;
  mapKnotsLinearly(s.knotsU(0), s.getUSpans(), s.getUDegree(), u0, u1, uLo, uHi);
  mapKnotsLinearly(s.knotsV(0), s.getVSpans(), s.getVDegree(), v0, v1, vLo, vHi);
}

int numNonTrivialUSpans(const nuCompactSurface& s)
{
  return s.isEmpty() ? 0 : countNonTrivialSpans(s.knotsU(0), s.getUSpans());
}

int numNonTrivialVSpans(const nuCompactSurface& s)
{
  return s.isEmpty() ? 0 : countNonTrivialSpans(s.knotsV(0), s.getVSpans());
}

void extractSpanBBox(const nuCompactSurface& s, int i, int j, double* min, double* max)
{
  // The box starts inverted, and stays so for an empty surface or for coordinates the surface
  // lacks; callers can recognise this by min > max.
  std::fill(min, min + 3, 1e200);
  std::fill(max, max + 3, -1e200);
  if (s.isEmpty()) return;
  // A span is shaped by mu + 1 by mv + 1 control points starting at (i, j), so with positive
  // weights their box encloses the patch, though usually not tightly.
  for (int b = j; b <= j + s.getVDegree(); ++b)
    for (int a = i; a <= i + s.getUDegree(); ++a)
      for (int c = 0; c < coordinates(s); ++c) {
        min[c] = std::min(min[c], s.CV(a, b)[c]);
        max[c] = std::max(max[c], s.CV(a, b)[c]);
      }
}

void extractSpan(const nuCompactSurface& s, int i, int j, nuCompactSurface& out)
{
  if (s.isEmpty()) return;
  const int mu = s.getUDegree(), mv = s.getVDegree();
  if (out.getUSpans() != 1 || out.getVSpans() != 1 || out.getUDegree() != mu || out.getVDegree() != mv ||
      out.getDimh() != s.getDimh() || out.isEmpty())
    out.initialize(1, 1, mu, mv, 0, 0, s.getDim(), s.isInputRational());
  const int values = std::min(s.getDimh(), 4);
  for (int b = 0; b <= mv; ++b)
    for (int a = 0; a <= mu; ++a) std::copy(s.CV(i + a, j + b), s.CV(i + a, j + b) + values, out.CV(a, b));
  // One span needs 2mu + 2 knots, 8 for a cubic. They keep their values, so the patch is evaluated
  // at the same u and v as on s.
  for (int k = -mu; k <= mu + 1; ++k) out.knotU(k) = s.knotU(i + k);
  for (int k = -mv; k <= mv + 1; ++k) out.knotV(k) = s.knotV(j + k);
  // This must come before the pole bits are set, because it clears them.
  out.modified();
  // A pole bit is passed on only to a span that touches that edge. With four u spans and poleU 3,
  // span 0 gets 1, span 3 gets 2 and the inner ones get 0; a single span would keep both.
  out.setPoleU(((s.getPoleU() & 1) && i == 0 ? 1 : 0) | ((s.getPoleU() & 2) && i == s.getUSpans() - 1 ? 2 : 0));
  out.setPoleV(((s.getPoleV() & 1) && j == 0 ? 1 : 0) | ((s.getPoleV() & 2) && j == s.getVSpans() - 1 ? 2 : 0));
}

void isSrfEdgeAlmostPole(const nuCompactSurface& s, double tol, bool thorough, int& poleU, int& poleV)
{
  // The bits already stored are the starting point, so known poles remain reported whatever the
  // lengths say.
  poleU = s.getPoleU();
  poleV = s.getPoleV();
  if (s.isEmpty()) return;
  const int lastU = s.getNumUCVs() - 1, lastV = s.getNumVCVs() - 1;
  // The u-min and u-max edges run in v, hence the polygons along v at the first and last u index.
  const double Lu0 = polygonLength(s, true, 0), Lu1 = polygonLength(s, true, lastU);
  const double Lv0 = polygonLength(s, false, 0), Lv1 = polygonLength(s, false, lastV);
  const double M = std::max({Lu0, Lu1, Lv0, Lv1});
  // The thorough test needs a polygon next to each edge. With just two points in a direction, that
  // neighbour is the opposite edge.
  const bool deep = thorough && lastU >= 1 && lastV >= 1;
  const double Nu0 = deep ? polygonLength(s, true, 1) : 0, Nu1 = deep ? polygonLength(s, true, lastU - 1) : 0;
  const double Nv0 = deep ? polygonLength(s, false, 1) : 0, Nv1 = deep ? polygonLength(s, false, lastV - 1) : 0;
  poleU = almostPoleBits(poleU, s.getUForm() == 0, deep, tol, Lu0, Lu1, Nu0, Nu1, M);
  poleV = almostPoleBits(poleV, s.getVForm() == 0, deep, tol, Lv0, Lv1, Nv0, Nv1, M);
}

bool adjustSrfEdgeAlmostPoles(nuCompactSurface& s, double tol)
{
  if (s.isEmpty()) return false;
  // Brings the stored bits up to date first, since they are both the start of the search and the
  // measure of whether anything new was found.
  s.determineSingularities();
  int pu = 0, pv = 0;
  isSrfEdgeAlmostPole(s, tol, true, pu, pv);
  // The search can only add bits, so equal values mean no further edge qualified, and the points
  // are left alone.
  if (pu == s.getPoleU() && pv == s.getPoleV()) return false;
  if (pu != s.getPoleU()) {
    if (pu & 1) collapseEdge(s, true, 0);
    if (pu & 2) collapseEdge(s, true, s.getNumUCVs() - 1);
    s.setPoleU(pu);
  }
  if (pv != s.getPoleV()) {
    if (pv & 1) collapseEdge(s, false, 0);
    if (pv & 2) collapseEdge(s, false, s.getNumVCVs() - 1);
    s.setPoleV(pv);
  }
  return true;
}

void findApproximateSurfaceUVLength(const nuCompactSurface& s, double& lu, double& lv)
{
  lu = lv = 0.0;
  if (s.isEmpty()) return;
  // Polygons running in u are summed over all v indices for lu, and those running in v over all u
  // indices for lv.
  for (int j = 0; j < s.getNumVCVs(); ++j) lu += polygonLength(s, false, j);
  for (int i = 0; i < s.getNumUCVs(); ++i) lv += polygonLength(s, true, i);
  const int rows = s.getNumVCVs() - std::popcount(static_cast<unsigned>(s.getPoleU()));
  const int columns = s.getNumUCVs() - std::popcount(static_cast<unsigned>(s.getPoleV()));
  if (rows > 0) lu /= rows;
  if (columns > 0) lv /= columns;
}

void findGoodSurfaceUVParamScale(const nuCompactSurface& s, double& su, double& sv)
{
  su = sv = 1.0;
  double lu = 0, lv = 0;
  findApproximateSurfaceUVLength(s, lu, lv);
  // Both factors stay 1 when either length is negligible, as for an empty surface; this also keeps
  // the ratios below from dividing by a vanishing rate.
  if (std::fabs(lu) < zeLinear::epsilonTol || std::fabs(lv) < zeLinear::epsilonTol) return;
  double u0, u1, v0, v1;
  s.getUDomain(u0, u1);
  s.getVDomain(v0, v1);
  // ru and rv are lengths per unit of parameter; a domain narrower than 1e-10 counts as 1e-10 to
  // avoid dividing by zero.
  const double ru = lu / (std::fabs(u1 - u0) < 1e-10 ? 1e-10 : u1 - u0);
  const double rv = lv / (std::fabs(v1 - v0) < 1e-10 ? 1e-10 : v1 - v0);
  if (std::fabs(ru - rv) < zeLinear::epsilonTol) return;
  // Only the direction with the higher rate gets a factor, which is above 1. With lu = lv = 10
  // over u range 1 and v range 5, ru = 10 and rv = 2, so su = 5: a u range five times as long
  // brings ru down to 2.
  if (ru > rv)
    su = ru / rv;
  else
    sv = rv / ru;
}

void transform(nuCompactSurface& s, const zeLinear::AffineMatrix& m)
{
  if (s.isEmpty()) return;
  for (int j = 0; j < s.getNumVCVs(); ++j)
    for (int i = 0; i < s.getNumUCVs(); ++i) {
      double* P = s.CV(i, j);
      // Rational points are stored plain, so the map applies to them directly and their weights
      // stay unchanged. Coordinates the surface lacks enter as 0 and are not written back.
      const zeLinear::Point q = zeLinear::Point(P[0], s.getDim() > 1 ? P[1] : 0.0, s.getDim() > 2 ? P[2] : 0.0) * m;
      P[0] = q.x;
      if (s.getDim() > 1) P[1] = q.y;
      if (s.getDim() > 2) P[2] = q.z;
    }
  // Drops the cached box, which no longer fits, but the pole bits as well; a caller that needs
  // them must run determineSingularities again.
  s.modified();
}

void raiseDegree(nuCompactSurface& s, int uDegree, int vDegree)
{
  // Requests above 32 are cut to 32. Degrees are only raised, so a direction already at or above
  // its target is left as it is.
  uDegree = std::min(uDegree, 32);
  vDegree = std::min(vDegree, 32);
  if (s.isEmpty() || (s.getUDegree() >= uDegree && s.getVDegree() >= vDegree)) return;
  nu_surface* k = s.toNU();
  // Each pass replaces k by a new surface and frees the previous one; going from degree 2 to 5
  // takes three passes. If a step returns null, both loops end.
  while (k && k->mu < uDegree) {
    nu_surface* raised = nu_srf_deg_up_u(k);
    nu_db_srf(&k);
    k = raised;
  }
  while (k && k->mv < vDegree) {
    nu_surface* raised = nu_srf_deg_up_v(k);
    nu_db_srf(&k);
    k = raised;
  }
  // s is rewritten only here, after all steps have succeeded, so a failed elevation leaves it as
  // it was.
  if (k) s.fromNU(k);
  nu_db_srf(&k);
}

}  // namespace zeNU
