#include "nurbs/api/circular_arcs.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/curves/lsq_system.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// --- span counts -----------------------------------------------------------

double largestSpanAngle(int degree, double tol, double r)
{
  if (degree == 1) {
    const double q = nu_fn_rlimit(tol / r, 0.0, 1.0);
    return std::min(2.0 * std::acos(1.0 - q), pi / 2);
  }
  if (degree == 2) return std::min(3.23344 * std::pow(tol / r, 0.334672), pi / 4);
  return std::min(0.95 * std::pow(168.0 * tol / r, 0.25), pi / 4);
}

// ceil(sweep / step) without converting an infinite or huge quotient to int.
int cappedSpanCount(double sweep, double step)
{
  const double n = std::ceil(std::fabs(sweep) / step);
  if (!(n < NUI_ARC_MAX_SPANS)) return NUI_ARC_MAX_SPANS;
  return static_cast<int>(n);
}

// The span count of the relative-tolerance rule of the plane and space arcs:
// trunc(|d| / acos(1 - tol)) + 1; -1 for a tolerance outside (0, 1].
int relativeSpanCount(double d, double tol)
{
  if (!(tol > 0.0 && tol <= 1.0)) return -1;
  const double n = std::trunc(std::fabs(d) / std::acos(1.0 - tol)) + 1.0;
  if (!(n < NUI_ARC_MAX_SPANS)) return NUI_ARC_MAX_SPANS;
  return static_cast<int>(n);
}

// --- sampling --------------------------------------------------------------

// N + 1 points c + r cos(a) X + r sin(a) Y at a_k = a0 + k (a1 - a0) / N,
// the inner ones by rotating the previous (cos, sin) pair, the last one from
// a1 directly.
nu_cp_list* sampleArc(const NUI_ArcPlacement& pl, double r, double a0, double a1, int N)
{
  const int d = pl.dimension;
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, N + 1, d);
  if (!list) return nullptr;
  const double step = (a1 - a0) / N, cs = std::cos(step), sn = std::sin(step);
  double x = std::cos(a0), y = std::sin(a0);
  nu_cpoint* p = list->cp1;
  for (int k = 0; k <= N && p; ++k, p = p->next) {
    if (k == N) {
      x = std::cos(a1);
      y = std::sin(a1);
    }
    for (int c = 0; c < d; ++c)
      p->P[c] = pl.center[c] + r * x * pl.xAxis[c] + r * y * pl.yAxis[c];
    const double xn = x * cs - y * sn;
    y = y * cs + x * sn;
    x = xn;
  }
  return list;
}

// N + 1 points of the unit circle from angle a0 turning by d, every one by
// incremental rotation (the last included); in dimension dim (missing
// coordinates zero), centre O, axes X and Y (null: the plane's own axes).
nu_cp_list* sampleRotating(int dim, const double* O, const double* X, const double* Y, double r,
                           double a0, double d, int N)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, N + 1, dim);
  if (!list) return nullptr;
  const double cs = std::cos(d / N), sn = std::sin(d / N);
  double x = std::cos(a0), y = std::sin(a0);
  nu_cpoint* p = list->cp1;
  for (int k = 0; k <= N && p; ++k, p = p->next) {
    for (int c = 0; c < dim; ++c) {
      const double xc = X ? X[c] : (c == 0 ? 1.0 : 0.0), yc = Y ? Y[c] : (c == 1 ? 1.0 : 0.0);
      p->P[c] = (O ? O[c] : 0.0) + r * x * xc + r * y * yc;
    }
    if (O) nu_V_true_up(p->P, p->P, dim);
    const double xn = x * cs - y * sn;
    y = y * cs + x * sn;
    x = xn;
  }
  return list;
}

bool endsEqual(const nu_cp_list* list, int dim) { return nu_q_V_equal(list->cp1->P, list->cpn->P, dim) != 0; }

// --- builders --------------------------------------------------------------

nu_spline* buildPolyline(const nu_cp_list* list, int dim, int closure)
{
  nu_spline* bs = nu_bs_linear(list);
  if (bs) bs->form = closure != 0 && endsEqual(list, dim) ? 1 : 0;
  return bs;
}

// The fit's hard conditions beyond the points: the circle's end derivatives
// (unit knot steps, so the tangent times the chord), then zero derivatives
// of rising order, alternating start and end, while freedom remains. A
// condition the system has no room for adds nothing and ends the list.
void constrainEnds(nu_mvls* ls, nu_spline* bs, const double* T0, const double* T1, double chord0,
                   double chord1)
{
  const int d = bs->dim;
  double t0 = *bs->node0->t, t1 = *bs->noden->t;
  double V[3] = {0, 0, 0};
  int status = 0;
  const int k = nu_mvls_unused_hard_freedom(ls);
  if (k <= 0) return;
  for (int c = 0; c < d; ++c) V[c] = T0[c] * chord0;
  int order[1] = {1};
  nu_mvls_hc_dp(ls, 1.0, V, 0, &t0, order, &status);
  if (k > 1 && status == 0) {
    for (int c = 0; c < d; ++c) V[c] = T1[c] * chord1;
    order[0] = -1;
    nu_mvls_hc_dp(ls, 1.0, V, 0, &t1, order, &status);
  }
  // Derivatives past the degree vanish on their own; stop there.
  for (int o = 2; o <= bs->m && status == 0; ++o) {
    for (int side = 0; side < 2 && status == 0; ++side) {
      if (nu_mvls_unused_hard_freedom(ls) <= 0) return;
      order[0] = side == 0 ? o : -o;
      nu_mvls_hc_dp(ls, 1.0, nullptr, 0, side == 0 ? &t0 : &t1, order, &status);
    }
  }
}

nu_spline* buildQuadraticFit(const nu_cp_list* list, int dim, int N, int closure, const double* T0,
                             const double* T1)
{
  const int c = (closure == 1 || closure == 2) && endsEqual(list, dim) ? closure : 0;
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 2, N, 0, c, 1);
  if (!bs) return nullptr;
  nu_set_bs_kn(bs, list->cp1, 1);
  if (c == 2) nu_bsp_end_kn(bs);
  nu_cnode* k = bs->node0;
  for (int i = 0; i < N + 2 && k && k->Pw; ++i, k = k->next)
    for (int x = 0; x < dim; ++x) k->Pw[x] = 0.0;
  int st = 0;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  bool ok = ls && st == 0;
  if (ok && c != 0) {
    nu_mvls_eq_wrap_bnd(ls, 0, 0, c, &st);
    ok = st == 0;
  }
  if (ok) {
    nu_mvls_fix(ls, &st);
    ok = st == 0;
  }
  nu_cpoint* p = list->cp1;
  for (nu_cnode* k = bs->node0; ok && p; k = k->next, p = p->next) {
    if (k == bs->noden && c != 0) break;
    double t = *k->t;
    nu_mvls_at_pt_h(ls, p->P, 0, &t, &st);
    ok = st == 0;
    if (k == bs->noden) break;
  }
  if (ok) {
    const double chord0 = nu_v_dist(list->cp1->P, list->cp1->next->P, dim);
    const double chord1 = nu_v_dist(list->cpn->prev->P, list->cpn->P, dim);
    constrainEnds(ls, bs, T0, T1, chord0, chord1);
  }
  if (ok) {
    // Soft: with no freedom left it has nothing to add, which is no fault.
    int smoothing = 0;
    nu_haze_bs_smooth(ls, 0, 0.1, &smoothing);
  }
  if (ok) {
    nu_mvls_solve(ls, &st);
    ok = st == 0;
  }
  int cleaned = 0;
  if (ls) nu_mvls_db(&ls, &cleaned);
  if (!ok) {
    nu_db_bs(&bs);
    return nullptr;
  }
  nu_set_form_bs(bs);
  return bs;
}

nu_spline* buildCubicRaised(const nu_cp_list* list, int dim, int degree, int closure, const double* T0,
                            const double* T1)
{
  if (degree <= 2) return nullptr;
  const bool equal = endsEqual(list, dim);
  int st = 0;
  if (closure == 2 && degree == 3 && equal) {
    nu_spline* bs = nu_bsp_cub_intp_cpl(list, 1, &st);
    if (bs) bs->form = 2;
    return bs;
  }
  nu_spline* bs = nu_bs_cub_intp_cpl(list, T0, 2, T1, 2, 1, &st);
  if (!bs) return nullptr;
  nu_bs_mek(bs, 0);
  while (bs->m < degree) {
    nu_spline* up = nu_bs_deg_up(bs);
    nu_db_bs(&bs);
    if (!up) return nullptr;
    bs = up;
  }
  bs->form = equal && (closure == 1 || (closure == 2 && degree > 3)) ? 1 : 0;
  return bs;
}

// The plane and space arcs: type 1 polyline, type 3 the cubic through the
// points with circle end directions, periodic when asked.
nu_spline* buildTyped(const nu_cp_list* list, int type, bool periodic)
{
  int st = 0;
  if (type == 1) return nu_bs_linear(list);
  if (type != 3) return nullptr;
  if (periodic) return nu_bsp_cub_intp_cpl(list, 1, &st);
  return nu_bs_cub_intp_cpl(list, nullptr, 0, nullptr, 0, 1, &st);
}

}  // namespace

NUI_ArcPlacement* NUI_setArcPlacement(NUI_ArcPlacement* placement, const double* center,
                                      const double* xAxis, const double* yAxis, int dimension)
{
  placement->dimension = dimension;
  placement->center = center;
  placement->xAxis = xAxis;
  placement->yAxis = yAxis;
  return placement;
}

NUI_ArcPrecision* NUI_setArcPrecisionByNumSpans(NUI_ArcPrecision* precision, int numSpans)
{
  precision->kind = 0;
  precision->value.numSpans = numSpans;
  return precision;
}

NUI_ArcPrecision* NUI_setArcPrecisionByTolerance(NUI_ArcPrecision* precision, double tol)
{
  precision->kind = 1;
  precision->value.tolerance = tol;
  return precision;
}

int NUI_numSpansNeededForArc(double tol, int degree, double r, double sweep)
{
  if (!(tol > 0.0) || !(r > 0.0) || !std::isfinite(sweep)) return -1;
  return cappedSpanCount(sweep, largestSpanAngle(degree, tol, r));
}

nu_spline* NUI_createArc(const NUI_ArcPlacement* placement, const NUI_ArcPrecision* precision,
                         double r, const double* angles, int degree, int closure)
{
  if (degree <= 0 || !placement || !precision || !angles) return nullptr;
  if (!placement->center || !placement->xAxis || !placement->yAxis) return nullptr;
  const int d = placement->dimension;
  if (d != 2 && d != 3) return nullptr;
  const double a0 = angles[0], a1 = angles[1];
  int N = 0;
  if (precision->kind == 0) {
    N = precision->value.numSpans;
  } else {
    N = NUI_numSpansNeededForArc(precision->value.tolerance, degree, r, a1 - a0);
    if (N == 0) N = 1;
  }
  if (N <= 0 || N > NUI_ARC_MAX_SPANS || !std::isfinite(a0) || !std::isfinite(a1)) return nullptr;

  const bool tangents = degree == 2 || (degree > 2 && closure != 2);
  double T0[3] = {0, 0, 0}, T1[3] = {0, 0, 0};
  if (tangents) {
    for (int c = 0; c < d; ++c) {
      T0[c] = -std::sin(a0) * placement->xAxis[c] + std::cos(a0) * placement->yAxis[c];
      T1[c] = -std::sin(a1) * placement->xAxis[c] + std::cos(a1) * placement->yAxis[c];
    }
  }
  nu_cp_list* list = sampleArc(*placement, r, a0, a1, N);
  if (!list) return nullptr;
  nu_spline* bs = nullptr;
  if (degree == 1)
    bs = buildPolyline(list, d, closure);
  else if (degree == 2)
    bs = buildQuadraticFit(list, d, N, closure, T0, T1);
  else
    bs = buildCubicRaised(list, d, degree, closure, T0, T1);
  nu_db_cpl(&list);
  return bs;
}

int NUI_createArc2d(double a0, double a1, int type, int N, double tol, nu_spline** out)
{
  *out = nullptr;
  const double d = a1 - a0;
  if (N == 0) {
    N = relativeSpanCount(d, tol);
    if (N < 0) return -1;
  }
  if (N < 0 || N > NUI_ARC_MAX_SPANS || !std::isfinite(d)) return -2;
  nu_cp_list* list = sampleRotating(2, nullptr, nullptr, nullptr, 1.0, a0, d, N);
  if (!list) return -2;
  nu_spline* bs = buildTyped(list, type, d >= 2 * pi);
  nu_db_cpl(&list);
  if (!bs) return -2;
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  nu_rotate(O(bs), origin, axis, 90.0);
  *out = bs;
  return 0;
}

int NUI_createArc3d(const double* O, double r, const double* normal, const double* S, double sweep,
                    int type, int N, double tol, nu_spline** out)
{
  *out = nullptr;
  double distTol = 0;
  NUI_getDistanceTolerance(&distTol);
  if (!(std::fabs(nu_v_dist(S, O, 3) - r) <= distTol)) return -3;
  if (N == 0) {
    N = relativeSpanCount(sweep, tol);
    if (N < 0) return -1;
  }
  if (N < 0 || N > NUI_ARC_MAX_SPANS || !std::isfinite(sweep)) return -2;
  double s[3], Y[3], X[3], w[3];
  for (int c = 0; c < 3; ++c) s[c] = S[c] - O[c];
  nu_V_AxB(normal, s, w);
  int flag = 0;
  if (!nu_V_unit(w, Y, 3, &flag)) return -2;
  nu_V_AxB(Y, normal, w);
  if (!nu_V_unit(w, X, 3, &flag)) return -2;
  nu_cp_list* list = sampleRotating(3, O, X, Y, r, 0.0, sweep, N);
  if (!list) return -2;
  nu_spline* bs = buildTyped(list, type, false);
  nu_db_cpl(&list);
  if (!bs) return -2;
  *out = bs;
  return 0;
}
