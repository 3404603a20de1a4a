// Splines against planes by guarded Newton steps.

#include "nurbs/curves/spline_planes.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// Picks both the evaluator and the parameter range of one search: the whole spline over its
// domain, or the current span's polynomial between its two knots. The last two values differ only
// in whether t is accepted before or after the Newton step.
enum class Reach { whole, span, spanFirstTest };

bool powerForm(const nu_spline* bs) { return bs->ctype == NU_POWER || bs->ctype == NU_POWER01; }

// Point and first derivative at t over the reach; false on failure.
bool evaluate(nu_spline* bs, Reach reach, double t, double* X, double* D)
{
  if (reach == Reach::whole) return nu_eval_bs_1(t, bs, X, D) >= 0;
  if (powerForm(bs)) {
    nu_cpoint p0{}, p1{};
    return nu_eval_pow(t, 1, bs, nu_set_cp1(&p0, &p1, X, D)) >= 0;
  }
  // The success codes differ: this call must return exactly 0, while the two above accept any
  // non-negative value.
  return nu_eval_span_1(t, bs, X, D) == 0;
}

double planeOffset(const nu_spline* bs, const double* X, const double* P, const double* N)
{
  return nu_v_difdot(P, X, N, std::min(bs->dim, 3));
}

struct PlaneRoot {
  nu_spline* bs;
  const double* P;
  const double* N;
};

double offsetAt(double t, void* data)
{
  const PlaneRoot* r = static_cast<const PlaneRoot*>(data);
  double X[4] = {};
  if (powerForm(r->bs)) {
    nu_cpoint p0{};
    p0.P = X;
    nu_eval_pow(t, 0, r->bs, &p0);
  } else {
    nu_cpoint p0{};
    p0.P = X;
    nu_eval_bs(t, 0, r->bs, &p0);
  }
  return planeOffset(r->bs, X, r->P, r->N);
}

// The Newton step from t by s, kept in [lo, hi].
double guardedStep(double t, double s, double lo, double hi)
{
  // A step past an end is halved and then clamped; from the end itself it wraps to the other end.
  // In [0, 1], t = 0.8 with s = 0.3 overshoots and gives 0.95, s = 0.6 gives 1, and t = 1 with s =
  // 0.3 gives 0.
  const double next = t + s;
  if (next > hi) return t < hi ? std::min(t + s / 2, hi) : lo;
  if (next < lo) return t > lo ? std::max(t + s / 2, lo) : hi;
  return next;
}

// The iteration over the reach: the number of iterations, with *t the
// root, or 0 with *t untouched.
int iterate(nu_spline* bs, Reach reach, double* tp, const double* P, const double* N, double tol)
{
  const int dim = std::min(bs->dim, 3);
  double lo, hi;
  if (reach == Reach::whole) {
    lo = *bs->node0->t;
    hi = *bs->noden->t;
  } else {
    // The node must have a successor, since its knot is the upper bound.
    const nu_cnode* c = bs->node ? bs->node : bs->node0;
    lo = *c->t;
    hi = *c->next->t;
  }
  double t = *tp, prevT = 0, prevF = 0;
  bool havePrevious = false;
  for (int k = 1; k <= 17; ++k) {
    if (k == 15) t = hi;
    // The iteration before this one stood at hi, so opposite signs of f at the two ends form a
    // bracket that the test below hands to the fallback.
    if (k == 16) t = lo;
    double X[4] = {}, D[4] = {};
    if (!evaluate(bs, reach, t, X, D)) return 0;
    const double f = planeOffset(bs, X, P, N), d = nu_v_dot(D, N, dim);
    if (reach == Reach::spanFirstTest && std::fabs(f) < tol) {
      *tp = t;
      return k;
    }
    // Guards the division by d. For the other two reaches this comes before the tolerance test, so
    // a point on the plane with a parallel tangent still yields 0.
    if (std::fabs(d) < NU_tol_machsqrt) return 0;
    // The step is added because f is (P - X).N, whose derivative is -d: f = 2 and d = 4 move t by
    // +0.5.
    const double next = guardedStep(t, f / d, lo, hi);
    if (reach != Reach::spanFirstTest && std::fabs(f) < tol) {
      *tp = next;
      return k;
    }
    if (k >= 6 && havePrevious && f * prevF < 0) {
      *tp = nu_x_bs_pln_z(bs, prevT, t, prevF, f, P, N, tol);
      return k;
    }
    prevT = t;
    prevF = f;
    havePrevious = true;
    t = next;
  }
  return 0;
}

int pointIteration(nu_spline* bs, Reach reach, double* t, const double* P, const double* N, double* point, double tol)
{
  // Evaluation may move the current node, which also selects the span, so it is put back before
  // returning.
  nu_cnode* hint = bs->node;
  const int k = iterate(bs, reach, t, P, N, tol);
  double D[4];
  evaluate(bs, reach, *t, point, D);
  bs->node = hint;
  return k;
}

}  // namespace

int nu_x_ebs_pln_it(nu_spline* bs, double* t, const double* P, const double* N, double* point, double tol)
{
  return pointIteration(bs, Reach::whole, t, P, N, point, tol);
}

int nu_x_esp_pln_it(nu_spline* bs, double* t, const double* P, const double* N, double* point, double tol)
{
  return pointIteration(bs, Reach::span, t, P, N, point, tol);
}

int nu_x_sp_pln(nu_spline* bs, double* t, double tol, const double* P, const double* N, nu_cpoint* chain)
{
  nu_cnode* hint = bs->node;
  const int k = iterate(bs, Reach::spanFirstTest, t, P, N, tol);
  // Needs two linked records: the first receives the point, the second the derivative.
  if (k > 0) evaluate(bs, Reach::span, *t, chain->P, chain->next->P);
  bs->node = hint;
  return k;
}

double nu_x_bs_pln_z(nu_spline* bs, double ta, double tb, double fa, double fb, const double* P, const double* N,
                     double tol)
{
  PlaneRoot r{bs, P, N};
  return nu_zeroin2(ta, tb, fa, fb, tol, offsetAt, &r);
}
