#include "nurbs/ssi/ruled_plane_curves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/ssi/generator_sweep.h"
#include "nurbs/ssi/generator_frames.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <cmath>

namespace {

constexpr double kApexOnPlane = 1e-7;
constexpr double kParallelAxis = 1e-7;

// Direction of the cone generator at t, and its derivative, in frame
// coordinates.
void coneGenerator(const nu_qp_pcrv_dat* c, double t, double* D, double* dD)
{
  const double ct = std::cos(t), st = std::sin(t);
  for (int i = 0; i < 3; ++i) {
    D[i] = c->w[i] + c->k * (ct * c->v[i] + st * c->u[i]);
    dD[i] = c->k * (ct * c->u[i] - st * c->v[i]);
  }
}

// The cylinder's generator foot E(t) = a + R (cos t v + sin t u) + s w on
// the plane, and its derivative.
void cylinderFoot(const nu_qp_pcrv_dat* c, double t, double* E, double* dE)
{
  const double ct = std::cos(t), st = std::sin(t);
  double r[3], dr[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = c->k * (ct * c->v[i] + st * c->u[i]);
    dr[i] = c->k * (ct * c->u[i] - st * c->v[i]);
  }
  const double s = -(c->a[2] + r[2]) / c->w[2], ds = -dr[2] / c->w[2];
  for (int i = 0; i < 3; ++i) {
    E[i] = c->a[i] + r[i] + s * c->w[i];
    dE[i] = dr[i] + ds * c->w[i];
  }
}

void unitOrZero(const nu_qp_pcrv_dat* c, const double* d, double* T, int* flag)
{
  nu_gen_frame_to_world_dir(c->X, c->Y, c->Z, d, T);
  const double l2 = nu_v_dot(T, T, 3);
  *flag = l2 < NU_tol_mach2 ? 1 : 0;
  if (*flag)
    nu_V_zero(T, 3);
  else
    nu_V_aA(1.0 / std::sqrt(l2), T, T, 3);
}

int coneCallback(double t, void* data, double* P, double* T)
{
  auto* c = static_cast<nu_qp_pcrv_dat*>(data);
  int flag = 0;
  // A generator parallel to the plane has no point: the piece fails.
  double Q[3];
  if (!nu_cne_pln_pcrv_Q(t, c, P ? P : Q)) return 1;
  if (T) nu_cne_pln_pcrv_dQ(t, c, T, &flag);
  return 0;
}

int cylinderCallback(double t, void* data, double* P, double* T)
{
  auto* c = static_cast<nu_qp_pcrv_dat*>(data);
  int flag = 0;
  if (P) nu_cyl_pln_pcrv_Q(t, c, P);
  if (T) nu_cyl_pln_pcrv_dQ(t, c, T, &flag);
  return 0;
}

int conePoint(double t, void* ctx, double* P) { return nu_cne_pln_pcrv_Q(t, static_cast<nu_qp_pcrv_dat*>(ctx), P); }
int cylinderPoint(double t, void* ctx, double* P)
{
  return nu_cyl_pln_pcrv_Q(t, static_cast<nu_qp_pcrv_dat*>(ctx), P);
}

nu_spline* conicPiece(nu_gen_sweep* sw, nu_conic_pcrv_fn fn, double ta, double tb)
{
  int status = 0;
  // A piece the conic fitter cannot make is left out; the solve goes on.
  return nu_bs_conic_pcrv(ta, tb, fn, sw->ctx[0], 3, &status);
}

nu_spline* coneFit(nu_gen_sweep* sw, int, double ta, double tb, int*) { return conicPiece(sw, coneCallback, ta, tb); }
nu_spline* cylinderFit(nu_gen_sweep* sw, int, double ta, double tb, int*)
{
  return conicPiece(sw, cylinderCallback, ta, tb);
}

// The angle of the point P: atan2 of its position from a in (u, v); 0 when
// both components are below zeroTol (negative: never).
double pointAngle(const nu_qp_pcrv_dat* c, const double* P, double zeroTol)
{
  double p[3], q[3];
  nu_gen_world_to_frame(c->O, c->X, c->Y, c->Z, P, p);
  nu_V_AmB(p, c->a, q, 3);
  const double su = nu_v_dot(q, c->u, 3), sv = nu_v_dot(q, c->v, 3);
  if (std::fabs(su) < zeroTol && std::fabs(sv) < zeroTol) return 0.0;
  return std::atan2(su, sv);
}

// The context of the ruled surface srf0 against the plane srf1: the
// plane's frame, the ruled surface's reference point and axis in it.
int setUp(nu_surface* ruled, nu_surface* plane, double k, const double* ref, const double* axis,
          nu_qp_pcrv_dat* c, int* err)
{
  auto* pln = static_cast<nu_pro_pln*>(nu_get_srf_pro(plane, err));
  if (*err || !pln) return 0;
  c->srf0 = ruled;
  c->srf1 = plane;
  c->k = k;
  nu_V_copy(pln->P, c->O, 3);
  if (!nu_gen_frame(pln->N, c->Z, c->X, c->Y)) return 0;
  nu_gen_world_to_frame(c->O, c->X, c->Y, c->Z, ref, c->a);
  const double zero[3] = {0, 0, 0};
  double w[3];
  nu_gen_world_to_frame(zero, c->X, c->Y, c->Z, axis, w);
  return nu_gen_frame(w, c->w, c->u, c->v);
}

struct Roles {
  nu_surface* ruled;
  nu_surface* plane;
};

int roles(nu_xss_3d_header* h, int flag, int ruledType, Roles* r)
{
  if (!h || !h->srfA || !h->srfB) return 0;
  r->plane = reinterpret_cast<nu_surface*>(flag ? h->srfA : h->srfB);
  r->ruled = reinterpret_cast<nu_surface*>(flag ? h->srfB : h->srfA);
  return nu_get_srf_type(r->plane) == 1 && nu_get_srf_type(r->ruled) == ruledType;
}

// What the two members do differently.
struct Member {
  nu_gen_point_fn point;
  nu_gen_fit_fn fit;
  double zeroTol;       // angle of a point on the axis (negative: always atan2)
  bool lines;           // the plane holds the apex or is parallel to the axis
  const double* apex;   // cone: lines through the apex; cylinder: null
};

// Knot points, then generator segments or the sweep.
int solve(nu_xss_3d_header* h, nu_qp_pcrv_dat* c, const Member& m, int* err)
{
  nu_gen_sweep sw;
  nu_gen_sweep_init(&sw);
  sw.hdr = h;
  sw.branches = 1;
  sw.ctx[0] = sw.ctx[1] = c;
  sw.point = m.point;
  sw.fit = m.fit;
  if (!nu_gen_knot_points(&sw, err)) return 0;
  double angle[NU_GEN_MAX_POINTS];
  for (int i = 0; i < sw.npts; ++i) angle[i] = pointAngle(c, sw.pts + 3 * i, m.zeroTol);

  nu_curve* crv = nu_bld_crv(3);
  crv->form = -1;
  if (m.lines) {
    if (m.apex)
      nu_gen_apex_lines(sw.pts, angle, sw.npts, m.apex, crv);
    else
      nu_gen_sorted_lines(sw.pts, angle, sw.npts, crv);
    return nu_gen_finish(nullptr, h, &crv);
  }
  for (int i = 0; i < sw.npts; ++i)
    if (!nu_gen_add_angle(&sw, angle[i])) return nu_db_crv(&crv), 0;
  if (!nu_gen_sweep_run(&sw, 1, crv, err)) return nu_db_crv(&crv), 0;
  return nu_gen_finish(&sw, h, &crv);
}

}  // namespace

int nu_cne_pln_pcrv_Q(double t, nu_qp_pcrv_dat* c, double* P)
{
  double D[3], dD[3];
  coneGenerator(c, t, D, dD);
  if (D[2] == 0.0) return 0;
  const double K = -c->a[2] / D[2];
  const double f[3] = {c->a[0] + K * D[0], c->a[1] + K * D[1], 0.0};
  nu_gen_frame_to_world(c->O, c->X, c->Y, c->Z, f, P);
  return std::isfinite(P[0]) && std::isfinite(P[1]) && std::isfinite(P[2]) ? 1 : 0;
}

int nu_cyl_pln_pcrv_Q(double t, nu_qp_pcrv_dat* c, double* P)
{
  double E[3], dE[3];
  cylinderFoot(c, t, E, dE);
  E[2] = 0.0;
  nu_gen_frame_to_world(c->O, c->X, c->Y, c->Z, E, P);
  return 1;
}

void nu_cne_pln_pcrv_dQ(double t, nu_qp_pcrv_dat* c, double* T, int* flag)
{
  double D[3], dD[3];
  coneGenerator(c, t, D, dD);
  if (D[2] == 0.0) {
    nu_V_zero(T, 3);
    *flag = 1;
    return;
  }
  const double K = -c->a[2] / D[2], dK = c->a[2] * dD[2] / (D[2] * D[2]);
  const double d[3] = {dK * D[0] + K * dD[0], dK * D[1] + K * dD[1], 0.0};
  unitOrZero(c, d, T, flag);
}

void nu_cyl_pln_pcrv_dQ(double t, nu_qp_pcrv_dat* c, double* T, int* flag)
{
  double E[3], dE[3];
  cylinderFoot(c, t, E, dE);
  dE[2] = 0.0;
  unitOrZero(c, dE, T, flag);
}

void nu_cne_pln_theta(const nu_qp_pcrv_dat* c, const double* pts, int n, double* angle, int* count)
{
  *count = 0;
  for (int i = 0; i < n; ++i) angle[(*count)++] = pointAngle(c, pts + 3 * i, 1e-7);
}

void nu_cyl_pln_theta(const nu_qp_pcrv_dat* c, const double* pts, int n, double* angle, int* count)
{
  *count = 0;
  for (int i = 0; i < n; ++i) angle[(*count)++] = pointAngle(c, pts + 3 * i, -1.0);
}

int nu_x_cne_pln(nu_xss_3d_header* h, int flag, int* err)
{
  *err = 0;
  Roles r;
  if (!roles(h, flag, 3, &r)) return 0;
  auto* cne = static_cast<nu_pro_cne*>(nu_get_srf_pro(r.ruled, err));
  if (*err || !cne) return 0;
  double apex[3], up[3];
  nu_gen_cone_apex(cne, apex);
  nu_V_neg(cne->axis, up, 3);
  nu_qp_pcrv_dat c;
  if (!setUp(r.ruled, r.plane, (cne->r1 - cne->r2) / cne->h, apex, up, &c, err)) return 0;
  const Member cone = {conePoint, coneFit, 1e-7, std::fabs(c.a[2]) < kApexOnPlane, apex};
  return solve(h, &c, cone, err);
}

int nu_x_cyl_pln(nu_xss_3d_header* h, int flag, int* err)
{
  *err = 0;
  Roles r;
  if (!roles(h, flag, 2, &r)) return 0;
  auto* cyl = static_cast<nu_pro_cyl*>(nu_get_srf_pro(r.ruled, err));
  if (*err || !cyl) return 0;
  nu_qp_pcrv_dat c;
  if (!setUp(r.ruled, r.plane, cyl->r, cyl->base, cyl->axis, &c, err)) return 0;
  const Member cylinder = {cylinderPoint, cylinderFit, -1.0, std::fabs(c.w[2]) <= kParallelAxis, nullptr};
  return solve(h, &c, cylinder, err);
}
