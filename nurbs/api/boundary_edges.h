#pragma once
// Trimming edges of faces in the convenience interface: the edges that run
// along a seam of the surface, edges two lists share, reversing a boundary
// and taking out the 2-D boundary curves. Lists hold the tedges or curves
// without owning them. Nothing goes to the error hook. Cost: linear in the
// tedges (quadratic in the two lists for the common edges).

struct nu_boundary;
struct nu_face;
struct nu_list;
struct nu_surface;

// For a surface closed in u (v): adds to list every tedge of the face's
// first boundary whose pedge's first spline is linear and whose ends share
// one u (v) within NU_tol_knot on the first or last u (v) of the domain
// (once for each end it lies on). Returns the number of list members
// afterwards (0 for a null list).
int NUI_findEdgeAlongSeam(nu_face* face, nu_list* list);
// Removes from both lists every pair of tedges, one of each, whose pedge
// ends mapped onto srf coincide within the interface's distance tolerance
// (in the same or the opposite order). 1 when a pair was removed, else 0.
int NUI_findCommonEdges(nu_surface* srf, nu_list* a, nu_list* b);
// Runs the boundary the other way: every tedge's links are exchanged, its
// pedge reversed and its reverse flag toggled (0 and 1; a flag of -1, a
// tedge not yet paired with an edge, stays); type 0 becomes 1 and 1
// becomes 0. 0 (also for null).
int NUI_reverseBoundary(nu_boundary* bnd);
// Adds to list a new spline made of each pedge of every face of the ring
// that does not run along a side of its surface's domain; the caller owns
// the splines. 0; -1 for a null face or list.
int NUI_extract2dBoundaries(nu_face* first, nu_list* list);
