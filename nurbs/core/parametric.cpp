// One-parameter protocol: guards and the derived evaluations the generic
// layer computes itself.

#include "nurbs/core/parametric.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/degenerate_tangent.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Null for a null object or a class not derived from NU_POB1_ID, which lets callers reject both
// with one test before they look at a slot.
const nu_class_record* oneParameterRecord(const nu_ob* ob)
{
  return ob && nu_child(ob->id, NU_POB1_ID) ? nu_get_class_record(ob->id) : nullptr;
}

const nu_class_record* parametricRecord(const nu_ob* ob)
{
  return ob && nu_child(ob->id, NU_POB_ID) ? nu_get_class_record(ob->id) : nullptr;
}

}  // namespace

// Trailing null entries lower the order: {P, null, null} with n = 2 is evaluated at order 0. A
// null before a wanted entry stays, so {P, null, D2} reaches the class's eval1 at order 2 with the
// gap in it. With no entry wanted the result is 0 and nothing is evaluated.
int nu_eval1_n(double t, nu_ob* ob, int side, int n, double** derivs)
{
  const nu_class_record* record = oneParameterRecord(ob);
  if (n < 0 || !derivs || !record || !record->eval1) return -1;
  int order = n;
  while (order >= 0 && !derivs[order]) --order;
  if (order < 0) return 0;
  return record->eval1(t, ob, side, order, derivs);
}

int nu_eval1_0(double t, nu_ob* ob, double* P)
{
  double* d[1] = {P};
  return nu_eval1_n(t, ob, 1, 0, d);
}

int nu_eval1_1(double t, nu_ob* ob, double* P, double* D1)
{
  double* d[2] = {P, D1};
  return nu_eval1_n(t, ob, 1, 1, d);
}

int nu_eval1_2(double t, nu_ob* ob, double* P, double* D1, double* D2)
{
  double* d[3] = {P, D1, D2};
  return nu_eval1_n(t, ob, 1, 2, d);
}

// The evalb1 forms pass side -1, the value used for the left-hand side at a break, where the eval1
// forms pass 1.
int nu_evalb1_0(double t, nu_ob* ob, double* P)
{
  double* d[1] = {P};
  return nu_eval1_n(t, ob, -1, 0, d);
}

int nu_evalb1_1(double t, nu_ob* ob, double* P, double* D1)
{
  double* d[2] = {P, D1};
  return nu_eval1_n(t, ob, -1, 1, d);
}

int nu_evalb1_2(double t, nu_ob* ob, double* P, double* D1, double* D2)
{
  double* d[3] = {P, D1, D2};
  return nu_eval1_n(t, ob, -1, 2, d);
}

// T is D1 made unit length, and K is the part of D2 across T divided by the squared length of D1.
// D1 = (2, 0) and D2 = (3, 4) give T = (1, 0), the part 3 along it, and K = (0, 4) / 4 = (0, 1). A
// D1 no longer than tol returns 1 with zeros in the outputs.
int nu_tk_2der(const double* D1, const double* D2, double tol, int dim, double* T, double* K)
{
  if (!D1 || (K && !D2) || dim <= 0 || tol < 0.0) return -1;
  double l2 = nu_v_len2(D1, dim);
  if (l2 <= tol * tol) {
    if (T) nu_V_zero(T, dim);
    if (K) nu_V_zero(K, dim);
    return 1;
  }
  std::vector<double> local;
  double* tangent = T;
  // K needs the unit tangent even when the caller does not ask for it.
  if (!tangent) {
    local.resize(static_cast<std::size_t>(dim));
    tangent = local.data();
  }
  nu_V_aA(1.0 / std::sqrt(l2), D1, tangent, dim);
  if (K) {
    double along = nu_v_dot(D2, tangent, dim);
    nu_V_AmbB(D2, along, tangent, K, dim);
    nu_V_aA(1.0 / l2, K, K, dim);
    // K should be perpendicular to the tangent; if a noticeable part still points along it, K is
    // mostly rounding residue and is set to zero.
    if (nu_v_len(K, dim) * NU_tol_machsqrt < nu_v_dot(tangent, K, dim)) nu_V_zero(K, dim);
  }
  return 0;
}

// Evaluates the derivatives into one buffer of three dim-wide parts and lets nu_tk_2der turn them
// into T and K. The evaluator's own non-negative status is what the caller gets back, which
// nu_q_G1_at_t relies on.
int nu_eval1_0tk(double t, nu_ob* ob, int side, double* P, double* T, double* K)
{
  if (!T && !K) {
    double* d[1] = {P};
    return nu_eval1_n(t, ob, side, 0, d);
  }
  int dim = nu_dim(ob);
  if (dim <= 0) return -1;
  if (T) nu_V_zero(T, dim);
  if (K) nu_V_zero(K, dim);
  std::vector<double> buffer(3 * static_cast<std::size_t>(dim));
  double* point = P ? P : buffer.data();
  double* d1 = buffer.data() + dim;
  double* d2 = buffer.data() + 2 * dim;
  double* d[3] = {point, d1, K ? d2 : nullptr};
  int result = nu_eval1_n(t, ob, side, K ? 2 : 1, d);
  if (result < 0) return result;

  // The threshold for a vanishing derivative follows the object's size per unit of parameter: a
  // box diagonal of 10 over a domain of length 2 gives scale 5. Without a valid box the size
  // counts as 1.
  double scale = 1.0;
  if (nu_mmbox* box = nu_box(ob); nu_q_box_valid(box)) scale = nu_v_dist(box->min, box->max, dim);
  double domain[2];
  if (nu_domain(ob, domain) == 0 && domain[1] != domain[0]) scale /= std::fabs(domain[1] - domain[0]);
  int tk = nu_tk_2der(d1, K ? d2 : nullptr, scale * NU_tol_mach, dim, T, K);
  // A vanishing first derivative: the tangent from the limit rule.
  if (tk == 1) return T && nu_degenerate_tangent(ob, t, T) == 0 ? result : -1;
  return tk == 0 ? result : -1;
}

int nu_eval1_t(double t, nu_ob* ob, double* T) { return nu_eval1_0tk(t, ob, 1, nullptr, T, nullptr); }

int nu_eval1_k(double t, nu_ob* ob, double* K) { return nu_eval1_0tk(t, ob, 1, nullptr, nullptr, K); }

int nu_evalb1_t(double t, nu_ob* ob, double* T) { return nu_eval1_0tk(t, ob, -1, nullptr, T, nullptr); }

int nu_evalb1_k(double t, nu_ob* ob, double* K) { return nu_eval1_0tk(t, ob, -1, nullptr, nullptr, K); }

// One-parameter objects give two values, start and end. Two-parameter ones give four, in the order
// u low, v low, u high, v high, so the caller's array must have room for them.
int nu_domain(nu_ob* ob, double* domain)
{
  const nu_class_record* record = parametricRecord(ob);
  if (!record || !domain || !record->domain) return -1;
  return record->domain(ob, domain);
}

int nu_close_point(nu_ob* ob, const double* point, double* params)
{
  const nu_class_record* record = parametricRecord(ob);
  if (!record || !point || !params || !record->close_point) return -1;
  return record->close_point(ob, point, params);
}

int nu_point_on(nu_ob* ob, const double* point, double tolerance, double* params)
{
  const nu_class_record* record = parametricRecord(ob);
  if (!record || !point || !params || !record->point_on) return -1;
  return record->point_on(ob, point, tolerance, params);
}

int nu_domain_dim(nu_ob* ob)
{
  const nu_class_record* record = parametricRecord(ob);
  return record ? record->domain_dim : -1;
}

int nu_active1(nu_ob* ob, double t)
{
  const nu_class_record* record = oneParameterRecord(ob);
  return record && record->active ? record->active(ob, t) : -1;
}

int nu_span_count(nu_ob* ob)
{
  const nu_class_record* record = oneParameterRecord(ob);
  return record && record->span_count ? record->span_count(ob) : -1;
}

int nu_span_vector(nu_ob* ob, double* values)
{
  const nu_class_record* record = oneParameterRecord(ob);
  if (!record || !values || !record->span_vector) return -1;
  return record->span_vector(ob, values);
}

// Status 0 from the right-hand evaluation settles the answer as 1; only a positive status leads to
// the comparison with the left side. Both tangents have unit length, so their dot product is the
// cosine of the angle between them: a limit of 0.5 accepts up to 60 degrees. A failed evaluation
// counts as not smooth.
int nu_q_G1_at_t(nu_ob* ob, double t, double cos_limit)
{
  int dim = nu_dim(ob);
  if (dim <= 0) return 0;
  std::vector<double> tangents(2 * static_cast<std::size_t>(dim));
  int right = nu_eval1_0tk(t, ob, 1, nullptr, tangents.data(), nullptr);
  if (right < 0) return 0;
  if (right == 0) return 1;
  if (nu_eval1_0tk(t, ob, -1, nullptr, tangents.data() + dim, nullptr) < 0) return 0;
  return nu_v_dot(tangents.data(), tangents.data() + dim, dim) >= cos_limit ? 1 : 0;
}

namespace {

int twoParameterG1(nu_ob* ob);

}  // namespace

// A one-parameter object is tested only at its inner breaks: 3 spans have breaks 0 to 3, of which
// 1 and 2 are compared. One span passes without any evaluation, and the joint between end and
// start is not looked at. 0 also covers objects that cannot be tested.
int nu_q_G1(nu_ob* ob)
{
  int dim = nu_dim(ob);
  if (dim <= 0) return 0;
  if (ob && nu_child(ob->id, NU_POB2_ID)) return twoParameterG1(ob);
  if (!oneParameterRecord(ob)) return 0;
  int count = nu_span_count(ob);
  if (count < 0) return 0;
  std::vector<double> breaks(static_cast<std::size_t>(count) + 1);
  if (nu_span_vector(ob, breaks.data()) < 0) return 0;
  std::vector<double> tangents(2 * static_cast<std::size_t>(dim));
  for (int k = 1; k < count; ++k) {
    if (nu_eval1_0tk(breaks[k], ob, 1, nullptr, tangents.data(), nullptr) < 0) return 0;
    if (nu_eval1_0tk(breaks[k], ob, -1, nullptr, tangents.data() + dim, nullptr) < 0) return 0;
    if (nu_v_dot(tangents.data(), tangents.data() + dim, dim) < NU_tol_parall) return 0;
  }
  return 1;
}

namespace {

const nu_class_record* twoParameterRecord(const nu_ob* ob)
{
  return ob && nu_child(ob->id, NU_POB2_ID) ? nu_get_class_record(ob->id) : nullptr;
}

}  // namespace

namespace {

nu_eval2_hook_fn evaluationHook = nullptr;

}  // namespace

// The hook is one setting shared by every two-parameter evaluation; null switches it off, and the
// returned value lets a caller restore the previous one.
nu_eval2_hook_fn nu_eval2_hook_set(nu_eval2_hook_fn fn)
{
  const nu_eval2_hook_fn previous = evaluationHook;
  evaluationHook = fn;
  return previous;
}

int nu_eval2_n(double u, double v, nu_ob* ob, int quadrant, int n, double** out)
{
  if (n < 0 || !out || !ob || !nu_child(ob->id, NU_POB2_ID)) return -1;
  if (quadrant < 1 || quadrant > 4) quadrant = 1;
  int status = 0;
  // The hook comes before the class: a nonzero return means it has dealt with the call and its
  // status is final, zero passes the call on to the eval2 slot.
  if (evaluationHook && evaluationHook(u, v, ob, quadrant, n, out, &status)) return status;
  const nu_class_record* record = nu_get_class_record(ob->id);
  return record && record->eval2 ? record->eval2(u, v, ob, quadrant, n, out) : -1;
}

int nu_eval2_0(double u, double v, nu_ob* ob, double* P)
{
  double* out[1] = {P};
  return nu_eval2_n(u, v, ob, 1, 0, out);
}

int nu_eval2_1(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv)
{
  double* out[3] = {P, Pu, Pv};
  return nu_eval2_n(u, v, ob, 1, 1, out);
}

int nu_eval2_2(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv, double* Puu,
               double* Puv, double* Pvv)
{
  double* out[6] = {P, Pu, Pv, Puu, Puv, Pvv};
  return nu_eval2_n(u, v, ob, 1, 2, out);
}

// Order n uses (n + 1)(n + 2) / 2 entries, sorted by total order and, within one order, from pure
// u to pure v: 1, 3, 6 and 10 entries for n from 0 to 3.
int nu_eval2_3(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv, double* Puu,
               double* Puv, double* Pvv, double* Puuu, double* Puuv, double* Puvv, double* Pvvv)
{
  double* out[10] = {P, Pu, Pv, Puu, Puv, Pvv, Puuu, Puuv, Puvv, Pvvv};
  return nu_eval2_n(u, v, ob, 1, 3, out);
}

// Returns 0 for an ordinary normal, 1 for one found as a limit, and -1 on failure or when the
// normal has no length. P, Pu and Pv may be null, but otherwise three coordinates are written to
// each, even for a planar object.
int nu_eval2_1normal(double u, double v, nu_ob* ob, int quadrant, double* P, double* Pu,
                     double* Pv, double* N)
{
  if (!N) return -1;
  if (quadrant < 1 || quadrant > 4) quadrant = 1;
  // The evaluator writes as many coordinates as the object has: the
  // derivatives are held at that width (at least 3), zeroed first, so that
  // a plane object's normal is taken in z = 0 and the coordinates past the
  // third are left out.
  const int width = std::max(nu_dim(ob), 3);
  double local[6 * 4] = {};
  std::vector<double> wide;
  double* block = local;
  if (width > 4) {
    wide.assign(6 * static_cast<std::size_t>(width), 0.0);
    block = wide.data();
  }
  double* d[6];
  for (int k = 0; k < 6; ++k) d[k] = block + static_cast<std::ptrdiff_t>(k) * width;
  double** out = d;
  int r = nu_eval2_n(u, v, ob, quadrant, 1, out);
  if (r < 0) return r;
  if (P) nu_V_copy(d[0], P, 3);
  if (Pu) nu_V_copy(d[1], Pu, 3);
  if (Pv) nu_V_copy(d[2], Pv, 3);
  int result = 0;
  // Parallel or vanishing first derivatives, or a point known as singular, leave the cross product
  // without a usable direction.
  if (nu_V_AxB_ok(d[1], d[2], N) != 0 || nu_q_ob_singular_pt(ob, u, v, nullptr)) {
    // Degenerate: the limit normal from the inside of the quadrant.
    double domain[4];
    // The second derivatives land in d[3] to d[5] as Puu, Puv and Pvv; d[0] to d[2] are evaluated
    // again along with them.
    if (nu_eval2_n(u, v, ob, quadrant, 2, out) < 0 || nu_domain(ob, domain) != 0) return -1;
    // Picks the step that stays inside the domain: forward at the low end, backward at the high
    // end, and by the quadrant in between. On 0 to 1, the value 1 gives -1 even in quadrant 1, and
    // 0.5 gives -1 in quadrant 2.
    auto side = [](double x, double lo, double hi, bool upwards) {
      if (std::fabs(x - lo) <= NU_tol_knot) return 1.0;
      return std::fabs(x - hi) > NU_tol_knot && upwards ? 1.0 : -1.0;
    };
    const double su = side(u, domain[0], domain[2], quadrant == 1 || quadrant == 4);
    const double sv = side(v, domain[1], domain[3], quadrant == 1 || quadrant == 2);
    double a[3], b[3], x[3], y[3];
    // a and b are the changes of Pu and Pv for a small step (su, sv). By the product rule a x Pv +
    // Pu x b is the first-order change of Pu x Pv, which gives the normal's direction just beside
    // the point. Where Pu vanishes, only a x Pv remains.
    nu_V_aApbB(su, d[3], sv, d[4], a, 3);
    nu_V_aApbB(su, d[4], sv, d[5], b, 3);
    nu_V_AxB(a, d[2], x);
    nu_V_AxB(d[1], b, y);
    nu_V_aApbB(1.0, x, 1.0, y, N, 3);
    result = 1;
  }
  return nu_V_norm(N, 3) ? result : -1;
}

namespace {

// The values a direction is tested at: its inner breaks, or the middle of
// a single span.
bool g1Values(int count, const double* breaks, std::vector<double>& values)
{
  values.clear();
  if (count < 1) return false;
  if (count == 1) {
    // A single span has no inner break, yet the other direction's breaks still need one value to
    // be tested at: breaks {0, 2} give 1.
    values.push_back(0.5 * (breaks[0] + breaks[1]));
    return true;
  }
  for (int k = 1; k < count; ++k) values.push_back(breaks[k]);
  return true;
}

int twoParameterG1(nu_ob* ob)
{
  if (nu_dim(ob) != 3) return 0;
  int nu = 0, nv = 0;
  if (nu_span2_count(ob, &nu, &nv) < 0) return 0;
  // A single patch has no inner joint to test.
  if (nu == 1 && nv == 1) return 1;
  std::vector<double> ub(static_cast<std::size_t>(nu) + 1), vb(static_cast<std::size_t>(nv) + 1);
  if (nu < 1 || nv < 1 || nu_span2_vector(ob, ub.data(), vb.data()) < 0) return 0;
  std::vector<double> us, vs;
  if (!g1Values(nu, ub.data(), us) || !g1Values(nv, vb.data(), vs)) return 0;
  for (double u : us)
    for (double v : vs) {
      double normals[4][3];
      // The four normals at a grid point look into the four patches around it, and each is
      // compared with that of quadrant 1. With 3 by 1 spans this means two u breaks at the middle
      // of v, hence 8 normals.
      for (int q = 0; q < 4; ++q)
        if (nu_eval2_normal(u, v, ob, q + 1, normals[q]) < 0) return 0;
      for (int q = 1; q < 4; ++q)
        if (nu_v_dot(normals[0], normals[q], 3) < NU_tol_parall) return 0;
    }
  return 1;
}

}  // namespace

int nu_eval2_0normal(double u, double v, nu_ob* ob, int quadrant, double* P, double* N)
{
  return nu_eval2_1normal(u, v, ob, quadrant, P, nullptr, nullptr, N);
}

int nu_eval2_normal(double u, double v, nu_ob* ob, int quadrant, double* N)
{
  return nu_eval2_1normal(u, v, ob, quadrant, nullptr, nullptr, nullptr, N);
}

int nu_span2_count(nu_ob* ob, int* nu, int* nv)
{
  const nu_class_record* record = twoParameterRecord(ob);
  if (!record || !record->span2_count || !nu || !nv) return -1;
  return record->span2_count(ob, nu, nv);
}

int nu_span2_vector(nu_ob* ob, double* uvalues, double* vvalues)
{
  const nu_class_record* record = twoParameterRecord(ob);
  if (!record || !record->span2_vector || !uvalues || !vvalues) return -1;
  return record->span2_vector(ob, uvalues, vvalues);
}

namespace {

// Number of extra curves nu_display_pob2 draws inside each span; one value for all objects.
int displayDensity = 0;

}  // namespace

// Returns the part before t while ob itself becomes the part after it. At or before the start
// there is no such part, hence null; at or past the end the whole object is that part and ob
// itself comes back, so callers must compare pointers before deleting anything.
nu_ob* nu_divide1(nu_ob* ob, double t)
{
  const nu_class_record* record = oneParameterRecord(ob);
  double domain[2];
  if (!record || !record->divide || nu_domain(ob, domain) != 0) return nullptr;
  double eps = std::fabs(domain[1] - domain[0]) * NU_tol_knot;
  if (t <= domain[0] + eps) return nullptr;
  if (t >= domain[1] - eps) return ob;
  return record->divide(ob, t);
}

// Works on a copy and leaves ob as it was. Trimming 0 to 10 to the range 2 to 5 first divides at 2
// and drops the part before, leaving 2 to 10; dividing at 5 then returns 2 to 5 and the rest is
// deleted. An end that is not inside the domain makes no cut.
nu_ob* nu_trim1(nu_ob* ob, double t0, double t1)
{
  double domain[2];
  if (!oneParameterRecord(ob) || nu_domain(ob, domain) != 0) return nullptr;
  double a = domain[0], b = domain[1], eps = std::fabs(b - a) * NU_tol_knot;
  if (t1 - t0 <= eps) return nullptr;
  nu_ob* copy = nu_copy(ob);
  if (!copy) return nullptr;
  if (a + eps < t0 && t0 < b - eps) {
    nu_ob* before = nu_divide1(copy, t0);
    if (!before) {
      nu_delete(&copy);
      return nullptr;
    }
    // nu_divide1 may hand back the copy itself, which must survive as the result.
    if (before != copy) nu_delete(&before);
  }
  if (a + eps < t1 && t1 < b - eps) {
    nu_ob* before = nu_divide1(copy, t1);
    if (!before) {
      nu_delete(&copy);
      return nullptr;
    }
    if (before == copy) return copy;
    nu_delete(&copy);  // the part after t1
    return before;
  }
  return copy;
}

nu_ob* nu_onetwo(nu_ob* ob, double value, int direction)
{
  const nu_class_record* record = twoParameterRecord(ob);
  double domain[4];
  if (!record || !record->onetwo || (direction != 1 && direction != 2) || nu_domain(ob, domain) != 0)
    return nullptr;
  // Direction 1 fixes a u value and direction 2 a v value, so each is checked against its own pair
  // of the four domain values.
  double lo = direction == 1 ? domain[0] : domain[1];
  double hi = direction == 1 ? domain[2] : domain[3];
  double eps = (hi - lo) * NU_tol_knot;
  if (value < lo - eps || value > hi + eps) return nullptr;
  return record->onetwo(ob, value, direction);
}

int nu_display_density_set(int n)
{
  displayDensity = n;
  return n;
}

int nu_display_density_get() { return displayDensity; }

// Draws curves of constant u, then of constant v. With density 1 the breaks {0, 1, 3} give the
// values 0.5, 1 and 2: the first value is skipped and the last is never reached. With density 0
// only the inner breaks are drawn.
int nu_display_pob2(nu_ob* ob)
{
  int nu = 0, nv = 0;
  if (nu_span2_count(ob, &nu, &nv) < 0) return -1;
  int result = 0;
  for (int direction = 1; direction <= 2; ++direction) {
    int spans = direction == 1 ? nu : nv;
    if (spans <= 0) return 0;
    std::vector<double> u(static_cast<std::size_t>(nu) + 1), v(static_cast<std::size_t>(nv) + 1);
    if (nu_span2_vector(ob, u.data(), v.data()) < 0) return -1;
    const std::vector<double>& breaks = direction == 1 ? u : v;
    for (int k = 0; k < spans; ++k)
      for (int j = 0; j <= displayDensity; ++j) {
        if (k == 0 && j == 0) continue;  // the very first value of the domain
        double value = breaks[static_cast<std::size_t>(k)] +
                       j * (breaks[static_cast<std::size_t>(k) + 1] - breaks[static_cast<std::size_t>(k)]) /
                           (displayDensity + 1);
        // Each curve exists only for its display and is deleted at once; a failed display is
        // remembered while the rest are still drawn.
        nu_ob* curve = nu_onetwo(ob, value, direction);
        if (nu_display(curve) != 0) result = -1;
        nu_delete(&curve);
      }
  }
  return result;
}
