/*
 * Measures how far a surface lies from points or from another surface, and adds knots where those
 * deviations gather. Point distances come from Gauss-Newton steps on the surface parameters, while
 * surface-to-surface values come from a projection. Refinement takes deviations and parameters
 * from the caller, sums them per knot span and inserts into the heaviest spans first. A separate
 * routine pairs parameters of two splines through perpendicular feet.
 */
#include "nurbs/project/surface_deviation.h"

#include "nurbs/core/heap_sort.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/lsq_surface_conditions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_knots.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double distance3(const double* a, const double* b)
{
  double s = 0;
  for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(s);
}

// The distinct knot values of one direction's domain, start to end.
std::vector<double> breakpoints(const nu_surface* srf, bool alongU)
{
  std::vector<double> out;
  nu_snode* end = srf->noden;
  for (nu_snode* n = srf->node0;; n = alongU ? n->unext : n->vnext) {
    double k = alongU ? *n->u : *n->v;
    if (out.empty() || k > out.back()) out.push_back(k);
    // Knot pointers are compared here, not values, so the walk ends at the first node that shares
    // the end node's knot.
    if (alongU ? n->u == end->u : n->v == end->v) break;
  }
  return out;
}

int refineDirection(nu_surface* srf, const double* dev, const double* const* uv, int count, int budget, bool alongU)
{
  std::vector<double> K = breakpoints(srf, alongU);
  int spans = static_cast<int>(K.size()) - 1;
  if (spans < 1) return 0;
  // A negative budget is a percentage of the distinct knots: -10 with 50 knots allows 5
  // insertions, and a result below one is raised to 1.
  if (budget < 0) budget = std::max(1, static_cast<int>(0.01 * -budget * static_cast<double>(K.size())));
  std::vector<double> W(static_cast<std::size_t>(spans), 0.0), T(static_cast<std::size_t>(spans), 0.0);
  for (int i = 0; i < count; ++i) {
    double t = uv[i][alongU ? 0 : 1];
    int s;
    if (nu_V_find_span(&s, t, K.data(), spans) != 0) continue;
    double h = K[static_cast<std::size_t>(s) + 1] - K[static_cast<std::size_t>(s)];
    // The weight vanishes at the span's ends and grows with the span's width: a deviation of 1 in
    // the middle of a span of width 4 weighs 2 * 2 / 8 = 0.5, in one of width 1 it weighs 0.25.
    double w = (t - K[static_cast<std::size_t>(s)]) * (K[static_cast<std::size_t>(s) + 1] - t) * dev[i] / (h * std::sqrt(h));
    W[static_cast<std::size_t>(s)] += w;
    T[static_cast<std::size_t>(s)] += w * t;
  }
  std::vector<int> order(static_cast<std::size_t>(spans));
  for (int s = 0; s < spans; ++s) order[static_cast<std::size_t>(s)] = s;
  nu_heap_sort_dk(W.data(), order.data(), spans);  // ascending: the heaviest last
  int added = 0;
  for (int k = spans - 1; k >= 0 && added < budget; --k) {
    int s = order[static_cast<std::size_t>(k)];
    double w = W[static_cast<std::size_t>(s)];
    // Spans come heaviest first, so the remaining ones weigh no more; stopping here also keeps the
    // division by w below away from zero.
    if (w <= NU_tol_dist) break;
    double lo = K[static_cast<std::size_t>(s)], hi = K[static_cast<std::size_t>(s) + 1], h = hi - lo;
    // In a span [0, 1] a weighted mean of 0.05 becomes 0.2, which keeps the new knot from crowding
    // an existing one.
    double t = std::clamp(T[static_cast<std::size_t>(s)] / w, lo + 0.2 * h, hi - 0.2 * h);
    int n = alongU ? nu_srf_add_knu(t, 1, srf, NU_tol_knot) : nu_srf_add_knv(t, 1, srf, NU_tol_knot);
    added += n > 0 ? 1 : 0;
  }
  return added;
}

}  // namespace

void nu_corsp_pts_bs(nu_spline* A, nu_spline* B, int a, double*** pairs, int* count)
{
  *pairs = nullptr;
  *count = 0;
  if (a < 2) return;
  double t0 = *A->node0->t, t1 = *A->noden->t, step = (t1 - t0) / (a - 1);
  // This lies 2 below B's first parameter, so a foot inside B's domain cannot be mistaken for a
  // missing one.
  double sentinel = *B->node0->t - 2;
  std::vector<double> t(static_cast<std::size_t>(a)), s(static_cast<std::size_t>(a), sentinel);
  double P[16];
  int found = 0;
  double x = t0;
  for (int i = 0; i < a; ++i, x += step) {
    t[static_cast<std::size_t>(i)] = x;
    nu_eval_bs_0(x, A, P);
    double foot = 0;
    int st;
    if (nu_cls_nrm_bs(B, P, P, &foot, &st)) {
      s[static_cast<std::size_t>(i)] = foot;
      ++found;
    }
  }
  if (found == 0) return;
  double** out = nu_al_pdps(found, 2);
  if (!out) return;
  int k = 0;
  for (int i = 0; i < a; ++i) {
    if (s[static_cast<std::size_t>(i)] == sentinel) continue;
    out[k][0] = t[static_cast<std::size_t>(i)];
    out[k][1] = s[static_cast<std::size_t>(i)];
    ++k;
  }
  *pairs = out;
  *count = found;
}

void nu_dev_match_srf(nu_surface* A, const double* uv, nu_surface* B, double* dist, double* ndev, int* flag)
{
  *flag = 0;
  if (!dist && !ndev) return;
  double P[3], NA[3], w[2], F[3];
  if (ndev) nu_eval_srf_0_n(uv[0], uv[1], A, P, NA);
  else nu_eval_srf_0(uv[0], uv[1], A, P);
  if (nu_mvls_project_srf(B, P, w, F) != 0) *flag = 1;
  if (dist) *dist = distance3(F, P);
  if (ndev) {
    double NB[3];
    nu_eval_srf_n(w[0], w[1], B, NB);
    *ndev = distance3(NA, NB);
  }
}

void nu_dev_srf_pts(nu_surface* srf, const double* const* pts, const double* const* uv, int count, int n,
                    double* out, int* flag)
{
  *flag = 0;
  double umin = *srf->node0->u, umax = *srf->noden->u, vmin = *srf->node0->v, vmax = *srf->noden->v;
  for (int i = 0; i < count; ++i) {
    double u = uv[i][0], v = uv[i][1], S[3], Su[3], Sv[3], d[3];
    double best = -1;
    for (int step = 0; step <= n; ++step) {
      nu_eval_srf_1(u, v, srf, S, Su, Sv);
      double d2 = 0;
      for (int c = 0; c < 3; ++c) d[c] = S[c] - pts[i][c], d2 += d[c] * d[c];
      // A step may also increase the distance, so the smallest value met is kept rather than the
      // last.
      if (best < 0 || d2 < best) best = d2;
      // The last pass only measures: n steps take n + 1 evaluations, and n = 0 gives the distance
      // at the given parameters.
      if (step == n) break;
      double a = 0, b = 0, e = 0, f = 0, g = 0;
      for (int c = 0; c < 3; ++c) {
        a += Su[c] * Su[c];
        b += Su[c] * Sv[c];
        e += Sv[c] * Sv[c];
        f -= Su[c] * d[c];
        g -= Sv[c] * d[c];
      }
      double duv[2];
      // Solves the normal equations with rows (a, b | f) and (b, e | g) for the parameter step. A
      // singular system ends the work on this point alone; its best distance so far is still
      // written, and the flag stays set for the whole call.
      if (!nu_slv_2x2(duv, a, b, f, b, e, g)) {
        *flag = 1;
        break;
      }
      u = std::clamp(u + duv[0], umin, umax);
      v = std::clamp(v + duv[1], vmin, vmax);
    }
    out[i] = std::sqrt(best);
  }
}

int nu_refine_srf_dev(nu_surface* srf, const double* dev, const double* const* uv, int count, int a, int b,
                      int* out)
{
  int added = 0;
  if (a != 0) added += refineDirection(srf, dev, uv, count, a, true);
  if (b != 0) added += refineDirection(srf, dev, uv, count, b, false);
  *out = added;
  return added;
}
