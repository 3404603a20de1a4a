// Closest point on a surface for fillet construction: grid start, then
// Newton, steepest-descent and axis/boundary line searches inside a
// parameter rectangle.

#include "nurbs/brep/fillet_surface_closest.h"

#include "nurbs/core/cubic_step.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Eval = wq_clsp_srf_eval;

// Limit on the rounds of strategies in wq_clsp_bisp_it. When every round up to it still moves the
// point, the search gives up with 0.
constexpr int kIterations = 40;
constexpr int kRefineSteps = 1000;
// Neutral start for taking minima: a direction component of zero sets no limit, so the value stays
// infinite when nothing bounds the ray.
constexpr double kHuge = std::numeric_limits<double>::infinity();

// Strategy answers.
constexpr int kNoAnswer = -1, kMoved = 0, kConverged = 1;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Zero counts as positive.
double sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

// What the strategies share during one search. The pointers are borrowed from the caller and must
// outlive it. Only rayStep reads level; a negative one sizes steps by knot spans instead of by the
// rectangle.
struct Problem {
  nu_surface* srf;
  const double* rect;  // umin, vmin, umax, vmax
  const double* P;
  int level;
};

// ---- positions in the rectangle ----

enum { kInside = 0, kOutside = -1 };

// Sides are numbered 1 bottom, 2 right, 3 top, 4 left; corners run 5 bottom right, 6 top right, 7
// top left, 8 bottom left. In the unit square (1, 0.5) gives 2 and (1, 0) gives 5. Corners are
// tested first, since a corner also satisfies both side tests. If the rectangle is thinner than
// the tolerance, left and bottom win.
int positionIn(const double* rect, double u, double v)
{
  const double tol = NU_tol_machsqrt;
  if (u < rect[0] - tol || u > rect[2] + tol || v < rect[1] - tol || v > rect[3] + tol) return kOutside;
  const bool left = u <= rect[0] + tol, right = !left && u >= rect[2] - tol;
  const bool bottom = v <= rect[1] + tol, top = !bottom && v >= rect[3] - tol;
  if (right && bottom) return 5;
  if (right && top) return 6;
  if (left && top) return 7;
  if (left && bottom) return 8;
  if (bottom) return 1;
  if (right) return 2;
  if (top) return 3;
  if (left) return 4;
  return kInside;
}

// Only a strictly outward component leaves, so sliding along a side is allowed: at position 5 the
// direction (-1, 0) stays in.
bool leaves(double du, double dv, int position)
{
  switch (position) {
    case kOutside: return true;
    case 1: return dv < 0.0;
    case 2: return du > 0.0;
    case 3: return dv > 0.0;
    case 4: return du < 0.0;
    case 5: return du > 0.0 || dv < 0.0;
    case 6: return du > 0.0 || dv > 0.0;
    case 7: return du < 0.0 || dv > 0.0;
    case 8: return du < 0.0 || dv < 0.0;
    default: return false;
  }
}

// The ray parameter at which (u, v) + s (du, dv) leaves the rectangle.
double roomAlong(const double* rect, double u, double v, double du, double dv)
{
  // In the unit square, from (0.25, 0.5) along (0.5, -1), u allows 0.75 / 0.5 = 1.5 and v allows
  // 0.5 / 1 = 0.5, so the room is 0.5. A point slightly past a side would give a negative value,
  // which the last line raises to 0.
  double room = kHuge;
  if (du > 0.0) room = std::min(room, (rect[2] - u) / du);
  if (du < 0.0) room = std::min(room, (rect[0] - u) / du);
  if (dv > 0.0) room = std::min(room, (rect[3] - v) / dv);
  if (dv < 0.0) room = std::min(room, (rect[1] - v) / dv);
  return std::max(room, 0.0);
}

// ---- samples along a ray ----

struct Sample {
  double s = 0.0;
  double u = 0.0, v = 0.0;
  Eval e{};
  double g = 0.0;  // directional derivative of the squared distance
};

// A line in the parameter plane along which the squared distance becomes a function of s alone. s
// counts multiples of (du, dv), so it is a length only for a unit direction. The Problem is held
// by reference and must outlive the ray.
struct Ray {
  const Problem& pb;
  double u0, v0, du, dv;

  // The sample at s (kept on the rectangle); false when evaluation fails.
  bool at(double s, Sample& out) const
  {
    out.s = s;
    // Clamping absorbs rounding at the far end of the room, where u0 + s * du can land just past
    // the side.
    out.u = std::clamp(u0 + s * du, pb.rect[0], pb.rect[2]);
    out.v = std::clamp(v0 + s * dv, pb.rect[1], pb.rect[3]);
    if (wq_clsp_eval_1(out.u, out.v, pb.P, pb.srf, &out.e) < 0) return false;
    out.g = out.e.gradient[0] * du + out.e.gradient[1] * dv;
    return true;
  }

  // Builds the sample at s = 0 from a record already at hand, which saves an evaluation; e must
  // belong to (u, v).
  Sample start(const Eval& e, double u, double v) const
  {
    Sample s;
    s.u = u;
    s.v = v;
    s.e = e;
    s.g = e.gradient[0] * du + e.gradient[1] * dv;
    return s;
  }
};

bool onP(const Sample& s) { return s.e.dist2 < NU_tol_mach; }

// Cubic refinement of a bracket a.s < b.s with a.g < 0 < b.g: 1 ended at a
// flat point or a bracket end, 3 on P, -1 an invalid bracket, -2 an
// evaluation failure. out receives the point reached.
int refineBracket(const Ray& ray, Sample a, Sample b, Sample& out)
{
  const double tol = NU_tol_machsqrt;
  // Without a slope change from descending to ascending, no minimum is guaranteed between the
  // ends.
  if (a.g > 0.0 || b.g < 0.0) return -1;
  if (std::fabs(b.g - a.g) < tol) {
    out = a;
    return 1;
  }
  bool bisecting = false;
  int consistent = 0, steps = 0;
  for (;;) {
    // The lower end is returned because it is the nearest descending sample found so far.
    if (b.s - a.s < tol || ++steps > kRefineSteps) {
      out = a;
      return 1;
    }
    double x = 0.5 * (a.s + b.s);
    if (!bisecting) {
      x = wq_cubic_step(a.s, a.e.dist2, a.g, b.s, b.e.dist2, b.g, tol);
      // A cubic minimum this close to an end cannot shrink the bracket noticeably, so that end is
      // taken as the answer.
      if (x - a.s < tol) {
        out = a;
        return 1;
      }
      if (b.s - x < tol) {
        out = b;
        return 1;
      }
    }
    Sample t;
    if (!ray.at(x, t)) return -2;
    if (onP(t)) {
      out = t;
      return 3;
    }
    if (std::fabs(t.g) <= tol) {
      out = t;
      return 1;
    }
    bool kept = true;
    // a stays descending and only moves to nearer points. If t also descends but is no nearer, say
    // squared distance 5 against 4 at a, the distance must have fallen and risen again in between,
    // so t becomes the upper end although its slope has the wrong sign for the cubic.
    if (t.g > tol)
      b = t;
    else if (t.e.dist2 < a.e.dist2)
      a = t;
    else
      b = t, kept = false;  // a bump between: halve until the bracket is sound again
    if (!kept) {
      bisecting = true;
      consistent = 0;
      steps = 0;
    } else if (bisecting) {
      // Steps are not counted while halving, since the width test ends that by itself. The cubic
      // resumes after two halvings that leave a proper slope change.
      steps = 0;
      if (a.g < 0.0 && b.g > 0.0 && ++consistent >= 2) bisecting = false;
    }
  }
}

void moveTo(const Sample& s, double* u, double* v, Eval* record)
{
  *u = s.u;
  *v = s.v;
  *record = s.e;
}

// The tests every march sample passes through: 3 on P, 0 the distance
// rises there (a bracket with the previous point), 1 flat or a bracket
// shorter than tol, -1 none of these.
int classify(const Sample& prev, const Sample& x)
{
  // The order matters: reaching P wins over any slope. A result of -1 says only that the sample
  // still descends, not that it is nearer; the march compares the distances itself.
  const double tol = NU_tol_machsqrt;
  if (onP(x)) return 3;
  if (x.g > tol) return 0;
  if (std::fabs(x.g) <= tol) return 1;
  if (x.s - prev.s < tol) return 1;
  return -1;
}

// ---- knot spans around a point ----

// The length of the knot span holding x along u (else v); at a knot the
// span on the side dir points to.
double spanLength(const nu_surface* srf, double x, double dir, bool alongU)
{
  const double end = *nu_snode_knot(srf->noden, alongU);
  const nu_snode* c = srf->node0;
  double a = *nu_snode_knot(c, alongU), last = end - a;
  while (c && a < end) {
    const nu_snode* n = nu_snode_next(c, alongU);
    while (n && *nu_snode_knot(n, alongU) <= a) n = nu_snode_next(n, alongU);
    if (!n) break;
    const double b = *nu_snode_knot(n, alongU);
    last = b - a;
    // With knots 0, 1, 3 and x = 1, a negative dir picks [0, 1] and gives 1, while any other dir
    // picks [1, 3] and gives 2. An x beyond the last knot gets the length of the last span.
    if (dir < 0.0 ? x <= b + NU_tol_knot : x < b - NU_tol_knot) return last;
    c = n;
    a = b;
  }
  return last;
}

// ---- line searches ----

int lineSearch(const Problem& pb, double* u, double* v, double du, double dv, Eval* record);

// The first step of a line search along (du, dv) from (u, v).
double rayStep(const Problem& pb, double u, double v, double du, double dv)
{
  // At least one of du and dv must be non-zero, or the step stays infinite; lineSearch rejects
  // that case first.
  double eu, ev, divisor;
  if (pb.level < 0) {
    eu = spanLength(pb.srf, u, du, true);
    ev = spanLength(pb.srf, v, dv, false);
    divisor = std::max(pb.srf->mu, pb.srf->mv) + 1.0;
  } else {
    eu = pb.rect[2] - pb.rect[0];
    ev = pb.rect[3] - pb.rect[1];
    // A rectangle 4 wide and 2 high at level 3, along (0.5, 1), gives min(4 / 0.5, 2 / 1) / 4 =
    // 0.5.
    divisor = pb.level + 1.0;
  }
  double s = kHuge;
  if (du != 0.0) s = std::min(s, eu / std::fabs(du));
  if (dv != 0.0) s = std::min(s, ev / std::fabs(dv));
  return s / divisor;
}

int lineSearch(const Problem& pb, double* u, double* v, double du, double dv, Eval* record)
{
  if (std::fabs(du) < NU_tol_mach10) du = 0.0;
  if (std::fabs(dv) < NU_tol_mach10) dv = 0.0;
  if (du == 0.0 && dv == 0.0) return kNoAnswer;
  // The start is saved because wq_clsp_pspace_ray writes back the progress it made even when it
  // returns -1, and an unsuccessful search must leave the point and its record as they were.
  const double u0 = *u, v0 = *v;
  const Eval saved = *record;
  const double direction[2] = {du, dv};
  const int code = wq_clsp_pspace_ray(u, v, direction, pb.P, pb.srf, pb.rect, rayStep(pb, u0, v0, du, dv), record);
  if (code < 0) {
    *u = u0, *v = v0, *record = saved;
    return kNoAnswer;
  }
  if (code == 3) return kConverged;
  // A search that ends where it began counts as no answer, so the next strategy gets its turn
  // instead of the same step being repeated.
  if ((*u - u0) * (*u - u0) + (*v - v0) * (*v - v0) < NU_tol_mach) return kNoAnswer;
  return kMoved;
}

// Newton's end point was no improvement: bisect toward the start until the
// far end ascends or goes flat, then refine the bracket.
int searchNewtonSegment(const Ray& ray, Sample a, Sample b, Sample& out)
{
  // Expects a to descend. Each halving keeps the part next to the last sample that both descends
  // and is nearer than a, so the loop ends with an ascending far end for refineBracket, a flat
  // point, or a segment shorter than tol.
  const double tol = NU_tol_machsqrt;
  for (;;) {
    if (b.g > tol) return refineBracket(ray, a, b, out);
    if (std::fabs(b.g) <= tol) {
      out = b;
      return 1;
    }
    if (b.s - a.s < tol) {
      out = a;
      return 1;
    }
    Sample m;
    if (!ray.at(0.5 * (a.s + b.s), m)) return -2;
    if (onP(m)) {
      out = m;
      return 3;
    }
    if (m.g < -tol && m.e.dist2 < a.e.dist2)
      a = m;
    else
      b = m;
  }
}

int newtonStep(const Problem& pb, double* u, double* v, Eval* rec)
{
  const double tol = NU_tol_machsqrt;
  double d[3], proj[3];
  // d runs from the surface point to P, opposite to the difference used in wq_clsp_eval_1, hence
  // the minus signs at the second derivatives below.
  for (int k = 0; k < 3; ++k) d[k] = pb.P[k] - rec->point[k];
  const double along = dot3(d, rec->normal);
  for (int k = 0; k < 3; ++k) proj[k] = d[k] - along * rec->normal[k];
  // When nothing of d is left in the tangent plane, P lies on the surface normal and the point is
  // stationary.
  if (std::sqrt(dot3(proj, proj)) < tol) return kConverged;

  double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  if (nu_eval2_2(*u, *v, O(pb.srf), S, Su, Sv, Suu, Suv, Svv) < 0) return kNoAnswer;
  // The system for a zero gradient of half the squared distance: the a values are its second
  // derivatives, and b1 and b2 are minus its first ones. It is solved by Cramer's rule.
  const double a11 = dot3(Su, Su) - dot3(d, Suu), a12 = dot3(Su, Sv) - dot3(d, Suv);
  const double a22 = dot3(Sv, Sv) - dot3(d, Svv), b1 = dot3(d, Su), b2 = dot3(d, Sv);
  const double det = a11 * a22 - a12 * a12;
  if (std::fabs(det) < NU_tol_mach) return kNoAnswer;
  const double nu_ = a22 * b1 - a12 * b2, nv_ = a11 * b2 - a12 * b1;
  // A component whose quotient would exceed 1 / tol comes from a nearly singular system and is
  // dropped.
  double du = std::fabs(det) < tol * std::fabs(nu_) ? 0.0 : nu_ / det;
  double dv = std::fabs(det) < tol * std::fabs(nv_) ? 0.0 : nv_ / det;
  if (du == 0.0 && dv == 0.0) return kNoAnswer;
  const double length = std::hypot(du, dv);
  if (length < tol) return kConverged;
  const double ux = du / length, vx = dv / length;
  // Newton heads for any stationary point, including a maximum or a saddle; only a direction that
  // brings the point nearer to P is accepted.
  if (rec->gradient[0] * ux + rec->gradient[1] * vx >= -tol) return kNoAnswer;
  if (leaves(ux, vx, positionIn(pb.rect, *u, *v))) return kNoAnswer;

  // Keep the step inside the rectangle.
  double scale = 1.0;
  // Each parameter limits the fraction of the step, and the smaller fraction scales both, which
  // keeps the direction. From u = 0.75 in [0, 1], a step of (0.5, 0.2) has a fraction of 0.25 /
  // 0.5 = 0.5 and becomes (0.25, 0.1).
  if (du != 0.0) scale = std::min(scale, roomAlong(pb.rect, *u, *v, du, 0.0));
  if (dv != 0.0) scale = std::min(scale, roomAlong(pb.rect, *u, *v, 0.0, dv));
  // If the fraction leaves practically no step, the full length is used and Ray::at clamps the
  // sample to the rectangle.
  const double step = scale * length > NU_tol_mach10 ? scale * length : length;

  const Ray ray{pb, *u, *v, ux, vx};
  const Sample a = ray.start(*rec, *u, *v);
  Sample b;
  if (!ray.at(step, b)) return kNoAnswer;
  if (b.e.dist2 < rec->dist2 && b.g < -tol) {
    // Still descending at a nearer end: go on along the same direction.
    moveTo(b, u, v, rec);
    // The Newton step has already moved the point, so the result is kMoved even when the line
    // search finds nothing further.
    return lineSearch(pb, u, v, ux, vx, rec) == kConverged || onP(b) ? kConverged : kMoved;
  }
  Sample out;
  const int code = searchNewtonSegment(ray, a, b, out);
  if (code < 0) return kNoAnswer;
  const double moved2 = (out.u - *u) * (out.u - *u) + (out.v - *v) * (out.v - *v);
  // Without real movement the answer is left to steepestDescent, which wq_clsp_bisp_it tries next.
  if (moved2 < NU_tol_mach) return kNoAnswer;
  moveTo(out, u, v, rec);
  return code == 3 ? kConverged : kMoved;
}

int steepestDescent(const Problem& pb, double* u, double* v, Eval* rec)
{
  const double gu = rec->gradient[0], gv = rec->gradient[1], length = std::hypot(gu, gv);
  // Tested before dividing by the length: a vanishing gradient has no direction and means a
  // stationary point.
  if (length < NU_tol_machsqrt) return kConverged;
  const double du = -gu / length, dv = -gv / length;
  // On a side with descent pointing outward there is nothing to do here; axisOrBoundary then
  // slides along the side.
  if (leaves(du, dv, positionIn(pb.rect, *u, *v))) return kNoAnswer;
  return lineSearch(pb, u, v, du, dv, rec);
}

// Along the steeper parameter inside, along the side on a side, along the
// steeper inward side at a corner.
int axisOrBoundary(const Problem& pb, double* u, double* v, Eval* rec)
{
  const double tol = NU_tol_machsqrt, gu = rec->gradient[0], gv = rec->gradient[1];
  if (std::hypot(gu, gv) < tol) return kConverged;
  double du = 0.0, dv = 0.0;
  const int position = positionIn(pb.rect, *u, *v);
  switch (position) {
    case kInside:
      if (std::fabs(gu) >= std::fabs(gv))
        du = -sign(gu);
      else
        dv = -sign(gv);
      break;
    case 1:
    case 3:
      // On a horizontal side only u may change. A flat gradient along it means the side offers no
      // further descent.
      if (std::fabs(gu) <= tol) return kNoAnswer;
      du = -sign(gu);
      break;
    case 2:
    case 4:
      if (std::fabs(gv) <= tol) return kNoAnswer;
      dv = -sign(gv);
      break;
    case 5:
    case 6:
    case 7:
    case 8: {
      // inU and inV point into the rectangle, so a negative descentU or descentV means the
      // distance falls along that side. At corner 5 with gradient (3, -1) they are -3 and -1, and
      // the move goes along u with du = -1.
      const double inU = position == 5 || position == 6 ? -1.0 : 1.0;
      const double inV = position == 5 || position == 8 ? 1.0 : -1.0;
      const double descentU = gu * inU, descentV = gv * inV;
      if (std::min(descentU, descentV) > -tol) return kNoAnswer;
      if (descentU <= descentV)
        du = inU;
      else
        dv = inV;
      break;
    }
    default: return kNoAnswer;
  }
  return lineSearch(pb, u, v, du, dv, rec);
}

// Equal limits pass, so the rectangle may shrink to a line or a point.
bool validRect(const double* rect) { return rect[0] <= rect[2] && rect[1] <= rect[3]; }

bool searchable(const nu_surface* srf) { return srf && srf->dim == 3 && srf->node0 && srf->noden; }

}  // namespace

int wq_clsp_eval_1(double u, double v, const double* P, nu_surface* srf, wq_clsp_srf_eval* record)
{
  if (!P || !record || !searchable(srf)) return -1;
  const int status = nu_eval2_1normal(u, v, O(srf), 1, record->point, record->Su, record->Sv,
                                      record->normal);
  // Negative statuses are failures and leave the gradient and dist2 unset; other values are handed
  // on to the caller at the end.
  if (status < 0) return status;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = record->point[k] - P[k];
  // The derivative of the squared distance by u is twice the dot product of the difference with
  // Su. Its negative is the descent direction that the strategies use.
  record->gradient[0] = 2.0 * dot3(d, record->Su);
  record->gradient[1] = 2.0 * dot3(d, record->Sv);
  record->dist2 = dot3(d, d);
  return status;
}

int wq_clsp_pspace_ray(double* u, double* v, const double* direction, const double* P,
                       nu_surface* srf, const double* rect, double step, wq_clsp_srf_eval* record)
{
  if (!u || !v || !direction || !P || !searchable(srf) || !rect || !record) return -1;
  const double tol = NU_tol_machsqrt;
  const double du = std::fabs(direction[0]) < tol ? 0.0 : direction[0];
  const double dv = std::fabs(direction[1]) < tol ? 0.0 : direction[1];
  // The record must already belong to (*u, *v): it serves as the first sample and is not evaluated
  // again.
  if (record->dist2 < NU_tol_mach) return 3;
  const Problem pb{srf, rect, P, 0};
  const Ray ray{pb, *u, *v, du, dv};
  Sample cur = ray.start(*record, *u, *v);
  // An ascending start is refused with -1, a flat one is already the answer with 1, and a start
  // with no room ahead returns 2. In each case the position is unchanged.
  if (cur.g > tol) return -1;
  if (cur.g > -tol) return 1;
  const double room = roomAlong(rect, *u, *v, du, dv);
  if (room < tol) return 2;

  Sample out;
  int code = -1;
  // Turns a classified sample into the result. A bracket is refined between cur and the sample;
  // otherwise the nearer of the two is taken, except that a sample on P always wins. If refinement
  // fails, out is not used.
  auto settle = [&](int c, const Sample& bracketEnd) {
    if (c == 0) return refineBracket(ray, cur, bracketEnd, out);
    out = c == 3 || bracketEnd.e.dist2 <= cur.e.dist2 ? bracketEnd : cur;
    return c;
  };

  // Without a positive step the march loop is skipped and the rectangle's side is sampled at once.
  double h = step > 0.0 ? step : room;
  int halvings = 0;
  bool decided = false;
  for (double s = h; s < room;) {
    Sample x;
    if (!ray.at(s, x)) return -2;
    const int c = classify(cur, x);
    if (c >= 0) {
      code = settle(c, x);
      decided = true;
      break;
    }
    if (x.e.dist2 >= cur.e.dist2) {
      // Descending there but no nearer: a bump lies between; retreat.
      if (++halvings > 5) break;
      h *= 0.5;
    } else {
      cur = x;
    }
    // The next sample is measured from the last accepted one: with cur at 2 and h = 1, a rejected
    // sample at 3 is followed by one at 2.5.
    s = cur.s + h;
  }
  if (!decided && halvings <= 5) {
    Sample b;
    if (!ray.at(room, b)) return -2;
    const int c = classify(cur, b);
    if (c >= 0) {
      code = settle(c, b);
    } else if (b.e.dist2 < cur.e.dist2) {
      out = b;
      code = 2;
    } else {
      // The side descends but is no nearer, so a minimum lies before it. Up to five samples at
      // 1/2, 1/4, 1/8 and so on of the gap look for an end of the bracket.
      double gap = room - cur.s;
      for (int k = 0; k < 5; ++k) {
        gap *= 0.5;
        Sample x;
        if (!ray.at(cur.s + gap, x)) return -2;
        const int cx = classify(cur, x);
        if (cx >= 0) {
          code = settle(cx, x);
          break;
        }
        if (x.e.dist2 < cur.e.dist2) break;
      }
    }
  }
  // The last accepted sample is handed back with the negative code. The evaluation failures above
  // return earlier and leave the caller's values as they were.
  if (code < 0) {
    moveTo(cur, u, v, record);
    return code;
  }
  moveTo(out, u, v, record);
  return code;
}

int wq_clsp_bisp_it(nu_surface* srf, const double* rect, const double* P, double* u, double* v,
                    int level, double* distance)
{
  if (!searchable(srf) || !rect || !P || !u || !v || !distance || !validRect(rect)) return -1;
  // A start off the rectangle would count every direction as leaving it
  // and "converge" where it stands: begin on the rectangle instead.
  *u = std::clamp(*u, rect[0], rect[2]);
  *v = std::clamp(*v, rect[1], rect[3]);
  // Carried through all rounds; each strategy that moves (u, v) updates it too, so it describes
  // the current point.
  Eval rec;
  if (wq_clsp_eval_1(*u, *v, P, srf, &rec) < 0) return -1;
  const Problem pb{srf, rect, P, level};
  for (int k = 0; k < kIterations; ++k) {
    // The strategies run from fastest to most cautious, and only a negative answer passes the turn
    // on. The next round starts with Newton again.
    int r = newtonStep(pb, u, v, &rec);
    if (r < 0) r = steepestDescent(pb, u, v, &rec);
    if (r < 0) r = axisOrBoundary(pb, u, v, &rec);
    // This also holds when none of the three found a way to get nearer: the point then counts as
    // the closest one reachable within the rectangle.
    if (r != kMoved) {
      *distance = std::sqrt(rec.dist2);
      return 1;
    }
  }
  // Here the last point is in u and v, but distance has not been written.
  return 0;
}

int wq_clsp_bisp(nu_surface* srf, const double* rect, const double* P, int nu, int nv, double* u,
                 double* v, double* distance)
{
  if (!searchable(srf) || !rect || !P || !u || !v || !distance || nu < 1 || nv < 1 || !validRect(rect))
    return -1;
  // nu and nv count the inner grid lines; the sides are sampled as well. For nu = 3 over [0, 4]
  // the spacing is 1, with samples at 0, 1, 2, 3 and 4.
  const double hu = (rect[2] - rect[0]) / (nu + 1), hv = (rect[3] - rect[1]) / (nv + 1);
  double bestU = rect[0], bestV = rect[1], best2 = kHuge;
  for (int i = 0; i <= nu + 1; ++i) {
    // The last sample takes the limit itself, so rounding in i * hu cannot put it off the side.
    const double su = i == nu + 1 ? rect[2] : rect[0] + i * hu;
    for (int j = 0; j <= nv + 1; ++j) {
      const double sv = j == nv + 1 ? rect[3] : rect[1] + j * hv;
      Eval e;
      // One failed evaluation ends the whole search, with u, v and distance unchanged.
      if (wq_clsp_eval_1(su, sv, P, srf, &e) < 0) return -1;
      // On equal distances the first grid point found is kept.
      if (e.dist2 >= best2) continue;
      bestU = su, bestV = sv, best2 = e.dist2;
      if (best2 < NU_tol_mach) {
        *u = su, *v = sv, *distance = std::sqrt(best2);
        return 1;
      }
    }
  }
  *u = bestU;
  *v = bestV;
  if (std::sqrt(best2) < NU_tol_machsqrt) {
    *distance = std::sqrt(best2);
    return 1;
  }
  // The level makes rayStep divide by the larger count: nu = 3 and nv = 5 give level 4, so first
  // steps are a fifth of the rectangle.
  return wq_clsp_bisp_it(srf, rect, P, u, v, std::max(nu, nv) - 1, distance);
}
