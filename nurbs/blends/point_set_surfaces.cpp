/*
 * Selects cloud points by region and fits surfaces to them, starting either from a given surface,
 * from four boundary curves or from a ring of boundary points. The ring route moves its points
 * onto the cloud, turns them into four side curves and passes those to the four-curve route. That
 * route builds a patch from the curves, finds each selected point's foot and parameters on it,
 * drops points hidden behind others and fits with the parameters found. Foot finding shares one
 * routine whose closest-point search is supplied by the caller, and the parameters of one point
 * serve as the start for the next. Local holders free splines and arrays on early returns, while
 * surfaces and curves are destroyed explicitly.
 */
#include "nurbs/blends/point_set_surfaces.h"

#include "nurbs/blends/point_set_curves.h"
#include "nurbs/blends/point_set_points.h"
#include "nurbs/blends/point_set_storage.h"
#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/brep/surface_trees.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/compatible_lsq_fitting.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/surface_copy.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

using pset_storage::Block;
using pset_storage::PointRefs;

// Points closer to a surface's normal line than this have a true foot.
double footTol() { return NU_tol_dist10; }

// The foot of P along a normal of srf: the normal iteration from uv when
// asked, else the closest point found by closest(), iterated once more
// onto the normal line when P is not on it.
template <typename Closest>
int footAlongNormal(double* S, nu_surface* srf, double* uv, const double* P, double* N, int from_given,
                    Closest&& closest)
{
  // The start is kept apart from uv because the iteration takes it as input while writing its
  // result to uv.
  double e = 0, start[2];
  if (from_given) {
    start[0] = uv[0];
    start[1] = uv[1];
    if (nu_pt_nrm_srf_it3(srf, P, start, nullptr, nullptr, uv, S, N, &e) == 0 && e <= footTol()) return 1;
  }
  // A missed iteration from the given parameters is not final: the search supplies a new uv that
  // doesn't depend on the caller's guess.
  if (!closest()) return 0;
  e = nu_pt_to_srf_error(P, srf, uv, S, N);
  if (e <= footTol()) return 1;
  start[0] = uv[0];
  start[1] = uv[1];
  // The closest point can lie on an edge of the surface, where P need not be on the normal line,
  // so this second result is held to the same tolerance before it counts as a foot.
  return nu_pt_nrm_srf_it3(srf, P, start, nullptr, nullptr, uv, S, N, &e) == 0 && e <= footTol() ? 1 : 0;
}

// The region answer for |kind| 1 .. 6 (the record present); false in
// *valid for a degenerate finite cylinder.
bool regionAnswer(const double* x, int kind, const pset_region& g, bool anyAxis, bool* valid)
{
  // The tolerance widens both the region and its negative, so a point on the border counts for
  // both signs. For the half-space, s = 0 satisfies s < e as well as s > -e.
  const double e = NU_tol_mach;
  const bool neg = kind < 0;
  double d[3];
  nu_V_AmB(x, g.P, d, 3);
  switch (neg ? -kind : kind) {
    case 1: {
      const double s = nu_v_dot(d, g.V, 3);
      return neg ? s > -e : s < e;
    }
    case 2: {
      const double s = std::fabs(nu_v_dot(d, g.V, 3));
      return neg ? s > g.r - e : s < g.r + e;
    }
    case 3: {
      // For the box from 0 to 1 on each axis, the point (2, 0.5, 0.5) is not inside, yet allOut is
      // false because y and z lie within their intervals. Kind -3 therefore rejects it, and
      // accepts it only with anyAxis.
      bool inside = true, allOut = true;
      for (int i = 0; i < 3; ++i) {
        inside = inside && g.P[i] - e < x[i] && x[i] < g.V[i] + e;
        allOut = allOut && (x[i] < g.P[i] + e || x[i] > g.V[i] - e);
      }
      if (!neg) return inside;
      if (!anyAxis) return allOut;
      // Not strictly inside the box shrunk by the tolerance.
      for (int i = 0; i < 3; ++i)
        if (!(g.P[i] + e < x[i] && x[i] < g.V[i] - e)) return true;
      return false;
    }
    case 4: {
      // The ball's radius is read from V[0]; g.r plays no part in this kind.
      const double s = nu_v_len(d, 3);
      return neg ? s > g.V[0] - e : s < g.V[0] + e;
    }
    case 5: {
      // The length of d x V equals the distance from the line only when V has unit length, and V
      // is not normalised here.
      double c[3];
      nu_V_AxB(d, g.V, c);
      const double s = nu_v_len(c, 3);
      return neg ? s > g.r - e : s < g.r + e;
    }
    // Only kinds 6 and -6 reach this branch, since the caller has already turned away 0 and
    // anything beyond 6. V is the segment's far end here, not a direction.
    default: {
      double axis[3];
      nu_V_AmB(g.V, g.P, axis, 3);
      const double L = nu_v_len(axis, 3);
      if (L < NU_tol_dist) {
        *valid = false;
        return true;
      }
      // t is a length along the axis, and t / L the fraction of it to subtract, which leaves the
      // offset square to the axis. With P at the origin, V = (0, 0, 4) and x = (3, 0, 2), t is 2,
      // the fraction 0.5 and the offset (3, 0, 0), so the distance is 3.
      const double t = nu_v_dot(d, axis, 3) / L;
      double foot[3];
      nu_V_AmbB(d, t / L, axis, foot, 3);
      const double s = nu_v_len(foot, 3);
      // Both conditions must hold, so a point past an end but within the radius counts for neither
      // sign.
      if (neg) return (t < e || t > L - e) && s > g.r - e;
      return -e < t && t < L + e && s < g.r + e;
    }
  }
}

// Walks the points of a set (at most its count).
template <typename F>
void eachPoint(const nu_cp_list* set, F&& f)
{
  // A set with fewer than three coordinates per point is treated as empty, since the callbacks
  // read three. A callback that returns false ends the walk.
  if (!set || set->dim < 3) return;
  int i = 0;
  for (nu_cpoint* c = set->cp1; c && i < set->n; c = c->next, ++i)
    if (!f(c->P)) return;
}

// The region status alone: 1 when every point would report it.
int regionStatus(int kind, const pset_region* region)
{
  // Validity depends on the kind and the region alone, so any point can serve as the probe; its
  // in/out answer is discarded.
  const double origin[3] = {0, 0, 0};
  int in = 0;
  return pset_pt_in_region(&in, origin, kind, region);
}

// Owns the two fitted splines of one pair of opposite sides and destroys them when it goes out of
// scope, which covers the early returns of the four-curve fit.
struct SplineHolder {
  nu_spline* bs[2] = {nullptr, nullptr};
  ~SplineHolder()
  {
    nu_db_bs(&bs[0]);
    nu_db_bs(&bs[1]);
  }
};

// Compatible cubic fits of a and of the reversed b, into out.
int fitPair(nu_spline* a, nu_spline* b, double tol, SplineHolder& out)
{
  if (!a || !b) return 1;
  // Opposite sides of a closed loop run in opposite directions, so b must be turned round to match
  // a. The work is done on a copy to leave the caller's curve as it is.
  nu_spline* rev = nu_bs_copy(b, nullptr, nullptr);
  if (!rev) return 1;
  nu_bs_rev_dir(rev);
  nu_spline* ins[2] = {a, rev};
  const int st = nu_bs_cmp_lsq_fit_bs(2, ins, tol, 3, out.bs);
  nu_db_bs(&rev);
  return st;
}

// The kept points with their feet and parameters on the start surface.
struct FootedPoints {
  PointRefs pts;
  int cap = 0;
  double* feet = nullptr;  // 3 per point
  double* uv = nullptr;    // 2 per point
  FootedPoints() = default;
  ~FootedPoints() { release(); }
  FootedPoints(const FootedPoints&) = delete;
  FootedPoints& operator=(const FootedPoints&) = delete;
  void release()
  {
    // Releases pass the allocated size, so cap must still hold the old capacity when this runs;
    // add raises it only afterwards.
    const auto bytes = [&](int per) { return sizeof(double) * static_cast<std::size_t>(per) * cap; };
    if (feet) nu_dal_mem(reinterpret_cast<void**>(&feet), bytes(3));
    if (uv) nu_dal_mem(reinterpret_cast<void**>(&uv), bytes(2));
  }
  bool add(double* P, const double* F, const double* q)
  {
    // pts.n is the count for all three arrays. feet and uv grow together under this cap, while pts
    // keeps a capacity of its own.
    if (pts.n == cap) {
      const int grown = cap + 100;
      auto* f = static_cast<double*>(nu_al_mem(sizeof(double) * 3 * static_cast<std::size_t>(grown)));
      auto* u = static_cast<double*>(nu_al_mem(sizeof(double) * 2 * static_cast<std::size_t>(grown)));
      // Either allocation may have succeeded alone, so the one that did is given back; the old
      // arrays stay valid.
      if (!f || !u) {
        if (f) nu_dal_mem(reinterpret_cast<void**>(&f), sizeof(double) * 3 * static_cast<std::size_t>(grown));
        if (u) nu_dal_mem(reinterpret_cast<void**>(&u), sizeof(double) * 2 * static_cast<std::size_t>(grown));
        return false;
      }
      for (int i = 0; i < 3 * pts.n; ++i) f[i] = feet[i];
      for (int i = 0; i < 2 * pts.n; ++i) u[i] = uv[i];
      release();
      feet = f;
      uv = u;
      cap = grown;
    }
    // The foot and parameters are written at row pts.n before pts.add raises the count. If that
    // call fails, the row is simply not counted.
    nu_V_copy(F, feet + 3 * pts.n, 3);
    nu_V_copy(q, uv + 2 * pts.n, 2);
    return pts.add(P);
  }
};

// Gathers the points of the region with a foot on srf, then drops those
// hidden behind another: 0; 3 invalid region; 4 out of memory.
int footedSubSet(const nu_cp_list* set, int kind, const pset_region* region, nu_surface* srf, double factor,
                 FootedPoints& kept)
{
  if (kind != 0 && regionStatus(kind, region)) return 3;
  wq_st* cache = nullptr;
  double uv[2] = {0, 0};
  bool had = false, ok = true;
  eachPoint(set, [&](double* P) {
    int in = 1;
    if (kind != 0) pset_pt_in_region(&in, P, kind, region);
    if (!in) return true;
    double F[3], N[3];
    // had still holds the previous point's result when the argument is evaluated, so uv is used as
    // a start only if it came from a foot that was found.
    had = pset_pt_uv_on_srf(&cache, F, srf, uv, P, N, had ? 1 : 0) == 1;
    if (had) ok = kept.add(P, F, uv);
    return ok;
  });
  wq_db_st(&cache);
  if (!ok) return 4;
  // Every point is judged against all kept points before any is dropped.
  Block<char> hidden(kept.pts.n);
  if (!hidden.ok()) return 4;
  // The test compares against the whole array, which is why the marks are collected first:
  // dropping points during this loop would change the answers for later ones.
  for (int i = 0; i < kept.pts.n; ++i) hidden[i] = static_cast<char>(pset_pt_hidden(kept.feet + 3 * i, kept.pts.p, kept.pts.n, i, factor));
  int n = 0;
  // Compacts the three arrays in step. n never exceeds i, so no entry is overwritten before it has
  // been read, and the order of the points is kept.
  for (int i = 0; i < kept.pts.n; ++i) {
    if (hidden[i]) continue;
    kept.pts.p[n] = kept.pts.p[i];
    nu_V_copy(kept.feet + 3 * i, kept.feet + 3 * n, 3);
    nu_V_copy(kept.uv + 2 * i, kept.uv + 2 * n, 2);
    ++n;
  }
  kept.pts.n = n;
  return 0;
}

// A point list holding copies of the given points.
nu_cp_list* listOf(int n, const double* const* pts)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, n, 3);
  if (!list) return nullptr;
  int i = 0;
  for (nu_cpoint* c = list->cp1; c && i < n; c = c->next, ++i) nu_V_copy(pts[i], c->P, 3);
  return list;
}

// A boundary point after it has been moved onto the cloud, with the cloud normal found there.
struct Moved {
  double P[3];
  double N[3];
};

// One side of the boundary drawn onto the cloud: raw points from first
// (count of them, wrapping to 0 for the last side's end), its ends already
// moved. 0; 2 an inner point did not reach the cloud; 3 the curve failed.
int sideCurve(const nu_cp_list* set, double* const* bpts, int nb, int first, int count, const Moved& a,
              const Moved& b, double radius, double tol, double share, double smooth, nu_curve** out)
{
  // count is at least 2, because the corners ascend strictly and the last lies below n, so the two
  // ends fill different entries.
  Block<Moved> moved(count);
  Block<double*> refs(count);
  if (!moved.ok() || !refs.ok()) return 3;
  moved[0] = a;
  moved[count - 1] = b;
  for (int k = 1; k + 1 < count; ++k)
    if (pset_pt_normal_at_pt(set, bpts[(first + k) % nb], nullptr, radius, tol, share, moved[k].P, moved[k].N))
      return 2;
  // refs points into moved, so moved has to stay alive until listOf has copied the coordinates.
  for (int k = 0; k < count; ++k) refs[k] = moved[k].P;
  nu_cp_list* through = listOf(count, refs.p);
  if (!through) return 3;
  // Closedness is judged on the raw boundary points rather than on the moved ones.
  const int closed = nu_v_dist(bpts[first % nb], bpts[(first + count - 1) % nb], 3) <= NU_tol_dist ? 1 : 0;
  double* cpts[2] = {moved[0].P, moved[count - 1].P};
  double* cnmls[2] = {moved[0].N, moved[count - 1].N};
  const int st =
      pset_crv_from_pts(set, through, closed, 2, cpts, nullptr, cnmls, radius, tol, share, smooth, out);
  nu_db_cpl(&through);
  return st ? 3 : 0;
}

}  // namespace

int pset_pt_in_region_test(int* in, const double* x, int kind, const pset_region* region, bool any_axis)
{
  *in = 1;
  // Kind 0 is settled before the region is looked at, so it may come with a null region.
  if (kind == 0) return 0;
  if (!region || kind > 6 || kind < -6) return 1;
  bool valid = true;
  const bool answer = regionAnswer(x, kind, *region, any_axis, &valid);
  if (!valid) return 1;
  *in = answer ? 1 : 0;
  return 0;
}

int pset_pt_in_region(int* in, const double* x, int kind, const pset_region* region)
{
  return pset_pt_in_region_test(in, x, kind, region, false);
}

int pset_sub_set(const nu_cp_list* set, int kind, const pset_region* region, int* len, int* cap, double*** out)
{
  *len = 0;
  *cap = 0;
  *out = nullptr;
  // A null region selects every point here even for a non-zero kind, whereas footedSubSet reports
  // such a call as invalid.
  const bool all = kind == 0 || !region;
  if (!all && regionStatus(kind, region)) return 1;
  PointRefs refs;
  bool ok = true;
  eachPoint(set, [&](double* P) {
    int in = 1;
    if (!all) pset_pt_in_region(&in, P, kind, region);
    if (in) ok = refs.add(P);
    return ok;
  });
  if (!ok) return 1;
  *len = refs.n;
  *cap = refs.cap;
  *out = refs.p;
  // Ownership passes to the caller, so the holder must forget the array or its destructor would
  // free it. When no point counts, *out stays null and the call still succeeds.
  refs.p = nullptr;
  refs.cap = 0;
  return 0;
}

int pset_pt_uv_on_srf(wq_st** cache, double* S, nu_surface* srf, double* uv, const double* P, double* N,
                      int from_given)
{
  return footAlongNormal(S, srf, uv, P, N, from_given, [&] {
    double best = 0;
    return wq_clsp_srf_tree(srf, P, &best, cache, 0, 1, uv) != 0;
  });
}

int pset_pt_uv_on_srf_cls(double* S, nu_surface* srf, double* uv, const double* P, double* N, int from_given)
{
  return footAlongNormal(S, srf, uv, P, N, from_given, [&] {
    int flag = 0;
    return nu_cls_pt_srf(srf, P, uv, &flag) != 0;
  });
}

// With F at the origin, P = (0, 0, 2), Q = (0, 0, 1) and factor 0.96, the first test gives 2 < 4
// and the second 2 > 1.92, so P is hidden. Q = (1, 0, 1) gives 2 against about 2.72 and does not
// hide it. The factor is the cosine of the widest angle allowed between the two directions, about
// 16 degrees for 0.96.
int pset_pt_hidden(const double* F, double* const* pts, int n, int index, double factor)
{
  const double* P = pts[index];
  double PF[3];
  nu_V_AmB(P, F, PF, 3);
  const double h2 = nu_v_dot(PF, PF, 3), h = std::sqrt(h2);
  for (int j = 0; j < n; ++j) {
    if (j == index) continue;
    double QF[3], PQ[3];
    nu_V_AmB(pts[j], F, QF, 3);
    nu_V_AmB(P, pts[j], PQ, 3);
    // Both comparisons are strict, so a point lying on its foot (h2 = 0) is not hidden, and
    // coincident points don't hide each other. The absolute value also lets a point on the other
    // side of F hide P.
    if (std::fabs(nu_v_dot(QF, PF, 3)) < h2 && nu_v_dot(PF, PQ, 3) > factor * h * nu_v_len(PQ, 3)) return 1;
  }
  return 0;
}

int pset_srf_cub_from_sub_set(const nu_cp_list* set, int kind, const pset_region* region, double tol,
                              double share, double smooth, nu_surface* start, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  int n = 0, cap = 0;
  double** pts = nullptr;
  if (pset_sub_set(set, kind, region, &n, &cap, &pts)) return 1;
  const int st = nu_srf_cub_from_pt_set(n, pts, tol, share, smooth, start, out);
  // The array was allocated for cap entries, so cap and not n gives the size to release.
  if (pts) nu_dal_mem(reinterpret_cast<void**>(&pts), sizeof(double*) * static_cast<std::size_t>(cap));
  if (st || !*out) {
    // A failed fit may have left a surface in *out; destroying it keeps the rule that no surface
    // is returned on failure.
    if (*out) nu_db_srf(out);
    return 2;
  }
  return 0;
}

int pset_srf_from_4crvs(const nu_cp_list* set, int kind, const pset_region* region, nu_curve* const* crvs,
                        double tol, double share, double smooth, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!crvs) return 1;
  for (int k = 0; k < 4; ++k)
    if (!crvs[k] || !crvs[k]->bs0) return 1;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  SplineHolder bu, bv;
  if (fitPair(crvs[0]->bs0, crvs[2]->bs0, tol, bu) || fitPair(crvs[1]->bs0, crvs[3]->bs0, tol, bv)) return 1;
  // The u-min edge is curve 3 reversed, the u-max edge curve 1.
  std::swap(bv.bs[0], bv.bs[1]);
  // After the swap each pair is ordered from its minimum edge to its maximum edge: curve 0 and
  // reversed curve 2 run along u, reversed curve 3 and curve 1 along v.
  nu_surface* start = nu_srf_2bsu_2bsv(bu.bs, bv.bs);
  if (!start) return 2;
  nu_surface* work = nu_srf_copy(start, nullptr);
  if (!work) {
    nu_db_srf(&start);
    return 2;
  }
  FootedPoints kept;
  int st = footedSubSet(set, kind, region, start, 0.96, kept);
  if (st == 0) {
    // The fit takes one parameter pointer per point. These point into kept.uv, so kept must not
    // grow or be released before the fit returns.
    Block<double*> uvs(kept.pts.n);
    if (!uvs.ok()) st = 4;
    for (int i = 0; st == 0 && i < kept.pts.n; ++i) uvs[i] = kept.uv + 2 * i;
    if (st == 0) {
      // The limits and held rows sit in local arrays because the fit reads them by address, like
      // the tolerance and share of its single point set.
      int n = kept.pts.n, rows[4] = {1, 1, 1, 1}, pass = 0;
      const int ctrl[5] = {20, 25, 25, 0, 0};
      double** pts = kept.pts.p;
      double** uvp = uvs.p;
      double d[2];
      if (nu_srf_from_psets_and_uv(1, &n, &pts, nullptr, &uvp, &tol, nullptr, &share, smooth, start, work, rows,
                                   ctrl, d, &pass, out) ||
          !*out) {
        if (*out) nu_db_srf(out);
        st = 4;
      }
    }
  }
  nu_db_srf(&work);
  nu_db_srf(&start);
  return st;
}

int pset_srf_from_bpts(const nu_cp_list* set, int kind, const pset_region* region, int n, double* const* bpts,
                       const int* corners, double radius, double tol, double share, double smooth,
                       nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (n < 4 || !bpts || !corners || !set) return 1;
  for (int k = 0; k < 3; ++k)
    if (corners[k] >= corners[k + 1]) return 1;
  if (corners[3] >= n || corners[0] < 0) return 1;
  for (int i = 0; i < n; ++i)
    if (!bpts[i]) return 1;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  if (smooth < 0) smooth = 1.0;
  Moved first;
  // Point 0 is moved once and the result reused as the start of the first side and the end of the
  // last, so both curves are given exactly the same point and normal.
  if (pset_pt_normal_at_pt(set, bpts[0], nullptr, radius, tol, share, first.P, first.N)) return 2;
  nu_curve* sides[4] = {nullptr, nullptr, nullptr, nullptr};
  const auto dropSides = [&] {
    for (auto*& c : sides) nu_db_crv(&c);
  };
  Moved a = first;
  int at = 0;
  for (int k = 0; k < 4; ++k) {
    // With n = 12 and corners 0, 3, 6, 9, each side has 4 points; the last one reads 9, 10, 11 and
    // then wraps to 0.
    const int count = k < 3 ? corners[k + 1] - corners[k] + 1 : n - corners[3] + 1;
    Moved b = first;
    if (k < 3 && pset_pt_normal_at_pt(set, bpts[at + count - 1], nullptr, radius, tol, share, b.P, b.N)) {
      dropSides();
      return 2;
    }
    if (const int st = sideCurve(set, bpts, n, at, count, a, b, radius, tol, share, smooth, &sides[k])) {
      dropSides();
      return st;
    }
    // The next side starts from this very end, so neighbouring curves share one moved corner and
    // its index.
    a = b;
    at += count - 1;
  }
  // The sides are only read by the fit, so they are destroyed whatever its status, and its
  // distinct failure codes all become 4.
  const int st = pset_srf_from_4crvs(set, kind, region, sides, tol, share, smooth, out);
  dropSides();
  return st ? 4 : 0;
}
