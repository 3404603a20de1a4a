/*
 * Tests whether a point lies on a surface and finds its (u, v), by closed formulas for the
 * analytic types and by a closest-point search for others. Tolerance tests run in two stages: a
 * projector drops the point to its foot on the unbounded shape, then an exact test turns the foot
 * into parameters and checks the domain. testsOf picks this pair by surface type. For the round
 * shapes, the exact tests split the point into a height along the axis and a radial part, and look
 * up angles on conic records from the surface's description.
 */
#include "nurbs/project/point_on_analytic.h"

#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

struct Range {
  double first, last;
};

Range uRange(const nu_surface* s) { return {*s->node0->u, *s->noden->u}; }
Range vRange(const nu_surface* s) { return {*s->node0->v, *s->noden->v}; }

// The description of a surface of the given type, or null (wrong type or
// none that verifies).
template <typename Pro>
Pro* description(nu_surface* srf, int type, int* status)
{
  *status = 0;
  // The cast below is valid only because the type was matched first. A wrong type returns null
  // with *status 0, so null alone does not mean an error.
  if (!srf || srf->stype != type) return nullptr;
  return static_cast<Pro*>(nu_get_srf_pro(srf, status));
}

// t snapped to either end of r within NU_tol_knot.
double snapToEnds(double t, Range r)
{
  // A parameter slightly outside the range is pulled onto the end and then passes the callers'
  // range tests; one further out is returned unchanged and fails them.
  if (std::fabs(t - r.first) <= NU_tol_knot) return r.first;
  if (std::fabs(t - r.last) <= NU_tol_knot) return r.last;
  return t;
}

// first + f (last - first), snapped to either end within (last - first)
// NU_tol_knot; false outside [first, last].
bool placeAlong(Range r, double f, double* t)
{
  // In [2, 6], f = 0.25 gives 3, while f = 1.5 gives 8 and false; *t is written in both cases.
  const double length = r.last - r.first, eps = length * NU_tol_knot;
  double x = r.first + f * length;
  if (std::fabs(x - r.first) <= eps) x = r.first;
  if (std::fabs(x - r.last) <= eps) x = r.last;
  *t = x;
  return x >= r.first && x <= r.last;
}

// Axial height a of P over the point C along the unit axis, and the radial
// part w of P - C with its length.
double axialSplit(const double* P, const double* C, const double* axis, double* w)
{
  // The axis must have unit length. With C at the origin and the axis along z, P = (3, 4, 7) gives
  // a = 7 and w = (3, 4, 0).
  double d[3];
  nu_V_AmB(P, C, d, 3);
  const double a = nu_v_dot(d, axis, 3);
  nu_V_ApbB(d, -a, axis, w, 3);
  return a;
}

// The point of the circle of centre c and radius r in the direction w.
void onCircle(const double* c, double r, const double* w, double g, double* out)
{
  // g must be the length of w and not zero, since w is passed unscaled: w = (3, 4, 0), g = 5 and r
  // = 10 move c by (6, 8, 0).
  nu_V_ApbB(c, r / g, w, out, 3);
}

void setUv(bool uFirst, double a, double b, double* u, double* v)
{
  *u = uFirst ? a : b;
  *v = uFirst ? b : a;
}

void clearHit(nu_srf_hit* hit)
{
  hit->uline = hit->vline = 0;
  hit->uline_value = hit->vline_value = 0;
  hit->on_surface = 0;
}

// The projection of P on the surface (type-specific) and its distance;
// false when the distance exceeds tol or P has no projection.
using Projector = bool (*)(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status);
using ExactTest = int (*)(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);

// Gives both plane tests the ExactTest signature. The tolerance argument is ignored in favour of
// NU_tol_dist, the value that the callers here pass anyway, and the quad test's codes 1 to 5 are
// reduced to true.
int planeExact(nu_surface* srf, const double* F, double* u, double* v, double, int* status)
{
  if (srf->stype == NU_PLANE) return nu_pnt_on_pln(srf, F, u, v, NU_tol_dist, status);
  return nu_pnt_on_plq(srf, F, u, v, NU_tol_dist) != 0;
}

// The span [a, b] of one direction that starts at the node's knot.
Range spanOf(const nu_snode* n, bool alongU)
{
  // Repeated knots are stepped over: from the first of 0, 0, 1 the span is [0, 1]. With no larger
  // knot ahead the result has zero length.
  const double a = alongU ? *n->u : *n->v;
  for (const nu_snode* m = alongU ? n->unext : n->vnext; m; m = alongU ? m->unext : m->vnext) {
    const double b = alongU ? *m->u : *m->v;
    if (b > a) return {a, b};
  }
  return {a, a};
}

double triple(const double* x, const double* y, const double* z)
{
  double c[3];
  nu_V_AxB(x, y, c);
  return nu_v_dot(c, z, 3);
}

// A root of a x² + b x + c = 0 for the bilinear inversion, with the other
// root as an alternative (*alternative -1 when none); false when there is
// no solution.
bool bilinearRoot(double a, double b, double c, double* x, double* alternative)
{
  *alternative = -1;
  // A negligible quadratic term would make the division by a blow up, so the equation is solved as
  // linear: a = 0, b = -4, c = 1 gives 0.25. If b is negligible too, no parameter is determined.
  if (std::fabs(a) <= NU_tol_mach10 * std::fabs(b)) {
    if (std::fabs(b) <= NU_tol_mach10 * std::fabs(c)) return false;
    *x = -c / b;
    return true;
  }
  double roots[2];
  const int count = nu_quad_zero(1, b / a, c / a, roots);
  if (count <= 0) {
    *x = -b / (2 * a);
  } else if (count == 1) {
    *x = roots[0];
  } else {
    // roots[0] is preferred unless it is negative. For roots -0.5 and 0.3, in that order, x is 0.3
    // and the alternative -0.5, which the caller ignores because it is below 0.
    const bool smaller = roots[0] >= 0;
    *x = smaller ? roots[0] : roots[1];
    *alternative = smaller ? roots[1] : roots[0];
  }
  return true;
}

bool projectPlane(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status)
{
  *status = 0;
  if (!srf || (srf->stype != NU_PLANE && srf->stype != NU_PLNQUAD)) return false;
  auto* p = static_cast<nu_pro_pln*>(nu_get_srf_pro(srf, status));
  if (!p) return false;
  double q[3];
  nu_V_AmB(P, p->P, q, 3);
  *dist = nu_v_dot(q, p->N, 3);
  // The distance keeps its sign, positive on the side N points to, and subtracting it along N
  // lands on the plane from either side. Whether the foot is inside the domain is left to the
  // exact test.
  nu_V_ApbB(P, -*dist, p->N, F, 3);
  return std::fabs(*dist) <= tol;
}

bool projectCylinder(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status)
{
  auto* c = description<nu_pro_cyl>(srf, NU_CYLINDER, status);
  if (!c) return false;
  double w[3];
  const double a = axialSplit(P, c->base, c->axis, w);
  const double g = nu_v_len(w, 3);
  *dist = c->sense * (g - c->r);
  // On the axis all directions are equally near, so there is no single foot, and onCircle would
  // divide by a vanishing length. *dist is already set and stays available to the caller.
  if (std::fabs(*dist) > tol || g < NU_tol_mach) return false;
  double foot[3];
  nu_V_ApbB(c->base, a, c->axis, foot, 3);
  onCircle(foot, c->r, w, g, F);
  return true;
}

bool projectCone(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status)
{
  auto* c = description<nu_pro_cne>(srf, NU_CONE, status);
  if (!c) return false;
  double w[3];
  axialSplit(P, c->C1, c->axis, w);
  const double g = nu_v_len(w, 3);
  // On the axis there is no radial direction to choose a generator line. P is passed on as its own
  // foot with distance 0, and nu_pnt_on_cne then decides, accepting only the apex.
  if (g < NU_tol_mach) {
    nu_V_copy(P, F, 3);
  } else {
    double A[3], B[3], AB[3], AP[3];
    onCircle(c->C1, c->r1, w, g, A);
    onCircle(c->C2, c->r2, w, g, B);
    nu_V_AmB(B, A, AB, 3);
    nu_V_AmB(P, A, AP, 3);
    // A and B are the ends of the generator facing P, and F is the foot on its unbounded line.
    // Radii 1 at height 0 and 3 at height 2 with P = (3, 0, 1) give A = (1, 0, 0), B = (3, 0, 2),
    // factor 6 / 8 and F = (2.5, 0, 1.5). The distance is unsigned, unlike that of the other
    // projectors.
    nu_V_ApbB(A, nu_v_dot(AP, AB, 3) / nu_v_len2(AB, 3), AB, F, 3);
  }
  *dist = nu_v_dist(P, F, 3);
  return *dist <= tol;
}

bool projectSphere(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status)
{
  auto* s = description<nu_pro_sph>(srf, NU_SPHERE, status);
  if (!s) return false;
  double d[3];
  nu_V_AmB(P, s->ctr, d, 3);
  const double g = nu_v_len(d, 3);
  *dist = s->sense * (g - s->R);
  if (std::fabs(*dist) > tol || g < NU_tol_mach) return false;
  onCircle(s->ctr, s->R, d, g, F);
  return true;
}

bool projectTorus(nu_surface* srf, const double* P, double tol, double* dist, double* F, int* status)
{
  auto* t = description<nu_pro_tor>(srf, NU_TORUS, status);
  if (!t) return false;
  double w[3];
  axialSplit(P, t->ctr, t->axis, w);
  const double g = nu_v_len(w, 3);
  if (g < NU_tol_mach) {
    *dist = 0;
    return false;
  }
  double M[3], e[3];
  // M is the point of the tube's centre circle facing P, and the tube is then treated as a sphere
  // round M. With R = 10, r = 2 and P = (13, 0, 0), M is (10, 0, 0), m is 3, the unsigned gap is 1
  // and F is (12, 0, 0).
  onCircle(t->ctr, t->R, w, g, M);
  nu_V_AmB(P, M, e, 3);
  const double m = nu_v_len(e, 3);
  *dist = t->sense * (m - t->r);
  // P on the tube's centre circle has no single foot either, for the same reason as a point on a
  // cylinder's axis.
  if (std::fabs(*dist) > tol || m < NU_tol_mach) return false;
  onCircle(M, t->r, e, m, F);
  return true;
}

int distanceTest(Projector project, ExactTest exact, nu_surface* srf, const double* P, double* u, double* v,
                 double tol, double* dist, int* status)
{
  *dist = 0;
  double F[3];
  // tol limits only how far P may be from the shape. The exact test gets the foot with
  // NU_tol_dist, so a loose tol does not blur the parameters. F is set only when the projector
  // succeeds.
  if (!project(srf, P, tol, dist, F, status)) return 0;
  return exact(srf, F, u, v, NU_tol_dist, status) ? 1 : 0;
}

int hitTest(Projector project, ExactTest exact, nu_surface* srf, const double* P, nu_srf_hit* hit, double tol,
            int* status)
{
  hit->on_surface = 0;
  hit->distance = 0;
  if (!project(srf, P, tol, &hit->distance, hit->point, status)) return 0;
  hit->on_surface = exact(srf, hit->point, &hit->uv[0], &hit->uv[1], NU_tol_dist, status) ? 1 : 0;
  // The knot curves are tested with P itself, not its foot, and even when the foot was accepted. A
  // point whose foot falls just outside the domain can therefore still count through a boundary
  // curve.
  const int onKnotCurve = nu_pt_on_kntcrv_eps(srf, P, hit, tol);
  return hit->on_surface || onKnotCurve;
}

// Ties a surface type to its two stages. Both must belong to the same shape, because the exact
// test expects a foot that the projector has placed on it.
struct TypeTests {
  int type;
  Projector project;
  ExactTest exact;
};

const TypeTests* testsOf(const nu_surface* srf)
{
  static const TypeTests table[] = {
      {NU_PLANE, projectPlane, planeExact},         {NU_PLNQUAD, projectPlane, planeExact},
      {NU_CYLINDER, projectCylinder, nu_pnt_on_cyl}, {NU_CONE, projectCone, nu_pnt_on_cne},
      {NU_SPHERE, projectSphere, nu_pnt_on_sph},    {NU_TORUS, projectTorus, nu_pnt_on_tor},
  };
  // The type is asked for before stype is compared with the table. Null means no closed formula
  // here, and the callers then fall back to another method.
  if (!nu_get_srf_type(srf)) return nullptr;
  for (const TypeTests& t : table)
    if (t.type == srf->stype) return &t;
  return nullptr;
}

// The first hit of P on the iso-curves at the distinct knots of one
// direction.
bool onKnotCurves(nu_surface* srf, const double* P, bool alongU, double tol, double* value, nu_pt_on_hit* hit)
{
  const double* previous = nullptr;
  for (nu_snode* n = srf->node0; n; n = alongU ? n->unext : n->vnext) {
    const double* k = alongU ? n->u : n->v;
    // A knot may be repeated as a shared pointer or as an equal value; either way its iso-curve
    // has already been tried, so building it again would be wasted work.
    if (previous && (k == previous || *k == *previous)) continue;
    previous = k;
    nu_spline* iso = alongU ? nu_bs_srf_u(*k, srf, nullptr) : nu_bs_srf_v(*k, srf, nullptr);
    if (!iso) continue;
    const int found = nu_pt_on_bs_eps(P, iso, tol, hit);
    // The iso-curve is released before the result is looked at, so the early return on a hit leaks
    // nothing.
    nu_db_bs(&iso);
    if (found) {
      *value = *k;
      return true;
    }
  }
  return false;
}

}  // namespace

int nu_pnt_on_pln(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  auto* p = description<nu_pro_pln>(srf, NU_PLANE, status);
  if (!p || p->det == 0) return 0;
  double q[3];
  nu_V_AmB(P, p->P, q, 3);
  if (std::fabs(nu_v_dot(q, p->N, 3)) > tol) return 0;
  // s and t solve a 2x2 system whose determinant uu vv - uv uv is taken as -det. For uu = 4, vv =
  // 16, uv = 0, det = -64, qa = 2 and qb = 4 they are 0.5 and 0.25. They are fractions of the
  // whole domain, so s = 0.5 over u in [0, 10] gives u = 5.
  const double gram = -p->det, qa = nu_v_dot(q, p->U, 3), qb = nu_v_dot(q, p->V, 3);
  const double s = (p->vv * qa - p->uv * qb) / gram;
  const double t = (p->uu * qb - p->uv * qa) / gram;
  const Range ur = uRange(srf), vr = vRange(srf);
  double x = ur.first + s * (ur.last - ur.first), y = vr.first + t * (vr.last - vr.first);
  x = snapToEnds(x, ur), y = snapToEnds(y, vr);
  *u = x, *v = y;
  return x >= ur.first && x <= ur.last && y >= vr.first && y <= vr.last;
}

int nu_pnt_on_plq(nu_surface* srf, const double* P, double* u, double* v, double tol)
{
  *u = *v = 1e15;
  if (!srf || srf->stype != NU_PLNQUAD || srf->dim != 3) return 0;
  // The test works on one bilinear span: the surface's current one if set, otherwise the first.
  nu_snode* node = srf->node ? srf->node : srf->node0;
  const Range us = spanOf(node, true), vs = spanOf(node, false);
  double C[4][3], M[3], N[3];  // corners 00, 10, 01, 11
  const double cu[4] = {us.first, us.last, us.first, us.last}, cv[4] = {vs.first, vs.first, vs.last, vs.last};
  for (int i = 0; i < 4; ++i)
    if (nu_eval_srf_0(cu[i], cv[i], srf, C[i]) < 0) return 0;
  srf->node = node;
  if (nu_eval_srf_0_n((us.first + us.last) / 2, (vs.first + vs.last) / 2, srf, M, N) < 0) return 0;
  srf->node = node;
  double Q[3], toP[3];
  nu_V_AmB(P, M, toP, 3);
  const double d = nu_v_dot(toP, N, 3);
  nu_V_copy(P, Q, 3);
  // P is moved to the plane through the span's middle unless the offset is mere rounding for its
  // size. The offset d itself is checked against tol only at the end.
  if (std::fabs(d) > nu_v_len(P, 3) * NU_tol_mach) nu_V_ApbB(P, -d, N, Q, 3);
  // A collapsed edge and P at its corner: the corner's parameters.
  int code = 0;
  double s = 0, t = 0, sAlt = -1, tAlt = -1;
  const auto same = [](const double* a, const double* b) { return nu_v_dist2(a, b, 3) <= NU_tol_dist2; };
  // Codes 2 to 5 name the collapsed edge: v min, u max, v max, u min. On such an edge one
  // parameter is arbitrary and the quadratics below degenerate, so fixed values are used: code 3
  // gives (s, t) = (1, 0), code 4 gives (0, 1), the others (0, 0).
  const int collapsed1 = same(C[0], C[1]) ? 2 : same(C[1], C[3]) ? 3 : 0;
  const int collapsed2 = same(C[3], C[2]) ? 4 : same(C[2], C[0]) ? 5 : 0;
  const double* corner1 = collapsed1 == 3 ? C[1] : C[0];
  const double* corner2 = collapsed2 == 4 ? C[2] : C[0];
  if (collapsed1 && same(Q, corner1)) code = collapsed1;
  else if (collapsed2 && same(Q, corner2)) code = collapsed2;
  if (code) {
    s = code == 3 ? 1 : 0;
    t = code == 4 ? 1 : 0;
  } else {
    double q[3], e[3], f[3], g[3];
    nu_V_AmB(Q, C[0], q, 3);
    nu_V_AmB(C[1], C[0], e, 3);
    nu_V_AmB(C[2], C[0], f, 3);
    for (int k = 0; k < 3; ++k) g[k] = C[0][k] - C[1][k] - C[2][k] + C[3][k];
    // q = s e + t f + s t g: t drops out of [q - s e, f + s g, N] = 0 and s
    // out of [q - t f, e + t g, N] = 0.
    const double qgN = triple(q, g, N);
    // On a unit square with q = (0.25, 0.5, 0), g is zero and both equations are linear: -s + 0.25
    // = 0 and t - 0.5 = 0.
    if (!bilinearRoot(-triple(e, g, N), qgN - triple(e, f, N), triple(q, f, N), &s, &sAlt) ||
        !bilinearRoot(-triple(f, g, N), qgN - triple(f, e, N), triple(q, e, N), &t, &tAlt))
      return 0;
  }
  double x = s, y = t;
  nu_01_to_ab(us.first, us.last, &x);
  nu_01_to_ab(vs.first, vs.last, &y);
  // s and t were solved separately, so with two roots each the chosen ones need not belong
  // together. If the first pair misses Q by more than tol, the four combinations are evaluated and
  // the nearest is kept; a missing alternative simply repeats the first root.
  if (sAlt >= 0 || tAlt >= 0) {
    double X[3];
    nu_eval_srf_0(x, y, srf, X);
    double best = nu_v_dist(X, Q, 3);
    if (best > tol) {
      const double xs[2] = {x, sAlt >= 0 ? us.first + sAlt * (us.last - us.first) : x};
      const double ys[2] = {y, tAlt >= 0 ? vs.first + tAlt * (vs.last - vs.first) : y};
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          nu_eval_srf_0(xs[i], ys[j], srf, X);
          const double dist = nu_v_dist(X, Q, 3);
          if (dist < best) best = dist, x = xs[i], y = ys[j];
        }
    }
  }
  srf->node = node;
  // Snapping and the range check use the whole surface's domain, not the span, so a solution
  // beyond the tested span can still be accepted.
  x = snapToEnds(x, uRange(srf));
  y = snapToEnds(y, vRange(srf));
  *u = x, *v = y;
  const Range ur = uRange(srf), vr = vRange(srf);
  if (x < ur.first || x > ur.last || y < vr.first || y > vr.last || std::fabs(d) > tol) return 0;
  return code ? code : 1;
}

int nu_pnt_on_cyl(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  auto* c = description<nu_pro_cyl>(srf, NU_CYLINDER, status);
  if (!c || c->h <= 0) return 0;
  const bool axialU = c->kind == 1;
  double w[3], axial = 0, angular = 0;
  const double a = axialSplit(P, c->base, c->axis, w);
  // The height as a fraction of h gives the axial parameter directly: a = 1, h = 4 over [0, 2] is
  // 0.5. A point above or below the cylinder ends here.
  if (!placeAlong(axialU ? uRange(srf) : vRange(srf), a / c->h, &axial)) return 0;
  double Q[3];
  // Sliding P along the axis into the base circle's plane lets one set of conic records serve all
  // heights. There is no separate radius test here, so that lookup must reject a point off the
  // wall.
  nu_V_ApbB(P, -a, c->axis, Q, 3);
  if (!nu_pt_on_bs_con(c->sp, c->nsp, Q, &angular, tol)) return 0;
  setUv(axialU, axial, angular, u, v);
  return 1;
}

int nu_pnt_on_cne(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  auto* c = description<nu_pro_cne>(srf, NU_CONE, status);
  if (!c || c->h == 0) return 0;
  // Kinds 3 and 1 run the axis along u, with the small circle at u min (3)
  // or u max (1); kinds 0 and 2 likewise along v.
  const bool axialU = c->kind == 3 || c->kind == 1;
  const bool smallAtMin = c->kind == 3 || c->kind == 0;
  const Range axialRange = axialU ? uRange(srf) : vRange(srf);
  const Range angularRange = axialU ? vRange(srf) : uRange(srf);
  double w[3], axial = 0, angular = 0;
  const double a = axialSplit(P, c->C1, c->axis, w);
  const double f = a / c->h;
  // Heights are measured from C1, the small circle. With h = 2 and a = 0.5, f is 0.25, but if the
  // small circle is at the range's upper end the fraction is 0.75.
  if (!placeAlong(axialRange, smallAtMin ? f : 1 - f, &axial)) return 0;
  const double g = nu_v_len(w, 3);
  // The radius varies linearly with height: r1 = 1, r2 = 3, h = 2 and a = 0.5 give 1.5. The
  // comparison with g is made square to the axis, not square to the wall.
  const double r = ((c->h - a) * c->r1 + a * c->r2) / c->h;
  if (std::fabs(g - r) > tol) return 0;
  const double eps = (axialRange.last - axialRange.first) * NU_tol_knot;
  if (g < eps) {
    // On the axis: only the apex lies on the surface.
    if (c->r1 >= eps) return 0;
    setUv(axialU, axial, angularRange.first, u, v);
    return 1;
  }
  double Q[3];
  // The point is pushed out to the circle at C2, the one the angular records are compared with.
  // Unlike the small circle, it does not shrink to a point when the cone has an apex.
  onCircle(c->C2, c->r2, w, g, Q);
  if (!nu_pt_on_bs_con(c->sp, c->nsp, Q, &angular, tol)) return 0;
  setUv(axialU, axial, angular, u, v);
  return 1;
}

int nu_pnt_on_sph(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  auto* s = description<nu_pro_sph>(srf, NU_SPHERE, status);
  if (!s) return 0;
  // Kind 1: u runs around the axis (parallels, first records), v along the
  // meridian (second records); kind 2 the reverse.
  const bool parallelsU = s->kind == 1;
  const nu_sp_pro* meridian = parallelsU ? s->spv : s->spu;
  const int meridianCount = parallelsU ? s->nspv : s->nspu;
  double w[3], Q[3], along = 0, around = 0;
  const double a = axialSplit(P, s->ctr, s->axis, w);
  const double g = nu_v_len(w, 3);
  // Turns P about the axis into the half-plane of the reference direction, keeping its height and
  // its distance from the axis. The meridian's records then yield the parameter along it, whatever
  // P's angle.
  nu_V_aApbBpcC(1, s->ctr, g, s->ref, a, s->axis, Q, 3);
  if (!nu_pt_on_bs_con(meridian, meridianCount, Q, &along, tol)) return 0;
  if (g < NU_tol_machsqrt) {
    around = meridian[0].t0;
  } else {
    // The angle depends only on the direction w, so P is moved to the reference circle that the
    // records describe.
    onCircle(parallelsU ? s->cu : s->cv, parallelsU ? s->ru : s->rv, w, g, Q);
    if (!nu_pt_on_bs_con(parallelsU ? s->spu : s->spv, parallelsU ? s->nspu : s->nspv, Q, &around, tol))
      return 0;
  }
  setUv(parallelsU, around, along, u, v);
  return 1;
}

int nu_pnt_on_tor(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  auto* t = description<nu_pro_tor>(srf, NU_TORUS, status);
  if (!t) return 0;
  // Kind 1: u is the major angle (first records), v the minor one.
  const bool majorU = t->kind == 1;
  double w[3], Q[3], minor = 0, major = 0;
  const double a = axialSplit(P, t->ctr, t->axis, w);
  const double g = nu_v_len(w, 3);
  // On the axis w is zero, and onCircle below would divide by it.
  if (g == 0) return 0;
  // The same turn as for the sphere: the tube's section in the reference half-plane gives the
  // minor parameter, and only then is the major one looked up on the reference circle.
  nu_V_aApbBpcC(1, t->ctr, g, t->rad, a, t->axis, Q, 3);
  if (!nu_pt_on_bs_con(majorU ? t->spv : t->spu, majorU ? t->nspv : t->nspu, Q, &minor, tol)) return 0;
  onCircle(majorU ? t->cu : t->cv, majorU ? t->ru : t->rv, w, g, Q);
  if (!nu_pt_on_bs_con(majorU ? t->spu : t->spv, majorU ? t->nspu : t->nspv, Q, &major, tol)) return 0;
  setUv(majorU, major, minor, u, v);
  return 1;
}

int nu_pnt_on_srv(nu_surface* srf, const double* P, double* u, double* v, nu_pro_srv* data, double tol,
                  int* status)
{
  *status = 0;
  if (!srf || srf->stype != NU_SRF_REV || !data) return 0;
  // The record is a cache tied to one surface by its pointer. Repeated calls on the same surface
  // reuse it; another surface clears and refills it, so data->srf must be meaningful on the first
  // call.
  if (data->srf != srf) {
    nu_clr_pro_srv(data);
    if (!nu_set_pro_srv(srf, data)) return 0;
  }
  // Kind 1: the rows are the parallels, so the profile runs along v.
  const bool parallelsU = data->kind == 1;
  nu_spline* profile = parallelsU ? &data->col : &data->row;
  double w[3], Q[3], along = 0, around = 0;
  const double a = axialSplit(P, data->cp, data->axis, w);
  const double g = nu_v_len(w, 3);
  // The turned point is compared with the profile spline itself, so the profile may have any
  // shape; only the angle uses conic records.
  nu_V_aApbBpcC(1, data->cp, g, data->ref, a, data->axis, Q, 3);
  int profileStatus = 0;
  if (!nu_pt_on_bs(profile, Q, &along, tol, &profileStatus)) return 0;
  if (g < NU_tol_machsqrt) {
    around = parallelsU ? data->sp[0].t0 : data->sp[0].t1;
  } else {
    onCircle(data->cp, data->r, w, g, Q);
    if (!nu_pt_on_bs_con(data->sp, data->nsp, Q, &around, tol)) return 0;
  }
  setUv(parallelsU, around, along, u, v);
  return 1;
}

// Call this after the last nu_pnt_on_srv with a record; it empties the contents, while the record
// itself stays the caller's.
void nu_db_srv_data(nu_pro_srv* data) { nu_clr_pro_srv(data); }

int nu_pt_on_pln_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status)
{
  return distanceTest(projectPlane, planeExact, srf, P, u, v, tol, dist, status);
}

int nu_pt_on_cyl_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status)
{
  return distanceTest(projectCylinder, nu_pnt_on_cyl, srf, P, u, v, tol, dist, status);
}

int nu_pt_on_cne_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status)
{
  return distanceTest(projectCone, nu_pnt_on_cne, srf, P, u, v, tol, dist, status);
}

int nu_pt_on_sph_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status)
{
  return distanceTest(projectSphere, nu_pnt_on_sph, srf, P, u, v, tol, dist, status);
}

int nu_pt_on_tor_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status)
{
  return distanceTest(projectTorus, nu_pnt_on_tor, srf, P, u, v, tol, dist, status);
}

int nu_pnt_on_srf_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                      int* status)
{
  *status = 0;
  *dist = 0;
  if (!srf) return 0;
  if (const TypeTests* t = testsOf(srf)) return distanceTest(t->project, t->exact, srf, P, u, v, tol, dist, status);
  // On this general path *u and *v are also input, copied as the starting pair for the search.
  // They stay unchanged if the search fails, but receive the closest point's parameters even when
  // it is farther than tol.
  double uv[2] = {*u, *v}, S[3];
  if (!nu_cls_pt_srf(srf, P, uv, status)) return 0;
  *u = uv[0], *v = uv[1];
  if (nu_eval_srf_0(uv[0], uv[1], srf, S) < 0) return 0;
  *dist = nu_v_dist(P, S, 3);
  return *dist <= tol;
}

int nu_pt_on_pln_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status)
{
  return hitTest(projectPlane, planeExact, srf, P, hit, tol, status);
}

int nu_pt_on_cyl_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status)
{
  return hitTest(projectCylinder, nu_pnt_on_cyl, srf, P, hit, tol, status);
}

int nu_pt_on_cne_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status)
{
  return hitTest(projectCone, nu_pnt_on_cne, srf, P, hit, tol, status);
}

int nu_pt_on_sph_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status)
{
  return hitTest(projectSphere, nu_pnt_on_sph, srf, P, hit, tol, status);
}

int nu_pt_on_tor_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status)
{
  return hitTest(projectTorus, nu_pnt_on_tor, srf, P, hit, tol, status);
}

int nu_pt_on_srf_eps(const double* P, nu_surface* srf, double tol, double* uv, nu_srf_hit* hit, int* status)
{
  *status = 0;
  clearHit(hit);
  if (!srf) return 0;
  // The caller's pair seeds the search and also remains the answer when neither stage finds new
  // parameters.
  hit->uv[0] = uv[0], hit->uv[1] = uv[1];
  int result = 0;
  if (const TypeTests* t = testsOf(srf)) {
    result = hitTest(t->project, t->exact, srf, P, hit, tol, status);
  } else if (nu_cls_pt_srf(srf, P, hit->uv, status) && nu_eval_srf_0(hit->uv[0], hit->uv[1], srf, hit->point) >= 0) {
    hit->distance = nu_v_dist(P, hit->point, 3);
    hit->on_surface = hit->distance <= tol;
    // Here the knot curves are tried only when the point is off the surface, so uline and vline
    // stay 0 on success, whereas hitTest tries them in both cases.
    result = hit->on_surface || nu_pt_on_kntcrv_eps(srf, P, hit, tol);
  } else {
    result = nu_pt_on_kntcrv_eps(srf, P, hit, tol);
  }
  uv[0] = hit->uv[0], uv[1] = hit->uv[1];
  return result;
}

int nu_pt_on_kntcrv_eps(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol)
{
  // Both directions are run without a shortcut, so a point at a crossing of knot lines reports its
  // u line and its v line.
  hit->uline = onKnotCurves(srf, P, true, tol, &hit->uline_value, &hit->uline_hit);
  hit->vline = onKnotCurves(srf, P, false, tol, &hit->vline_value, &hit->vline_hit);
  return hit->uline || hit->vline;
}

int nu__pt_on_srf_analytic(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status,
                           int* handled)
{
  *handled = 0;
  *status = 0;
  if (srf->stype == NU_SRF_REV && nu_get_srf_type(srf) == NU_SRF_REV) {
    nu_srf_pro data;
    // A result of 0 with *handled 0 does not mean off the surface; it tells the caller to use the
    // general search. srf must not be null.
    if (!nu_pro_srf(srf, &data)) return 0;
    // Off the surface the profile test only approximates (u, v): such
    // points take the general path.
    *handled = nu_pnt_on_srv(srf, P, u, v, &data.srv, std::min(tol, NU_tol_dist), status);
    nu_db_srv_data(&data.srv);
    return *handled;
  }
  const TypeTests* t = testsOf(srf);
  if (!t) return 0;
  // The exact test of the foot point keeps (u, v) exact for points off the
  // surface, which the conic records alone would only approximate.
  double dist = 0, F[3];
  *handled = t->project(srf, P, tol, &dist, F, status) && t->exact(srf, F, u, v, NU_tol_dist, status);
  return *handled;
}
