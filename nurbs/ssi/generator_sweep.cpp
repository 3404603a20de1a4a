/*
 * Turns breakpoint angles into the splines and isolated points of a surface intersection. A run
 * closes the angle list, notes for each branch the angles whose point lies on both patches, tests
 * the middle of each gap between neighbouring noted angles and passes the accepted gaps to the
 * caller's fit function. The array pts changes its role on the way: knot points before the run,
 * then piece ends, then isolated points from first_isolated on, which the finishing step reads.
 * The line builders at the end bypass the sweep and work on plain arrays.
 */
#include "nurbs/ssi/generator_sweep.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/rational_span_fitting.h"
#include "nurbs/ssi/angle_roots.h"
#include "nurbs/ssi/knot_line_points.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kAngleGap = 1e-7;
constexpr double kOnTol = 1e-7;
constexpr double kApexTol = 1e-6;

// Stable order of n angles.
void angleOrder(const double* angle, int n, int* order)
{
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n, [angle](int a, int b) { return angle[a] < angle[b]; });
}

void addLine(const double* P0, const double* P1, nu_curve* crv)
{
  nu_spline* line = nu_bs_line_2pt(P0, P1, 3);
  if (line) nu_crv_app_bs(crv, line);
}

const double* at(const double* pts, int i) { return pts + 3 * i; }

int capPoints(const nu_gen_sweep* sw) { return std::clamp(sw->cap_points, 0, static_cast<int>(NU_GEN_MAX_POINTS)); }
int capAngles(const nu_gen_sweep* sw) { return std::clamp(sw->cap_angles, 0, static_cast<int>(NU_GEN_MAX_ANGLES)); }

// Appends point P of the sweep unless it is within NU_tol_dist of one
// already there: 1 when added, 0 when not new, -1 when the array is full.
int addNewPoint(nu_gen_sweep* sw, const double* P)
{
  // The slot behind the last point (a spare one when the array is full)
  // holds the candidate for the test.
  nu_V_copy(P, sw->pts + 3 * sw->npts, 3);
  if (!nu_q_new_pt_in_array(sw->pts, sw->npts)) return 0;
  // The duplicate test comes first, so a point already held gives 0 even when the array is full.
  if (sw->npts >= capPoints(sw)) return -1;
  ++sw->npts;
  return 1;
}

// The angle indices of each branch whose point lies on both patches.
struct BranchLists {
  int idx[2][NU_GEN_MAX_ANGLES];
  int n[2] = {0, 0};
};

int collectValid(nu_gen_sweep* sw, BranchLists* L, int* err)
{
  double P[3];
  for (int j = 0; j < sw->nangle; ++j)
    for (int b = 0; b < sw->branches; ++b) {
      if (!sw->point(sw->angle[j], sw->ctx[b], P)) continue;
      const int on = nu_gen_on_both(sw->hdr, P, err);
      if (*err) return 0;
      if (on) L->idx[b][L->n[b]++] = j;
    }
  return 1;
}

// Whether the piece [ta, tb] of branch b is kept: its middle point exists,
// lies on both patches and is not the apex.
int keepPiece(nu_gen_sweep* sw, int b, double ta, double tb, int* err)
{
  double M[3];
  // Two ends on both patches do not prove that the arc between them is, so the middle decides: for
  // a piece from 1.0 to 2.0 the point at 1.5 is tested.
  if (!sw->point(0.5 * (ta + tb), sw->ctx[b], M)) return 0;
  if (sw->apex && nu_v_dist(M, sw->apex, 3) < kOnTol) return 0;
  return nu_gen_on_both(sw->hdr, M, err);
}

// Fits the kept pieces of every branch and records their end points.
int fitPieces(nu_gen_sweep* sw, const BranchLists& L, nu_curve* crv, int* err)
{
  double P[3];
  for (int b = 0; b < sw->branches; ++b) {
    if (sw->skip[b]) continue;
    // Neighbours here are neighbours in the list of valid angles, not in sw->angle: valid indices
    // 0, 2 and 3 give the pieces 0 to 2 and 2 to 3.
    for (int e = 0; e + 1 < L.n[b]; ++e) {
      const double ta = sw->angle[L.idx[b][e]], tb = sw->angle[L.idx[b][e + 1]];
      const int keep = keepPiece(sw, b, ta, tb, err);
      // keepPiece also gives 0 on a status error, so *err is read before the result.
      if (*err) return 0;
      if (!keep) continue;
      int fail = 0;
      nu_spline* bs = sw->fit(sw, b, ta, tb, &fail);
      if (fail) return 0;
      if (bs) nu_crv_app_bs(crv, bs);
      // Both ends are recorded even when fit returned no spline, which keeps them from being
      // reported as isolated points later.
      for (double t : {ta, tb})
        if (sw->point(t, sw->ctx[b], P) && addNewPoint(sw, P) < 0) return 0;
    }
  }
  return 1;
}

// Offers the points of the valid angles again; those already stored as piece ends are refused by
// addNewPoint, so only points that end no kept piece are appended.
int collectIsolated(nu_gen_sweep* sw, const BranchLists& L)
{
  double P[3];
  for (int b = 0; b < sw->branches; ++b)
    for (int e = 0; e < L.n[b]; ++e)
      if (sw->point(sw->angle[L.idx[b][e]], sw->ctx[b], P) && addNewPoint(sw, P) < 0) return 0;
  return 1;
}

}  // namespace

void nu_gen_sweep_init(nu_gen_sweep* sw)
{
  sw->apex = nullptr;
  sw->cap_angles = NU_GEN_MAX_ANGLES;
  sw->cap_points = NU_GEN_MAX_POINTS;
  sw->skip[0] = sw->skip[1] = 0;
  sw->nangle = 0;
  sw->npts = 0;
  sw->first_isolated = 0;
}

int nu_gen_knot_points(nu_gen_sweep* sw, int* err)
{
  *err = 0;
  int status = 0;
  sw->npts = nu_srf_srf_knt_crvs(reinterpret_cast<nu_surface*>(sw->hdr->srfA),
                                 reinterpret_cast<nu_surface*>(sw->hdr->srfB), sw->pts, capPoints(sw),
                                 &status);
  if (status == NU_KNT_PTS_FULL) return 0;
  *err = status;
  return status == 0;
}

int nu_gen_add_angle(nu_gen_sweep* sw, double t)
{
  if (sw->nangle >= capAngles(sw)) return 0;
  sw->angle[sw->nangle++] = t;
  return 1;
}

int nu_gen_close_angles(double* angle, int* n, int capacity)
{
  int count = *n;
  for (int i = 0; i < count; ++i) {
    while (angle[i] < 0.0) angle[i] += kTwoPi;
    while (angle[i] > kTwoPi) angle[i] -= kTwoPi;
  }
  // For example 7.0, 0.5 and -1.0 have become 0.717, 0.5 and 5.283; they sort to 0.5, 0.717, 5.283
  // and are closed below with 0.5 + 2 pi = 6.783.
  if (count > 1) nu_heap_sort_d(angle, count);
  int kept = count > 0 ? 1 : 0;
  for (int i = 1; i < count; ++i)
    if (angle[i] > angle[kept - 1] + kAngleGap) angle[kept++] = angle[i];
  *n = kept;
  // No breakpoint at all: the whole turn from 0 is one piece.
  const double first = kept > 0 ? angle[0] : 0.0;
  // A list such as 0, 2 pi already spans the turn; closing it again would add a piece of zero
  // length.
  if (kept >= 2 && std::fabs(angle[kept - 1] - first - kTwoPi) <= kAngleGap) return 1;
  if (kept == 0) {
    if (capacity < 1) return 0;
    angle[0] = 0.0;
    kept = 1;
  }
  if (kept >= capacity) {
    *n = kept;
    return 0;
  }
  // The closing angle can exceed 2 pi, so the point and fit functions must accept angles up to 4
  // pi.
  angle[kept++] = first + kTwoPi;
  *n = kept;
  return 1;
}

int nu_gen_on_both(nu_xss_3d_header* hdr, const double* P, int* err)
{
  double u = 0, v = 0, dist = 0;
  int status = 0;
  const int onA = nu_pnt_on_srf_eps(reinterpret_cast<nu_surface*>(hdr->srfA), P, &u, &v, kOnTol, &dist, &status);
  // The comma expression stores the status in *err and returns 0, so a 0 from here means "not on
  // both" only while *err is 0.
  if (status) return *err = status, 0;
  if (!onA) return 0;
  const int onB = nu_pnt_on_srf_eps(reinterpret_cast<nu_surface*>(hdr->srfB), P, &u, &v, kOnTol, &dist, &status);
  if (status) return *err = status, 0;
  return onB ? 1 : 0;
}

int nu_gen_sweep_run(nu_gen_sweep* sw, int isolated, nu_curve* crv, int* err)
{
  *err = 0;
  if (!nu_gen_close_angles(sw->angle, &sw->nangle, capAngles(sw))) return 0;
  BranchLists L;
  if (!collectValid(sw, &L, err)) return 0;
  // The knot points have become angles: the array now gathers piece ends.
  sw->npts = 0;
  if (!fitPieces(sw, L, crv, err)) return 0;
  // Taken after the fit and before the isolated points are gathered, this index separates the two
  // groups in pts; nu_gen_finish relies on it.
  sw->first_isolated = sw->npts;
  if (isolated && !collectIsolated(sw, L)) return 0;
  return 1;
}

nu_spline* nu_gen_fit_branch(nu_gen_sweep* sw, int b, double ta, double tb,
                             void (*fn)(double t, void* data, double* point, double* tangent), int* fail)
{
  int status = 0;
  // Branch 1 is fitted from tb down to ta, so where the two branches meet at both ends their
  // splines follow one another round a loop.
  nu_spline* bs = b == 0 ? nu_bs_fit_pcrv(ta, tb, fn, sw->ctx[b], sw->hdr->ftol, &status)
                         : nu_bs_fit_pcrv(tb, ta, fn, sw->ctx[b], sw->hdr->ftol, &status);
  if (status) {
    nu_db_bs(&bs);
    *fail = 1;
  }
  return bs;
}

int nu_gen_finish(nu_gen_sweep* sw, nu_xss_3d_header* hdr, nu_curve** crv)
{
  // A sweep that was initialised but not run still has first_isolated 0, so all points it holds
  // would go to the header.
  if (sw && sw->npts > sw->first_isolated) {
    if (!hdr->x_pts) hdr->x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, 3));
    for (int i = sw->first_isolated; i < sw->npts; ++i)
      nu_cpl_app_pt(reinterpret_cast<nu_cp_list*>(hdr->x_pts), at(sw->pts, i));
  }
  if (*crv && (*crv)->nbs > 0) {
    if (!hdr->x_crvs)
      hdr->x_crvs = O(nu_bld_crvl(*crv));
    else
      nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(hdr->x_crvs), *crv);
    *crv = nullptr;
  } else {
    nu_db_crv(crv);
  }
  return 1;
}

int nu_cne_theta_spec(const double* p, double k, const double* u, const double* v, const double* w,
                      double* angles, int* count, double* first, double* second)
{
  // The equation is rearranged to P[0] + P[1] cos t = +-Q[0] sin t, with P as a polynomial in cos
  // t, lowest power first. For k = 1, w.p = 0.5, v.p = 1 and u.p = 0 this is 0.5 - cos t = 0, met
  // at pi/3 and 5 pi/3.
  const double P[2] = {nu_v_dot(w, p, 3), -k * nu_v_dot(v, p, 3)};
  const double Q[1] = {k * nu_v_dot(u, p, 3)};
  double found[8];
  const int n = nu_ssx_rooter(P, 1, Q, 0, found);
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) angles[*count + i] = found[i];
  *count += n;
  if (first) *first = found[0];
  if (second && n > 1) *second = found[1];
  return n;
}

void nu_gen_apex_lines(const double* pts, const double* angle, int n, const double* apex, nu_curve* crv)
{
  if (n == 2 || n == 4) {
    nu_gen_sorted_lines(pts, angle, n, crv);
    return;
  }
  if (n != 3) return;
  int pos = -1;
  // The angles play no part with three points: the two lines run from the first other point to the
  // apex and on to the second. Without a point at the apex no line is made.
  for (int i = 0; i < 3 && pos < 0; ++i)
    if (nu_v_dist(at(pts, i), apex, 3) < kApexTol) pos = i;
  if (pos == 0) {
    addLine(at(pts, 1), at(pts, 0), crv);
    addLine(at(pts, 0), at(pts, 2), crv);
  } else if (pos == 1) {
    addLine(at(pts, 0), at(pts, 1), crv);
    addLine(at(pts, 1), at(pts, 2), crv);
  } else if (pos == 2) {
    addLine(at(pts, 0), at(pts, 2), crv);
    addLine(at(pts, 2), at(pts, 1), crv);
  }
}

void nu_gen_sorted_lines(const double* pts, const double* angle, int n, nu_curve* crv)
{
  if (n != 2 && n != 4) return;
  int order[4];
  angleOrder(angle, n, order);
  // Angles 3.0, 0.2, 1.0, 2.0 give the order 1, 2, 3, 0, hence one line from point 1 to point 2
  // and one from point 3 to point 0.
  for (int i = 0; i + 1 < n; i += 2) addLine(at(pts, order[i]), at(pts, order[i + 1]), crv);
}

void nu_gen_first_line(const double* pts, const double* angle, int n, nu_curve* crv)
{
  if (n < 2 || n > 4) return;
  int order[4];
  angleOrder(angle, n, order);
  addLine(at(pts, order[0]), at(pts, order[1]), crv);
}
