#pragma once
// Closed-form intersections of the analytic pairs that meet in straight
// lines, circles or single points: two cylinders with parallel axes, a
// sphere and a cylinder whose axis passes through the sphere's centre, a
// sphere and a plane, two spheres. The classifiers (analytic_pair_types.h)
// give the infinite answer; the solvers keep what lies on both patches:
// lines tested at their ends, circles built with knots at the knot lines
// of both surfaces (circle_knot_points.h) and trimmed span by span
// (patch_trimmed_splines.h), tangent points tested on both patches.
//
// The solvers take the 3-D header whose srfA and srfB they intersect and
// append to its x_crvs and x_pts (built when absent). They return 1 when
// the pair was handled (also when nothing was found), 0 when it was not:
// wrong surface types, a surface without an analytic description, a
// configuration the general algorithm must take (crossing cylinders, a
// sphere off the cylinder's axis, coincident cylinders), or a status error
// (*err, from a description, a point-on test or the trimming), after which
// what the circle had not yet appended is dropped. The header must not be
// null. Plain calls on the caller's thread; the descriptions are attached
// to the surfaces on first use, so two threads must not intersect the same
// surface at once. Cost: a few closed-form tests per line end, point and
// knot-line crossing.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/surfaces/analytic_descriptions.h"

// P moved radially onto the cylinder: the foot F of P on the axis line plus
// r times unit(P - F), into out. 0 (out untouched) when P lies within
// NU_tol_dist of the axis line, else 1.
int nu_pt_to_cyl(const double* P, const nu_pro_cyl* cyl, double* out);
// P moved radially onto the sphere: 0 (out untouched) when P lies within
// NU_tol_dist of the centre, else 1.
int nu_pt_to_sph(const double* P, const nu_pro_sph* sph, double* out);

// Both surfaces cylinders (type 2). A tangent point or line, or the two
// lines of parallel axes; a line is added (as a one-span line curve) only
// when both its ends, moved onto each cylinder, lie on both patches.
int nu_x_cyl_cyl(nu_xss_3d_header* header, int* err);
// flag 1: srfA is the cylinder (type 2) and srfB the sphere (type 4); 0
// the reverse. The circles of a sphere centred on the axis, or a tangent
// point.
int nu_x_sph_cyl(nu_xss_3d_header* header, int flag, int* err);
// flag 1: srfA is the plane (type 1 or 21) and srfB the sphere (type 4); 0
// the reverse. The circle of the plane on the sphere, or a tangent point.
int nu_x_sph_pln(nu_xss_3d_header* header, int flag, int* err);
// Both surfaces spheres (type 4). The circle where they cross, or an
// internal or external tangent point.
int nu_x_sph_sph(nu_xss_3d_header* header, int* err);
