#pragma once
// The mesh evaluator: a finished tessellation mesh as a function of the
// surface parameters. A bucket grid over the surface's domain, its cells
// sized to the average polygon extent, lists the polygons whose parameter
// box meets each cell; a lookup finds the polygon holding (u, v) and
// answers the point of that polygon's plane there. Records come from the
// kernel's memory hooks; the mesh must stay unchanged while the record is
// used (lookups only read it).

#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_surface;

// Overflow of a crowded cell: a ring of chunks of eight indices each.
struct nu_tss_mesh_eval_chunk {
  nu_tss_mesh_eval_chunk* next;
  nu_tss_mesh_eval_chunk* prev;
  int capacity;  // 8
  int index[8];  // -1 where unused
};

struct nu_tss_mesh_eval_chunks {
  int count;
  nu_tss_mesh_eval_chunk* first;
  nu_tss_mesh_eval_chunk* last;
};

struct nu_tss_mesh_eval_cell {
  int count;
  int index[8];  // the first eight polygons; the rest in the chunks in order
  int full;      // a polygon's box covers the whole cell (lookup mode 1)
  double corner[2];
  nu_tss_mesh_eval_chunks* overflow;  // null until the ninth polygon
};

struct nu_tss_mesh_eval {
  nu_ob* face;  // null for a bare surface
  nu_surface* surface;
  double umin, umax, vmin, vmax;
  double width, height;  // of a cell
  int cells_u, cells_v;
  int num_poly;
  int inline_capacity;  // 8, also the chunk size
  int record_size;      // 13 doubles per polygon
  int mode;             // 0 first polygon of the cell, 1 by box, 2 by box and outline
  nu_tss_poly** polys;  // mesh order; the position is the polygon index
  nu_tss_mesh_eval_cell* cells;  // cell (i, j) at i + cells_u j
  double** records;  // P0, Du, Dv (3 each), then the uv box umin, umax, vmin, vmax
};

// The evaluator of the mesh made from object (a face or a surface), with
// lookup mode 0, 1 or 2 (others count as 2). Null when the object is
// neither or its surface has no domain. Cells per direction: the domain
// width over the average polygon extent (3 when that is below
// NU_tol_mach10, at least 1, at most the polygon count). O(polygons ×
// cells each covers).
nu_tss_mesh_eval* nu_tss_init_mesh_eval(nu_tss_mesh* mesh, nu_ob* object, int mode);
// Writes the plane point of the polygon found at uv and returns 0; -1 (the
// point untouched) when no polygon is found.
int nu_tss_poly_uv_eval(const nu_tss_mesh_eval* record, const double* uv, double* point);
// Frees the record and everything in it; clears *record.
void nu_tss_dealloc_mesh_eval(nu_tss_mesh_eval** record);

// The plane P0 + u Du + v Dv through three consecutive corners of the
// polygon (the first run whose uv determinant is not below NU_tol_mach10),
// or the object's tangent plane at the centre of the polygon's uv box:
// the 13-double record (box included). 0; -1 when the tangent plane is
// needed and the evaluation fails (the plane is then zero).
int nu_tss_poly_affine_map(const nu_tss_poly* poly, nu_ob* object, double* record);
// Adds polygon k (with its 13-double record) to the cell under the
// record's mode.
void nu_tss_mesh_eval_add_poly(nu_tss_mesh_eval* record, nu_tss_mesh_eval_cell* cell, int k);
// The index of the polygon found at (u, v), or -1.
int nu_tss_mesh_eval_find_poly(const nu_tss_mesh_eval* record, double u, double v);
// The k-th polygon index of a cell (inline, then the chunks in ring
// order); -1 beyond its count.
int nu_tss_mesh_eval_cell_poly(const nu_tss_mesh_eval_cell* cell, int k);
// 1 when (u, v) lies inside the polygon's uv outline or on it (tolerance
// NU_tol_mach10; gaps between an edge's end and the next start close with
// a segment), else 0. A ray towards decreasing u; a ray through a vertex
// shared by two edges counts once.
int nu_tss_q_uv_in_poly_ray(const nu_tss_poly* poly, double u, double v);
