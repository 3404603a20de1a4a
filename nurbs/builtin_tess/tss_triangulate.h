#pragma once
// Triangulation of the polygons of a tessellation mesh by diagonals chosen
// to keep the pieces fat, with a centre vertex for convex polygons that
// have no usable diagonal. Polygons run counter-clockwise in uv. New
// elements take the mesh's count as flag; the two edges of a diagonal are
// twins; diagonal and spoke ends name the tessellated face or surface (no
// tedge).

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_tss_setup;

// Triangulates every polygon present when called (pieces made on the way
// by recursion): a uv rectangle by its diagonal from the (u min, v min)
// corner, others by the best accepted diagonal, a convex polygon without
// one by a fan from its uv centroid; a non-convex polygon without a usable
// diagonal stays. The number of diagonals and spokes added. The set-up is
// not read.
int nu_tss_mesh_ref_to_tri(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh);
// Cuts poly by the diagonal from the start of a to the end of b (b after
// a in the ring, not the edge before a): poly keeps a .. b and the edge
// from b's end to a's start; a new polygon (nu_tss_poly_split_in_two) takes
// the edges after b up to the one before a and the twin. The new polygon,
// or null when b does not leave an edge on the other side.
nu_tss_poly* nu_tss_poly_cut_diagonal(nu_tss_poly* poly, nu_tss_edge* a, nu_tss_edge* b,
                                      nu_tss_mesh* mesh);
// 1 with *quality when the diagonal from a's start to b's end is usable:
// its 3-D length at least NU_tol_dist, its uv middle inside the polygon, no
// edge crossing it in uv (the edges at its ends only by overlapping), every
// corner off its 3-D line by NU_tol_dist. Quality: the smaller of the two
// sides' mean corner distances from that line (one side's when only one
// has corners over the line, else its length). 0 otherwise.
int nu_tss_q_diagonal(nu_tss_edge* a, nu_tss_edge* b, const nu_tss_poly* poly, double* quality);
// Fans poly from a new vertex at uv (surface point point): one spoke to
// every corner, as many triangles as the polygon had edges. The number of
// spokes.
int nu_tss_poly_fan(nu_tss_poly* poly, const double* uv, const double* point, nu_tss_mesh* mesh);
