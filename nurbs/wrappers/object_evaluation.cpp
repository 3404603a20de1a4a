// Evaluation of kernel and compact objects into basekit values: every call
// goes through a scratch block wide enough for the object's coordinates.
#include "nurbs/wrappers/object_evaluation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/value_scratch.h"

namespace zeNU {

namespace {

using namespace value_scratch;
using zeLinear::Normal;
using zeLinear::Point;
using zeLinear::Point2;
using zeLinear::Vector;
using zeLinear::Vector2;

// Point and up to two derivatives of a one-parameter object.
template <class Pt, class Vec>
int curveAt(nu_ob* ob, double t, Pt& P, Vec* D1, Vec* D2)
{
  // Three rows are taken even for a point alone, so the row numbers stay fixed: 0 for the point, 1
  // and 2 for the derivatives.
  Scratch s(nu_dim(ob), 3);
  // The caller's present coordinates go into the rows first. Where the kernel writes nothing, the
  // stores below then hand back the same values instead of the scratch block's contents.
  load(P, s[0]);
  load(D1, s[1]);
  load(D2, s[2]);
  // The highest derivative asked for picks the call, and D2 is tested first. With D1 given and D2
  // null the choice is nu_eval1_1, which gets rows 0 and 1 only.
  const int r = D2 ? nu_eval1_2(t, ob, s[0], s[1], s[2]) : D1 ? nu_eval1_1(t, ob, s[0], s[1]) : nu_eval1_0(t, ob, s[0]);
  // The stores do not depend on r, so after a failure the caller sees whatever the rows hold.
  store(s[0], P);
  store(s[1], D1);
  store(s[2], D2);
  return r;
}

// Compact counterpart of curveAt: one eval_n call takes the order as a number and the rows as an
// array. There is no status to return, so the seeded rows are the only trace of a value that was
// not written.
template <class Pt, class Vec>
void compactCurveAt(const nuCompactSpline& c, nuCompactSplineEval* e, double t, Pt& P, Vec* D1, Vec* D2)
{
  Scratch s(c.getDim(), 3);
  load(P, s[0]);
  load(D1, s[1]);
  load(D2, s[2]);
  double* out[3] = {s[0], s[1], s[2]};
  // The order is also the index of the last row wanted: 0 for P, 1 with D1, 2 with D2.
  const int n = D2 ? 2 : D1 ? 1 : 0;
  // A caller's evaluator is used when there is one; the overload without it serves a null e.
  if (e)
    c.eval_n(*e, t, true, out, n);
  else
    c.eval_n(t, true, out, n);
  store(s[0], P);
  store(s[1], D1);
  store(s[2], D2);
}

// Point and derivatives of a two-parameter object: order 0 (P), 1 (Su,
// Sv given) or 2 (Suu, Suv, Svv given as well).
int surfaceAt(nu_ob* ob, double u, double v, Point& P, Vector* Su = nullptr, Vector* Sv = nullptr,
              Vector* Suu = nullptr, Vector* Suv = nullptr, Vector* Svv = nullptr)
{
  // D[k - 1] belongs to row k, because row 0 is the point: Suv is D[3] and lands in row 4. The
  // loads, the kernel arguments and the stores all rely on this order.
  Vector* D[5] = {Su, Sv, Suu, Suv, Svv};
  Scratch s(nu_dim(ob), 6);
  load(P, s[0]);
  for (int k = 1; k < 6; ++k) load(D[k - 1], s[k]);
  // Only Suu and Su are tested, so derivatives must come in whole groups: Sv together with Su, and
  // Suv and Svv together with Suu. Passing Sv alone would evaluate the point and leave Sv
  // unchanged.
  const int r = Suu   ? nu_eval2_2(u, v, ob, s[0], s[1], s[2], s[3], s[4], s[5])
                : Su ? nu_eval2_1(u, v, ob, s[0], s[1], s[2])
                     : nu_eval2_0(u, v, ob, s[0]);
  store(s[0], P);
  for (int k = 1; k < 6; ++k) store(s[k], D[k - 1]);
  return r;
}

// Point (when wanted) and unit normal N (3 doubles, right-hand quadrant),
// reversed for a flipped face after a successful evaluation.
int normalAt(nu_ob* ob, const nu_face* face, double u, double v, Point* P, double* N)
{
  // The row is needed even when P is null, since the kernel call is given a place for the point.
  // The normal bypasses the scratch block: N has three doubles whatever the object's dimension.
  Scratch s(nu_dim(ob), 1);
  load(P, s[0]);
  const int r = nu_eval2_0normal(u, v, ob, 1, s[0], N);
  store(s[0], P);
  // A failed call must not negate N, which may still hold the caller's old coordinates: an old (0,
  // 0, 1) stays (0, 0, 1). Status 1 counts as success and is reversed too. Plain surfaces pass a
  // null face and are not reversed.
  if (r >= 0 && face && face->flipnorm)
    for (int k = 0; k < 3; ++k) N[k] = -N[k];
  return r;
}

// Vector form of the normal: n is seeded from N and stored back whatever the status, so a failure
// that writes nothing leaves N as it was.
int normalVector(nu_ob* ob, const nu_face* face, double u, double v, Point& P, Vector& N)
{
  double n[3];
  load(N, n);
  const int r = normalAt(ob, face, u, v, &P, n);
  store(n, N);
  return r;
}

// Normal form: N is assigned only for a status of 0 or more, so its old coordinates need not be
// loaded. The array starts at zero so that it is never read uninitialised.
int normalValue(nu_ob* ob, const nu_face* face, double u, double v, Point* P, Normal& N)
{
  double n[3] = {};
  const int r = normalAt(ob, face, u, v, P, n);
  if (r >= 0) N.set(n[0], n[1], n[2]);
  return r;
}

// (u, v) of a uv curve at t, with its derivative when D is given; false
// when the curve cannot be evaluated.
bool uvOfCurve(nu_ob* crv, double t, Point2& uv, Vector2* D)
{
  // No load is needed here, because a failure returns before the stores and leaves uv and D
  // untouched. The second row exists even when D is null.
  Scratch s(nu_dim(crv), 2);
  const int r = D ? nu_eval1_1(t, crv, s[0], s[1]) : nu_eval1_0(t, crv, s[0]);
  // Status 1, a break at t, still yields usable coordinates, so only a negative status counts as
  // failure.
  if (r < 0) return false;
  store(s[0], uv);
  store(s[1], D);
  return true;
}

// The curve's point becomes the surface's parameters, x as u and y as v. The curve's own status 1
// is dropped; what returns is -1 or the surface's status.
int curveOnSurfacePoint(nu_ob* crv, double t, nu_surface* srf, Point& P)
{
  Point2 uv;
  if (!uvOfCurve(crv, t, uv, nullptr)) return -1;
  return evaluate(srf, uv.x, uv.y, P);
}

// When the surface evaluation fails, P has already been stored by evaluate, whereas tangent is
// assigned only after the status test and keeps its old value.
int curveOnSurfaceTangent(nu_ob* crv, double t, nu_surface* srf, Point& P, Vector& tangent)
{
  Point2 uv;
  Vector2 duv;
  if (!uvOfCurve(crv, t, uv, &duv)) return -1;
  Vector Su, Sv;
  const int r = evaluate(srf, uv.x, uv.y, P, Su, Sv);
  if (r < 0) return -1;
  // Only the direction in the uv plane is kept. A derivative (3, 4) becomes (0.6, 0.8), giving 0.6
  // Su + 0.8 Sv; the curve's speed in t has no effect.
  duv.normalize();
  tangent = duv.x * Su + duv.y * Sv;
  return r;
}

// The type of N selects the overload that evaluates the normal alone. If the curve fails, N is not
// touched.
int curveOnSurfaceNormal(nu_ob* crv, double t, nu_surface* srf, Normal& N)
{
  Point2 uv;
  if (!uvOfCurve(crv, t, uv, nullptr)) return -1;
  return evaluate(srf, uv.x, uv.y, N);
}

// Calls evalAt(t, end) with end 0 at the start of the domain and 1 at its end; callers use that
// number to index their output arrays.
template <class Eval>
int bothEnds(nu_ob* ob, Eval evalAt)
{
  double d[2];
  // Without a domain neither end is evaluated and all outputs keep their values.
  if (nu_domain(ob, d) != 0) return -1;
  // Both calls are made before either status is tested; returning after the first failure would
  // leave the second end unwritten.
  const int r0 = evalAt(d[0], 0);
  const int r1 = evalAt(d[1], 1);
  // Break statuses are not passed on: 1 and 0 give 0, while 0 and -1 give -1.
  return r0 < 0 || r1 < 0 ? -1 : 0;
}

// Compact counterpart of bothEnds, without a status. The limits start at 0 so that evalAt receives
// defined parameters in any case.
template <class Eval>
void compactBothEnds(const nuCompactSpline& s, Eval evalAt)
{
  double lo = 0, hi = 0;
  s.getDomain(lo, hi);
  evalAt(lo, 0);
  evalAt(hi, 1);
}

}  // namespace

// The template arguments are spelled out because a null literal cannot tell the compiler what Vec
// is. Forms passing both derivatives let it deduce the types.
int evaluate(nu_spline* bs, double t, Point& P) { return curveAt<Point, Vector>(O(bs), t, P, nullptr, nullptr); }
int evaluate(nu_spline* bs, double t, Point& P, Vector& D1)
{
  return curveAt<Point, Vector>(O(bs), t, P, &D1, nullptr);
}
int evaluate(nu_spline* bs, double t, Point& P, Vector& D1, Vector& D2) { return curveAt(O(bs), t, P, &D1, &D2); }
// The Point2 forms make the same kernel calls as the 3-D ones. The rows are as wide as the object,
// and only the copy to and from the values differs.
int evaluate(nu_spline* bs, double t, Point2& P) { return curveAt<Point2, Vector2>(O(bs), t, P, nullptr, nullptr); }
int evaluate(nu_spline* bs, double t, Point2& P, Vector2& D1)
{
  return curveAt<Point2, Vector2>(O(bs), t, P, &D1, nullptr);
}
int evaluate(nu_spline* bs, double t, Point2& P, Vector2& D1, Vector2& D2) { return curveAt(O(bs), t, P, &D1, &D2); }
int evaluate(nu_curve* crv, double t, Point& P) { return curveAt<Point, Vector>(O(crv), t, P, nullptr, nullptr); }
int evaluate(nu_curve* crv, double t, Point& P, Vector& D1)
{
  return curveAt<Point, Vector>(O(crv), t, P, &D1, nullptr);
}
int evaluate(nu_curve* crv, double t, Point& P, Vector& D1, Vector& D2) { return curveAt(O(crv), t, P, &D1, &D2); }
int evaluate(nu_curve* crv, double t, Point2& P) { return curveAt<Point2, Vector2>(O(crv), t, P, nullptr, nullptr); }
int evaluate(nu_curve* crv, double t, Point2& P, Vector2& D1)
{
  return curveAt<Point2, Vector2>(O(crv), t, P, &D1, nullptr);
}
int evaluate(nu_curve* crv, double t, Point2& P, Vector2& D1, Vector2& D2)
{
  return curveAt(O(crv), t, P, &D1, &D2);
}

// A null e is passed on as it is; compactCurveAt chooses the eval_n overload.
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point& P)
{
  compactCurveAt<Point, Vector>(s, e, t, P, nullptr, nullptr);
}
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point& P, Vector& D1)
{
  compactCurveAt<Point, Vector>(s, e, t, P, &D1, nullptr);
}
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point& P, Vector& D1, Vector& D2)
{
  compactCurveAt(s, e, t, P, &D1, &D2);
}
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point2& P)
{
  compactCurveAt<Point2, Vector2>(s, e, t, P, nullptr, nullptr);
}
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point2& P, Vector2& D1)
{
  compactCurveAt<Point2, Vector2>(s, e, t, P, &D1, nullptr);
}
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, Point2& P, Vector2& D1, Vector2& D2)
{
  compactCurveAt(s, e, t, P, &D1, &D2);
}
// The forms without an evaluator forward a null one. A null literal does not convert to double, so
// these calls resolve to the overloads above and not back to this group.
void evaluate(const nuCompactSpline& s, double t, Point& P) { evaluate(s, nullptr, t, P); }
void evaluate(const nuCompactSpline& s, double t, Point& P, Vector& D1) { evaluate(s, nullptr, t, P, D1); }
void evaluate(const nuCompactSpline& s, double t, Point& P, Vector& D1, Vector& D2)
{
  evaluate(s, nullptr, t, P, D1, D2);
}
void evaluate(const nuCompactSpline& s, double t, Point2& P) { evaluate(s, nullptr, t, P); }
void evaluate(const nuCompactSpline& s, double t, Point2& P, Vector2& D1) { evaluate(s, nullptr, t, P, D1); }
void evaluate(const nuCompactSpline& s, double t, Point2& P, Vector2& D1, Vector2& D2)
{
  evaluate(s, nullptr, t, P, D1, D2);
}

// The array turns the end number into an output: 0 selects P0 and 1 selects P1, so one lambda
// serves both ends.
int evaluateEndPoints(nu_spline* bs, Point& P0, Point& P1)
{
  Point* P[2] = {&P0, &P1};
  return bothEnds(O(bs), [&](double t, int end) { return evaluate(bs, t, *P[end]); });
}
int evaluateEndPoints(nu_spline* bs, Point& P0, Vector& D0, Point& P1, Vector& D1)
{
  Point* P[2] = {&P0, &P1};
  Vector* D[2] = {&D0, &D1};
  return bothEnds(O(bs), [&](double t, int end) { return evaluate(bs, t, *P[end], *D[end]); });
}
// Every output needs its own two-entry array, in the same start, end order as P; swapping one
// would mix values of the two ends.
int evaluateEndPoints(nu_spline* bs, Point& P0, Vector& D0, Vector& DD0, Point& P1, Vector& D1, Vector& DD1)
{
  Point* P[2] = {&P0, &P1};
  Vector* D[2] = {&D0, &D1};
  Vector* DD[2] = {&DD0, &DD1};
  return bothEnds(O(bs), [&](double t, int end) { return evaluate(bs, t, *P[end], *D[end], *DD[end]); });
}
// When e is given, both ends are evaluated with it, first the start and then the end.
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, Point& P0, Point& P1)
{
  Point* P[2] = {&P0, &P1};
  compactBothEnds(s, [&](double t, int end) { evaluate(s, e, t, *P[end]); });
}
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, Point& P0, Vector& D0, Point& P1, Vector& D1)
{
  Point* P[2] = {&P0, &P1};
  Vector* D[2] = {&D0, &D1};
  compactBothEnds(s, [&](double t, int end) { evaluate(s, e, t, *P[end], *D[end]); });
}
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, Point& P0, Vector& D0, Vector& DD0,
                       Point& P1, Vector& D1, Vector& DD1)
{
  Point* P[2] = {&P0, &P1};
  Vector* D[2] = {&D0, &D1};
  Vector* DD[2] = {&DD0, &DD1};
  compactBothEnds(s, [&](double t, int end) { evaluate(s, e, t, *P[end], *D[end], *DD[end]); });
}

// The omitted derivatives default to null, which selects order 0 in surfaceAt.
int evaluate(nu_surface* srf, double u, double v, Point& P) { return surfaceAt(O(srf), u, v, P); }
int evaluate(nu_surface* srf, double u, double v, Point& P, Vector& Su, Vector& Sv)
{
  return surfaceAt(O(srf), u, v, P, &Su, &Sv);
}
int evaluate(nu_surface* srf, double u, double v, Point& P, Vector& Su, Vector& Sv, Vector& Suu, Vector& Suv,
             Vector& Svv)
{
  return surfaceAt(O(srf), u, v, P, &Su, &Sv, &Suu, &Suv, &Svv);
}
// This form and the next differ only in the type of N. The Vector is written back whatever the
// status; the Normal is left alone on failure.
int evaluate(nu_surface* srf, double u, double v, Point& P, Vector& N)
{
  return normalVector(O(srf), nullptr, u, v, P, N);
}
int evaluate(nu_surface* srf, double u, double v, Point& P, Normal& N)
{
  return normalValue(O(srf), nullptr, u, v, &P, N);
}
// A null P means that the computed point stays in the scratch row and is dropped.
int evaluate(nu_surface* srf, double u, double v, Normal& N) { return normalValue(O(srf), nullptr, u, v, nullptr, N); }

// surfaceAt does not look at flipnorm. Only the normal forms below pass the face on for the
// reversal, so the cross product of Su and Sv need not point the same way as the face's normal.
int evaluate(nu_face* face, double u, double v, Point& P) { return surfaceAt(O(face), u, v, P); }
int evaluate(nu_face* face, double u, double v, Point& P, Vector& Su, Vector& Sv)
{
  return surfaceAt(O(face), u, v, P, &Su, &Sv);
}
int evaluate(nu_face* face, double u, double v, Point& P, Vector& Su, Vector& Sv, Vector& Suu, Vector& Suv,
             Vector& Svv)
{
  return surfaceAt(O(face), u, v, P, &Su, &Sv, &Suu, &Suv, &Svv);
}
// The face goes in twice: as the object to evaluate and as the record whose flipnorm is read.
int evaluate(nu_face* face, double u, double v, Point& P, Vector& N) { return normalVector(O(face), face, u, v, P, N); }
int evaluate(nu_face* face, double u, double v, Point& P, Normal& N) { return normalValue(O(face), face, u, v, &P, N); }
int evaluate(nu_face* face, double u, double v, Normal& N)
{
  // A null face returns before any kernel call, leaving N as it was.
  if (!face) return -1;
  return normalValue(O(face), face, u, v, nullptr, N);
}

// The Point2 forms only unpack x as u and y as v, so statuses and failure behaviour are those of
// the scalar forms.
int evaluate(nu_surface* srf, const Point2& uv, Point& P) { return evaluate(srf, uv.x, uv.y, P); }
int evaluate(nu_surface* srf, const Point2& uv, Point& P, Vector& Su, Vector& Sv)
{
  return evaluate(srf, uv.x, uv.y, P, Su, Sv);
}
int evaluate(nu_surface* srf, const Point2& uv, Point& P, Vector& Su, Vector& Sv, Vector& Suu, Vector& Suv, Vector& Svv)
{
  return evaluate(srf, uv.x, uv.y, P, Su, Sv, Suu, Suv, Svv);
}
int evaluate(nu_surface* srf, const Point2& uv, Point& P, Vector& N) { return evaluate(srf, uv.x, uv.y, P, N); }
int evaluate(nu_surface* srf, const Point2& uv, Point& P, Normal& N) { return evaluate(srf, uv.x, uv.y, P, N); }
int evaluate(nu_surface* srf, const Point2& uv, Normal& N) { return evaluate(srf, uv.x, uv.y, N); }
int evaluate(nu_face* face, const Point2& uv, Point& P) { return evaluate(face, uv.x, uv.y, P); }
int evaluate(nu_face* face, const Point2& uv, Point& P, Vector& Su, Vector& Sv)
{
  return evaluate(face, uv.x, uv.y, P, Su, Sv);
}
int evaluate(nu_face* face, const Point2& uv, Point& P, Vector& Su, Vector& Sv, Vector& Suu, Vector& Suv, Vector& Svv)
{
  return evaluate(face, uv.x, uv.y, P, Su, Sv, Suu, Suv, Svv);
}
int evaluate(nu_face* face, const Point2& uv, Point& P, Vector& N) { return evaluate(face, uv.x, uv.y, P, N); }
int evaluate(nu_face* face, const Point2& uv, Point& P, Normal& N) { return evaluate(face, uv.x, uv.y, P, N); }
int evaluate(nu_face* face, const Point2& uv, Normal& N) { return evaluate(face, uv.x, uv.y, N); }

namespace {

// Follows the row layout of surfaceAt, with the order passed to eval_n as a number.
void compactSurfaceAt(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P,
                      Vector* Su = nullptr, Vector* Sv = nullptr, Vector* Suu = nullptr, Vector* Suv = nullptr,
                      Vector* Svv = nullptr)
{
  Vector* D[5] = {Su, Sv, Suu, Suv, Svv};
  Scratch sc(s.getDim(), 6);
  load(P, sc[0]);
  for (int k = 1; k < 6; ++k) load(D[k - 1], sc[k]);
  double* out[6] = {sc[0], sc[1], sc[2], sc[3], sc[4], sc[5]};
  // As in surfaceAt, Suu alone decides order 2 and Su alone order 1, so the groups must be
  // complete.
  const int order = Suu ? 2 : Su ? 1 : 0;
  if (e)
    s.eval_n(*e, u, v, true, true, out, order);
  else
    s.eval_n(u, v, true, true, out, order);
  store(sc[0], P);
  for (int k = 1; k < 6; ++k) store(sc[k], D[k - 1]);
}

// The status goes no further than the callers below, which use it to decide on assigning a Normal.
// No face is involved, so nothing is reversed.
int compactNormalAt(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point* P, double* N)
{
  Scratch sc(s.getDim(), 1);
  load(P, sc[0]);
  const int r = e ? s.evalNormal(*e, u, v, sc[0], N) : s.evalNormal(u, v, sc[0], N);
  store(sc[0], P);
  return r;
}

}  // namespace

void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P)
{
  compactSurfaceAt(s, e, u, v, P);
}
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P, Vector& Su, Vector& Sv)
{
  compactSurfaceAt(s, e, u, v, P, &Su, &Sv);
}
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P, Vector& Su, Vector& Sv,
              Vector& Suu, Vector& Suv, Vector& Svv)
{
  compactSurfaceAt(s, e, u, v, P, &Su, &Sv, &Suu, &Suv, &Svv);
}
// The status is ignored: N is seeded, then stored back, and a failure that writes nothing leaves
// it unchanged.
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P, Vector& N)
{
  double n[3];
  load(N, n);
  compactNormalAt(s, e, u, v, &P, n);
  store(n, N);
}
// P is stored even when the surface yields no normal; N then keeps its old value.
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Point& P, Normal& N)
{
  double n[3] = {};
  if (compactNormalAt(s, e, u, v, &P, n) >= 0) N.set(n[0], n[1], n[2]);
}
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, Normal& N)
{
  double n[3] = {};
  if (compactNormalAt(s, e, u, v, nullptr, n) >= 0) N.set(n[0], n[1], n[2]);
}

// Splines and curves share the helpers through O(), so both kinds of uv curve follow the same
// status rules.
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, Point& P)
{
  return curveOnSurfacePoint(O(uvCurve), t, srf, P);
}
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, Point& P, Vector& tangent)
{
  return curveOnSurfaceTangent(O(uvCurve), t, srf, P, tangent);
}
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, Normal& N)
{
  return curveOnSurfaceNormal(O(uvCurve), t, srf, N);
}
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, Point& P)
{
  return curveOnSurfacePoint(O(uvCurve), t, srf, P);
}
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, Point& P, Vector& tangent)
{
  return curveOnSurfaceTangent(O(uvCurve), t, srf, P, tangent);
}
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, Normal& N)
{
  return curveOnSurfaceNormal(O(uvCurve), t, srf, N);
}

}  // namespace zeNU
