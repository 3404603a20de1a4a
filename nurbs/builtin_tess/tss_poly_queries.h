#pragma once
// Parameter-space queries of one polygon of a tessellation mesh, and of the
// whole mesh. A polygon's uv are those of its edges' end records: a corner
// appears twice (end of one edge, start of the next) and the two need not
// agree; where they differ the outline closes the gap with a straight
// segment. Edges are walked in loop order from the polygon's first edge.
// No allocation, nothing goes to the error hook; a polygon without edges
// answers zeros (not convex-tested, not inside, not star-shaped).

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

// Least u (v) over both ends of every edge.
void nu_tss_poly_get_u_min(const nu_tss_poly* poly, double* u);
void nu_tss_poly_get_v_min(const nu_tss_poly* poly, double* v);
// The uv box over both ends of every edge.
void nu_tss_poly_get_uv_maxmin(const nu_tss_poly* poly, double* umin, double* umax, double* vmin,
                               double* vmax);
// The box above, widened by the start uv of every piece of a boundary
// edge's pedge (the tedge of the edge's start record) whose first knot
// lies in [s0, s1) of the edge. Returns the polygon's edge count.
int nu_tss_poly_get_uv_maxmin_with_tedges(const nu_tss_poly* poly, double* umin, double* umax,
                                          double* vmin, double* vmax);
// Area centroid of the closed uv outline; the mean of the edges' start uv
// when the signed area is below NU_tol_mach10 (degenerate or clockwise).
void nu_tss_poly_get_uv_centroid(const nu_tss_poly* poly, double* u, double* v);
// 0 when the loop turns right (cross product below -NU_tol_mach10) at a
// corner whose two uv coincide; corners with a gap are not tested; else 1.
int nu_tss_q_poly_uv_convex(const nu_tss_poly* poly);
// 1 when (u, v) lies strictly inside the uv outline, 0 outside, on the
// outline where the test ray runs along it, or for a polygon without
// edges. A crossing count along a ray from a far point, O(edges).
int nu_tss_q_uv_in_poly(const nu_tss_poly* poly, double u, double v);
// 1 when the polygon can be fanned from (u, v): inside the context's face
// (when there is one), apart from every corner in uv and 3-D, the ray from
// beyond the farthest edge crossing the outline once, and every edge seen
// turning counter-clockwise by at least 0.05 degree in uv and in 3-D.
// point receives the surface point at (u, v) (not written when the face
// test fails first). 0 otherwise, also for an evaluation failure.
int nu_tss_q_poly_star_shaped(const nu_tss_obp* context, const nu_tss_poly* poly, double u,
                              double v, double* point);
// Over the start records of every edge of every polygon, the u (index 0)
// or v (index 1) nearest to x (the first one on ties); 0 for an empty mesh.
double nu_tss_mesh_get_near_knot(int index, double x, const nu_tss_mesh* mesh);
