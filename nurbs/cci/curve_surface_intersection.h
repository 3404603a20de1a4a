#pragma once
// Where a curve (an NU_CURVE of one or more splines) meets a surface (an
// NU_SURFACE) within a tolerance. The answer is the ring of the
// curve/surface header (see curve_surface_points.h for the nodes and their
// side codes), in ascending curve parameter.
//
// Two ways to the points: for a plane, cylinder, cone, sphere, torus or
// planar quad every span of the curve is intersected in closed form; for
// any other surface a span tree of the curve and one of the surface are
// descended together and each pair of leaf spans whose boxes come within
// the tolerance is intersected as a polynomial piece against a
// bi-polynomial patch. Both feed their points through nu_csxd_add_data.
//
// Work is pruned by boxes at every level. Span trees are built lazily;
// callers that intersect one curve or surface repeatedly may keep them
// between calls. One thread per header and per kept tree; the abort
// request of the host hook is honoured by the patch stage (reported as
// error 5836).

#include "nurbs/core/intersection_headers.h"

struct nu_ply_biply_x;
struct nu_scv_tr;
struct nu_spa_tr;
struct nu_surface;

// nu_x_crv_srf_dat without tree caches. The function value carries no
// meaning.
int nu_x_crv_srf_eps(nu_xcs_header* header, int* status);

// Intersects the header's curve and surface with the header's eps, adding
// to the ring that is there. *status 0: done (also for a null header,
// curve or surface, objects of other classes or not in 3-D, disjoint boxes
// or a straight segment missing the surface's box); 1: an error in the
// closed-form path (the other splines are still run); 2: an error in the
// general path, which stops it at once (points merged before stay). With a
// tree pointer given, the tree it holds is used (built when it holds null)
// and stored back: the caller owns it afterwards and frees it with
// nu_scv_tr_del / nu_spa_tr_del; trees built for the call alone are freed,
// also after an error. Codes in the finished ring are final; the ends of
// the curve carry -2. Returns 0.
int nu_x_crv_srf_dat(nu_xcs_header* header, int* status, nu_scv_tr** curve_tree, nu_spa_tr** surface_tree);

// The general path: nothing when the objects' boxes lie farther apart than
// eps + NU_tol_dist; else the trees taken (or built and, where a pointer
// is given, stored) and descended from their roots, whose holds are reset
// to 0. keep_curve/keep_surface: the caller keeps that tree (it is not
// freed here). Node codes are left provisional (see nu_csxd_fix_sides).
// *error: the first error of the descent, 0 when none. Returns *error.
int nu_crvsrf_x_eps(nu_xcs_header* header, nu_scv_tr** curve_tree, nu_spa_tr** surface_tree, int keep_curve,
                    int keep_surface, int* error);

// One step of the descent over curve node c and surface node s: leaf pairs
// within the tolerance are intersected and their points merged; other
// pairs are split (a node whose box lies inside the other's box when the
// other splits is not) and every child pair descended, stopping at the
// first error. Each node is held while in use, and a tree nobody keeps is
// freed when its root's step ends. Returns *error.
int nu_csx_tree_eps(nu_scv_tr* c, nu_spa_tr* s, int keep_curve, int keep_surface, nu_xcs_header* header,
                    int* error);

// One leaf pair: the curve leaf's span as a polynomial piece and the
// surface leaf's bi-span as a patch (each leaf's box tightened to its
// Bezier box on its first visit), pruned again by the tightened boxes and
// by the straight-line test, then intersected into the record's ring. The
// piece and patch are freed here. *error: the conversions' or the patch
// stage's error. Returns *error.
int nu_csx_leaf_eps(nu_ply_biply_x* record, int* error, nu_scv_tr* curve_leaf, nu_spa_tr* surface_leaf,
                    nu_surface* srf);
