/*
 * Intersects a sphere with a cone by turning a generator about the cone's apex and solving one
 * quadratic in s per generator. nu_x_sph_cne sets up two contexts that differ only in root sign,
 * gathers the breakpoint angles and runs the generator sweep, which is given sweepPoint for points
 * and fitPiece for curve pieces. The algebra is done in the cone's frame, and points and tangents
 * are turned back to world coordinates at the end. fitPiece must store the ends of its piece
 * before it fits, because the tangent code reads them.
 */
#include "nurbs/ssi/sphere_cone_curves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/generator_frames.h"
#include "nurbs/ssi/generator_sweep.h"
#include "nurbs/ssi/quadric_branches.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <cmath>

namespace {

constexpr double kDoubleRoot = 1e-12;
constexpr double kBranch = 1e-8;
constexpr double kApexOnSphere = 1e-10;

thread_local double pieceStart = 0, pieceEnd = 0;

// The quadratic (1 + k²) s² - 2 (c.D) s + |c|² - R² = 0 along D(t) =
// (k sin t, k cos t, 1), and D, D'.
nu_qb_terms terms(const nu_sc_pcrv_dat* c, double t, double* D, double* dD)
{
  // D[2] is 1, so s is also the frame z of the point s D. With k = -0.5, c = (0, 0, -2) and R = 1
  // the quadratic is 1.25 s² + 4 s + 3 = 0, giving s = -1.2 and s = -2, both below the apex.
  const double st = std::sin(t), ct = std::cos(t);
  D[0] = c->k * st, D[1] = c->k * ct, D[2] = 1;
  dD[0] = c->k * ct, dD[1] = -c->k * st, dD[2] = 0;
  const double ddD[3] = {-D[0], -D[1], 0};
  return nu_qb_make(1 + c->k * c->k, 0, 0, -nu_v_dot(c->c, D, 3), -nu_v_dot(c->c, dD, 3), -nu_v_dot(c->c, ddD, 3),
                    nu_v_dot(c->c, c->c, 3) - c->R * c->R);
}

double discriminant(double t, const void* ctx)
{
  double D[3], dD[3];
  return terms(static_cast<const nu_sc_pcrv_dat*>(ctx), t, D, dD).J;
}

int sweepPoint(double t, void* ctx, double* P)
{
  auto* c = static_cast<nu_sc_pcrv_dat*>(ctx);
  return nu_sph_cne_pcrv_Q(t, c, P, c->sign);
}

void fitFn(double t, void* data, double* P, double* T) { nu_sph_cne_pcrv(t, data, P, T); }

nu_spline* fitPiece(nu_gen_sweep* sw, int b, double ta, double tb, int* fail)
{
  nu_sph_cne_set_theta(ta, tb);
  return nu_gen_fit_branch(sw, b, ta, tb, fitFn, fail);
}

}  // namespace

int nu_sph_cne_pcrv_Q(double t, nu_sc_pcrv_dat* c, double* P, int sign)
{
  double D[3], dD[3], s = 0;
  const nu_qb_terms q = terms(c, t, D, dD);
  if (!nu_qb_root(q, sign, kDoubleRoot, &s)) return 0;
  double f[3];
  nu_V_aA(s, D, f, 3);
  nu_gen_frame_to_world(c->O, c->X, c->Y, c->Z, f, P);
  return 1;
}

int nu_sph_cne_pcrv_dQ(double t, nu_sc_pcrv_dat* c, double* T, int sign)
{
  double D[3], dD[3], s = 0, d[3];
  const nu_qb_terms q = terms(c, t, D, dD);
  if (!nu_qb_root(q, sign, kDoubleRoot, &s)) return 0;
  // An undefined derivative still counts as success: the caller gets 1 with a zero T, and 0 is
  // kept for a generator that misses the sphere.
  if (!nu_qb_derivative(q, sign, s, D, dD, kBranch, t, pieceStart, pieceEnd, d)) {
    nu_V_zero(T, 3);
    return 1;
  }
  nu_gen_frame_to_world_dir(c->X, c->Y, c->Z, d, T);
  const double len = nu_v_len(T, 3);
  if (len <= 1e-8)
    nu_V_zero(T, 3);
  else
    nu_V_aA(1 / len, T, T, 3);
  return 1;
}

int nu_sph_cne_pcrv(double t, void* data, double* P, double* T)
{
  auto* c = static_cast<nu_sc_pcrv_dat*>(data);
  if (P && !nu_sph_cne_pcrv_Q(t, c, P, c->sign)) nu_V_zero(P, 3);
  if (T && !nu_sph_cne_pcrv_dQ(t, c, T, c->sign)) nu_V_zero(T, 3);
  return 0;
}

void nu_sph_cne_theta(const nu_sc_pcrv_dat* c, const double* pts, int n, double* angle, int* count)
{
  *count = 0;
  for (int i = 0; i < n; ++i) {
    double p[3];
    nu_gen_world_to_frame(c->O, c->X, c->Y, c->Z, pts + 3 * i, p);
    if (std::fabs(p[0]) < 1e-8 && std::fabs(p[1]) < 1e-8) continue;
    // Inverts s D(t) for negative s: with k = -0.5, s = -2 and t = pi/2 the point is (1, 0, -2),
    // and atan2(1, 0) gives pi/2 back.
    angle[(*count)++] = std::atan2(p[0], p[1]);
  }
}

void nu_sph_cne_bnd(const nu_sc_pcrv_dat* c, double* angle, int* count)
{
  // F = -(c.D) = -(c.z + k c.y cos t + k c.x sin t); I = 1 + k².
  const double f[3] = {-c->c[2], -c->k * c->c[1], -c->k * c->c[0]};
  // The s² coefficient does not depend on t, so only the constant entry is set.
  const double i[6] = {1 + c->k * c->k, 0, 0, 0, 0, 0};
  nu_qb_branch_angles(f, i, nu_v_dot(c->c, c->c, 3) - c->R * c->R, discriminant, c, angle, count);
}

void nu_sph_cne_set_theta(double start, double end)
{
  pieceStart = start;
  pieceEnd = end;
}

int nu_x_sph_cne(nu_xss_3d_header* h, int flag, int* err)
{
  *err = 0;
  if (!h || !h->srfA || !h->srfB) return 0;
  auto* cone = reinterpret_cast<nu_surface*>(flag ? h->srfA : h->srfB);
  auto* sph = reinterpret_cast<nu_surface*>(flag ? h->srfB : h->srfA);
  if (nu_get_srf_type(cone) != 3 || nu_get_srf_type(sph) != 4) return 0;
  auto* K = static_cast<nu_pro_cne*>(nu_get_srf_pro(cone, err));
  if (*err || !K) return 0;
  auto* S = static_cast<nu_pro_sph*>(nu_get_srf_pro(sph, err));
  if (*err || !S) return 0;

  nu_sc_pcrv_dat ctx[2];
  nu_sc_pcrv_dat& c = ctx[0];
  double up[3];
  nu_V_neg(K->axis, up, 3);
  c.srf0 = sph;
  c.srf1 = cone;
  c.R = S->R;
  c.k = (K->r1 - K->r2) / K->h;
  nu_gen_cone_apex(K, c.O);
  if (!nu_gen_frame(up, c.Z, c.X, c.Y)) return 0;
  nu_gen_world_to_frame(c.O, c.X, c.Y, c.Z, S->ctr, c.c);
  // Copy only once the frame, centre, radius and slope are filled in; the two signs are set
  // afterwards.
  ctx[1] = c;
  ctx[0].sign = 1;
  ctx[1].sign = -1;

  nu_gen_sweep sw;
  nu_gen_sweep_init(&sw);
  sw.hdr = h;
  sw.branches = 2;
  sw.ctx[0] = &ctx[0];
  sw.ctx[1] = &ctx[1];
  sw.point = sweepPoint;
  sw.fit = fitPiece;
  sw.apex = ctx[0].O;
  if (!nu_gen_knot_points(&sw, err)) return 0;
  // The knot points give at most one angle each; of the 12 extra places nu_sph_cne_bnd needs 8.
  double angle[NU_GEN_MAX_POINTS + 12];
  int n = 0;
  // Must come before the other angle sources, since it resets n and they append.
  nu_sph_cne_theta(&c, sw.pts, sw.npts, angle, &n);

  // A sphere through the apex of a cone ending there: the + branch is the
  // apex itself on every generator; the generators tangent to the sphere
  // there are breakpoints.
  double toCentre[3];
  nu_V_AmB(S->ctr, c.O, toCentre, 3);
  // Here |c|² - R² vanishes, so the roots are s = 0 and s = 2 (c.D) / (1 + k²). The zero root
  // would be fitted as a curve shrunk to a point, hence the skipped branch.
  if (K->r1 < kApexOnSphere && std::fabs(nu_v_len(toCentre, 3) - c.R) < kApexOnSphere) {
    nu_cne_theta_spec(toCentre, c.k, c.X, c.Y, K->axis, angle, &n, nullptr, nullptr);
    sw.skip[0] = 1;
  }
  nu_sph_cne_bnd(&c, angle, &n);
  nu_curve* crv = nu_bld_crv(3);
  crv->form = -1;
  for (int i = 0; i < n; ++i)
    if (!nu_gen_add_angle(&sw, angle[i])) return nu_db_crv(&crv), 0;
  // The curve is still owned here, so each failure exit has to free it.
  if (!nu_gen_sweep_run(&sw, 1, crv, err)) return nu_db_crv(&crv), 0;
  return nu_gen_finish(&sw, h, &crv);
}
