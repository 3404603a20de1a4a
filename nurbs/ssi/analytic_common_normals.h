#pragma once
// Common-normal points of pairs of analytic surfaces in closed form: the
// normal lines of a sphere pass through its centre, those of a cylinder
// meet its axis at a right angle, those of a cone lie in its meridian
// planes at a fixed angle to the axis and those of a torus cross its spine
// circle at a right angle. For such a pair the common normals of the two
// whole surfaces are computed once per intersection and kept in the bispan
// header's global common-normal ring; each span pair then takes copies of
// the points that lie in it.
//
// Constructions propose candidate pairs from the surfaces' analytic
// descriptions; a candidate is kept only when both of its points lie on
// their surfaces within 1e-7. Degenerate configurations (concentric
// spheres, a sphere centred on a cylinder's or cone's axis, parallel
// cylinder axes, a torus axis through a sphere's centre or perpendicular
// to a plane) have continuous families of common normals and give none.
// Pairs: sphere with plane, planar quadrilateral, sphere, cylinder or cone;
// torus with plane, planar quadrilateral, sphere, cylinder, cone or torus;
// cylinders and cones with each other (parallel axes give none). Cylinder
// and cone pairs take the common normal's direction first (across the
// cylinder's axis, at the cone's half-angle to its axis) and then the line
// along it through both axes. A torus with a cylinder, cone or torus takes
// the spine angles at which the line to the other surface's axis (or to
// the other spine) crosses the spine at a right angle: the roots of an
// equation P(cos t) + sin t Q(cos t) = 0 (nu_ssx_rooter), each refined by
// Newton steps on the geometric residual so that multiple roots of the
// squared equation keep their digits; an equation that vanishes for every
// angle (coaxial pairs) means a continuous family and gives none. Where a
// spine point lies on a cylinder's axis the normal runs across both the
// spine and the axis; where it lies on a cone's axis, along the cone's
// normals through that point in the spine's normal plane. Records come
// from the memory hooks; nothing goes to the error hook.
// Plain calls on the caller's thread.

#include "nurbs/cci/working_records.h"

// The common normals of H's span pair `pair`: on the first call for H (its
// common-normal header made by nu_Hspsp_cnormh_init when missing, status
// 0) the global ring is computed and the status becomes 1, each global
// point taking V_id ++*id; a status of -1 (not an analytic pair) or 1
// leaves the ring as it is. Then *ring receives a copy of every global
// point whose parameters lie in the pair's closed parameter rectangles on
// A and on B (null when none; owned by the caller, copies carry the global
// V_id and point parameter boxes). Returns the number of copies. *err is
// set (1) for a null header or pair, or the status of an analytic
// description that cannot be had; then 0 and *ring null.
int nu_find_cnorm_spec(nu_Hspsp* H, nu_spAspB* pair, nu_cnormd** ring, int* id, int* err);
