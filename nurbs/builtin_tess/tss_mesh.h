#pragma once
// Tessellation meshes of the kernel's own tessellator (class NU_TSS_MESH,
// 33): a winged polygon mesh. The mesh keeps circular lists of polygons,
// edges and vertices; each polygon a circular loop of its own edges; each
// edge its owner, its two vertices, its twin in the neighbouring polygon and
// per end the surface parameters and, on a face boundary, the tedge with
// its parameters. Every element lives in block pools that belong to the
// mesh and go with it (elements are never freed one by one).

#include "nurbs/core/object.h"

struct nu_mmbox;
struct nu_tss_poly;
struct nu_tss_edge;
struct nu_tss_vert;
struct nu_tss_pool;

struct nu_tss_end {
  nu_ob* ob;     // the tedge on a face boundary, else the face or surface, or null
  double uv[2];  // surface parameters
  double s;      // parameter on the tedge's parameter-space curve
  double t;      // parameter on the tedge's 3-D curve
};

struct nu_tss_poly {
  nu_tss_poly* next;
  nu_tss_poly* prev;
  int level;  // subdivision level
  int flag;
  int num_edge;
  nu_tss_edge* edge;  // first edge of the loop
};

struct nu_tss_edge {
  nu_tss_edge* next;
  nu_tss_edge* prev;
  nu_tss_edge* pnext;  // the owner's loop, in loop direction
  nu_tss_edge* pprev;
  int flag;
  int boundary;
  nu_tss_poly* owner;
  nu_tss_edge* twin;
  nu_tss_vert* vert[2];
  nu_tss_end end[2];
};

struct nu_tss_vert {
  nu_tss_vert* next;
  nu_tss_vert* prev;
  int flag;
  nu_tss_edge* edge;  // an incident edge: the last one given this vertex
  double xyz[3];
  double work[6];
  int iwork[2];
};

struct nu_tss_mesh {
  int id;  // NU_TSS_MESH_ID
  int num_poly;
  int num_edge;
  int num_vert;
  int max_subd_level;
  nu_tss_poly* poly;
  nu_tss_edge* edge;
  nu_tss_vert* vert;
  nu_tss_pool* pool;
  nu_mmbox* box;
};

// A new empty mesh with those block sizes (elements per block; below 1
// counts as 1); no block is made yet.
nu_tss_mesh* nu_tss_fetch_mesh(int poly_block, int edge_block, int vert_block);
// Frees the box, every block and the mesh; clears *mesh.
void nu_tss_return_mesh(nu_tss_mesh** mesh);
// A fresh element from the mesh's pool: self-linked, every other field 0
// (a vertex's working values 0, 0, 0, -1e7, 0, 0 and 0, 0).
nu_tss_poly* nu_tss_fetch_poly(nu_tss_mesh* mesh);
nu_tss_edge* nu_tss_fetch_edge(nu_tss_mesh* mesh);
nu_tss_vert* nu_tss_fetch_vert(nu_tss_mesh* mesh);
// Self-links the element and clears *element; its storage stays in its
// block until the mesh is returned.
void nu_tss_return_poly(nu_tss_poly** poly);
void nu_tss_return_edge(nu_tss_edge** edge);
void nu_tss_return_vert(nu_tss_vert** vert);

// Appends before the head of a circular list (an empty list gets the
// element as its self-linked head); returns the element.
nu_tss_poly* nu_tss_poly_add_to_loop(nu_tss_poly** head, nu_tss_poly* poly);
nu_tss_vert* nu_tss_vert_add_to_loop(nu_tss_vert** head, nu_tss_vert* vert);
nu_tss_edge* nu_tss_edge_add_to_gen_loop(nu_tss_edge** head, nu_tss_edge* edge);
nu_tss_edge* nu_tss_edge_add_to_poly_loop(nu_tss_edge** slot, nu_tss_edge* edge);
void nu_tss_mesh_add_poly(nu_tss_mesh* mesh, nu_tss_poly* poly);
void nu_tss_mesh_add_edge(nu_tss_mesh* mesh, nu_tss_edge* edge);
void nu_tss_mesh_add_vert(nu_tss_mesh* mesh, nu_tss_vert* vert);
// Inserts the edge before `before` (null: at the end of the loop) and makes
// the polygon its owner.
void nu_tss_poly_add_edge(nu_tss_poly* poly, nu_tss_edge* edge, nu_tss_edge* before);
// Takes the head out (the next element becomes head, null for the last)
// and returns it self-linked; null for an empty list. Counts unchanged.
nu_tss_poly* nu_tss_poly_extract_from_loop(nu_tss_poly** head);
nu_tss_edge* nu_tss_edge_extract_from_loop(nu_tss_edge** head);
nu_tss_vert* nu_tss_vert_extract_from_loop(nu_tss_vert** head);
// Unlinks the element from the mesh's list (count - 1).
void nu_tss_poly_extract_from_mesh(nu_tss_poly* poly, nu_tss_mesh* mesh);
void nu_tss_edge_extract_from_mesh(nu_tss_edge* edge, nu_tss_mesh* mesh);
void nu_tss_vert_extract_from_mesh(nu_tss_vert* vert, nu_tss_mesh* mesh);
// Non-zero when the edge was taken out of the polygon's loop.
int nu_tss_edge_extract_from_poly(nu_tss_poly* poly, nu_tss_edge* edge);

// Accessors.
nu_tss_poly* nu_tss_mesh_first_poly(const nu_tss_mesh* mesh);
nu_tss_poly* nu_tss_mesh_next_poly(const nu_tss_poly* poly);
nu_tss_poly* nu_tss_mesh_prev_poly(const nu_tss_poly* poly);
nu_tss_edge* nu_tss_mesh_first_edge(const nu_tss_mesh* mesh);
nu_tss_edge* nu_tss_mesh_next_edge(const nu_tss_edge* edge);
nu_tss_edge* nu_tss_mesh_prev_edge(const nu_tss_edge* edge);
int nu_tss_mesh_get_num_poly(const nu_tss_mesh* mesh);
int nu_tss_mesh_get_num_edge(const nu_tss_mesh* mesh);
int nu_tss_mesh_get_num_vert(const nu_tss_mesh* mesh);
int nu_tss_poly_get_num_edge(const nu_tss_poly* poly);
nu_tss_edge* nu_tss_poly_first_edge(const nu_tss_poly* poly);
nu_tss_edge* nu_tss_poly_next_edge(const nu_tss_edge* edge);
nu_tss_edge* nu_tss_poly_prev_edge(const nu_tss_edge* edge);
int nu_tss_poly_set_flag(nu_tss_poly* poly, int flag);
int nu_tss_poly_get_flag(const nu_tss_poly* poly);
int nu_tss_edge_set_flag(nu_tss_edge* edge, int flag);
int nu_tss_edge_get_flag(const nu_tss_edge* edge);
int nu_tss_vert_set_flag(nu_tss_vert* vert, int flag);
int nu_tss_vert_get_flag(const nu_tss_vert* vert);
void nu_tss_vert_set_xyz(nu_tss_vert* vert, const double* point);
nu_tss_vert* nu_tss_vert_get_xyz(nu_tss_vert* vert, double* point);
// Vertex index (0 start, 1 end) := vert, whose incident edge becomes edge.
void nu_tss_edge_set_vert(nu_tss_edge* edge, int index, nu_tss_vert* vert);
nu_tss_vert* nu_tss_edge_get_vert(const nu_tss_edge* edge, int index);
// edge's twin := twin and twin's twin := edge (a former twin keeps its link).
void nu_tss_edge_set_twin(nu_tss_edge* edge, nu_tss_edge* twin);
void nu_tss_edge_copy_vert_data(nu_tss_edge* from, int index, nu_tss_edge* to, int index2);
// Flags := 0-based positions in the mesh's lists.
void nu_tss_mesh_number_parts(nu_tss_mesh* mesh);
// Both ends' uv always; when both ends lie on the same tedge its s and t
// too, and the edge's boundary value is returned; else 0.
int nu_tss_edge_get_te_data(const nu_tss_edge* edge, nu_ob** tedge, double* s0, double* t0,
                            double* s1, double* t1, double* uv0, double* uv1);

// The mesh's block sizes (poly, edge, vert).
void nu__tss_mesh_block_sizes(const nu_tss_mesh* mesh, int sizes[3]);
// Sets them (below 1 counts as 1) for the blocks made from now on.
void nu__tss_mesh_set_block_sizes(nu_tss_mesh* mesh, const int sizes[3]);
// Moves every block of from's pool to the end of to's block rings (no
// element is copied or moved in memory): from's elements then belong to
// to and from's pool is empty.
void nu__tss_mesh_take_blocks(nu_tss_mesh* to, nu_tss_mesh* from);
