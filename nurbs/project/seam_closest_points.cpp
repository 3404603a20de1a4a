// Closest points with a start: local iteration or global search, then
// seam and edge clean-up of the answer.

#include "nurbs/project/seam_closest_points.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/closest_surface_points.h"

#include <algorithm>
#include <cmath>

namespace {

// Stays below kMaxBrentDim, which sizes the buffers of Probe, so an object jxw_clspt_crv_it admits
// also fits the Brent stage.
constexpr int kMaxIterDim = 16;
constexpr int kMaxBrentDim = 32;

// Index i of the non-empty interval values[i] <= x < values[i+1]; -2 for
// fewer than 2 values, -1 below the first, count - 1 at the last value,
// count beyond it.
int jxw_find_span(int count, const double* values, double x)
{
  if (count < 2) return -2;
  if (x < values[0]) return -1;
  if (x == values[count - 1]) return count - 1;
  if (x > values[count - 1]) return count;
  int lo = 0, hi = count - 1;  // values[lo] <= x < values[hi]
  // The end tests above leave x strictly inside, so the bisection cannot run off the array.
  // Repeated values resolve to the last of them: for {0, 1, 1, 2} and x = 1, lo goes 0, 1, 2,
  // which skips the empty interval [1, 1].
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (values[mid] <= x) lo = mid;
    else hi = mid;
  }
  return lo;
}

// Evaluation buffers for one object and one target point. speed2 reads the T left by the last call
// of at, so at must have succeeded first.
struct Probe {
  nu_ob* ob;
  const double* P;
  int dim;
  double Q[kMaxBrentDim];
  double T[kMaxBrentDim];

  // Squared distance at t (from the left when left is set); false when the
  // evaluation failed.
  bool at(double t, bool left, double* d2, double* pull)
  {
    const int r = left ? nu_evalb1_1(t, ob, Q, T) : nu_eval1_1(t, ob, Q, T);
    if (r < 0) return false;
    double s = 0.0, p = 0.0;
    for (int k = 0; k < dim; ++k) {
      s += (Q[k] - P[k]) * (Q[k] - P[k]);
      // Minus half the derivative of the squared distance: positive means the distance falls as t
      // grows. Divided by speed2 it gives the Newton step without the curvature term. For Q = (2t,
      // 0), P = (3, 0) at t = 1: pull 2, speed2 4, step 0.5, which lands on t = 1.5 exactly.
      p += (P[k] - Q[k]) * T[k];
    }
    *d2 = s;
    if (pull) *pull = p;
    return true;
  }
  double speed2() const
  {
    double g = 0.0;
    for (int k = 0; k < dim; ++k) g += T[k] * T[k];
    return g;
  }
};

// Brent's minimisation without derivatives of the squared distance on
// [a, b] from x (squared distance fx).
int jxw_clspt_crv_brent(int iterations, nu_ob* object, const double* point, double a, double x, double b,
                        double fx, double* t)
{
  *t = x;
  const int dim = nu_dim(object);
  if (dim < 1 || dim > kMaxBrentDim) return -1;
  Probe probe{object, point, dim, {}, {}};
  auto f = [&](double u) {
    double d2 = 0.0;
    // A failed evaluation counts as infinitely far, so u only becomes a bracket end and the search
    // goes on elsewhere.
    if (nu_eval1_0(u, object, probe.Q) < 0) return HUGE_VAL;
    for (int k = 0; k < dim; ++k) d2 += (probe.Q[k] - point[k]) * (probe.Q[k] - point[k]);
    return d2;
  };
  constexpr double kGolden = 0.381966;
  const double eps = std::sqrt(NU_tol_mach);
  const double tolAbs = eps * (std::fabs(b - a) + std::fabs(x));
  // x is the best point so far, w the second best, v the former w; d is the last step and e the
  // one before it. With e = 0 the first step has to be a golden section, as three distinct points
  // for a parabola do not exist yet.
  double w = x, v = x, fw = fx, fv = fx, d = 0.0, e = 0.0;
  const int steps = std::max(iterations, 5);
  for (int it = 0; it < steps; ++it) {
    const double xm = 0.5 * (a + b);
    const double tol1 = eps * std::fabs(x) + tolAbs, tol2 = 2.0 * tol1;
    // Equivalent to both bracket ends lying within tol2 of x.
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
      *t = x;
      return 0;
    }
    bool golden = true;
    if (std::fabs(e) > tol1) {
      // Vertex of the parabola through x, w and v, as the step p / q from x. For f = u * u with x
      // = 1, w = 2, v = 3: r = 8, q = 6, p = -4, then q = -4 and finally 4, so the step is -1 and
      // u = 0.
      double r = (x - w) * (fx - fv), q = (x - v) * (fx - fw), p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double olde = e;
      e = d;
      // The parabola is trusted only when its step is under half the step before last and stays
      // inside (a, b). Collinear points give q = 0, which fails the first test, so the division is
      // never by zero.
      if (std::fabs(p) < std::fabs(0.5 * q * olde) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = xm >= x ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = x >= xm ? a - x : b - x;
      d = kGolden * e;
    }
    // Points closer than tol1 to x would differ from it by rounding alone, so the step is
    // stretched to tol1.
    const double u = std::fabs(d) >= tol1 ? x + d : x + (d >= 0.0 ? tol1 : -tol1);
    const double fu = f(u);
    if (fu <= fx) {
      (u >= x ? a : b) = x;
      v = w, fv = fw;
      w = x, fw = fx;
      x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      // While w or v still coincide with a better point they are replaced even by a worse u, which
      // gives the parabola distinct points.
      if (fu <= fw || w == x) {
        v = w, fv = fw;
        w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  *t = x;
  return 1;
}

// The local iteration: Newton steps that move at most one span at a time,
// then a bisection to a point better than both bracket ends, then Brent.
int runLocalIteration(nu_ob* object, double* t, const double* point, int iterations, double* s, int count)
{
  const int n = count - 1;
  Probe probe{object, point, nu_dim(object), {}, {}};
  double x = std::min(std::max(*t, s[0]), s[n]);
  // At the last value the search returns n, which is no span; the cap selects the last span and
  // keeps s[i + 1] valid.
  int i = std::min(jxw_find_span(count, s, x), n - 1);
  const double eps = std::sqrt(NU_tol_mach);
  double ta = x, da = 0.0, tb = x, db = 0.0, sigma = 1.0;
  bool bracketed = false;
  for (int k = 0; k < iterations && !bracketed; ++k) {
    const double tau = eps * (s[i + 1] - s[i]), mid = 0.5 * (s[i] + s[i + 1]);
    double d = 0.0, pull = 0.0;
    // In the right half of the span the evaluation comes from the left, so at x = s[i + 1] the
    // tangent is that of span i and not of the next one.
    if (!probe.at(x, x > mid, &d, &pull)) return -1;
    const double g = probe.speed2();
    if (g == 0.0) return -2;
    const double dt = pull / g;
    if (std::fabs(dt) <= tau) return *t = x, 0;
    // The step points out of the domain, so the end itself is the local answer, for closed objects
    // too.
    if ((x == s[0] && dt < 0.0) || (x == s[n] && dt > 0.0)) return *t = x, 0;
    if (k == 0) {
      ta = x, da = d, sigma = dt > 0.0 ? 1.0 : -1.0;
    } else if (k == 1) {
      tb = x, db = d;
      bracketed = dt * sigma < 0.0 || da < db;
    } else {
      // A minimum lies between the last two iterates once the distance rises or the step turns
      // against sigma, the direction of the first step. ta and tb are shifted even then, so they
      // hold exactly that pair.
      bracketed = db < d || dt * sigma < 0.0;
      ta = tb, da = db;
      tb = x, db = d;
    }
    if (bracketed) break;
    x += dt;
    if (x < s[i]) {
      if (i == 0) x = s[0];
      else x = std::max(x, s[i - 1]), --i;
    } else if (x > s[i + 1]) {
      // An overshoot stops at the far end of the neighbouring span. With s = {0, 1, 2, 3}, x = 0.5
      // and dt = 5, x becomes 2 and i becomes 1.
      if (i + 1 < n) x = std::min(x, s[i + 2]), ++i;
      else x = s[n];
    }
  }
  if (!bracketed) return *t = x, 1;

  if (ta > tb) std::swap(ta, tb), std::swap(da, db);
  double m = 0.5 * (ta + tb), dm = 0.0;
  bool found = false;
  for (int k = 0; k < iterations; ++k) {
    double pull = 0.0;
    if (!probe.at(m, false, &dm, &pull)) return -1;
    if (dm < da && dm < db) {
      found = true;
      break;
    }
    // Halves towards the end on the side where the distance falls; ta and tb stay put, since Brent
    // needs the whole bracket around m.
    m = pull < 0.0 ? 0.5 * (m + ta) : 0.5 * (m + tb);
  }
  if (!found) return -3;
  return jxw_clspt_crv_brent(iterations, object, point, ta, m, tb, dm, t) == 0 ? 0 : -4;
}

// An answer that jumped more than 0.6 of the domain from the start and
// lies on one domain end belongs to the other end.
double snapAcrossSeam(double t, double start, double t0, double t1, double tol)
{
  // On [0, 1] with start 0.95 an answer of 0 has moved 0.95 and becomes 1; with start 0.5 it stays
  // 0.
  if (std::fabs(t - start) <= 0.6 * (t1 - t0)) return t;
  if (std::fabs(t - t0) <= tol) return t1;
  if (std::fabs(t - t1) <= tol) return t0;
  return t;
}

// When the domain cannot be read *t stays as found; the callers ignore the result.
int snapCurveSeam(nu_ob* object, double start, double* t)
{
  double domain[2];
  if (nu_domain(object, domain) < 0) return -1;
  const double L = domain[1] - domain[0];
  *t = snapAcrossSeam(*t, start, domain[0], domain[1], std::max(L, 1.0) * NU_tol_knot);
  return 0;
}

int startSearch(jxw_clspt_srf_rec* record, const double* point, double* uv)
{
  double S[4];
  return nu_cls_pt_srf_uv(record->surface, point, &uv[0], &uv[1], S, -1.0);
}

int globalSearch(jxw_clspt_srf_rec* record, const double* point, double* uv)
{
  int status = 0;
  return nu_cls_pt_srf(record->surface, point, uv, &status);
}

}  // namespace

int jxw_clspt_crv_it(nu_ob* object, double* t, const double* point, int iterations)
{
  const int dim = nu_dim(object);
  const int spans = nu_span_count(object);
  if (dim < 2 || dim > kMaxIterDim || spans < 1) return -1;
  constexpr int kLocalSpans = 64;
  double local[kLocalSpans + 1];
  // Up to 63 spans use the stack array; a larger one is released below with the same size it was
  // allocated with.
  double* s = spans < kLocalSpans ? local : nu_al_dbl(spans + 1);
  const int count = nu_span_vector(object, s);
  const int result = count >= 2 ? runLocalIteration(object, t, point, iterations, s, count) : -1;
  if (s != local) nu_dal_dbl(&s, spans + 1);
  return result;
}

int jxw_clspt_crv(nu_ob* object, const double* point, int iterations, double* t)
{
  if (!object || object->id == 0) return -1;
  const int id = object->id;
  bool closed = false;
  if (id == NU_SPLINE_ID) closed = nu_get_form_bs(reinterpret_cast<nu_spline*>(object)) > 0;
  else if (id == NU_CURVE_ID) closed = nu_get_form_crv(reinterpret_cast<nu_curve*>(object)) > 0;
  // A tedge is searched through its 3-D edge (its own or its twin's),
  // parametrised like it: negated when it runs against the edge.
  nu_ob* edge = nullptr;
  bool reversed = false;
  if (id == NU_TEDGE_ID) {
    auto* te = reinterpret_cast<nu_tedge*>(object);
    edge = nu_edge_of_te(te);
    if (!edge) return -1;
    reversed = te->revedge == 1;
    if (edge->id == NU_SPLINE_ID) closed = nu_get_form_bs(reinterpret_cast<nu_spline*>(edge)) > 0;
    else if (edge->id == NU_CURVE_ID) closed = nu_get_form_crv(reinterpret_cast<nu_curve*>(edge)) > 0;
  }

  // Kept because the local iteration overwrites *t, even when it fails, while the seam test needs
  // the caller's own value.
  const double start = iterations != 0 ? *t : 0.0;
  if (iterations != 0) {
    if (jxw_clspt_crv_it(object, t, point, std::max(iterations, 5)) == 0) {
      if (closed) snapCurveSeam(object, start, t);
      return 0;
    }
  }
  int flag = 0;
  if (id == NU_SPLINE_ID) {
    if (!nu_cls_pt_bs(reinterpret_cast<nu_spline*>(object), point, t, &flag)) return iterations ? -2 : -5;
  } else if (id == NU_CURVE_ID) {
    if (!nu_cls_pt_crv(reinterpret_cast<nu_curve*>(object), point, t, &flag)) return iterations ? -3 : -6;
  } else if (edge) {
    const bool found = edge->id == NU_CURVE_ID   ? nu_cls_pt_crv(reinterpret_cast<nu_curve*>(edge), point, t, &flag)
                       : edge->id == NU_SPLINE_ID ? nu_cls_pt_bs(reinterpret_cast<nu_spline*>(edge), point, t, &flag)
                                                  : false;
    if (!found) return iterations ? -3 : -6;
    // Negated before the seam test, because start and the domain read there are in the tedge's
    // parameter: 0.3 on the edge is -0.3 here.
    if (reversed) *t = -*t;
  } else {
    return iterations ? -4 : -6;
  }
  if (closed && iterations != 0) snapCurveSeam(object, start, t);
  return 0;
}

int jxw_srf_pole_code(const nu_surface* srf, double u, double v, const double* dom)
{
  const int pu = srf->poleu, pv = srf->polev;
  if (pu == 0 && pv == 0) return JXW_POLE_NONE;
  const double tol = NU_tol_knot;
  // The flags read 1 for a pole at the minimum, 2 at the maximum, 3 at both. At a corner of two
  // flagged edges the first match wins.
  if ((pu == 1 || pu == 3) && std::fabs(u - dom[0]) <= tol) return JXW_POLE_UMIN;
  if ((pv == 2 || pv == 3) && std::fabs(v - dom[3]) <= tol) return JXW_POLE_VMAX;
  if ((pu == 2 || pu == 3) && std::fabs(u - dom[2]) <= tol) return JXW_POLE_UMAX;
  if ((pv == 1 || pv == 3) && std::fabs(v - dom[1]) <= tol) return JXW_POLE_VMIN;
  return JXW_POLE_NONE;
}

int jxw_clspt_srf_guts(jxw_clspt_srf_rec* record, const double* point, int iterations, double* uv)
{
  nu_surface* srf = record->surface;
  double dom[4];  // umin, vmin, umax, vmax
  if (!srf || nu_domain(O(srf), dom) < 0) return -1;
  if (iterations < 0) iterations = 0;
  const double umin = dom[0], vmin = dom[1], umax = dom[2], vmax = dom[3];
  const int formu = srf->formu, formv = srf->formv;

  const double us = iterations > 0 ? uv[0] : 0.0, vs = iterations > 0 ? uv[1] : 0.0;
  int found = 0;
  if (iterations > 0) {
    // Cleared only around this call. The saved values also decide the seam moves below, so formu
    // and formv must be read before this point.
    srf->formu = srf->formv = 0;
    found = record->start_search(record, point, uv);
    srf->formu = formu, srf->formv = formv;
  }
  if (!found && !record->global_search(record, point, uv)) return -1;

  if (iterations > 0) {
    if (formu != 0) uv[0] = snapAcrossSeam(uv[0], us, umin, umax, 0.01 * (umax - umin));
    if (formv != 0) uv[1] = snapAcrossSeam(uv[1], vs, vmin, vmax, 0.01 * (vmax - vmin));
  }
  // These bands scale with the domain while the pole test uses plain NU_tol_knot. Over a range of
  // 10, a u that is 5 NU_tol_knot from umin is set to umin here and only then matches the pole
  // edge.
  const double Ru = (umax - umin) * NU_tol_knot, Rv = (vmax - vmin) * NU_tol_knot;
  if (std::fabs(uv[0] - umin) <= Ru) uv[0] = umin;
  else if (std::fabs(uv[1] - vmin) <= Rv) uv[1] = vmin;
  if (std::fabs(uv[0] - umax) <= Ru) uv[0] = umax;
  else if (std::fabs(uv[1] - vmax) <= Rv) uv[1] = vmax;
  return jxw_srf_pole_code(srf, uv[0], uv[1], dom);
}

int jxw_clspt_srf(nu_surface* surface, const double* point, int iterations, double* uv)
{
  jxw_clspt_srf_rec record{startSearch, globalSearch, surface};
  return jxw_clspt_srf_guts(&record, point, iterations, uv);
}
