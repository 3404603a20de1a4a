#pragma once
// Triangle-mesh objects: a mesh (NU_MESH) holds three rings, of vertices
// (NU_MESHVERTEX), edges (NU_MESHEDGE) and faces (NU_MESHFACE). A vertex is
// a plain point or sits on a one-parameter object (a curve, a spline, a
// tedge) or a two-parameter object (a surface, a face) at stored parameters;
// it lists the edges at it. An edge joins two vertices and lists the faces
// using it; a face is an oriented triangle of three edges, each with a
// reverse flag: along the face, edge i runs from its vertex[reverse_i] to its
// vertex[1 - reverse_i], and the end of edge i is the start of edge i + 1.
// The face's vertex W_i lies opposite edge i (W0 the start of edge 2, W1 the
// start of edge 0, W2 the end of edge 0), and its parameters (a, b) map to
// (1 - a - b) W0 + a W1 + b W2.
//
// Records and arrays come from the memory hooks with their exact sizes. A
// vertex's edge array holds its edge count rounded up to a multiple of 8
// entries, an edge's face array its face count rounded up to an even number;
// no array while the count is 0. A loop edge (both ends at one vertex) is
// listed twice in that vertex's array. Nothing here reports to the error
// hook; the functions run on the caller's thread and are not safe on
// pointers that are not mesh records.

#include "nurbs/core/object.h"

struct nu_mmbox;
struct nu_meshvertex;
struct nu_meshedge;
struct nu_meshface;

struct nu_mesh {
  int id;  // NU_MESH_ID
  nu_meshvertex* vertices;
  nu_meshedge* edges;
  nu_meshface* faces;
  nu_mmbox* box;  // three-dimensional, or null
};

// A plain vertex; a vertex on an object is the longer nu_meshvertex_on,
// chosen when it is built (type 1 or 2), and never changes form.
struct nu_meshvertex {
  int id;  // NU_MESHVERTEX_ID
  nu_meshvertex* next;
  nu_meshvertex* prev;
  int label;  // 0 unlabelled
  unsigned edgecnt : 16;
  unsigned type : 2;      // 0 plain, 1 on a one-parameter, 2 on a two-parameter object
  unsigned singular : 3;  // 0 none; 1 bottom, 2 right, 3 top, 4 left singular side
  unsigned on_seam : 2;   // 0 none, 1 possible, 2 resolved double point
  unsigned flag : 1;      // coordinates of a parametric vertex set explicitly
  unsigned spare : 8;
  nu_meshedge** edge;
  double coord[3];
};

struct nu_meshvertex_on {
  nu_meshvertex v;
  nu_ob* object;
  // (u, v) on a two-parameter object; on a tedge its edge parameter and the
  // matching parameter of its pedge; else the parameter twice.
  double param[2];
};

struct nu_meshedge {
  int id;  // NU_MESHEDGE_ID
  nu_meshedge* next;
  nu_meshedge* prev;
  int label;
  unsigned facecnt : 16;
  unsigned radial : 1;    // the face array is in radial order
  unsigned on_tedge : 1;  // the edge lies along a tedge
  unsigned at_end0 : 2;   // 1 vertex 0 at the start, 2 at the end of its one-parameter object
  unsigned at_end1 : 2;
  unsigned tangent0 : 1;  // tangent[0] present
  unsigned tangent1 : 1;
  unsigned flag : 1;
  unsigned extra : 2;  // two further flags, kept by copies
  unsigned spare : 5;
  nu_meshvertex* vertex[2];
  nu_meshface** face;
  double tangent[2][3];
};

struct nu_meshface {
  int id;  // NU_MESHFACE_ID
  nu_meshface* next;
  nu_meshface* prev;
  int label;
  unsigned reverse : 3;  // bit i: edge i runs against the face
  unsigned flag : 1;
  unsigned spare : 28;
  nu_meshedge* edge[3];
};

// The vertex's object part, or null for a plain vertex (or null).
inline nu_meshvertex_on* nu_meshvertex_object_part(nu_meshvertex* v)
{
  return v && v->type != 0 ? reinterpret_cast<nu_meshvertex_on*>(v) : nullptr;
}
inline int nu_meshface_reversed(const nu_meshface* f, int i) { return (f->reverse >> i) & 1u; }

// n rounded up to a multiple of step (step > 0; n >= 0).
int nu_dynamic_array_length(int n, int step);

// Array upkeep shared by the builders and the class slots. Appending grows
// a full array by 8 (vertices) or 2 (edges) zeroed entries; -1 when the
// count would pass 65535. Removing drops every occurrence (shifting the rest
// down), reallocating to exactly the new count when it is a multiple of the
// step and freeing the array at 0. The byte sizes follow the counts.
int nu__meshvertex_add_edge(nu_meshvertex* v, nu_meshedge* e);
void nu__meshvertex_remove_edge(nu_meshvertex* v, const nu_meshedge* e);
int nu__meshedge_add_face(nu_meshedge* e, nu_meshface* f);
void nu__meshedge_remove_face(nu_meshedge* e, const nu_meshface* f);
// A zeroed array of count entries rounded up to the step (null for 0), and
// its release for the count it was made for.
void** nu__mesh_array(int count, int step);
void nu__mesh_array_free(void*** array, int count, int step);
// The record size of the vertex's form.
int nu__meshvertex_bytes(const nu_meshvertex* v);
// A self-linked vertex of type 1 or 2 on object at the point with both
// parameters, label 0, no edges (the builders' common part).
nu_meshvertex* nu__bld_meshvertex_on(nu_ob* object, int type, const double* point, double p0, double p1);

// Builders. Each answers a new object, self-linked, label 0, or null.
// A plain vertex at point (the origin for null).
nu_meshvertex* nu_bld_meshvertex(const double* point);
// A vertex of type 1 on a one-parameter object at t: coordinates the
// object's point at t, both parameters t; on a tedge the second parameter is
// the pedge parameter matching t (searched from -t when the tedge runs
// against its edge), staying t when that search fails. Null for a null or
// non-one-parameter object or a failed evaluation. (Defined with the vertex
// class: the pedge search belongs to an algorithm area.)
nu_meshvertex* nu_bld_meshvertex_one(nu_ob* object, double t);
// A vertex of type 2 on a two-parameter object at (u, v); null as above.
nu_meshvertex* nu_bld_meshvertex_two(nu_ob* object, double u, double v);
// A new edge from v0 to v1, appended to v0's and then v1's edge array (twice
// to one array when v0 == v1). Null when either vertex is null or its array
// is full.
nu_meshedge* nu_bld_meshedge(nu_meshvertex* v0, nu_meshvertex* v1);
// A new face of the three edges with their reverse flags (non-zero means 1),
// appended to each edge's face array in that order. Null when an edge is
// null or its array is full.
nu_meshface* nu_bld_meshface(nu_meshedge* e0, int r0, nu_meshedge* e1, int r1, nu_meshedge* e2, int r2);
// A whole mesh from index lists: nv points (pointers to 3 doubles, labels
// 1 .. nv), ne pairs of 1-based vertex numbers (edge k from vertex a to b,
// label k, skipped but its label used up when a number is out of range or
// a == b), nf triples (face k, label k, skipped likewise when a number is
// out of range or two are equal). A face (a, b, c) reuses the edges b-c,
// c-a, a-b when they exist (reverse 1 when they run against the face) and
// otherwise builds them in the face's direction with the next edge labels;
// so W0 = a, W1 = b, W2 = c. Null arrays are allowed only with a zero count
// (a negative count counts as 0). Linear in the sizes times the vertex
// degrees.
nu_mesh* nu_bld_mesh(int nv, int ne, int nf, const double* const* points, const int* pairs,
                     const int* triples);

// Append the object at the end of the mesh's ring of its kind (before the
// first) and set its label when label is not 0: 0, or -1 when the object
// or the mesh is null. The object must not be in another ring.
int nu_add_meshvertex(nu_meshvertex* v, int label, nu_mesh* mesh);
int nu_add_meshedge(nu_meshedge* e, int label, nu_mesh* mesh);
int nu_add_meshface(nu_meshface* f, int label, nu_mesh* mesh);
// The number of vertices (which 0), edges (1) or faces (2); 0 for an empty
// ring, a null mesh or which 3; -1 for which above 3 or negative.
int nu_count_mesh(const nu_mesh* mesh, int which);
// Numbers the rings named by the letters of text ("vefr" when null): 'v'
// the vertices 1, 2, ... in ring order, 'e' the edges, 'f' the faces. A
// letter seen again is not applied and sets the result to 1, any other
// character is skipped and sets it to 2; the last such setting stands, else
// 0; -1 for a null mesh.
int nu_label_mesh(nu_mesh* mesh, const char* text);
// Moves every parametric vertex into its parameter plane: (u, v, 0) on a
// two-parameter object, the pedge point at the second parameter on a tedge,
// (t, 0, 0) on another one-parameter object; sets their flag. Plain
// vertices stay. 0 (also for a null mesh).
int nu_mesh_parameter_space(nu_mesh* mesh);

// Vertex access.
// Sets the coordinates (zero for a null point); a parametric vertex keeps its
// object and gets its flag set. 0, -1 for a null vertex.
int nu_set_meshvertex_coord(const double* point, nu_meshvertex* v);
// Copies the coordinates; -1 when either argument is null.
int nu_get_meshvertex_coord(const nu_meshvertex* v, double* out);
int nu_get_meshvertex_label(const nu_meshvertex* v);  // 0 for null
// The object and both parameters; -1 for a plain or null vertex or a null
// output.
int nu_get_meshvertex_object(nu_meshvertex* v, nu_ob** object, double* param);
// Re-attaches a parametric vertex to the object: type from the object's kind,
// first parameter param[0], second as the builders find it; coordinates are
// not re-evaluated. -1 for a null object or parameters, an object that has
// neither kind, or a plain vertex. (Defined with the vertex class.)
int nu_set_meshvertex_object(nu_ob* object, const double* param, nu_meshvertex* v);

// Edge access.
// The edge joining va and vb in either direction, searched in va's edge
// array from its last entry; null when none (or either is null).
nu_meshedge* nu_get_meshedge(nu_meshvertex* va, nu_meshvertex* vb);
// The vertices into the non-null outputs; -1 for a null edge or a requested
// vertex that is missing.
int nu_get_meshedge_vertex(const nu_meshedge* e, nu_meshvertex** v0, nu_meshvertex** v1);
// The coordinates of both ends; -1 for a null edge or vertex or output.
int nu_get_meshedge_coord(const nu_meshedge* e, double* p0, double* p1);
int nu_set_meshedge_coord(const double* p0, const double* p1, nu_meshedge* e);
int nu_get_meshedge_label(const nu_meshedge* e);  // 0 for null
// nu_get_meshvertex_object of both ends; -1 when either fails.
int nu_get_meshedge_object(const nu_meshedge* e, nu_ob** objA, double* paramA, nu_ob** objB,
                           double* paramB);
// t0: the stored tangent at vertex 0 when present, else (V1 - V0) / 3; t1
// the stored one at vertex 1, else (V0 - V1) / 3 (either output may be
// null). 0, -1 for a null edge or a missing vertex.
int nu_get_meshedge_tangent(const nu_meshedge* e, double* t0, double* t1);
// The edge's midpoint into out: 0 the plain average (no object output asked
// or a plain end), 1 on a one-parameter object, 2 on a two-parameter object
// (the object and its parameters written out); -1 when the ends cannot be
// put on one object or an evaluation fails (the object output cleared).
int nu_get_meshedge_midpoint(nu_meshedge* e, double* out, nu_ob** object, double* param);

// Face access.
// W0, W1, W2 into the non-null outputs; -1 for a null face or edge 0, or
// when W0 is asked for and edge 2 is missing.
int nu_get_meshface_vertex(const nu_meshface* f, nu_meshvertex** w0, nu_meshvertex** w1,
                           nu_meshvertex** w2);
// The edges and reverse flags into the non-null outputs; -1 for null.
int nu_get_meshface_edge(const nu_meshface* f, nu_meshedge** e0, int* r0, nu_meshedge** e1, int* r1,
                         nu_meshedge** e2, int* r2);
// The coordinates of W0, W1, W2; -1 when the vertices cannot be found.
int nu_get_meshface_coord(const nu_meshface* f, double* p0, double* p1, double* p2);
int nu_set_meshface_coord(const double* p0, const double* p1, const double* p2, nu_meshface* f);
int nu_get_meshface_label(const nu_meshface* f);  // 0 for null
// The labels of W0, W1, W2, each negated when the face edge starting at that
// vertex (edge 2, 0, 1) has more than one face. -3 when W2's label is 0, else
// -2 for W1, -1 for W0, else 0; -4 (all set 0) when the vertices cannot be
// found. The outputs must not be null.
int nu_get_meshface_vertex_label(const nu_meshface* f, int* l0, int* l1, int* l2);
// N_i = (tangent of the outgoing edge at W_i) x (tangent of the incoming
// edge at W_i), not normalised (each output may be null); 0, -1 when a
// tangent cannot be had.
int nu_get_meshface_normal(const nu_meshface* f, double* n0, double* n1, double* n2);
// Reverses the orientation: edges (0, 2, 1), every reverse flag inverted.
// Twice is the identity. 0, -1 for null.
int nu_reverse_meshface(nu_meshface* f);
// The surface under the face (the face's surface for vertices on a face,
// *flipped 1 when that face flips its normal) and the parameters of W0, W1,
// W2 (uv0..uv2 must not be null). 0; -1 for null outputs or face; -8 when
// the vertices cannot be found; -1 - i when W_i is plain or has no object;
// -4 - i when its pedge cannot be evaluated; -7 when the objects differ; -1
// when the object is neither a surface nor a face with a surface.
int jxw_get_meshface_uv(const nu_meshface* f, nu_ob** surface, int* flipped, double* uv0, double* uv1,
                        double* uv2);
// 0 when the face runs counter-clockwise in its surface's parameters (its
// flip taken into account), 1 clockwise, 2 degenerate, else
// jxw_get_meshface_uv's negative code.
int jxw_check_meshface_orientation(const nu_meshface* f);
