#pragma once
// Finishing passes over a triangulated tessellation mesh: swapping the
// diagonal shared by two triangles where the other diagonal of their
// quadrilateral gives fatter triangles without breaking the subdivision
// criteria, and contracting edges whose two ends practically coincide.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_tss_setup;

// One pass over the mesh's edges (those present at the start, in list
// order): a swap that nu_tss_q_swap_diagonal approves is kept unless the
// polygon criteria of either new triangle (on its uv box) or the edge
// criteria of the new diagonal then ask for a split, in which case it is
// swapped back. The number of swaps kept.
int nu_tss_mesh_diag_swap_tri_edges(const nu_tss_obp* context, nu_tss_setup* setup,
                                    nu_tss_mesh* mesh);
// 1 when the edge is an interior diagonal between two triangles (twinned,
// not on the boundary, its flag not above its twin's), their quadrilateral
// S Y E X is strictly convex in uv, some angle of the two triangles lies
// outside 30 to 150 degrees (worst cos² m above 0.75) and the other
// diagonal's triangles have a worst cos² below 4 m (m - 1) + 1; else 0.
int nu_tss_q_swap_diagonal(const nu_tss_edge* edge);
// The largest squared cosine of the triangle's angles (3-D points); 1 when
// a side's squared length is below NU_tol_mach10.
double nu_tss_tri_worst_cos2(const double* p1, const double* p2, const double* p3);
// Replaces the diagonal S E shared by the edge's and its twin's triangles
// by X Y (the third corners): the edge runs Y to X in its triangle, the
// twin X to Y in the other, each triangle handing one edge to the other;
// records and the twin link are kept. A second call restores the shape
// (the two polygon records then hold each other's former triangle).
void nu_tss_swap_diagonal(nu_tss_edge* edge);
// Contracts every edge whose vertices lie closer than NU_tol_dist, keeping
// the end on a tedge (the one nearer its pcurve's middle when both are),
// until a pass contracts nothing; only when the set-up's min-edge-length
// switch is on or the surface has a pole. The sum of nu_tss_edge_contract's
// counts. O(edges² per contraction).
int nu_tss_mesh_contract_edges(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh* mesh);
