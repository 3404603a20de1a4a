// Curve areas by the Green line integral span by span, surface areas and
// cone volumes over the parameter domain.
#include "nurbs/brep/areas_volumes.h"

#include "nurbs/brep/surface_integration.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/numerical_integration.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point = std::vector<double>;

// The plane the areas are measured in: the wedge of two vectors in two
// dimensions, else the triple product with N.
struct Plane {
  int dim;
  const double* N;
  bool usable() const { return dim == 2 || (dim >= 3 && N); }
  double wedge(const double* a, const double* b) const { return dim == 2 ? nu_v_wedge(a, b) : nu_v_trip(N, a, b); }
  double wedgeOfDifferences(const Point& a0, const Point& a1, const Point& b0, const Point& b1) const
  {
    Point a(a0.size()), b(b0.size());
    nu_V_AmB(a0.data(), a1.data(), a.data(), dim);
    nu_V_AmB(b0.data(), b1.data(), b.data(), dim);
    return wedge(a.data(), b.data());
  }
};

Point middleOfBox(nu_ob* ob, int dim)
{
  Point mid(static_cast<std::size_t>(dim));
  const nu_mmbox* box = nu_box(ob);
  if (nu_q_box_valid(box)) nu_V_mid(box->min, box->max, mid.data(), dim);
  return mid;
}

// The spline's point at the start (end 0) or end (end 1) of its domain.
Point endPoint(nu_spline* bs, int end)
{
  Point P(static_cast<std::size_t>(bs->dim + 1));
  double d[2] = {};
  if (nu_domain(O(bs), d) == 0) nu_eval1_0(d[end], O(bs), P.data());
  P.resize(static_cast<std::size_t>(bs->dim));
  return P;
}

// The first control point in real coordinates.
Point firstControlPoint(const nu_spline* bs)
{
  Point P(static_cast<std::size_t>(bs->dim));
  if (!bs->node0 || !bs->node0->Pw) return P;
  const double* Pw = bs->node0->Pw;
  nu_V_copy(Pw, P.data(), bs->dim);
  if (bs->rat == -1 && Pw[bs->dim] != 0.0) nu_V_aA(1.0 / Pw[bs->dim], P.data(), P.data(), bs->dim);
  return P;
}

// The Bezier of the span being measured (from the pool, reused for every
// span of one spline), the reference point and the buffers of its
// integrand.
struct SpanWork {
  SpanWork(const Plane& p, const Point& r) : plane(p), ref(r), P(r.size() + 1), D(P.size()) {}
  ~SpanWork()
  {
    if (bez) nu_Bez_ret(&bez);
  }
  SpanWork(const SpanWork&) = delete;
  SpanWork& operator=(const SpanWork&) = delete;
  Plane plane;
  const Point& ref;
  nu_spline* bez = nullptr;
  Point P, D;
};

// (B - ref) x B': the integral equals that of B x B' less ref x (B(1) -
// B(0)), but the products stay small however far the span lies from the
// origin.
double wedgeOfDerivative(double t, void* data)
{
  auto* w = static_cast<SpanWork*>(data);
  if (nu_eval_span_1(t, w->bez, w->P.data(), w->D.data()) != 0) return 0.0;
  nu_V_AmB(w->P.data(), w->ref.data(), w->P.data(), w->plane.dim);
  return w->plane.wedge(w->P.data(), w->D.data());
}

// 1/2 of the integral of ((Q - ref) x Q') over the span at the spline's
// current node; *failed when its integration did not converge (its last
// estimate is used) or the span could not be converted.
double spanArea(SpanWork& w, nu_spline* bs, double tol, bool* failed)
{
  nu_spline* bez = nu_bs_sp_to_Bez(bs, w.bez);
  if (!bez) {
    *failed = true;
    return 0.0;
  }
  w.bez = bez;
  *bez->node0->t = 0.0;
  *bez->noden->t = 1.0;
  const int dim = w.plane.dim;
  double integral = 0.0;
  if (bez->m == 1) {
    Point P0(static_cast<std::size_t>(dim + 1)), P1(P0.size());
    nu_eval_span_0(0.0, bez, P0.data());
    nu_eval_span_0(1.0, bez, P1.data());
    P0.resize(static_cast<std::size_t>(dim));
    P1.resize(P0.size());
    integral = w.plane.wedgeOfDifferences(P0, w.ref, P1, w.ref);
  } else if (nu_integ_fn(wedgeOfDerivative, &w, 0.0, 1.0, tol, &integral) != 0) {
    *failed = true;
  }
  return 0.5 * integral;
}

// The signed area of the spline about c; *failed counts its spans that did
// not converge.
double splineArea(nu_spline* bs, const Plane& plane, const Point& c, double tol, int* failed)
{
  if (!bs->node0 || !bs->noden) return 0.0;
  const Point mid = middleOfBox(O(bs), plane.dim);
  const double spanTol = tol / std::max(nu_n_sp_in_bs(bs), 1);
  double sum = 0.0;
  {
    SpanWork work(plane, mid);
    for (nu_cnode* k = bs->node0; k && k != bs->noden && k->next; k = k->next) {
      if (*k->t == *k->next->t) continue;
      bs->node = k;
      bool spanFailed = false;
      sum += spanArea(work, bs, spanTol, &spanFailed);
      if (spanFailed) ++*failed;
    }
  }
  return sum + 0.5 * plane.wedgeOfDifferences(mid, c, endPoint(bs, 1), endPoint(bs, 0));
}

// The signed area of the curve about c; *failed counts its splines with a
// span that did not converge.
double curveArea(nu_curve* crv, const Plane& plane, const Point& c, double tol, int* failed)
{
  const std::vector<nu_spline*> splines = nu_ring::members(crv->bs0);
  if (splines.empty()) return 0.0;
  const Point mid = middleOfBox(O(crv), plane.dim);
  const double splineTol = tol / std::max(crv->nbs, 1);
  double sum = 0.0;
  for (nu_spline* bs : splines) {
    int spans = 0;
    sum += splineArea(bs, plane, mid, splineTol, &spans);
    if (spans) ++*failed;
  }
  return sum + 0.5 * plane.wedgeOfDifferences(mid, c, endPoint(splines.back(), 1), endPoint(splines.front(), 0));
}

// The surface's point and partials at (u, v) (3 doubles each); false when
// the evaluation fails.
bool partials(nu_surface* srf, const double* uv, double* P, double* Su, double* Sv)
{
  return srf && nu_eval_srf_1(uv[0], uv[1], srf, P, Su, Sv) >= 0;
}

}  // namespace

namespace {

// The signed area of a spline or a curve about the middle of its own box;
// *count (when given) the failures counted by measure.
template <class Record, class Measure>
double aboutOwnMiddle(Record* r, const double* N, double tol, int* count, Measure measure)
{
  int failed = 0;
  const Plane plane{r->dim, N};
  const double area = plane.usable() ? measure(r, plane, middleOfBox(O(r), r->dim), tol, &failed) : 0.0;
  if (count) *count = failed;
  return area;
}

}  // namespace

double nu_area_bs(nu_spline* bs, const double* N, double tol, int* count)
{
  return bs ? std::fabs(aboutOwnMiddle(bs, N, tol, count, splineArea)) : 0.0;
}

double nu_signed_area_crv(nu_curve* crv, const double* N, double tol, int* count)
{
  return crv ? aboutOwnMiddle(crv, N, tol, count, curveArea) : 0.0;
}

double nu_area_crv(nu_curve* crv, const double* N, double tol, int* count)
{
  return std::fabs(nu_signed_area_crv(crv, N, tol, count));
}

double nu_area_crvl(nu_crvs_list* list, const double* N, double tol, int* count)
{
  if (count) *count = 0;
  if (!list || !list->crvs0 || list->n < 1 || !list->crvs0->crv || !list->crvs0->crv->bs0) return 0.0;
  nu_curve* first = list->crvs0->crv;
  const Plane plane{first->dim, N};
  if (!plane.usable()) return 0.0;
  const Point c = firstControlPoint(first->bs0);
  const double curveTol = tol / list->n;
  double sum = 0.0;
  int failed = 0;
  nu_spline* previousEnd = nullptr;
  nu_crvs* node = list->crvs0;
  for (int i = 0; i < list->n && node; ++i, node = node->next) {
    nu_curve* crv = node->crv;
    if (!crv || !crv->bs0) continue;
    if (previousEnd &&
        !nu_q_dist(endPoint(crv->bs0, 0).data(), endPoint(previousEnd, 1).data(), NU_tol_dist, first->dim))
      sum = -sum;
    int splines = 0;
    sum += curveArea(crv, plane, c, curveTol, &splines);
    if (splines) ++failed;
    previousEnd = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
    if (node->next == list->crvs0) break;
  }
  if (count) *count = failed;
  return std::fabs(sum);
}

double nu_area_srf_fn(const double* uv, void* data)
{
  nu_surface* srf = *static_cast<nu_surface**>(data);
  double P[4] = {}, Su[4] = {}, Sv[4] = {};
  if (!partials(srf, uv, P, Su, Sv)) return 0.0;
  if (srf->dim == 2) return std::fabs(nu_v_wedge(Su, Sv));
  return nu_v_xnorm(Su, Sv);
}

double nu_vol_srf_fn(const double* uv, void* data)
{
  const auto* record = static_cast<const nu_srf_ref_data*>(data);
  double P[4] = {}, Su[4] = {}, Sv[4] = {};
  if (!partials(record->srf, uv, P, Su, Sv)) return 0.0;
  double d[3];
  nu_V_AmB(P, record->O, d, 3);
  return nu_v_trip(d, Su, Sv);
}

int nu_area_srf(nu_surface* srf, double tol, double* area)
{
  if (!srf) return 1;
  nu_surface* data = srf;
  return nu_intgr_srf(srf, nu_area_srf_fn, &data, tol, area);
}

int nu_vol_srfs(nu_surface* srf, const double* O, double tol, double* volume)
{
  if (!srf) return 1;
  nu_srf_ref_data data{srf, O};
  return nu_intgr_srf(srf, nu_vol_srf_fn, &data, tol, volume);
}
