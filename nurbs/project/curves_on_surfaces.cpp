/*
 * Makes a cubic curve on a surface by sampling, projecting and fitting. crv_on_srf_from_crv walks
 * the distinct spans of the input spline, moves the samples of each onto the surface, slots the
 * given points in by parameter and passes the list with its chord lengths to the least squares
 * fitter. crv_on_srf_from_pts interpolates its points first, finds the given points' parameters on
 * that interpolant and then takes the same path. One (u, v) pair is carried from sample to sample,
 * so the order of the projections matters.
 */
#include "nurbs/project/curves_on_surfaces.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/surfaces/normal_iterations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// The distinct spans of the spline, each as the node that starts it.
std::vector<nu_cnode*> distinctSpans(const nu_spline* bs)
{
  std::vector<nu_cnode*> spans;
  for (nu_cnode* c = bs->node0; c != bs->noden && c->next; c = c->next)
    if (*c->next->t > *c->t) spans.push_back(c);
  return spans;
}

}  // namespace

std::vector<int> nu_cos_span_samples(nu_spline* bs, double density)
{
  const std::vector<nu_cnode*> spans = distinctSpans(bs);
  std::vector<int> counts;
  // nu_len_sp is steered by the spline's current span, so the loop sets bs->node for each span and
  // puts the old one back at the end.
  nu_cnode* keep = bs->node;
  for (nu_cnode* c : spans) {
    bs->node = c;
    int err = 0;
    double length = nu_len_sp(bs, 0.1, &err);
    if (err) length = 1.0;
    // With density 10 a cubic span of length 2.55 gets 25 samples, and one of length 0.1 gets 3
    // instead of 1.
    counts.push_back(std::max(int(std::floor(length * density)), std::max(bs->m, 2)));
  }
  bs->node = keep;
  return counts;
}

namespace {

// Moves P onto the surface: from the last (u, v) by the normal iteration
// when asked, else by the closest point accepted when P lies on the normal
// there. 1 with S when projected; uv is written back either way.
int nu_cos_project(const double* P, double* uv, nu_surface* srf, bool use_last, double* S)
{
  if (use_last) {
    // The iteration works on copies, so a failed one leaves uv as it was for the closest point
    // search below.
    double u = uv[0], v = uv[1];
    if (nu_pt_nrm_srf_it2(srf, P, &u, &v, S) == 0) {
      uv[0] = u, uv[1] = v;
      return 1;
    }
  }
  int status = 0;
  if (!nu_cls_pt_srf(srf, P, uv, &status)) return 0;
  double N[3];
  return nu_pt_to_srf_error(P, srf, uv, S, N) < NU_tol_dist;
}

// The points to fit with their chord-length parameters.
struct FitPoints {
  std::vector<Point> Q;
  std::vector<double> R;
  void add(const double* P)
  {
    // Points (0,0,0), (3,4,0), (3,4,2) get the parameters 0, 5, 7.
    R.push_back(Q.empty() ? 0.0 : R.back() + nu_v_dist(Q.back().data(), P, 3));
    Q.push_back({P[0], P[1], P[2]});
  }
};

// The full knot vector of the cubic fit from its distinct knots: clamped
// ends, or periodic images of the spacings for a periodic fit.
std::vector<double> fitKnots(const std::vector<double>& t, bool periodic)
{
  // Two extra knots are added at each end, giving n + 5 in all. For t = 0, 1, 3 the open result is
  // 0, 0, 0, 1, 3, 3, 3; the periodic one is -3, -2, 0, 1, 3, 4, 6, the inner spacings shifted by
  // L = 3.
  const int n = int(t.size()) - 1;
  const double L = t[n] - t[0];
  std::function<double(int)> image = [&](int i) {
    if (i < 0) return periodic ? image(i + n) - L : t[0];
    if (i > n) return periodic ? image(i - n) + L : t[n];
    return t[i];
  };
  std::vector<double> k;
  for (int i = -2; i <= n + 2; ++i) k.push_back(image(i));
  return k;
}

}  // namespace

int crv_on_srf_from_crv(nu_surface* srf, nu_curve* crv, int k, double** pts, double** dirs, int* kinds,
                        double* params, double tol, double weight, nu_curve** out)
{
  (void)kinds;
  if (out) *out = nullptr;
  if (k < 0) k = 0;
  if (!srf || !crv || !out || crv->dim != 3 || crv->nbs != 1 || !crv->bs0) return 1;
  nu_spline* bs = crv->bs0;
  if (bs->dim != 3 || !bs->node0 || !bs->noden) return 1;
  if (k >= 1 && (!params || !pts)) return 1;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  // Checking the last parameter is enough because params must be increasing.
  if (k >= 1 && params[k - 1] > t1 + NU_tol_knot) return 1;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  if (weight < 0) weight = 1.0;

  const std::vector<nu_cnode*> spans = distinctSpans(bs);
  // The density follows the tolerance: tol 0.0001 gives 100 samples per unit of arc length. tol
  // must have its final value by now.
  const std::vector<int> perSpan = nu_cos_span_samples(bs, 1.0 / std::sqrt(tol));
  FitPoints fp;
  // The zero default is also the right fit parameter for a given point at the curve's start, which
  // is added first and does not set its entry.
  std::vector<double> givenR(size_t(k), 0.0);
  std::vector<double> knots;
  double uv[2] = {}, P[3], S[3];
  int g = 0;
  bool projected = false;
  // A given point at the start replaces the first sample. projected then stays false, since uv
  // holds no surface point yet, and the next sample does the full search.
  if (k >= 1 && params[0] < t0 + NU_tol_knot) {
    if (!pts[0]) return 2;
    fp.add(pts[0]);
    g = 1;
  } else {
    nu_eval1_0(t0, O(bs), P);
    projected = nu_cos_project(P, uv, srf, false, S);
    fp.add(projected ? S : P);
  }
  knots.push_back(0.0);
  for (size_t i = 0; i < spans.size(); ++i) {
    const double a = *spans[i]->t, b = *spans[i]->next->t;
    const int s = perSpan[i];
    for (int j = 1; j <= s; ++j) {
      // The last sample takes b itself rather than a rounded sum, so it falls exactly on the
      // span's end knot.
      const double tau = j == s ? b : a + j * (b - a) / s;
      bool replaced = false;
      // All given points up to tau go in before the sample, and only one within NU_tol_knot of tau
      // replaces it. With samples at 0.25 and 0.5, a given 0.3 is added between them while a given
      // 0.5 takes the second one's place.
      while (g < k && params[g] < tau + NU_tol_knot) {
        if (!pts[g]) return 2;
        fp.add(pts[g]);
        givenR[g] = fp.R.back();
        replaced = params[g] > tau - NU_tol_knot;
        ++g;
      }
      if (replaced) continue;
      nu_eval1_0(tau, O(bs), P);
      // The last (u, v) is a start for the iteration only if the previous sample projected; after
      // a failure the full search runs again.
      projected = nu_cos_project(P, uv, srf, projected, S);
      if (projected) fp.add(S);
      else if (j == s) fp.add(P);
    }
    // The chord length reached at the span's end becomes a knot, which gives the fit one span per
    // input span.
    knots.push_back(fp.R.back());
  }

  const bool periodic = nu_get_form_bs(bs) == 2;
  const std::vector<double> full = fitKnots(knots, periodic);
  const int n = int(knots.size()) - 1;
  // The start spline has n + 3 control points, all zero; the fitter replaces them in place.
  std::vector<double> zeros(size_t(n + 3) * 3, 0.0);
  int status = 0;
  nu_spline* fit = nu_bs_array(3, n, full.data(), 0, zeros.data(), 3, 0, &status);
  if (!fit) return 3;
  nu_set_form_bs_value(fit, periodic ? 2 : 0);
  // These pointers refer to the storage of fp.Q, so no point may be added to it from here on.
  std::vector<double*> Q, given;
  for (Point& q : fp.Q) Q.push_back(q.data());
  for (int i = 0; i < k; ++i) given.push_back(pts[i]);
  const int r = nu_bs_fit_lsq_pts_dirs_nmls(fit, int(Q.size()), Q.data(), nullptr, nullptr, fp.R.data(), k,
                                            k ? given.data() : nullptr, k ? dirs : nullptr, nullptr,
                                            k ? givenR.data() : nullptr, tol, 0.1, 0.1, weight);
  if (r != 0) {
    nu_db_bs(&fit);
    return 3;
  }
  // The form set above belonged to the start spline, so it is marked invalid now that the control
  // points have moved.
  nu_set_form_bs_invalid(fit);
  nu_curve* result = nu_crv_bs(fit);
  // The new curve takes over the spline; it is deleted separately only when no curve was made.
  if (!result) {
    nu_db_bs(&fit);
    return 3;
  }
  nu_set_form_crv_value(result, crv->form);
  *out = result;
  return 0;
}

int crv_on_srf_from_pts(nu_surface* srf, nu_cp_list* cpl, int closed, int k, double** pts, double** dirs,
                        int* kinds, double tol, double weight, nu_curve** out)
{
  if (out) *out = nullptr;
  if (!srf || !cpl || !out || !cpl->cp1 || !cpl->cpn) return 1;
  if (k > 0 && !pts) return 1;
  if (k < 0) k = 0;
  int status = 0;
  nu_curve* interp = nullptr;
  // Asking for a closed curve is not enough: if the ends lie apart, the open interpolation is
  // used.
  if (closed && nu_v_dist(cpl->cp1->P, cpl->cpn->P, cpl->dim) < NU_tol_dist) {
    interp = nu_crvp_cub_intp_cpl(cpl, 0, &status);
    if (!interp || status != 0) {
      if (interp) nu_db_crv(&interp);
      return 2;
    }
  } else {
    interp = nu_crv_cub_intp_cpl(cpl, nullptr, 0, nullptr, 0, 0, &status);
    if (!interp || status != 0) {
      if (interp) nu_db_crv(&interp);
      return 3;
    }
  }
  std::vector<double> params(size_t(k), 0.0);
  int g = 0;
  const nu_spline* bs = interp->bs0;
  const nu_cnode* node = bs->node0;
  // List points and knot nodes advance in step, so the i-th point's parameter is the i-th knot.
  // Given points must follow list order: in the list A, B, C, D the points B, D are both found,
  // but with D, B the walk ends after D and the call returns 1.
  for (const nu_cpoint* p = cpl->cp1; p && node && g < k; p = p == cpl->cpn ? nullptr : p->next) {
    if (!pts[g]) break;
    if (nu_v_dist(p->P, pts[g], 3) < NU_tol_dist) params[g++] = *node->t;
    node = node == bs->noden ? nullptr : node->next;
  }
  if (g < k) {
    nu_db_crv(&interp);
    return 1;
  }
  const int r = crv_on_srf_from_crv(srf, interp, k, pts, dirs, kinds, k ? params.data() : nullptr, tol, weight, out);
  // The interpolant is only an intermediate curve and is deleted whether or not the fit succeeded.
  nu_db_crv(&interp);
  return r == 0 ? 0 : 4;
}
