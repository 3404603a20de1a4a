/*
 * Classifies a pair of analytic surfaces and turns the code that comes back into points and curves
 * on the header. The solvers clear *err, fetch both descriptions through descriptions() and branch
 * on the code: points and line ends are tested with onPatch, circles go to addCircle. Results are
 * appended as they are found and not taken back, so a return of 0 can leave earlier ones in the
 * header.
 */
#include "nurbs/ssi/sphere_cylinder_pairs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/ssi/analytic_pair_types.h"
#include "nurbs/ssi/circle_knot_points.h"
#include "nurbs/ssi/patch_trimmed_splines.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The exact point-on test of the surface's analytic type.
bool onPatch(nu_surface* srf, const double* P, int* err)
{
  double u = 0, v = 0;
  double Q[3] = {P[0], P[1], P[2]};
  int on = 0;
  switch (srf->stype) {
  case NU_PLANE: on = nu_pnt_on_pln(srf, Q, &u, &v, NU_tol_dist, err); break;
  case NU_PLNQUAD: on = nu_pnt_on_plq(srf, Q, &u, &v, NU_tol_dist); break;
  case NU_CYLINDER: on = nu_pnt_on_cyl(srf, Q, &u, &v, NU_tol_dist, err); break;
  case NU_SPHERE: on = nu_pnt_on_sph(srf, Q, &u, &v, NU_tol_dist, err); break;
  default: break;
  }
  // False means either off the patch or a failed test; callers tell the two apart by looking at
  // *err afterwards.
  return on != 0 && *err == 0;
}

// P moved radially onto the surface of description d (left where it cannot
// be) on the surface's patch.
template <typename D>
bool movedOnto(nu_surface* srf, const D* d, const double* P, int (*project)(const double*, const D*, double*),
               int* err)
{
  double Q[3];
  if (!project(P, d, Q)) nu_V_copy(P, Q, 3);
  return onPatch(srf, Q, err);
}

// The && keeps a status alive: when the test on srfA fails, srfB is not tested and cannot disturb
// *err.
bool onBothCylinders(nu_xss_3d_header* h, const nu_pro_cyl* A, const nu_pro_cyl* B, const double* P, int* err)
{
  return movedOnto(as<nu_surface>(h->srfA), A, P, nu_pt_to_cyl, err) &&
         movedOnto(as<nu_surface>(h->srfB), B, P, nu_pt_to_cyl, err);
}

void addPoint(nu_xss_3d_header* h, const double* P)
{
  if (!h->x_pts) h->x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, 3));
  nu_cpl_app_pt(reinterpret_cast<nu_cp_list*>(h->x_pts), P);
}

void addCurve(nu_xss_3d_header* h, nu_curve* crv)
{
  if (!crv) return;
  if (!h->x_crvs)
    h->x_crvs = O(nu_bld_crvl(crv));
  else
    nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(h->x_crvs), crv);
}

// Both descriptions of the pair, in the order asked for; false when either
// surface is of another type or has none.
template <typename A, typename B>
bool descriptions(nu_surface* a, int typeA, nu_surface* b, int typeB, A** da, B** db, int* err)
{
  // The type test comes first because it is what makes the static_casts below valid. A mismatch
  // leaves *err alone, so the solver returns 0 without a status.
  if (!a || !b || nu_get_srf_type(a) != typeA || nu_get_srf_type(b) != typeB) return false;
  *da = static_cast<A*>(nu_get_srf_pro(a, err));
  if (*err || !*da) return false;
  *db = static_cast<B*>(nu_get_srf_pro(b, err));
  return *err == 0 && *db;
}

// The circle (centre Cc, unit normal n, radius rho) cut into spans at the
// knot lines of s1 and s2, trimmed to both patches of the header. False
// on a status error or when the circle cannot be built.
bool addCircle(nu_xss_3d_header* h, const double* Cc, const double* n, double rho, nu_surface* s1, nu_surface* s2,
               int* err)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, 4);
  nu_x_cirsrf_knpl(s1, Cc, n, rho, NU_tol_machsqrt, list, err);
  if (*err == 0) nu_x_cirsrf_knpl(s2, Cc, n, rho, NU_tol_machsqrt, list, err);
  double start[3];
  bool ok = *err == 0;
  // No knot line is crossed, so any point can start the circle. Y is perpendicular to n, which
  // puts Cc + rho * Y in the circle's plane.
  if (ok && list->n == 0) {
    double X[3], Y[3], Z[3];
    ok = nu_V_basis_3d(n, X, Y, Z) != nullptr;
    nu_V_ApbB(Cc, rho, Y, start, 3);
  } else if (ok) {
    // The circle starts in the direction of the first crossing, so its seam falls on a break. That
    // point is set to exactly rho from Cc; a crossing within NU_tol_dist of the centre gives no
    // direction and ends the attempt.
    double d[3];
    nu_V_AmB(list->cp1->P, Cc, d, 3);
    ok = nu_v_len(d, 3) >= NU_tol_dist && nu_V_norm(d, 3);
    nu_V_ApbB(Cc, rho, d, start, 3);
  }
  nu_curve* circle = ok ? nu_cir_kn_at_pts(Cc, n, rho, start, kTwoPi, list) : nullptr;
  // Freed before the null test so that both ways out release the list.
  nu_db_cpl(&list);
  if (!circle) return false;
  nu_xss_bs_trim(h, circle->bs0, err);
  nu_db_crv(&circle);
  return *err == 0;
}

}  // namespace

int nu_pt_to_cyl(const double* P, const nu_pro_cyl* cyl, double* out)
{
  // The foot formula needs a unit axis. With base (0,0,0), axis (0,0,1), r = 2 and P = (3,4,5): F
  // = (0,0,5), d = (0.6,0.8,0) and out = (1.2,1.6,5), so the height along the axis is kept.
  double F[3], d[3];
  nu_V_ApbB(cyl->base, nu_v_difdot(P, cyl->base, cyl->axis, 3), cyl->axis, F, 3);
  nu_V_AmB(P, F, d, 3);
  if (nu_v_len(d, 3) < NU_tol_dist || !nu_V_norm(d, 3)) return 0;
  nu_V_ApbB(F, cyl->r, d, out, 3);
  return 1;
}

int nu_pt_to_sph(const double* P, const nu_pro_sph* sph, double* out)
{
  double d[3];
  nu_V_AmB(P, sph->ctr, d, 3);
  // With centre (0,0,0), R = 10 and P = (0,3,4), d becomes (0,0.6,0.8) and out (0,6,8).
  if (nu_v_len(d, 3) < NU_tol_dist || !nu_V_norm(d, 3)) return 0;
  nu_V_ApbB(sph->ctr, sph->R, d, out, 3);
  return 1;
}

int nu_x_cyl_cyl(nu_xss_3d_header* header, int* err)
{
  *err = 0;
  nu_pro_cyl *A = nullptr, *B = nullptr;
  if (!descriptions(as<nu_surface>(header->srfA), NU_CYLINDER, as<nu_surface>(header->srfB), NU_CYLINDER, &A, &B, err))
    return 0;
  double s[2][3], e[2][3], d[2][3], tpt[3], dev = 0;
  const int code = nu_xss_cycy_typ(A, B, NU_tol_dist, s[0], e[0], d[0], s[1], e[1], d[1], tpt, &dev);
  switch (code) {
  case NU_CYCY_NONE: return 1;
  case NU_CYCY_TANGENT_POINT:
    if (onBothCylinders(header, A, B, tpt, err)) addPoint(header, tpt);
    return *err ? 0 : 1;
  case NU_CYCY_TANGENT_AGREE:
  case NU_CYCY_TANGENT_OPPOSE:
  case NU_CYCY_TWO_LINES:
    for (int k = 0; k < (code == NU_CYCY_TWO_LINES ? 2 : 1); ++k) {
      // A line is kept whole or dropped whole: nothing is trimmed here, the two ends decide.
      const bool on = onBothCylinders(header, A, B, s[k], err) && onBothCylinders(header, A, B, e[k], err);
      // Checked separately because a failed test also makes "on" false and would otherwise pass
      // for a line off the patches.
      if (*err) return 0;
      if (on) addCurve(header, nu_crv_line_2pt(s[k], e[k], 3));
    }
    return 1;
  default: return 0;  // crossing axes, coincident cylinders
  }
}

int nu_x_sph_cyl(nu_xss_3d_header* header, int flag, int* err)
{
  *err = 0;
  nu_surface* cylinder = as<nu_surface>(flag ? header->srfA : header->srfB);
  nu_surface* sphere = as<nu_surface>(flag ? header->srfB : header->srfA);
  nu_pro_cyl* C = nullptr;
  nu_pro_sph* P = nullptr;
  if (!descriptions(cylinder, NU_CYLINDER, sphere, NU_SPHERE, &C, &P, err)) return 0;
  double c[2][3], tpt[3];
  const int code = nu_xss_cysp_typ(C, P, NU_tol_dist, c[0], c[1], tpt);
  if (code == NU_CYSP_NONE) return 1;
  if (code == NU_CYSP_CURVE) return 0;
  if (code == NU_CYSP_TANGENT_POINT) {
    if (movedOnto(cylinder, C, tpt, nu_pt_to_cyl, err) && movedOnto(sphere, P, tpt, nu_pt_to_sph, err))
      addPoint(header, tpt);
    return *err ? 0 : 1;
  }
  // Circles of the cylinder's radius about the axis; the second runs the
  // other way round.
  double n[2][3];
  // n[0] is the axis for flag 1 and its reverse for flag 0, so exchanging srfA and srfB reverses
  // both circles.
  nu_V_copy(C->axis, n[0], 3);
  if (!flag) nu_V_neg(n[0], n[0], 3);
  nu_V_neg(n[0], n[1], 3);
  // A lone circle sits in c[0], or in c[1] for NU_CYSP_SECOND_CIRCLE. The slot must be kept, since
  // the same index picks the normal.
  const bool exists[2] = {code != NU_CYSP_SECOND_CIRCLE,
                          code == NU_CYSP_SECOND_CIRCLE || code == NU_CYSP_TWO_CIRCLES};
  for (int k = 0; k < 2; ++k)
    if (exists[k] && !addCircle(header, c[k], n[k], C->r, sphere, cylinder, err)) return 0;
  return 1;
}

int nu_x_sph_pln(nu_xss_3d_header* header, int flag, int* err)
{
  *err = 0;
  nu_surface* plane = as<nu_surface>(flag ? header->srfA : header->srfB);
  nu_surface* sphere = as<nu_surface>(flag ? header->srfB : header->srfA);
  // Two types count as planes but descriptions() compares with one, so the choice is made here and
  // the plane's own type is passed on.
  if (!plane || (nu_get_srf_type(plane) != NU_PLANE && nu_get_srf_type(plane) != NU_PLNQUAD)) return 0;
  nu_pro_pln* L = nullptr;
  nu_pro_sph* P = nullptr;
  if (!descriptions(plane, nu_get_srf_type(plane), sphere, NU_SPHERE, &L, &P, err)) return 0;
  double point[3], radius = 0;
  const int code = nu_xss_plsp_typ(L, P, NU_tol_dist, point, &radius);
  if (code == NU_PLSP_TANGENT_POINT) {
    if (onPatch(sphere, point, err) && onPatch(plane, point, err)) addPoint(header, point);
    return *err ? 0 : 1;
  }
  if (code == NU_PLSP_NONE) return 1;
  double n[3];
  nu_V_copy(L->N, n, 3);
  // The normal is reversed when both conditions hold or neither does: flag 1 with sense 1 gives
  // -N, flag 0 with sense 1 gives N.
  if ((flag == 1) == (P->sense == 1)) nu_V_neg(n, n, 3);
  return addCircle(header, point, n, radius, sphere, plane, err) ? 1 : 0;
}

int nu_x_sph_sph(nu_xss_3d_header* header, int* err)
{
  *err = 0;
  nu_pro_sph *A = nullptr, *B = nullptr;
  if (!descriptions(as<nu_surface>(header->srfA), NU_SPHERE, as<nu_surface>(header->srfB), NU_SPHERE, &A, &B, err))
    return 0;
  double dev = 0, point[3], dir[3], radius = 0;
  int codeA = 0, codeB = 0;
  const int code = nu_xss_spsp_typ(A, B, NU_tol_dist, &dev, point, dir, &radius, &codeA, &codeB);
  if (code == NU_SPSP_INTERNAL_TANGENT || code == NU_SPSP_EXTERNAL_TANGENT) {
    if (onPatch(as<nu_surface>(header->srfA), point, err) && onPatch(as<nu_surface>(header->srfB), point, err))
      addPoint(header, point);
    return *err ? 0 : 1;
  }
  if (code != NU_SPSP_CIRCLE) return 1;
  return addCircle(header, point, dir, radius, as<nu_surface>(header->srfA), as<nu_surface>(header->srfB), err) ? 1 : 0;
}
