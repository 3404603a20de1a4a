/*
 * Routes a surface pair to a closed-form intersection routine by its two type codes. nu_xss_spec
 * drops unusable or distant pairs, tries the overlap path, and turns to solvePair only when that
 * path returns 0 with *err still clear. The helpers add nothing to the header themselves; results
 * reach it through the stages they call with it.
 */
#include "nurbs/ssi/analytic_pair_dispatch.h"

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/analytic_coincidence.h"
#include "nurbs/ssi/boundary_overlaps.h"
#include "nurbs/ssi/cone_quadric_curves.h"
#include "nurbs/ssi/plane_pairs.h"
#include "nurbs/ssi/ruled_plane_curves.h"
#include "nurbs/ssi/sphere_cone_curves.h"
#include "nurbs/ssi/sphere_cylinder_pairs.h"
#include "nurbs/ssi/surface_overlap.h"
#include "nurbs/surfaces/analytic_descriptions.h"

namespace {

nu_surface* surfaceOf(nu_ob* ob)
{
  // The class check must succeed before the cast, and the null test short-circuits ahead of it.
  return ob && nu_child(nu_id_object(ob), NU_SURFACE_ID) ? reinterpret_cast<nu_surface*>(ob) : nullptr;
}

bool isPlane(int type) { return type == NU_PLANE || type == NU_PLNQUAD; }

// Relies on the codes from NU_CYLINDER to NU_TORUS being consecutive. Torus passes here although
// solvePair has no case for it, so two tori can only be handled as an overlap.
bool analytic(int type) { return isPlane(type) || (type >= NU_CYLINDER && type <= NU_TORUS); }

bool sameKind(int a, int b) { return (isPlane(a) && isPlane(b)) || a == b; }

// Coinciding surfaces of one kind: their overlap curves, when the overlap
// stage handled them.
int coincidentOverlap(nu_xss_3d_header* h, nu_surface* A, nu_surface* B, int typeA, int typeB, int* err)
{
  // Uses NU_tol_dist, not the caller's tol.
  if (!nu_xss_q_srf2_ov(A, B, NU_tol_dist) || !analytic(typeA) || !analytic(typeB) || !sameKind(typeA, typeB))
    return 0;
  double dev = 0;
  // A reported status also yields 0, so the caller has to look at *err before trying a solver.
  if (nu_xss_q_spec_ov(A, B, NU_tol_dist, &dev, err) != 1 || *err) return 0;
  return nu_xss_ovl_cvs(h, NU_tol_dist, err);
}

// The pair solver of the two types; the flag tells it which surface plays
// which role: 1 when srfA is the plane (plane pairs), the cone (cone with
// cylinder or sphere) or the cylinder (cylinder with sphere). 0 for a pair
// without one.
int solvePair(nu_xss_3d_header* h, int typeA, int typeB, int* err)
{
  if (isPlane(typeA) && isPlane(typeB)) return nu_x_pl_pl(h);
  if (isPlane(typeA) || isPlane(typeB)) {
    const int flag = isPlane(typeA) ? 1 : 0;
    const int other = flag ? typeB : typeA;
    const bool quad = (flag ? typeA : typeB) == NU_PLNQUAD;
    // Tested before the quad exit because a sphere is the one curved partner a quad has here.
    if (other == NU_SPHERE) return nu_x_sph_pln(h, flag, err);
    if (quad) return 0;
    if (other == NU_CYLINDER) return nu_x_cyl_pln(h, flag, err);
    if (other == NU_CONE) return nu_x_cne_pln(h, flag, err);
    return 0;
  }
  if (typeA == typeB) {
    if (typeA == NU_CYLINDER) return nu_x_cyl_cyl(h, err);
    if (typeA == NU_CONE) return nu_x_cne_cne(h, err);
    if (typeA == NU_SPHERE) return nu_x_sph_sph(h, err);
    return 0;
  }
  if (typeA == NU_CONE || typeB == NU_CONE) {
    // Equal types have returned, so exactly one is a cone: sphere A with cone B gives flag 0 and
    // other NU_SPHERE.
    const int flag = typeA == NU_CONE ? 1 : 0;
    const int other = flag ? typeB : typeA;
    if (other == NU_CYLINDER) return nu_x_cyl_cne(h, flag, err);
    if (other == NU_SPHERE) return nu_x_sph_cne(h, flag, err);
    return 0;
  }
  if (typeA == NU_CYLINDER && typeB == NU_SPHERE) return nu_x_sph_cyl(h, 1, err);
  if (typeA == NU_SPHERE && typeB == NU_CYLINDER) return nu_x_sph_cyl(h, 0, err);
  return 0;
}

}  // namespace

int nu_xss_spec(nu_xss_3d_header* header, double tol, int* err)
{
  *err = 0;
  if (!header) return 0;
  nu_surface* A = surfaceOf(header->srfA);
  nu_surface* B = surfaceOf(header->srfB);
  if (!A || !B) return 0;
  const int typeA = nu_get_srf_type(A), typeB = nu_get_srf_type(B);
  if (!nu_xss_q_srf2_ov(A, B, tol)) return 0;
  if (const int done = coincidentOverlap(header, A, B, typeA, typeB, err)) return done;
  if (*err) return 0;
  return solvePair(header, typeA, typeB, err);
}
