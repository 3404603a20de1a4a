/*
 * Intersects a cone with a cone or a cylinder by running along the generators a + K D(t) of one
 * cone and solving the partner's quadratic for K, one root per branch. A solve fills a context in
 * the partner's frame, collects knot-line crossings and tries the cases that give straight
 * segments; otherwise the angles of the crossings and of the branch points split the sweep into
 * pieces to fit. One set of helpers serves both families. The tangent functions read per-thread
 * piece ends, so these must be stored before a piece is fitted.
 */
#include "nurbs/ssi/cone_quadric_curves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/ssi/angle_roots.h"
#include "nurbs/ssi/generator_frames.h"
#include "nurbs/ssi/generator_sweep.h"
#include "nurbs/ssi/quadric_branches.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <cmath>

namespace {

// The two families differ in the partner quadric and a few bounds.
struct Family {
  bool cylinder;     // partner x² + y² = R² (else the cone x² + y² = kF² z²)
  double dblRoot;    // J below it (scaled by I > 1 for cones): a double root
  double branchTol;  // J and J' bounds of the tangent at a branch point
  double zeroLen;    // tangent length not above it: zero (cylinder) / unnormalised (cone)
};

const Family kConeCone = {false, 0.0, 0.0, 0.0};  // bounds from the tolerances, below
const Family kCylCone = {true, 1e-8, 1e-8, 1e-8};

thread_local double coneConeStart = 0, coneConeEnd = 0;
thread_local double cylConeStart = 0, cylConeEnd = 0;

// p∘q of the partner quadric.
double qdot(const nu_qq_pcrv_dat* c, bool cyl, const double* p, const double* q)
{
  return p[0] * q[0] + p[1] * q[1] - (cyl ? 0.0 : c->kF * c->kF * p[2] * q[2]);
}

// I, F, J and their first two derivatives along the generator at t.
nu_qb_terms terms(const nu_qq_pcrv_dat* c, bool cyl, double t, double* D, double* dD)
{
  // D = w + kP (cos t v + sin t u) is the generator's direction, not of unit length: its part
  // along w stays 1. dD and ddD are its exact derivatives.
  const double ct = std::cos(t), st = std::sin(t);
  double ddD[3];
  for (int i = 0; i < 3; ++i) {
    D[i] = c->w[i] + c->kP * (ct * c->v[i] + st * c->u[i]);
    dD[i] = c->kP * (ct * c->u[i] - st * c->v[i]);
    ddD[i] = -c->kP * (ct * c->v[i] + st * c->u[i]);
  }
  // Putting a + K D into the quadric gives I K² + 2 F K + H = 0, with H free of t. Take a = (0, 0,
  // 5), w = (0, 0, 1), kP = -0.5 and a cylinder of radius 1: I = 0.25, F = 0, H = -1, so K = ±2
  // and the branches lie at z = 7 and z = 3. The cone's quadric has no constant term because the
  // frame's origin is its apex.
  const double H = cyl ? c->a[0] * c->a[0] + c->a[1] * c->a[1] - c->kF * c->kF : qdot(c, false, c->a, c->a);
  return nu_qb_make(qdot(c, cyl, D, D), 2 * qdot(c, cyl, D, dD), 2 * (qdot(c, cyl, D, ddD) + qdot(c, cyl, dD, dD)),
                    qdot(c, cyl, D, c->a), qdot(c, cyl, dD, c->a), qdot(c, cyl, ddD, c->a), H);
}

double doubleRootBound(const Family& f, double I)
{
  if (f.cylinder) return f.dblRoot;
  return I > 1 ? I * NU_tol_dist2 : NU_tol_dist2;
}

int point(const Family& f, double t, nu_qq_pcrv_dat* c, double* P, int sign)
{
  double D[3], dD[3];
  const nu_qb_terms q = terms(c, f.cylinder, t, D, dD);
  double K = 0;
  if (!nu_qb_root(q, sign, doubleRootBound(f, q.I), &K)) {
    if (!f.cylinder) nu_V_zero(P, 3);
    return 0;
  }
  double p[3];
  nu_V_ApbB(c->a, K, D, p, 3);
  nu_gen_frame_to_world(c->O, c->X, c->Y, c->Z, p, P);
  return 1;
}

int tangent(const Family& f, double t, nu_qq_pcrv_dat* c, double* T, int sign, double start, double end)
{
  double D[3], dD[3];
  const nu_qb_terms q = terms(c, f.cylinder, t, D, dD);
  double K = 0;
  if (!nu_qb_root(q, sign, doubleRootBound(f, q.I), &K)) return 0;
  const double tol = f.cylinder ? f.branchTol : NU_tol_mach;
  double d[3];
  // Where no derivative can be given the result is a zero vector with return 1, which callers can
  // tell from a miss (0). The piece ends matter at branch points only.
  if (!nu_qb_derivative(q, sign, K, D, dD, tol, t, start, end, d)) {
    nu_V_zero(T, 3);
    return 1;
  }
  nu_gen_frame_to_world_dir(c->X, c->Y, c->Z, d, T);
  const double len = nu_v_len(T, 3);
  if (f.cylinder ? len <= f.zeroLen : len < NU_tol_mach) {
    if (f.cylinder) nu_V_zero(T, 3);
    return 1;
  }
  nu_V_aA(1 / len, T, T, 3);
  return 1;
}

// Angle of a point about the parametrised cone: 1 with it; a point on the
// cone's axis gives 0 (onAxisZero) or no angle.
int pointAngle(const nu_qq_pcrv_dat* c, const double* P, bool onAxisZero, double* t)
{
  double p[3], q[3];
  nu_gen_world_to_frame(c->O, c->X, c->Y, c->Z, P, p);
  // The part of q across w is K kP (cos t v + sin t u). With kP negative, atan2 gives back t where
  // K < 0, the side of the apex on which the cone's body lies; for K > 0 it would be t + π.
  // Example: kP = -0.5, K = -2, t = 0 gives su = 0, sv = 1 and angle 0.
  nu_V_AmB(p, c->a, q, 3);
  const double su = nu_v_dot(q, c->u, 3), sv = nu_v_dot(q, c->v, 3);
  if (std::fabs(su) < 1e-8 && std::fabs(sv) < 1e-8) {
    *t = 0;
    return onAxisZero ? 1 : 0;
  }
  *t = std::atan2(su, sv);
  return 1;
}

// Angles are packed: a skipped point leaves no gap, so after a skip angle[i] no longer belongs to
// point i.
void theta(const nu_qq_pcrv_dat* c, bool onAxisZero, const double* pts, int n, double* angle, int* count)
{
  *count = 0;
  for (int i = 0; i < n; ++i)
    if (pointAngle(c, pts + 3 * i, onAxisZero, angle + *count)) ++*count;
}

// J(t) as P(cos t) + sin t Q(cos t), then the rooter's candidates where J
// vanishes.
void branchAngles(const nu_qq_pcrv_dat* c, bool cyl, double (*J)(double, const void*), double* angle, int* count)
{
  const double* w = c->w;
  const double k = c->kP;
  const double H = cyl ? c->a[0] * c->a[0] + c->a[1] * c->a[1] - c->kF * c->kF : qdot(c, false, c->a, c->a);
  const double f[3] = {qdot(c, cyl, w, c->a), k * qdot(c, cyl, c->v, c->a), k * qdot(c, cyl, c->u, c->a)};
  const double i[6] = {qdot(c, cyl, w, w),           2 * k * qdot(c, cyl, w, c->v),     2 * k * qdot(c, cyl, w, c->u),
                       k * k * qdot(c, cyl, c->v, c->v), 2 * k * k * qdot(c, cyl, c->u, c->v), k * k * qdot(c, cyl, c->u, c->u)};
  nu_qb_branch_angles(f, i, H, J, c, angle, count);
}

double coneConeJ(double t, const void* ctx)
{
  double D[3], dD[3];
  return terms(static_cast<const nu_qq_pcrv_dat*>(ctx), false, t, D, dD).J;
}

double cylConeJ(double t, const void* ctx)
{
  double D[3], dD[3];
  return terms(static_cast<const nu_qq_pcrv_dat*>(ctx), true, t, D, dD).J;
}

void coneConeFn(double t, void* data, double* P, double* T) { nu_cne_cne_pcrv(t, data, P, T); }
void cylConeFn(double t, void* data, double* P, double* T) { nu_cyl_cne_pcrv(t, data, P, T); }

int coneConePoint(double t, void* ctx, double* P)
{
  auto* c = static_cast<nu_qq_pcrv_dat*>(ctx);
  return nu_cne_cne_pcrv_Q(t, c, P, c->sign);
}

int cylConePoint(double t, void* ctx, double* P)
{
  auto* c = static_cast<nu_qq_pcrv_dat*>(ctx);
  return nu_cyl_cne_pcrv_Q(t, c, P, c->sign);
}

nu_spline* coneConeFit(nu_gen_sweep* sw, int b, double ta, double tb, int* fail)
{
  nu_cne_cne_set_theta(ta, tb);
  return nu_gen_fit_branch(sw, b, ta, tb, coneConeFn, fail);
}

nu_spline* cylConeFit(nu_gen_sweep* sw, int b, double ta, double tb, int* fail)
{
  nu_cyl_cne_set_theta(ta, tb);
  return nu_gen_fit_branch(sw, b, ta, tb, cylConeFn, fail);
}

// The parametrised cone's apex, reversed axis and slope in the frame
// (O, X, Y, Z), for both root signs.
void setCone(const nu_pro_cne* cne, const double* apex, nu_qq_pcrv_dat* c)
{
  double up[3], w[3];
  // Subtracting a zero origin turns the point transform into one for directions. O, X, Y and Z
  // must be filled before this call.
  const double zero[3] = {0, 0, 0};
  nu_V_neg(cne->axis, up, 3);
  c->kP = (cne->r1 - cne->r2) / cne->h;
  nu_gen_world_to_frame(c->O, c->X, c->Y, c->Z, apex, c->a);
  nu_gen_world_to_frame(zero, c->X, c->Y, c->Z, up, w);
  nu_gen_frame(w, c->w, c->u, c->v);
}

// The sine of the cone's half-angle.
double halfAngleSine(const nu_pro_cne* cne)
{
  // Up to its sign, e is the distance from the apex to the circle of radius r2. With r1 = 1, r2 =
  // 3, h = 4: e = -6 and the sine is 3 / √45 ≈ 0.447, which fits the slope of 0.5.
  const double e = cne->r2 * cne->h / (cne->r1 - cne->r2);
  return cne->r2 / std::sqrt(e * e + cne->r2 * cne->r2);
}

void initSweep(nu_gen_sweep* sw, nu_xss_3d_header* h, nu_qq_pcrv_dat* ctx, nu_gen_point_fn point, nu_gen_fit_fn fit)
{
  nu_gen_sweep_init(sw);
  sw->hdr = h;
  sw->branches = 2;
  // The second context is a copy, so ctx[0] must be complete by now; later changes to it would not
  // reach the other branch. The sweep keeps pointers into the array, which has to outlive it.
  ctx[1] = ctx[0];
  ctx[0].sign = 1;
  ctx[1].sign = -1;
  sw->ctx[0] = &ctx[0];
  sw->ctx[1] = &ctx[1];
  sw->point = point;
  sw->fit = fit;
}

// Adds the n angles; 0 when they do not fit.
int addAngles(nu_gen_sweep* sw, const double* angle, int n)
{
  for (int i = 0; i < n; ++i)
    if (!nu_gen_add_angle(sw, angle[i])) return 0;
  return 1;
}

// Branch points, the sweep and the hand-over of its results.
int sweep(nu_gen_sweep* sw, nu_xss_3d_header* h, void (*bnd)(const nu_qq_pcrv_dat*, double*, int*),
          nu_curve** crv, int* err)
{
  double extra[8];
  int n = 0;
  // The branch angles do not depend on the root sign, so one context is enough.
  bnd(static_cast<const nu_qq_pcrv_dat*>(sw->ctx[0]), extra, &n);
  if (!addAngles(sw, extra, n) || !nu_gen_sweep_run(sw, 1, *crv, err)) {
    nu_db_crv(crv);
    return 0;
  }
  return nu_gen_finish(sw, h, crv);
}

}  // namespace

int nu_cne_cne_pcrv_Q(double t, nu_qq_pcrv_dat* c, double* P, int sign) { return point(kConeCone, t, c, P, sign); }
int nu_cyl_cne_pcrv_Q(double t, nu_qq_pcrv_dat* c, double* P, int sign) { return point(kCylCone, t, c, P, sign); }

int nu_cne_cne_pcrv_dQ(double t, nu_qq_pcrv_dat* c, double* T, int sign)
{
  return tangent(kConeCone, t, c, T, sign, coneConeStart, coneConeEnd);
}

int nu_cyl_cne_pcrv_dQ(double t, nu_qq_pcrv_dat* c, double* T, int sign)
{
  return tangent(kCylCone, t, c, T, sign, cylConeStart, cylConeEnd);
}

int nu_cne_cne_pcrv(double t, void* data, double* P, double* T)
{
  auto* c = static_cast<nu_qq_pcrv_dat*>(data);
  if (P && !nu_cne_cne_pcrv_Q(t, c, P, c->sign)) nu_V_zero(P, 3);
  if (T && !nu_cne_cne_pcrv_dQ(t, c, T, c->sign)) nu_V_zero(T, 3);
  return 0;
}

int nu_cyl_cne_pcrv(double t, void* data, double* P, double* T)
{
  auto* c = static_cast<nu_qq_pcrv_dat*>(data);
  if (P && !nu_cyl_cne_pcrv_Q(t, c, P, c->sign)) nu_V_zero(P, 3);
  if (T && !nu_cyl_cne_pcrv_dQ(t, c, T, c->sign)) nu_V_zero(T, 3);
  return 0;
}

void nu_cne_cne_theta(const nu_qq_pcrv_dat* c, const double* pts, int n, double* angle, int* count)
{
  theta(c, true, pts, n, angle, count);
}

void nu_cyl_cne_theta(const nu_qq_pcrv_dat* c, const double* pts, int n, double* angle, int* count)
{
  theta(c, false, pts, n, angle, count);
}

void nu_cne_cne_bnd(const nu_qq_pcrv_dat* c, double* angle, int* count) { branchAngles(c, false, coneConeJ, angle, count); }
void nu_cyl_cne_bnd(const nu_qq_pcrv_dat* c, double* angle, int* count) { branchAngles(c, true, cylConeJ, angle, count); }

void nu_cne_cne_set_theta(double start, double end)
{
  coneConeStart = start;
  coneConeEnd = end;
}

void nu_cyl_cne_set_theta(double start, double end)
{
  cylConeStart = start;
  cylConeEnd = end;
}

int nu_cyl_cne_case(const double* apex, const double* coneAxis, const double* base, const double* cylAxis,
                    double R, double sinAlpha)
{
  double M[3], v[3];
  if (!nu_x_ray_ray(apex, coneAxis, base, cylAxis, M, 3)) return 0;
  nu_V_AmB(apex, M, v, 3);
  // M is on both axes, so |v|² - (v·cylAxis)² is the squared distance of the apex from the
  // cylinder's axis. Example: v = (3, 0, 4), cylinder axis z, R = 3 gives 25 - 16 - 9 = 0. The
  // cone's axis runs along v, so ca = ±0.8 and 1 - 0.64 = 0.36 asks for sinAlpha = 0.6.
  const double c2 = nu_v_dot(v, v, 3), va = nu_v_dot(v, cylAxis, 3);
  if (std::fabs(c2 - va * va - R * R) > 1e-7) return 0;
  const double ca = nu_v_dot(coneAxis, cylAxis, 3);
  return std::fabs(1 - ca * ca - sinAlpha * sinAlpha) <= 1e-7 ? 1 : 0;
}

int nu_x_cne_cne(nu_xss_3d_header* h, int* err)
{
  *err = 0;
  if (!h || !h->srfA || !h->srfB) return 0;
  auto* srfA = reinterpret_cast<nu_surface*>(h->srfA);
  auto* srfB = reinterpret_cast<nu_surface*>(h->srfB);
  if (nu_get_srf_type(srfA) != 3 || nu_get_srf_type(srfB) != 3) return 0;
  auto* A = static_cast<nu_pro_cne*>(nu_get_srf_pro(srfA, err));
  if (*err || !A) return 0;
  auto* B = static_cast<nu_pro_cne*>(nu_get_srf_pro(srfB, err));
  if (*err || !B) return 0;

  nu_qq_pcrv_dat ctx[2];
  nu_qq_pcrv_dat& c = ctx[0];
  double apexA[3], apexB[3], upB[3];
  nu_gen_cone_apex(A, apexA);
  nu_gen_cone_apex(B, apexB);
  nu_V_neg(B->axis, upB, 3);
  c.srf0 = srfA;
  c.srf1 = srfB;
  c.kF = (B->r1 - B->r2) / B->h;
  nu_V_copy(apexB, c.O, 3);
  if (!nu_gen_frame(upB, c.Z, c.X, c.Y)) return 0;
  setCone(A, apexA, &c);

  nu_gen_sweep sw;
  initSweep(&sw, h, ctx, coneConePoint, coneConeFit);
  // Fails before crv exists, so nothing needs releasing; once the curve is built, each exit frees
  // it or hands it on.
  if (!nu_gen_knot_points(&sw, err)) return 0;
  double angle[NU_GEN_MAX_POINTS];
  int n = 0;
  nu_cne_cne_theta(&c, sw.pts, sw.npts, angle, &n);

  nu_curve* crv = nu_bld_crv(3);
  crv->form = -1;
  if (nu_v_dist(apexA, apexB, 3) < 1e-7) {
    nu_gen_apex_lines(sw.pts, angle, n, apexA, crv);
    return nu_gen_finish(nullptr, h, &crv);
  }
  if (A->r1 < 1e-7) {
    double u = 0, v = 0, dist = 0;
    const int on = nu_pnt_on_srf_eps(srfB, apexA, &u, &v, 1e-7, &dist, err);
    // A's apex on B: every generator of A meets B there; the pair is left
    // to the general method.
    if (*err || on) {
      nu_db_crv(&crv);
      return 0;
    }
  }
  double dirAB[3], dirBA[3], upA[3];
  nu_V_AmB(apexA, apexB, dirAB, 3);
  nu_V_norm(dirAB, 3);
  nu_V_neg(dirAB, dirBA, 3);
  nu_V_neg(A->axis, upA, 3);
  const double sA = halfAngleSine(A), sB = halfAngleSine(B);
  const double dB = nu_v_dot(dirAB, upB, 3), dA = nu_v_dot(dirBA, upA, 3);
  // The line through the apexes is a generator of a cone when its angle to the axis equals the
  // half-angle: for 30° the sine is 0.5, dB = ±0.866 and 1 - 0.25 - 0.75 = 0. Both cones must
  // pass; the squares make the sense of the directions irrelevant.
  if (std::fabs(1 - sB * sB - dB * dB) < 1e-7 && std::fabs(1 - sA * sA - dA * dA) < 1e-7) {
    nu_gen_sorted_lines(sw.pts, angle, n, crv);
    return nu_gen_finish(nullptr, h, &crv);
  }
  if (!addAngles(&sw, angle, n)) return nu_db_crv(&crv), 0;
  return sweep(&sw, h, nu_cne_cne_bnd, &crv, err);
}

int nu_x_cyl_cne(nu_xss_3d_header* h, int flag, int* err)
{
  *err = 0;
  if (!h || !h->srfA || !h->srfB) return 0;
  // The flag is used up here: from now on the cylinder supplies the frame and the cone is
  // parametrised, whichever side of the header each came from.
  auto* cone = reinterpret_cast<nu_surface*>(flag ? h->srfA : h->srfB);
  auto* cyl = reinterpret_cast<nu_surface*>(flag ? h->srfB : h->srfA);
  if (nu_get_srf_type(cone) != 3 || nu_get_srf_type(cyl) != 2) return 0;
  auto* K = static_cast<nu_pro_cne*>(nu_get_srf_pro(cone, err));
  if (*err || !K) return 0;
  auto* C = static_cast<nu_pro_cyl*>(nu_get_srf_pro(cyl, err));
  if (*err || !C) return 0;

  nu_qq_pcrv_dat ctx[2];
  nu_qq_pcrv_dat& c = ctx[0];
  double apex[3];
  nu_gen_cone_apex(K, apex);
  c.srf0 = cyl;
  c.srf1 = cone;
  c.kF = C->r;
  nu_V_copy(C->base, c.O, 3);
  if (!nu_gen_frame(C->axis, c.Z, c.X, c.Y)) return 0;
  setCone(K, apex, &c);

  nu_gen_sweep sw;
  initSweep(&sw, h, ctx, cylConePoint, cylConeFit);
  sw.apex = apex;
  if (!nu_gen_knot_points(&sw, err)) return 0;
  // nu_cyl_cne_theta would not do here: it loses which angle belongs to which point, and the
  // straight-segment case below needs the pairs.
  double angle[NU_GEN_MAX_POINTS], pts[3 * NU_GEN_MAX_POINTS];
  int n = 0;
  // Points on the cone's axis give no angle: keep the others with theirs.
  for (int i = 0; i < sw.npts; ++i)
    if (pointAngle(&c, sw.pts + 3 * i, false, angle + n)) nu_V_copy(sw.pts + 3 * i, pts + 3 * n++, 3);

  nu_curve* crv = nu_bld_crv(3);
  crv->form = -1;
  // A top radius near zero means the cone runs up to its apex. If that point lies on the cylinder,
  // the special angles computed from the cone's frame become breakpoints as well.
  if (K->r1 < 1e-6) {
    double u = 0, v = 0, dist = 0;
    const int on = nu_pnt_on_srf_eps(cyl, apex, &u, &v, 1e-6, &dist, err);
    if (*err) return nu_db_crv(&crv), 0;
    double spec[4];
    int m = 0;
    if (on) nu_cne_theta_spec(c.a, c.kP, c.u, c.v, c.w, spec, &m, nullptr, nullptr);
    if (!addAngles(&sw, spec, m)) return nu_db_crv(&crv), 0;
  }
  double coneAxis[3];
  nu_V_copy(K->axis, coneAxis, 3);
  // Contact along a generator needs no sweep: the segment is built from pts and angle, and
  // breakpoints already added to sw go unused.
  if (nu_cyl_cne_case(apex, coneAxis, C->base, C->axis, C->r, halfAngleSine(K))) {
    nu_gen_first_line(pts, angle, n, crv);
    return nu_gen_finish(nullptr, h, &crv);
  }
  if (!addAngles(&sw, angle, n)) return nu_db_crv(&crv), 0;
  return sweep(&sw, h, nu_cyl_cne_bnd, &crv, err);
}
