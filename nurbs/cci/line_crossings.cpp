// Crossings of axis-parallel parameter lines with monotone pcurve splines.

#include "nurbs/cci/line_crossings.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/bezier_polynomials.h"

#include <algorithm>
#include <cmath>

namespace {

// Routine numbers passed to nu_error. The query number is used only when the root solve of an
// above/below question fails; the other reports carry kRoutine.
constexpr int kRoutine = 7770;
constexpr int kQueryRoutine = 6004;

// Coordinate i of a control point in real terms.
double coord(const nu_spline* bs, const double* Pw, int i)
{
  // With rat -1 the coordinates are stored multiplied by the weight, so in dimension 2 a stored
  // (4, 6, 2) reads as (2, 3). For other values of rat they are already real.
  return bs->rat == -1 ? Pw[i] / Pw[bs->dim] : Pw[i];
}

double weight(const nu_spline* bs, const double* Pw) { return bs->rat ? Pw[bs->dim] : 1.0; }

// A spline has n + m control points, so above degree 1 the nodes carrying them run on past noden,
// the end of the domain.
nu_cnode* lastNode(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

void report(int routine, int subcode, int category, int code, int* status)
{
  *status = code;
  nu_error(routine, subcode, category, 2, status);
}

// One crossing search: the line's axis, its value, the tolerance, and for
// the above/below question the point's other coordinate (query true).
struct LineSearch {
  int axis;
  double x;
  double tol;
  bool query = false;
  double y = 0;
  int* status;
};

// The crossing's other coordinate, its parameter t and the parameter bounds ta, tb. Degrees 1 and
// 2 set ta = tb = t when the line hits a control point or junction; higher degrees keep the whole
// span's bounds even for a hit at its end.
struct Crossing {
  double value = 0, t = 0, ta = 0, tb = 0;
};

// Degree 1: the piece between control points k - 1 and k.
int crossLinear(const LineSearch& s, const nu_spline* bs, const nu_cnode* ck, Crossing* out)
{
  const int a = s.axis, o = 1 - a;
  const double uk = coord(bs, ck->Pw, a);
  if (std::fabs(s.x - uk) < s.tol) {
    out->value = coord(bs, ck->Pw, o);
    out->t = out->ta = out->tb = *ck->t;
    return 1;
  }
  const nu_cnode* cp = ck->prev;
  const double up = coord(bs, cp->Pw, a);
  // The line missed control point k and the piece has almost no extent along the axis, so the
  // division below would have no usable divisor.
  if (std::fabs(uk - up) < s.tol) {
    report(kRoutine, 2, 904, 2, s.status);
    return 0;
  }
  const double f = (s.x - up) / (uk - up);
  const double vp = coord(bs, cp->Pw, o), vk = coord(bs, ck->Pw, o);
  out->value = vp + f * (vk - vp);
  out->ta = *cp->t;
  out->tb = *ck->t;
  out->t = out->ta + f * (out->tb - out->ta);
  return 1;
}

// The homogeneous point of the quadratic spline at the knot before the
// control point of node c (its junction with the previous span); false when
// the neighbours it needs are missing.
bool junction(const nu_spline* bs, const nu_cnode* c, double* H)
{
  const int d = bs->dim, h = d + 1;
  auto homogeneous = [&](const double* Pw, double* out) {
    const double w = weight(bs, Pw);
    for (int i = 0; i < d; ++i) out[i] = coord(bs, Pw, i) * w;
    out[d] = w;
  };
  const nu_cnode* c1 = c ? c->prev : nullptr;
  if (!c || !c1) return false;
  const nu_cnode* c2 = c1->prev;
  // Knots are compared by address: nodes of a repeated knot are taken to share one stored value.
  // With this knot doubled the curve passes through the control point itself, which is the blend
  // below at r = 1.
  if (c->t == c1->t && c->Pw) {
    homogeneous(c->Pw, H);
    return true;
  }
  if (!c1->Pw) return false;
  if (c2 && c1->t == c2->t) {
    homogeneous(c1->Pw, H);
    return true;
  }
  if (!c2 || !c->Pw) return false;
  // Knot insertion at c1's knot: for knots 0, 1, 2 r is 1/2 and the junction is the midpoint of
  // the two homogeneous points. Blending real coordinates instead would be wrong for unequal
  // weights.
  const double r = (*c1->t - *c2->t) / (*c->t - *c2->t);
  double A[4], B[4];
  homogeneous(c1->Pw, A);
  homogeneous(c->Pw, B);
  for (int i = 0; i < h; ++i) H[i] = (1 - r) * A[i] + r * B[i];
  return true;
}

// Degree 2 in closed form on the Bezier span (B0, B1, B2), homogeneous.
int crossQuadratic(const LineSearch& s, const nu_spline* bs, const nu_cnode* ck, bool increasing, Crossing* out)
{
  const int a = s.axis, o = 1 - a, d = bs->dim;
  double Q[4];
  if (!junction(bs, ck, Q)) return 0;
  if (std::fabs(s.x - Q[a] / Q[d]) < s.tol) {
    out->value = Q[o] / Q[d];
    out->t = out->ta = out->tb = *ck->prev->t;
    return 1;
  }
  // The control point only brackets the crossing, as the curve need not reach it. The junction Q
  // decides between the span ending there, with middle point k - 1, and the one starting there,
  // with middle point k.
  const bool before = increasing ? s.x <= Q[a] / Q[d] : s.x >= Q[a] / Q[d];
  double B[3][4];
  const nu_cnode* mid;
  if (before) {
    const nu_cnode* ck1 = ck->prev;
    if (!ck1->prev || !ck1->prev->prev) {
      report(kRoutine, 1, 904, 1, s.status);
      return 0;
    }
    if (!junction(bs, ck1, B[0])) return 0;
    mid = ck1;
    std::copy(Q, Q + 4, B[2]);
    out->ta = *ck1->prev->t;
    out->tb = *ck1->t;
  } else {
    const nu_cnode* ck2 = ck->next;
    if (!ck2 || !junction(bs, ck2, B[2])) return 0;
    mid = ck;
    std::copy(Q, Q + 4, B[0]);
    out->ta = *ck->prev->t;
    out->tb = *ck->t;
  }
  const double w1 = weight(bs, mid->Pw);
  for (int i = 0; i < d; ++i) B[1][i] = coord(bs, mid->Pw, i) * w1;
  B[1][d] = w1;
  // Signed distances from the line times the weights. The crossing is the zero of e0 (1-u)^2 + 2
  // e1 u (1-u) + e2 u^2, so no division by the weight is needed to find u.
  const double e0 = B[0][a] - s.x * B[0][d], e1 = B[1][a] - s.x * B[1][d], e2 = B[2][a] - s.x * B[2][d];
  const double D = e0 - 2 * e1 + e2;
  double u;
  // With D near zero the quadratic is a straight line in u: e0 = -1 and e2 = 3 give u = 0.25.
  if (std::fabs(D) < s.tol) {
    u = e0 / (e0 - e2);
  } else {
    // Rounding can push a zero discriminant slightly negative, hence the clamp. The sign of r
    // picks the root where the coordinate moves in the spline's direction. For increasing e = -3,
    // 1, 1: D = -4, r = 2, sp = -2 and u = 0.5.
    const double r = std::sqrt(std::max(0.0, e1 * e1 - e0 * e2));
    const double sp = increasing ? (e0 - e1) + r : (e0 - e1) - r;
    // Both forms give the same root, since sp = D u. The second divides by e0 - e2 at the end
    // instead of by a small D alone.
    u = std::fabs(D) >= 1 ? sp / D : (e0 + sp * (sp / D - 1)) / (e0 - e2);
  }
  const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u), b2 = u * u;
  out->value = (b0 * B[0][o] + b1 * B[1][o] + b2 * B[2][o]) / (b0 * B[0][d] + b1 * B[1][d] + b2 * B[2][d]);
  out->t = out->ta + u * (out->tb - out->ta);
  return 1;
}

// The span of non-zero length before (direction -1) or after (1) the span
// starting at c, or null at the end of the domain.
nu_cnode* neighbourSpan(const nu_spline* bs, nu_cnode* c, int direction)
{
  if (direction < 0) {
    while (c != bs->node0) {
      c = c->prev;
      if (c->t != c->next->t) return c;
    }
    return nullptr;
  }
  for (c = c->next; c != bs->noden; c = c->next)
    if (c->t != c->next->t) return c;
  return nullptr;
}

// The root of the span's line coordinate in (0, 1), from its Bezier form in
// homogeneous terms: x_i - x w_i.
int spanRoot(const LineSearch& s, nu_spline* bs, double* root)
{
  nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
  if (!bez) return -1;
  const int m = bez->m;
  nu_scratch_block<48> coef(4 * static_cast<std::size_t>(m + 1));
  nu_scratch_block<16> poly(static_cast<std::size_t>(m + 1));
  nu_scratch_block<16> roots(static_cast<std::size_t>(m + 1));
  nu_get_coef_Bez(bez, coef.data());
  nu_Bez_ret(&bez);
  // Each coefficient takes four doubles with the weight in the last, so this forms x_i - x w_i.
  // Conversion uses the span at bs->node, which the caller must set first.
  for (int i = 0; i <= m; ++i) poly.data()[i] = coef.data()[4 * i + s.axis] - s.x * coef.data()[4 * i + 3];
  nu_get_pow_Bez(poly.data(), m);
  const int count = nu_ply_zero(poly.data(), m, 0.0, 1, 1.0, 1, roots.data());
  if (count == 1) *root = roots.data()[0];
  return count;
}

// Degree 3 and more: walk the spans from the one before control point k
// until the line falls into one, then solve that span.
int crossBySpans(const LineSearch& s, nu_spline* bs, nu_cnode* ck, bool increasing, Crossing* out)
{
  const int a = s.axis, o = 1 - a;
  nu_cnode* c = ck->prev;
  // From noden on there are control points but no spans, so a start there moves back to the last
  // span of the domain.
  for (const nu_cnode* p = bs->noden; p; p = p->next)
    if (p == c) {
      c = bs->noden->prev;
      break;
    }
  while (c->t == c->next->t) {
    if (c == bs->node0) return 0;
    c = c->prev;
  }
  double A[3], B[3];
  int previous = 0, reversals = 0;
  for (;;) {
    bs->node = c;
    if (nu_eval_span_0(*c->t, bs, A) != 0 || nu_eval_span_0(*c->next->t, bs, B) != 0) return 0;
    const int cls = nu_q_sp_ray_pos(s.x, A[a], B[a], increasing, s.tol);
    if (cls != -2 && cls != 2) {
      out->ta = *c->t;
      out->tb = *c->next->t;
      if (cls == -1 || cls == 1) {
        out->value = cls == -1 ? A[o] : B[o];
        out->t = cls == -1 ? out->ta : out->tb;
        return 1;
      }
      // Only the side is asked for, and a monotone span stays between its ends. With ends at 1 and
      // 3 and y = 5, the value 3 already settles the answer; it is a bound, not the crossing.
      if (s.query) {
        const double lo = std::min(A[o], B[o]), hi = std::max(A[o], B[o]);
        if (s.y > hi + s.tol || s.y < lo - s.tol) {
          out->value = s.y > hi + s.tol ? hi : lo;
          out->t = out->ta;
          return 1;
        }
      }
      double root = 0;
      // A monotone span entered by the line must have exactly one root; any other count, or -1 for
      // a failed Bezier conversion, ends the search.
      if (spanRoot(s, bs, &root) != 1) {
        if (s.query)
          report(kQueryRoutine, 2, 910, 2, s.status);
        else
          report(kRoutine, 2, 904, 2, s.status);
        return 0;
      }
      out->t = out->ta + root * (out->tb - out->ta);
      double P[3];
      if (nu_eval_span_0(out->t, bs, P) != 0) return 0;
      out->value = P[o];
      return 1;
    }
    // Neighbouring spans could keep sending the search to each other. The third change of
    // direction gives up with status 3, without calling nu_error.
    if (previous != 0 && (cls > 0) != (previous > 0) && ++reversals > 2) {
      *s.status = 3;
      return 0;
    }
    previous = cls;
    c = neighbourSpan(bs, c, cls < 0 ? -1 : 1);
    if (!c) return 0;
  }
}

int crossSpline(const LineSearch& s, nu_spline* bs, Crossing* out)
{
  *s.status = 0;
  if (!bs || !bs->node0 || bs->dim < 2) return 0;
  const int a = s.axis;
  const double first = coord(bs, bs->node0->Pw, a), last = coord(bs, lastNode(bs)->Pw, a);
  // The direction comes from the end control points alone, so the spline must be monotone along
  // the axis for the search to hold.
  const bool increasing = first < last;
  nu_cnode* ck = bs->node0->next;
  // Starts at the second control point so that ck->prev exists. For coordinates 0, 2, 5 and x = 3
  // it stops at 5.
  for (; ck; ck = ck->next) {
    const double uk = coord(bs, ck->Pw, a);
    if (increasing ? uk >= s.x : uk <= s.x) break;
  }
  if (!ck) return 0;
  nu_cnode* hint = bs->node;
  int found;
  if (bs->m == 1)
    found = crossLinear(s, bs, ck, out);
  else if (bs->m == 2)
    found = crossQuadratic(s, bs, ck, increasing, out);
  else
    found = crossBySpans(s, bs, ck, increasing, out);
  // The span walk moves the current node, so the caller's is put back whether or not a crossing
  // was found.
  bs->node = hint;
  return found;
}

int crossingOf(int axis, double x, nu_spline* bs, double* value, double* t, int* status)
{
  Crossing c;
  // The tolerance grows with the line's value beyond 1, keeping it above rounding for large
  // parameters.
  const LineSearch s{axis, x, NU_tol_mach10 * std::max(1.0, std::fabs(x)), false, 0, status};
  if (!crossSpline(s, bs, &c)) return 0;
  *value = c.value;
  *t = c.t;
  return 1;
}

int sideOf(int axis, double x, double y, nu_spline* bs, int* status)
{
  Crossing c;
  const LineSearch s{axis, x, NU_tol_knot, true, y, status};
  if (!crossSpline(s, bs, &c)) return 0;
  if (std::fabs(c.value - y) < NU_tol_knot) return -1;
  // The curve lies above y for 1. The answer 0 covers a curve below y and also a search that found
  // no crossing; -1 means on the curve.
  return c.value > y ? 1 : 0;
}

}  // namespace

void nu_bs_end_pts(const nu_spline* bs, double* S, double* E)
{
  const double* P = bs->node0->Pw;
  const double* Q = lastNode(bs)->Pw;
  for (int i = 0; i < 2; ++i) {
    S[i] = coord(bs, P, i);
    E[i] = coord(bs, Q, i);
  }
}

// The box of the two end points only; it bounds the curve when the spline is monotone in both
// coordinates.
void nu_bs_end_box(const nu_spline* bs, double* lo, double* hi)
{
  double S[2], E[2];
  nu_bs_end_pts(bs, S, E);
  for (int i = 0; i < 2; ++i) {
    lo[i] = std::min(S[i], E[i]);
    hi[i] = std::max(S[i], E[i]);
  }
}

// Codes along the direction of travel: -2 before the span, -1 at its start, 0 inside, 1 at its
// end, 2 beyond. For a = 1, b = 3, increasing, tol = 0.1, the values 0.5, 1.05, 2, 2.95 and 4 give
// them in that order. The start is tested first, so it wins in a span shorter than the tolerance.
int nu_q_sp_ray_pos(double x, double a, double b, int increasing, double tol)
{
  if (increasing) {
    if (x < a - tol) return -2;
    if (x < a + tol) return -1;
    if (x > b + tol) return 2;
    if (x > b - tol) return 1;
    return 0;
  }
  if (x > a + tol) return -2;
  if (x > a - tol) return -1;
  if (x < b - tol) return 2;
  if (x < b + tol) return 1;
  return 0;
}

// Uses the caller's tolerance and also returns the bounds of the parameter range searched. Outputs
// are written only on success.
int nu_x_bs_ray_span(int axis, double x, nu_spline* bs, double tol, double* value, double* t, double* ta,
                     double* tb, int* status)
{
  Crossing c;
  const LineSearch s{axis, x, tol, false, 0, status};
  if (!crossSpline(s, bs, &c)) return 0;
  *value = c.value;
  *t = c.t;
  *ta = c.ta;
  *tb = c.tb;
  return 1;
}

int nu_x_bs_rayu_v(double u, nu_spline* bs, double* v, double* t, int* status)
{
  return crossingOf(0, u, bs, v, t, status);
}

int nu_x_bs_rayv_u(double v, nu_spline* bs, double* u, double* t, int* status)
{
  return crossingOf(1, v, bs, u, t, status);
}

int nu_q_bs_rayu_v(double u, double v, nu_spline* bs, int* status) { return sideOf(0, u, v, bs, status); }

int nu_q_bs_rayv_u(double v, double u, nu_spline* bs, int* status) { return sideOf(1, v, u, bs, status); }
