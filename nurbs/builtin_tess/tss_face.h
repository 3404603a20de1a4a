#pragma once
// The kernel's own face tessellation: a trimmed face (or a bare surface)
// becomes a polygon mesh in its (u, v) domain. The face's loops make one
// boundary polygon; it is cut along the iso lines of a u list and a v list
// into grid cells, the cells are bisected until the subdivision criteria
// hold, and the pieces are finally cleaned up, triangulated and improved
// by diagonal swapping when triangles are asked for. Boundary edges keep
// their tedge with its curve parameters; iso and border edges keep their
// iso direction and index instead.
//
// Result codes of the tessellation (the mesh, when made, is the caller's
// to give back with nu_tss_return_mesh):
//   0 success; 1 equilateral first mesh or an empty list (no mesh);
//   2 a polygon's edges do not close (mesh not triangulated); 3 a polygon
//   of several loops above the max subdivision level (not triangulated);
//   4 a cut lost a polygon (not triangulated); 5 the object's box has zero
//   diagonal (no mesh); 6 the mesh has no polygon, edge or vertex; 7 a
//   knot interval is not positive (no mesh).

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_tss_setup;
struct nu_tedge;
struct nu_face;
struct nu_surface;

// Tessellates the face or surface under the set-up into *mesh (cleared
// first). The set-up's max subdivision level is forced to 20 when unset or
// above 20, its forced iso lists take the creases found, and the face's
// loops are oriented in place. Callbacks may be null (the surface is
// evaluated). The code above.
int nu_tss_face_srf_cb(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh** mesh,
                       nu_tss_point_cb point, nu_tss_normal_cb normal, void* user);
int nu_tss_face(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh** mesh);

// Convenience set-ups. The first fetches a set-up with the output type,
// ftol, the chord height ratio, a minimum edge length of ftol / 100, an
// iso-parametric first mesh spaced by `spacing` in u and v, and edge
// swapping; the second scales ftol and spacing by the diagonal of the
// face's surface box; the third aims at about n triangles (output type 0)
// or n polygons with an arc-length spaced first mesh. All return the code
// of nu_tss_face.
int nu_tss_ftol_chr_del3d_mined(nu_ob* face, double ftol, double chord_height_ratio, double spacing,
                                int output_type, nu_tss_mesh** mesh);
int nu_tss_std_fit(nu_ob* face, double chord_height_ratio, double ftol_fraction,
                   double spacing_fraction, int output_type, nu_tss_mesh** mesh);
int nu_tss_num_tri(nu_ob* face, int n, int output_type, nu_tss_mesh** mesh);

// Steps of the tessellation, exported for the shell tessellation and the
// tests.
// Loop orientation, lists, mesh: 0 or a code.
int nu_tss_face_isoparam(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh** mesh,
                         nu_tss_point_cb point, nu_tss_normal_cb normal, void* user);
// Boundary polygon, grid, refinement and final passes over lists of nu u
// and nv v values: the status (0, 2, 3 or 4) with the mesh in *mesh.
int nu_tss_face_mesh_build(const nu_tss_obp* context, nu_tss_setup* setup, double* u, int nu,
                           double* v, int nv, nu_tss_mesh** mesh, nu_tss_point_cb point,
                           nu_tss_normal_cb normal, void* user);
// Refines one polygon over the index ranges [a, b] of u and [c, d] of v
// (grid: the points of the initial lists, or null): 0, or -1 when a cut
// left nothing.
int nu_tss_poly_refine(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                       nu_tss_poly* poly, int inner_loops, const double* u, int a, int b,
                       const double* v, int c, int d, double*** grid, nu_tss_point_cb point,
                       nu_tss_normal_cb normal, void* user);
// Makes the first boundary outer (0) and the others inner (1): a boundary
// of the other type (not -1) has its tedges reversed. The number of
// boundaries reversed.
int nu_tss_face_orient_loops(nu_face* face);
// The edge built so far (walking back from last over count edges of the
// same boundary) whose tedge is the tedge's twin, or null.
nu_tss_edge* nu_tss_find_twin_mesh_edge(nu_tedge* tedge, nu_tss_edge* last, int count);
// 4 / 2 for a seam at the first / last u of a surface closed in u, 1 / 3
// at the first / last v of one closed in v, else 0 (see the file comment
// of the source).
int nu_tss_tedge_seam_code(nu_tedge* tedge, nu_face* face);
// Corner k of the surface's domain: 0 (u first, v first), 1 (u last, v
// first), 2 (u last, v last), 3 (u first, v last).
void nu_tss_srf_corner_uv(const nu_surface* srf, int k, double* uv);
// Splits a boundary edge of an untwinned tedge at pcurve knots while
// pieces of its pcurve leave its parameter box: the number of splits.
int nu_tss_edge_presplit(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                         nu_tss_poly* poly, nu_tss_edge* edge);
// 1 when a spline of the pcurve from spline first to spline last (indices
// in the pcurve's ring) leaves the edge's uv box widened by NU_tol_knot;
// 0 for a run of one spline.
int nu_tss_q_spans_outside_edge(const nu_tss_edge* edge, nu_ob* pedge, int first, int last);
// The number of tedges of the face (0 for anything else).
int nu_tss_face_num_tedges(const nu_face* face);
// The first polygon (level -1) of the face's loops or the surface's four
// sides, appended to the mesh; nu and nv are the list lengths the seam
// and border edges' iso indices refer to.
nu_tss_poly* nu__tss_boundary_polygon(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, int nu,
                                      int nv, nu_tss_point_cb point, void* user);
