#pragma once
// A tessellation mesh handed out as curves (one polyline curve per
// polygon) or as index arrays (vertices, polygon starts and sizes, and per
// corner its vertex index and uv). Arrays come from the kernel's memory
// hooks and go back through the matching release below.

#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_crvs_list;

// A new curve list with one curve per polygon in list order, each the
// polygon's edges as consecutive line splines: in uv (dimension 2) for
// mode 2, else in 3-D between the edge's vertices. An edge too short for a
// line becomes a full circle about its start, radius 0.001 in uv or 0.01 in
// 3-D. The form of a curve of several splines is -1 (not known to join).
// An empty mesh gives an empty list.
nu_crvs_list* nu_tss_mesh_crvL_linear(int mode, nu_tss_mesh* mesh);

// Index arrays of the mesh. Every vertex's flag becomes its index in
// vertices (list order). Polygon i's corners are starts[i] .. starts[i] +
// sizes[i] - 1 of the corner arrays, one per edge in loop order: the
// edge's start vertex index, its start uv (mapped to 0..1 over the
// object's domain when normalise is set and the domain has width in both
// directions) and, when ends is not null, its start record. Returns 0; -1
// (nothing allocated, counts 0) for a null mesh.
int nu_tss_vlist_vpar(nu_ob* object, nu_tss_mesh* mesh, int* num_vert, nu_tss_vert*** vertices,
                      nu_tss_end** ends, int* num_poly, int** starts, int** sizes, int* num_corner,
                      int** corner_vert, double** corner_u, double** corner_v, int normalise);
int nu_tss_vlist(nu_ob* object, nu_tss_mesh* mesh, int* num_vert, nu_tss_vert*** vertices,
                 int* num_poly, int** starts, int** sizes, int* num_corner, int** corner_vert,
                 double** corner_u, double** corner_v, int normalise);
// Releases those arrays (any may be null) and clears the pointers.
void nu_tss_vlist_vpar_dealloc(int num_vert, nu_tss_vert*** vertices, nu_tss_end** ends,
                               int num_poly, int** starts, int** sizes, int num_corner,
                               int** corner_vert, double** corner_u, double** corner_v);
void nu_tss_vlist_dealloc(int num_vert, nu_tss_vert*** vertices, int num_poly, int** starts,
                          int** sizes, int num_corner, int** corner_vert, double** corner_u,
                          double** corner_v);
