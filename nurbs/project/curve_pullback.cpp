// Pullback of 3-D curves into a surface's (u, v): ends resolved across
// seams and at poles, then a general fit over point pullbacks.

#include "nurbs/project/curve_pullback.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/general_fitter.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>

namespace {

// Parameter distance below which a coordinate counts as lying on a domain edge without any 3-D
// test.
constexpr double kEdgeSnap = 1e-8;
constexpr double kKnotSnap = 1e-7;
// Rate towards a pole edge below which extrapolation is skipped, since it divides by that rate.
constexpr double kShortStep = 1e-4;

// Point and unit tangent of the record's curve at t (side 1 from the
// right, -1 from the left).
bool curveAt(const jxw_pullback_rec* record, double t, int side, double* P, double* T)
{
  return nu_eval1_0tk(t, record->curve, side, P, T, nullptr) >= 0;
}

// In these helpers and the loops that use them d is 0 for u and 1 for v, so the same code serves
// both directions.
double lowEnd(const jxw_pullback_rec* r, int d) { return d == 0 ? r->umin : r->vmin; }
double highEnd(const jxw_pullback_rec* r, int d) { return d == 0 ? r->umax : r->vmax; }
int formOf(const nu_surface* s, int d) { return d == 0 ? s->formu : s->formv; }
int poleOf(const nu_surface* s, int d) { return d == 0 ? s->poleu : s->polev; }
bool closedSurface(const nu_surface* s) { return s->formu != 0 || s->formv != 0; }

// Both coordinates snapped onto knots within 1e-7 of the domain.
void snapToKnots(const nu_surface* srf, double* uv)
{
  uv[0] = nu_srf_adjust_u_param(srf, uv[0], kKnotSnap);
  uv[1] = nu_srf_adjust_v_param(srf, uv[1], kKnotSnap);
}

// The pole code of an edge of direction d at its minimum (lo) or maximum.
int edgePoleCode(int d, bool lo)
{
  if (d == 0) return lo ? JXW_POLE_UMIN : JXW_POLE_UMAX;
  return lo ? JXW_POLE_VMIN : JXW_POLE_VMAX;
}

// The pole code of a singular edge numbered as nu_q_srf_sing_uv numbers
// them (0 minimum v, 1 maximum u, 2 maximum v, 3 minimum u).
int singularEdgePoleCode(int edge)
{
  static const int codes[4] = {JXW_POLE_VMIN, JXW_POLE_UMAX, JXW_POLE_VMAX, JXW_POLE_UMIN};
  // A number outside 0 to 3 gives -3; the caller tests for a positive code and so treats it as no
  // singular edge.
  return edge >= 0 && edge < 4 ? codes[edge] : -3;
}

// ---- seam states of ends ----

struct Merged {
  // 0 means the end is on no seam. The direction below is 1-based, so its users subtract 1 before
  // indexing uv.
  int state = 0;
  int direction = 0;  // 1 u, 2 v
};

// One state of an end from its states in u and v; critical is the state
// that puts the end on the wrong side (2 at the start, 1 at the end).
Merged jxw_pullback_merge_states(int su, int sv, int critical)
{
  if (su && !sv) return {su, 1};
  if (sv && !su) return {sv, 2};
  if (!su && !sv) return {};
  // Running along a seam outranks everything else, then the critical state, then u. At the start,
  // where critical is 2, su = 1 and sv = 2 give {2, 2}, so the v seam gets corrected; su = sv = 1
  // gives {1, 1}.
  if (su == JXW_SEAM_ALONG) return {su, 1};
  if (sv == JXW_SEAM_ALONG) return {sv, 2};
  if (su == critical) return {su, 1};
  if (sv == critical) return {sv, 2};
  return {su, 1};
}

// One station of the fit: start, middle or end. givenUv marks coordinates fixed by the caller,
// which crossSeam leaves alone and which jxw_pullback_resolve_seams reports with 1 when it has to
// move them.
struct End {
  double t;
  double P[3], T[3];
  double uv[2], duv[2];
  bool givenUv, givenDuv;
  int su = 0, sv = 0;
  Merged merged;
};

// su, sv and merged are derived from uv and duv, so this runs again after an end has been moved
// and before its states are read.
void takeStates(jxw_pullback_rec* record, End& e, int critical)
{
  nu_q_seam_P_and_T(record, e.uv, e.duv, &e.su, &e.sv);
  e.merged = jxw_pullback_merge_states(e.su, e.sv, critical);
}

// ---- the fit ----

struct FitData {
  nu_surface* surface;
  nu_ob* curve;
  // Squared so that pullbackCheck can compare it with nu_v_dist2 directly.
  double tol2;
};

// base has to stay the first member: the fitter hands pullbackEvaluate a pointer to it, which is
// cast back to the whole record.
struct PullbackFitRecord {
  jxw_fitter_rec base;
  jxw_pullback_rec* pullback;
};

// Compares the images on the surface, not the (u, v) pairs, so the tolerance is a 3-D distance.
// Near a pole two quite different free coordinates may still pass, because they map to nearly the
// same point. A failed evaluation counts as a miss.
int pullbackCheck(jxw_fitter_rec*, int, int, void* data, int, const int*, const double* target,
                  const double* fitted)
{
  const FitData& fit = *static_cast<FitData*>(data);
  double A[3], B[3];
  if (nu_eval2_0(target[0], target[1], O(fit.surface), A) < 0 ||
      nu_eval2_0(fitted[0], fitted[1], O(fit.surface), B) < 0)
    return 1;
  return nu_v_dist2(A, B, 3) <= fit.tol2 ? 0 : 1;
}

// The pullback of the curve at the new parameter: near the neighbours'
// middle when deep enough and the surface has no poles, else globally
// with seam answers moved to the neighbours' side.
int pullbackEvaluate(jxw_fitter_rec* r, int depth, int, void*, int, const int*, const double*, const double* Pa,
                     const double*, const double*, const double* Pb, const double*, double* t_new, double* P_new,
                     double* T_new)
{
  jxw_pullback_rec* record = reinterpret_cast<PullbackFitRecord*>(r)->pullback;
  nu_surface* srf = record->surface;
  double P[3], T[3];
  if (!curveAt(record, t_new[0], 1, P, T)) return -1;
  const double mid[2] = {0.5 * (Pa[0] + Pb[0]), 0.5 * (Pa[1] + Pb[1])};
  if (depth >= 2 && srf->poleu == 0 && srf->polev == 0) {
    double uv[2] = {mid[0], mid[1]};
    // The local search starts from the neighbours' middle, so it tends to stay on their side of
    // things. Its failure is not final: control falls through to the global pullback below.
    if (jxw_pullback_P_and_T_guts(record, P, T, 40, uv, T_new) >= 0) {
      P_new[0] = uv[0], P_new[1] = uv[1];
      return 0;
    }
  }
  double uv[2] = {0.0, 0.0};
  if (jxw_pullback_P_and_T_guts(record, P, T, 0, uv, T_new) < 0) return -1;
  double other[2];
  // The two directions are decided separately. With u closed on 0 to 1 and neighbours at 0.90 and
  // 0.98, the middle is 0.94; a global answer of u = 0 has its twin at 1, which is only 0.06 away,
  // so 1 is taken. Without this the fitted curve would jump across the domain.
  if (nu_q_seam_P(record, uv, other, nullptr, nullptr))
    for (int d = 0; d < 2; ++d)
      if (std::fabs(other[d] - mid[d]) < std::fabs(uv[d] - mid[d])) uv[d] = other[d];
  P_new[0] = uv[0], P_new[1] = uv[1];
  return 0;
}

// ---- seams of the whole curve ----

// The start (or end) moved onto the domain edge on the side of a probe
// of the curve a tenth of the way to the middle, in each closed direction
// where it lies on the seam and the probe on the other half. true when it
// moved.
bool moveEndTowardsProbe(jxw_pullback_rec* record, End& e, double probeT, int critical)
{
  // The probe is pulled back globally, without regard to the end's current side. If that fails the
  // end stays put and false is returned.
  double P[3], T[3], uv[2] = {0.0, 0.0}, duv[2];
  if (!curveAt(record, probeT, 1, P, T) || jxw_pullback_P_and_T_guts(record, P, T, 0, uv, duv) < 0) return false;
  int codes[2] = {0, 0};
  nu_q_seam_P(record, e.uv, nullptr, &codes[0], &codes[1]);
  bool moved = false;
  for (int d = 0; d < 2; ++d) {
    if (formOf(record->surface, d) == 0 || codes[d] == 0) continue;
    const double lo = lowEnd(record, d), hi = highEnd(record, d), half = 0.5 * (lo + hi);
    // On a domain of 0 to 1 an end at u = 0 with a probe at 0.95 lies on the wrong half and moves
    // to 1; with a probe at 0.05 it stays.
    if ((e.uv[d] < half) == (uv[d] < half)) continue;
    e.uv[d] = uv[d] < half ? lo : hi;
    moved = true;
  }
  if (moved) takeStates(record, e, critical);
  return moved;
}

// 0, 1 (a given end moved) or 2 (the curve runs along a seam).
int jxw_pullback_resolve_seams(jxw_pullback_rec* record, End& start, End& middle, End& end, int middleDirection)
{
  const int s0 = start.merged.state, s1 = end.merged.state;
  // The middle's state counts only in middleDirection. When that is 0, sm is 0 too, so the index
  // middleDirection - 1 below is never reached with it.
  const int sm = middleDirection == 1 ? middle.su : middleDirection == 2 ? middle.sv : 0;
  // With both ends fixed by the caller the middle yields: it takes the start's seam coordinate, so
  // that it does not sit on the opposite edge.
  if (s0 && sm && s1 && start.givenUv && end.givenUv) middle.uv[middleDirection - 1] = start.uv[middleDirection - 1];
  if (s0 == JXW_SEAM_ALONG && sm == JXW_SEAM_ALONG && s1 == JXW_SEAM_ALONG) {
    if (!start.givenUv && !end.givenUv) {
      // The domain lies to the left of the curve.
      const int d = start.merged.direction - 1;
      double value = 0.0;
      // At constant u, a curve with rising v has smaller u on its left, so it must lie on umax. At
      // constant v, a curve with rising u has larger v on its left, so it must lie on vmin. All
      // three stations get the same value.
      if (d == 0) value = end.uv[1] > start.uv[1] ? record->umax : record->umin;
      else value = end.uv[0] > start.uv[0] ? record->vmin : record->vmax;
      start.uv[d] = middle.uv[d] = end.uv[d] = value;
    } else if (!start.givenUv || !end.givenUv) {
      End& given = start.givenUv ? start : end;
      End& other = start.givenUv ? end : start;
      // At a corner of both seams the seam the curve runs along decides.
      const int d = given.merged.direction - 1;
      other.uv[d] = middle.uv[d] = given.uv[d];
      // The free end has moved, so its states are taken again with its own critical value: 1 if it
      // is the end, 2 if it is the start.
      takeStates(record, other, start.givenUv ? 1 : 2);
    }
    return 2;
  }
  // Both ends touch a seam but the curve does not follow one throughout, so the curve just inside
  // each end decides its side. Two given ends are left as they are.
  if (s0 && s1 && !(start.givenUv && end.givenUv)) {
    const double tm = middle.t;
    int result = 0;
    // With start.t = 0 and the middle at 5 the probe is at 0.5; for an end at 10 it is at 9.5.
    // Moving an end that was not given leaves the result at 0.
    if (moveEndTowardsProbe(record, start, start.t + 0.1 * (tm - start.t), 2) && start.givenUv) result = 1;
    if (moveEndTowardsProbe(record, end, end.t - 0.1 * (end.t - tm), 1) && end.givenUv) result = 1;
    return result;
  }
  return 0;
}

// ---- end points ----

// The pole probe of step 4: the first probe of the curve near the end
// whose pullback is exact; false when none is usable.
bool probeNearEnd(jxw_pullback_rec* record, double ta, double tb, int at_end, double* uv, double* duv)
{
  double dom[2];
  if (!record->curve || nu_domain(record->curve, dom) != 0) return false;
  const double L = dom[1] - dom[0];
  // The step doubles from 0.0001 to 0.4096 of the curve's whole domain: for a domain of length 10,
  // from 0.001 to 4.096. Starting small keeps the extrapolation local, while growing steps get
  // away from a pole that spoils the nearest probes.
  for (double f = 0.0001; f < 0.5; f *= 2.0) {
    const double t = at_end ? tb - f * L : ta + f * L;
    double P[3], T[3];
    if (!curveAt(record, t, 1, P, T)) return false;
    uv[0] = uv[1] = 0.0;
    const int r = jxw_pullback_P_and_T_guts(record, P, T, 0, uv, duv);
    // These two codes end the search at once; other nonzero codes only move it to the next, larger
    // step.
    if (r == -1 || r == -2) return false;
    if (r == 0) return true;
    // At the last step code 5 is accepted as well, as no better probe can follow.
    if (f * 2.0 >= 0.5) return r == 5;
  }
  return false;
}

// The free coordinate at a pole edge of direction d (the fixed one) by
// linear extrapolation of the probe; false in the short case.
bool extrapolateAtPole(const jxw_pullback_rec* record, int d, double edge, const double* puv, const double* pduv,
                       double* uv)
{
  const nu_surface* srf = record->surface;
  const int f = 1 - d;  // the free direction
  uv[d] = edge;
  // The probe hardly moves towards the pole, so the quotient below would be huge or undefined. The
  // probe's own free coordinate is used, and false tells the caller not to compute the direction
  // again.
  if (std::fabs(pduv[d]) < kShortStep) {
    uv[f] = puv[f];
    return false;
  }
  const double lo = lowEnd(record, f), hi = highEnd(record, f);
  // Follows the probe's direction until it meets the edge. With the edge at 0, a probe at 0.1 with
  // rate 0.5 in the fixed direction, and 0.4 with rate 0.2 in the free one, x = 0.4 + 0.2 * (-0.1)
  // / 0.5 = 0.36.
  double x = puv[f] + pduv[f] * (edge - puv[d]) / pduv[d];
  x = std::clamp(x, lo, hi);
  if (formOf(srf, f) != 0) {
    // In a closed free direction a value within a thousandth of the range from either end goes
    // onto the seam, so on 0 to 1 a value of 0.0005 becomes 0.
    const double near = 0.001 * (hi - lo);
    if (x - lo < near) x = lo;
    else if (hi - x < near) x = hi;
  }
  uv[f] = f == 0 ? nu_srf_adjust_u_param(srf, x, kKnotSnap) : nu_srf_adjust_v_param(srf, x, kKnotSnap);
  return true;
}

double curveDiagonal(nu_ob* curve)
{
  nu_mmbox* box = curve ? nu_box(curve) : nullptr;
  // An infinite diagonal makes the caller's small-curve test fail, so its tolerance stays
  // unchanged when there is no usable box.
  if (!box || !nu_q_box_valid(box)) return HUGE_VAL;
  return nu_v_dist(box->min, box->max, nu_dim(curve));
}

}  // namespace

int qbo_snap_uv_to_edge(double* uv, int* pole_code, nu_surface* surface, double tol, int exact_tol,
                        const double* point, int do_u, int do_v)
{
  if (pole_code) *pole_code = 0;
  double dom[4];
  if (!surface || nu_domain(O(surface), dom) != 0) return 0;
  // New values are collected here and written only at the end, so both directions are judged from
  // the original uv.
  double moved[2] = {uv[0], uv[1]};
  bool changed[2] = {false, false}, onPole[2] = {false, false};
  int codes[2] = {0, 0};
  for (int d = 0; d < 2; ++d) {
    if (d == 0 ? !do_u : !do_v) continue;
    double t = exact_tol == 0 && formOf(surface, d) != 0 ? 2.0 * tol : tol;
    const double lo = dom[d], hi = dom[d + 2], x = uv[d];
    const double c = std::fabs(lo - x), e = std::fabs(hi - x);
    int end = 0;  // 1 minimum, 2 maximum
    if (c < e && c < kEdgeSnap) {
      end = 1;
    } else if (c > e && e < kEdgeSnap) {
      end = 2;
    } else {
      // A and B are the surface points at the two ends of the parameter line through uv in
      // direction d. If either cannot be evaluated, this direction is left alone.
      double A[3], B[3], at[2] = {uv[0], uv[1]};
      at[d] = lo;
      if (nu_eval2_0(at[0], at[1], O(surface), A) < 0) continue;
      at[d] = hi;
      if (nu_eval2_0(at[0], at[1], O(surface), B) < 0) continue;
      const double AB = nu_v_dist(A, B, 3), PA = nu_v_dist(point, A, 3), PB = nu_v_dist(point, B, 3);
      // Where two opposite edges come close together the tolerance shrinks to a tenth of their
      // gap, so one point cannot be near both. With t = 0.01 and a gap of 0.05, t becomes 0.005.
      if (formOf(surface, d) == 0 && AB < 10.0 * t) t = 0.1 * AB;
      // The edge must be nearer than the opposite one by a factor of two both in space and in the
      // parameter, and within t in space. For x = 0.1 on 0 to 1, c = 0.1 is below 0.45, so PA =
      // 0.002 and PB = 3 with t = 0.01 snap it to the minimum.
      if (PA < 0.5 * PB && c < 0.5 * e && PA < t) end = 1;
      else if (PB < 0.5 * PA && e < 0.5 * c && PB < t) end = 2;
    }
    if (!end) continue;
    moved[d] = end == 1 ? lo : hi;
    changed[d] = moved[d] != uv[d];
    // The values of end match the pole bits, 1 for the minimum and 2 for the maximum. The code is
    // recorded even if the coordinate was already exactly on the edge and nothing moves.
    onPole[d] = (poleOf(surface, d) & end) != 0;
    if (onPole[d]) codes[d] = edgePoleCode(d, end == 1);
  }
  bool write[2] = {true, true};
  // When both coordinates would move and one edge is a pole, only the coordinate that reaches the
  // pole is written. The other one does not change the point there and keeps its value; if both
  // edges are poles, u wins.
  if (changed[0] && changed[1]) {
    if (onPole[0]) write[1] = false;
    else if (onPole[1]) write[0] = false;
  }
  // 1 means a coordinate really changed; a uv that was already on the edge gives 0.
  int result = 0;
  for (int d = 0; d < 2; ++d)
    if (write[d] && changed[d]) uv[d] = moved[d], result = 1;
  if (pole_code) {
    // First match in the order minimum u, maximum u, minimum v, maximum v.
    const int order[4] = {JXW_POLE_UMIN, JXW_POLE_UMAX, JXW_POLE_VMIN, JXW_POLE_VMAX};
    for (int code : order) {
      const int d = code == JXW_POLE_UMIN || code == JXW_POLE_UMAX ? 0 : 1;
      if (write[d] && codes[d] == code) {
        *pole_code = code;
        break;
      }
    }
  }
  return result;
}

int qbo_ensure_uv_on_proper_seam(jxw_pullback_rec* record, int from_start, double ta, double tb, double* uv)
{
  double other[2];
  int cu = 0, cv = 0;
  if (!nu_q_seam_P(record, uv, other, &cu, &cv)) return 0;
  double probe[2] = {0.0, 0.0};
  bool found = false;
  // The second, farther probe is tried only if the first fails or would itself be snapped to an
  // edge, where it says little about the side.
  for (double f : {0.01, 0.1}) {
    const double t = from_start ? ta + f * (tb - ta) : tb - f * (tb - ta);
    double P[3], T[3], duv[2];
    probe[0] = probe[1] = 0.0;
    if (!curveAt(record, t, 1, P, T) || jxw_pullback_P_and_T_guts(record, P, T, 0, probe, duv) < 0) {
      // probe has been overwritten by now, so an earlier usable one no longer counts either.
      found = false;
      continue;
    }
    probe[0] = nu_srf_adjust_u_param(record->surface, probe[0], kKnotSnap);
    probe[1] = nu_srf_adjust_v_param(record->surface, probe[1], kKnotSnap);
    found = true;
    // The snap is tried on a copy; only its verdict matters, and the probe keeps its own position.
    double snapped[2] = {probe[0], probe[1]};
    if (!qbo_snap_uv_to_edge(snapped, nullptr, record->surface, record->tol, 1, P, 1, 1)) break;
  }
  if (!found) return 0;
  int pu = 0, pv = 0;
  const bool probeOnSeam = nu_q_seam_P(record, probe, nullptr, &pu, &pv) != 0;
  bool fix[2] = {false, false};
  if (!probeOnSeam) {
    fix[0] = cu != 0 && record->surface->formu != 0;
    fix[1] = cv != 0 && record->surface->formv != 0;
  } else if (cu && cv) {
    // uv is at a corner of both seams and the probe still lies on one of them. That seam's
    // coordinate cannot show a side, so only the other direction is corrected. With the probe on
    // both seams neither is.
    fix[0] = pv && !pu;
    fix[1] = pu && !pv;
  } else {
    return 0;
  }
  int changed = 0;
  for (int d = 0; d < 2; ++d)
    if (fix[d] && std::fabs(other[d] - probe[d]) < std::fabs(uv[d] - probe[d])) uv[d] = other[d], changed = 1;
  return changed;
}

int qbo_pullback_P_and_T(jxw_pullback_rec* record, const double* point, const double* tangent, double ta, double tb,
                         int at_end, int iterations, double* uv, double* duv)
{
  nu_surface* srf = record->surface;
  // Negative iterations mean that uv is an input: the work is done on the copy w, finish does not
  // write it back, and only duv is returned.
  const bool given = iterations < 0;
  double w[2] = {uv[0], uv[1]};
  auto finish = [&](int r) {
    if (!given) uv[0] = w[0], uv[1] = w[1];
    return r;
  };
  int r = jxw_pullback_P_and_T_guts(record, point, tangent, iterations, w, duv);
  if (r == -1 || r == -2) return finish(r);
  if (r == 0) {
    if (given) return 0;
    double tol = record->tol;
    int exact = 0;
    const double diagonal = curveDiagonal(record->curve);
    // A curve shorter than ten tolerances gets a tenth of its diagonal instead, or both its ends
    // could snap to the same edge. With tol = 0.01 and a diagonal of 0.05 the snap uses 0.005, and
    // exact keeps it from being doubled.
    if (diagonal < 10.0 * tol) tol = 0.1 * diagonal, exact = 1;
    const double before[2] = {w[0], w[1]};
    int pole = 0;
    qbo_snap_uv_to_edge(w, &pole, srf, tol, exact, point, 1, 1);
    snapToKnots(srf, w);
    const bool snapped = w[0] != before[0] || w[1] != before[1];
    bool recompute = snapped && !closedSurface(srf);
    // The seam check wants a from_start flag, hence 1 - at_end.
    if (closedSurface(srf) && qbo_ensure_uv_on_proper_seam(record, 1 - at_end, ta, tb, w)) recompute = true;
    if (recompute) {
      // w has moved, so the direction is computed again at the new place with w held fixed.
      const int again = jxw_pullback_P_and_T_guts(record, point, tangent, -1, w, duv);
      if (pole == 0) return finish(again);
    }
    if (pole == 0) return finish(0);
    // The snap landed on a pole, so the end goes on as if the pullback itself had reported that
    // pole and gets its free coordinate from a probe.
    r = pole;
  }
  const bool noDirection = r == -3;
  if (r == -3) {
    const int code = singularEdgePoleCode(nu_q_srf_sing_uv(srf, w[0], w[1]));
    // On a singular edge the -3 is replaced by that edge's pole code, which selects the
    // extrapolation below and makes the final result positive.
    if (code > 0) r = code;
  }
  double puv[2], pduv[2];
  // Without a probe w stays as it is. The code decides what that means: a pole code is positive
  // and lets pullEnd carry on, a remaining -3 makes it fail.
  if (!probeNearEnd(record, ta, tb, at_end, puv, pduv)) return finish(r);
  bool recompute = true;
  switch (r) {
    case JXW_POLE_UMIN:
    case JXW_POLE_UMAX:
      recompute = extrapolateAtPole(record, 0, r == JXW_POLE_UMIN ? record->umin : record->umax, puv, pduv, w);
      break;
    case JXW_POLE_VMIN:
    case JXW_POLE_VMAX:
      recompute = extrapolateAtPole(record, 1, r == JXW_POLE_VMIN ? record->vmin : record->vmax, puv, pduv, w);
      break;
    case 5:
      // Only the direction that has poles is snapped, and only when the curve heads mainly that
      // way.
      if (srf->polev != 0 && std::fabs(duv[1]) > 0.7) qbo_snap_uv_to_edge(w, nullptr, srf, record->tol, 0, point, 0, 1);
      if (srf->poleu != 0 && std::fabs(duv[0]) > 0.7) qbo_snap_uv_to_edge(w, nullptr, srf, record->tol, 0, point, 1, 0);
      break;
    default:  // -3 away from any singular edge
      for (int d = 0; d < 2; ++d)
        if (formOf(srf, d) != 0 && (d == 0 ? srf->mu : srf->mv) == 1)
          qbo_snap_uv_to_edge(w, nullptr, srf, record->tol, 0, point, d == 0, d == 1);
      break;
  }
  if (!recompute) {
    // Along the probe's direction the pole is met head on: its direction
    // serves where the pole gave none.
    if (noDirection) duv[0] = pduv[0], duv[1] = pduv[1];
    return finish(r);
  }
  // The position is settled now; this last call only brings duv into line with it.
  return finish(jxw_pullback_P_and_T_guts(record, point, tangent, -1, w, duv));
}

int jxw_pullback_guts(jxw_pullback_rec* record, double t0, const double* uv0, const double* duv0, double t1,
                      const double* uv1, const double* duv1, int max_depth, nu_spline** result, int fail_along_seam,
                      int* status)
{
  if (status) *status = 0;
  if (!result) return -1;
  *result = nullptr;
  nu_surface* srf = record->surface;
  nu_ob* curve = record->curve;
  double sdom[4], cdom[2];
  if (!srf || !curve || srf->dim != 3 || nu_dim(curve) != 3 || nu_domain(O(srf), sdom) != 0 ||
      nu_domain(curve, cdom) != 0)
    return -1;
  // Parameters outside the curve are pulled to its ends, so later evaluations stay on the curve.
  t0 = std::clamp(t0, cdom[0], cdom[1]);
  t1 = std::clamp(t1, cdom[0], cdom[1]);
  const double tm = 0.5 * (t0 + t1);

  End start{}, middle{}, end{};
  start.t = t0, middle.t = tm, end.t = t1;
  // The side picks the one-sided tangent that points into the interval: from the right at the
  // start, from the left at the end. At a kink the tangent of the neighbouring span would bend the
  // fit the wrong way.
  auto pullEnd = [&](End& e, const double* uv, const double* duv, int side, int at_end, int critical) {
    e.givenUv = uv != nullptr, e.givenDuv = duv != nullptr;
    if (!curveAt(record, e.t, side, e.P, e.T)) return false;
    // With both values supplied nothing is computed and the seam states stay 0, so this end takes
    // no part in the seam handling below.
    if (uv && duv) {
      e.uv[0] = uv[0], e.uv[1] = uv[1], e.duv[0] = duv[0], e.duv[1] = duv[1];
      return true;
    }
    if (uv) e.uv[0] = uv[0], e.uv[1] = uv[1];
    if (qbo_pullback_P_and_T(record, e.P, e.T, t0, t1, at_end, uv ? -1 : 0, e.uv, e.duv) < 0) return false;
    // A supplied direction replaces the computed one before the states are taken, since they
    // depend on it.
    if (duv) e.duv[0] = duv[0], e.duv[1] = duv[1];
    takeStates(record, e, critical);
    return true;
  };
  if (!pullEnd(start, uv0, duv0, 1, 0, JXW_SEAM_OUT) || !pullEnd(end, uv1, duv1, -1, 1, JXW_SEAM_INTO)) return -1;

  if (!curveAt(record, tm, 1, middle.P, middle.T) ||
      jxw_pullback_P_and_T_guts(record, middle.P, middle.T, 0, middle.uv, middle.duv) < 0)
    return -1;
  // If an end follows a seam the middle probably does too; snapping it first lets the query below
  // see it on the seam despite small projection errors.
  if (start.su == JXW_SEAM_ALONG || start.sv == JXW_SEAM_ALONG || end.su == JXW_SEAM_ALONG ||
      end.sv == JXW_SEAM_ALONG)
    qbo_snap_uv_to_edge(middle.uv, nullptr, srf, record->tol, 0, middle.P, 1, 1);
  snapToKnots(srf, middle.uv);
  nu_q_seam_P_and_T(record, middle.uv, middle.duv, &middle.su, &middle.sv);
  // At a corner of both seams u is preferred.
  const int middleDirection = middle.su ? 1 : middle.sv ? 2 : 0;

  // An end on the wrong side of its seam moves across it.
  auto crossSeam = [&](End& e, int at_end, int critical, const double* givenDuv) {
    if (e.merged.state != critical || e.givenUv) return true;
    double other[2];
    nu_q_seam_P(record, e.uv, other, nullptr, nullptr);
    const int d = e.merged.direction - 1;
    e.uv[d] = other[d];
    // -1 keeps the crossed position and computes only the direction there.
    if (qbo_pullback_P_and_T(record, e.P, e.T, t0, t1, at_end, -1, e.uv, e.duv) < 0) return false;
    if (givenDuv) e.duv[0] = givenDuv[0], e.duv[1] = givenDuv[1];
    takeStates(record, e, critical);
    return true;
  };
  if (!crossSeam(start, 0, JXW_SEAM_OUT, duv0) || !crossSeam(end, 1, JXW_SEAM_INTO, duv1)) return -1;

  // Runs after crossSeam, because it compares the ends' corrected states.
  const int seams = jxw_pullback_resolve_seams(record, start, middle, end, middleDirection);
  if (status) *status = seams;
  // status has been set already, so a caller that gets -1 here can still read 2.
  if (fail_along_seam && seams == 2) return -1;

  FitData data{srf, curve, record->tol * record->tol};
  // The fitter sees only base; pullbackEvaluate supplies new points through it and pullbackCheck
  // judges them.
  PullbackFitRecord fitRecord{{pullbackEvaluate, pullbackCheck, nullptr, nullptr}, record};
  jxw_fitter_acc accumulator{};
  const int dims[1] = {2};
  const double lo[2] = {sdom[0], sdom[1]}, hi[2] = {sdom[2], sdom[3]};
  nu_spline* spline = nullptr;
  const int fitted = jxw_fitter_guts(&fitRecord.base, &data, 1, dims, lo, hi, &t0, start.uv, start.duv, &middle.t,
                                     middle.uv, middle.duv, &t1, end.uv, end.duv, max_depth, 0, &spline, &accumulator);
  if (fitted == -1 || !spline) return -1;
  jxw_tidy_fitted_bs(&spline, 2.0 * NU_tol_knot);
  if (seams == 1) nu_bs_dir_rev(spline);
  *result = spline;
  return fitted;
}

int jxw_pullback(nu_ob* object, nu_ob* curve, double t0, const double* uv0, const double* duv0, double t1,
                 const double* uv1, const double* duv1, double tol, int max_depth, nu_spline** result)
{
  // Cleared before any check, so a failure does not leave an old pointer behind.
  if (result) *result = nullptr;
  if (!object || !curve) return -1;
  nu_surface* srf = nullptr;
  if (object->id == NU_SURFACE_ID) {
    srf = reinterpret_cast<nu_surface*>(object);
  } else if (object->id == NU_FACE_ID) {
    srf = reinterpret_cast<nu_face*>(object)->srf;
  } else if (object->id == NU_SHELL_ID) {
    nu_face* face = reinterpret_cast<nu_shell*>(object)->face;
    // Faces form a ring, so a face that is its own successor is the only one. A shell with several
    // faces names no single surface and is refused.
    if (face && face->next == face) srf = face->srf;
  }
  if (!srf) return -1;
  jxw_pullback_rec record;
  if (jxw_pullback_record_init(&record, srf) != 0) return -1;
  record.curve = curve;
  // A zero or very small tolerance is raised to NU_tol_dist, as the fit could hardly meet anything
  // tighter.
  record.tol = std::max(tol, NU_tol_dist);
  // The 0 lets curves along a seam through, and the null status means the caller is not told about
  // them.
  return jxw_pullback_guts(&record, t0, uv0, duv0, t1, uv1, duv1, max_depth, result, 0, nullptr);
}
