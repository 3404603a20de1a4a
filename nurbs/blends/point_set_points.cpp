#include "nurbs/blends/point_set_points.h"

#include "nurbs/blends/point_set_neighbourhoods.h"
#include "nurbs/blends/reference_plane.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/cci/ray_iterations.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/distance_iterations.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// The shared defaults of radius, fit tolerance and share.
struct Settings {
  double radius, tol, frac;
  Settings(double r, double t, double f)
      : radius(r < NU_tol_dist ? 0.25 : r), tol(t < NU_tol_dist ? 1000 * NU_tol_dist : t),
        frac(f < NU_tol_dist ? 1.0 : f)
  {
  }
};

bool tooSmall(const nu_cp_list* set) { return set->n < 3 || set->dim < 3; }

// The local surface with its owner's lifetime.
struct LocalSurface {
  nu_surface* srf = nullptr;
  ~LocalSurface() { nu_db_srf(&srf); }
  nu_ob* ob() const { return O(srf); }
};

// The parameter box of a surface: (umin, vmin), (umax, vmax).
struct Domain {
  double lo[2], hi[2];
  const double* box[2] = {lo, hi};
  explicit Domain(const nu_surface* s) : lo{*s->node0->u, *s->node0->v}, hi{*s->noden->u, *s->noden->v} {}
};

void turnTo(double* v, const double* side)
{
  if (side && nu_v_dot(v, side, 3) < 0) nu_V_aA(-1.0, v, v, 3);
}

// The last point where the curve meets the surface within tol, with the
// surface's unit normal turned to the curve's tangent: 0; 1 none; 2 the
// intersection failed; 3 the tangent or the normal failed.
int crvSrfPtNormal(nu_curve* crv, double* P, double* N, nu_surface* srf, double tol)
{
  auto* c = O(crv);
  nu_xcs_header* header = nu_bld_csxh_eps(c, O(srf), tol, nullptr);
  if (!header) return 2;
  int status = 0;
  nu_x_crv_srf_eps(header, &status);
  int result = status ? 2 : !header->data ? 1 : 0;
  if (result == 0) {
    const nu_csxd_eps* last = header->data->prev;
    double T[3];
    if (nu_eval1_t(last->t, c, T) < 0 || nu_eval2_0normal(last->uv[0], last->uv[1], O(srf), 1, P, N) < 0)
      result = 3;
    else
      turnTo(N, T);
  }
  nu_db_csxh_eps(&header);
  return result;
}

// The common point of two surfaces in the plane through P normal to the
// unit hint, from the parameters uv1 and uv2, and the unit direction of
// their intersection there turned to the hint: 0; 1 no common point; 2
// parallel normals.
int srfSrfPtDir(double* uv1, double* uv2, nu_surface* A, nu_surface* B, const double* P, const double* hint,
                double* outP, double* outD)
{
  if (nu_x_sspl_itr(A, B, uv1, uv2, P, hint, NU_tol_dist, outP) <= 0) return 1;
  double S[3], NA[3], NB[3], D[3];
  if (nu_eval2_0normal(uv1[0], uv1[1], O(A), 1, S, NA) < 0 ||
      nu_eval2_0normal(uv2[0], uv2[1], O(B), 1, S, NB) < 0)
    return 1;
  nu_V_AxB(NA, NB, D);
  if (!nu_V_unit_eps(D, outD, 3, NU_tol_mach10)) return 2;
  turnTo(outD, hint);
  return 0;
}

// The point of the surface in the plane (Q, n) nearest P, exactly on the
// plane, and the section's unit direction when D is given: 0, or 1 not
// found.
int srfPlnPtDir(const double* P, const double* Q, const double* n, nu_surface* srf, double* outP, double* outD)
{
  Domain dom(srf);
  double uv[2] = {0.5 * (dom.lo[0] + dom.hi[0]), 0.5 * (dom.lo[1] + dom.hi[1])};
  double S[3], Su[3], Sv[3], N[3];
  nu_spts1 table;
  nu_srfdat rec;
  nu_set_srfdat(srf, uv, S, Su, Sv, N, nu_init_spts1(&table), dom.box, &rec);
  int status = 0;
  if (nu_d_pt_s_ipl_it2(P, &rec, Q, n, NU_tol_dist, &status) == 0 || status) return 1;
  if (nu_eval2_0normal(uv[0], uv[1], O(srf), 1, S, N) < 0) return 1;
  const double h = nu_v_difdot(S, Q, n, 3);
  for (int k = 0; k < 3; ++k) outP[k] = S[k] - h * n[k];
  if (outD) {
    double D[3];
    nu_V_AxB(n, N, D);
    if (nu_v_len(D, 3) < NU_tol_mach || !nu_V_unit_eps(D, outD, 3, NU_tol_mach)) {
      outD[0] = 1, outD[1] = 0, outD[2] = 0;
    }
  }
  return 0;
}

// Nearest point of a local surface to P: its parameters, 1 found.
int nearestOn(nu_surface* srf, const double* P, double* uv)
{
  int status = 0;
  return nu_cls_pt_srf(srf, P, uv, &status) == 1 ? 1 : 0;
}

}  // namespace

int pset_pt_normal_at_pt(const nu_cp_list* set, const double* P, const double* dir, double radius, double tol,
                         double frac, double* outP, double* outN, const pset_kd* tree)
{
  if (!set || !P || !outP || !outN || tooSmall(set)) return 1;
  const Settings s(radius, tol, frac);
  double* nbhd[PSET_NEAR_MAX];
  const int n = pset_pts_near_pt(set, P, s.radius, nbhd, tree);
  if (n < 3) return 1;
  LocalSurface local;
  const int fit = pset_local_fit(n, nbhd, P, dir, s.tol, s.frac, &local.srf);
  if (fit) return fit == 1 ? 2 : 3;
  double uv[2];
  if (!nearestOn(local.srf, P, uv)) return 4;
  if (nu_eval2_0normal(uv[0], uv[1], local.ob(), 1, outP, outN) < 0) return 4;
  double d[3], c[3];
  nu_V_AmB(P, outP, d, 3);
  nu_V_AxB(d, outN, c);
  // Off the normal line: the nearest point lies on the patch's border.
  return nu_v_len(c, 3) < 0.001 ? 0 : 3;
}

int pset_pt_normal_at_crv(const nu_cp_list* set, nu_curve* crv, double radius, double tol, double frac,
                          double* outP, double* outN)
{
  if (!set || !crv || !outP || !outN || tooSmall(set)) return 1;
  const Settings s(radius, tol, frac);
  double* nbhd[PSET_NEAR_MAX];
  const int n = pset_pts_near_crv(set, nbhd, crv, s.radius);
  if (n < 3) return 1;
  LocalSurface local;
  const int fit = pset_local_fit(n, nbhd, nullptr, nullptr, s.tol, s.frac, &local.srf);
  if (fit) return fit == 1 ? 4 : 2;
  return crvSrfPtNormal(crv, outP, outN, local.srf, s.tol) ? 3 : 0;
}

int pset_pt_normal_at_ray(const nu_cp_list* set, const double* O, const double* D, double radius, double tol,
                          double frac, double* outP, double* outN)
{
  if (!set || !O || !D || !outP || !outN || tooSmall(set)) return 1;
  const Settings s(radius, tol, frac);
  double* nbhd[PSET_NEAR_MAX];
  const int n = pset_pts_near_ray(D, set, O, s.radius, nbhd);
  if (n < 3) return 1;
  LocalSurface local;
  const int fit = pset_local_fit(n, nbhd, nullptr, nullptr, s.tol, s.frac, &local.srf);
  if (fit) return fit == 1 ? 4 : 2;
  return ray_srf_pt_normal(O, D, local.srf, s.tol, outP, outN) ? 3 : 0;
}

int ray_srf_pt_normal(const double* O, const double* D, nu_surface* srf, double tol, double* outP, double* outN)
{
  if (!O || !D || !srf || !srf->node0 || !srf->noden || !outP || !outN) return 1;
  const double e = std::max(0.1 * tol, NU_tol_dist);
  const Domain dom(srf);
  const double starts[5][2] = {{0.5 * (dom.lo[0] + dom.hi[0]), 0.5 * (dom.lo[1] + dom.hi[1])},
                               {dom.lo[0], dom.lo[1]},
                               {dom.hi[0], dom.lo[1]},
                               {dom.lo[0], dom.hi[1]},
                               {dom.hi[0], dom.hi[1]}};
  for (const auto& start : starts) {
    nu_srf_ray_dat ray{};
    ray.srf = srf;
    ray.uv[0] = start[0], ray.uv[1] = start[1];
    ray.limits = dom.box;
    if (nu_x_srf_ray_it(&ray, O, D, e) <= 0) continue;
    nu_V_copy(ray.S, outP, 3);
    nu_V_copy(ray.N, outN, 3);
    turnTo(outN, D);
    return 0;
  }
  return 1;
}

int pset_pt_dir_at_pt_dir(const pset_pair* sets, const double* P, const double* hint, const double* radii,
                          const double* tols, const double* shares, double* outP, double* outD,
                          const pset_kd* const* trees)
{
  if (!sets || !sets->first || !sets->second || !P || !hint || !outP || !outD) return 1;
  double M[3];
  if (!nu_V_unit_eps(hint, M, 3, NU_tol_mach10)) return 1;
  LocalSurface local[2];
  double uv[2][2];
  for (int i = 0; i < 2; ++i) {
    const nu_cp_list* set = i == 0 ? sets->first : sets->second;
    if (tooSmall(set)) return 2;
    const Settings s(radii ? radii[i] : 0, tols ? tols[i] : 0, shares ? shares[i] : 0);
    double* nbhd[PSET_NEAR_MAX];
    const int n = pset_pts_near_pt(set, P, s.radius, nbhd, trees ? trees[i] : nullptr);
    if (n < 3) return 2;
    const int fit = pset_local_fit(n, nbhd, P, nullptr, s.tol, s.frac, &local[i].srf);
    if (fit) return fit == 1 ? 3 : 4;
    if (!nearestOn(local[i].srf, P, uv[i])) return 5;
  }
  return srfSrfPtDir(uv[0], uv[1], local[0].srf, local[1].srf, P, M, outP, outD) ? 6 : 0;
}

int pset_pt_dir_in_plane_at_pt_dir(const nu_cp_list* set, const double* Q, const double* n, const double* P,
                                   const double* hint, double radius, double tol, double frac, double* outP,
                                   double* outD, const pset_kd* tree)
{
  if (!set || !Q || !n || !P || !outP) return 1;
  if (tooSmall(set)) return 2;
  const Settings s(radius, tol, frac);
  double p[3];
  const double h = nu_v_difdot(P, Q, n, 3);
  for (int k = 0; k < 3; ++k) p[k] = P[k] - h * n[k];
  double* nbhd[PSET_NEAR_MAX];
  const int count = pset_pts_near_pt(set, p, s.radius, nbhd, tree);
  if (count < 3) return 2;
  LocalSurface local;
  const int fit = pset_local_fit(count, nbhd, p, nullptr, s.tol, s.frac, &local.srf);
  if (fit) return fit == 1 ? 3 : 4;
  if (srfPlnPtDir(P, Q, n, local.srf, outP, outD)) return 6;
  if (outD) turnTo(outD, hint);
  return 0;
}
