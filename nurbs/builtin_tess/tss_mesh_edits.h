#pragma once
// Edits of a tessellation mesh used by subdivision and stitching: splitting
// an edge at a new vertex (and its twin with it), splitting a polygon's
// loop into two polygons, contracting an edge onto one of its vertices and
// ordering a polygon's loop into connected chains. New elements come from
// the mesh's pools and are appended to its lists with their flag set to
// the list's count before them; elements taken out go back to their pool.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

#include <vector>

struct nu_tedge;
struct nu_tss_setup;

// Splits edge p (A to B, in poly) at a new vertex V with surface parameters
// uv and, on a boundary, tedge parameters s (pedge) and t (3-D edge). V
// lies on the tedge's edge curve at t unless that point is farther from
// the surface point of the pedge's uv at s than the tedge's e_tol or
// pe_tol; without edge curve on the surface at uv; without tedge at the
// callback's point (or the surface's). A new edge V to B follows p in its
// loop and p ends at V. A twin T (B to A) is split alike: T ends at V and
// a new edge V to A follows it, whose start uv is the twin pedge's point
// on a boundary, else uv carried across the seam of a closed surface. 0;
// 1 (the mesh untouched) when the twin's pedge parameter or point cannot
// be computed. The set-up is not read.
int nu_tss_edge_split_srf_cb(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                             nu_tss_poly* poly, nu_tss_edge* p, nu_tedge* tedge, const double* uv,
                             double s, double t, nu_tss_point_cb callback, void* user);
int nu_tss_edge_split(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                      nu_tss_poly* poly, nu_tss_edge* p, nu_tedge* tedge, const double* uv, double s,
                      double t);
// The split above for an interior edge of a grid mesh: V's position is
// grid[row][col] (rows of pointers to three doubles), every new end record
// names the object and takes p's start s and t, and the new edges are not
// on the boundary. object is the face or surface being tessellated.
int nu_tss_edge_split_ij(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_poly* poly,
                         nu_tss_edge* p, const double* uv, int row, int col, double*** grid);
// Moves the edges from first along the loop up to and including last, in
// order, into a new polygon appended to the mesh (flag: the polygon count
// before it). The old polygon's level goes up by one (the mesh's maximum
// level with it) and the new one gets that level. Both loops are left open
// for the caller to close. The new polygon.
nu_tss_poly* nu_tss_poly_split_in_two(nu_tss_mesh* mesh, nu_tss_poly* poly, nu_tss_edge* first,
                                      nu_tss_edge* last);
// Contracts *edge onto its vertex keep (0 start, 1 end): every edge end at
// the other vertex moves to the kept one, the other vertex leaves the mesh,
// the twin and the edge leave their polygons and the mesh (*edge cleared),
// and a polygon left with two edges collapses: the outer twins of its two
// edges become twins of each other, both edges and the polygon go. Returns
// 1, plus 1 when the twin went, plus 2 per collapsed polygon. O(edges).
int nu_tss_edge_contract(nu_tss_edge** edge, int keep, nu_tss_mesh* mesh);
// Orders the loop into chains of edges each starting where the previous one
// ends (uv within NU_tol_knot), moving edges forward as it goes. *last
// receives the last edge of the first chain. The number of chains when the
// loop's first edge starts where that edge ends, -1 when not, 0 for a
// polygon without edges (*last null). O(edges²).
int nu_tss_poly_connect_edges(nu_tss_poly* poly, nu_tss_edge** last);
// The polygon's edges in loop order from its first edge: a copy, to walk
// while the loop is being edited.
std::vector<nu_tss_edge*> nu__tss_poly_edges(const nu_tss_poly* poly);
// The end record of an edge across a face's interior (a diagonal or a
// spoke) at a corner: the corner's uv, s and t, naming the tedge's face in
// place of a tedge so that the edge reports no tedge data.
nu_tss_end nu__tss_interior_end(const nu_tss_end& corner);
