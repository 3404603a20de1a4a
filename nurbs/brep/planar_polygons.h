#pragma once
// Convex polygons in two or three dimensions and straight segments (the kv_
// family): a polygon record with its centroid, unit normal, bounding radius
// and flatness; point-on-segment, point-in-triangle and point-in-polygon
// predicates; and the intersection of two segments. Every comparison is made
// against an explicit distance tolerance from the caller; parameter slacks
// use NU_tol_machsqrt (m below) and NU_tol_mach10, degeneracy tests
// NU_tol_mach. Polygons are treated as convex and, in space, as nearly
// planar, with their edges counter-clockwise about the normal: the inside
// tests rest on the point lying on the inner side of every edge.
//
// Results are int codes; nothing goes to the error hook. Records are
// allocated through the kernel's memory hooks. Points and vectors are arrays
// of dim doubles (2 or 3); outputs must not be null. Every operation costs
// O(n) in the vertex count, the segment tests O(1).

// The polygon record. Vertex i and vertex (i + 1) mod n bound edge i.
struct kv_pgn {
  int dim;            // 2 or 3
  int n;              // number of vertices
  double** verts;     // n pointers to dim doubles each
  double centroid[3]; // see kv_pgn_set_centroid (third coordinate 0 in 2-D)
  double normal[3];   // unit normal; zero in 2-D or for a degenerate polygon
  double radius;      // largest distance from the centroid to a vertex
  double flatness;    // largest |distance| of a vertex from the centroid's plane
  int own;            // 1: verts is the record's own block (nu_al_pdps)
};

// A new record with dim and n set and every field else zero; with own set
// the vertex arrays are allocated (zeroed). Null for dim other than 2 or 3,
// n < 0, or when the memory hook fails.
kv_pgn* kv_pgn_bld(int n, int dim, int own);
// Frees the record and, when own is set and the record allocated its
// vertex arrays, those too; a borrowed array is never freed (own = 0 on an
// owning record hands its block to the caller, who frees it with
// nu_dal_pdps(&verts, n, dim)). Accepts null; clears the pointer.
void kv_db_pgon(kv_pgn** pgn, int own);
// A new record with its own vertex arrays holding copies of the vertices,
// and copies of centroid, normal, radius and flatness. Null for null.
kv_pgn* kv_pgn_copy(const kv_pgn* pgn);
// A new record that borrows the caller's vertex pointer array (it must
// outlive the record) with kv_pgn_set_fields applied; *status is that
// result (-1 and null when the record cannot be built).
kv_pgn* kv_pgn_from_varray(double** verts, int n, int dim, int* status);
// Sets centroid, normal, radius and flatness in that order; returns the
// result of kv_pgn_set_normal.
int kv_pgn_set_fields(kv_pgn* pgn);
// Triangle: the vertex mean. Otherwise the centroid of the perimeter (each
// edge weighted by its length); when the perimeter is at most m the vertex
// mean (result 1). -1 for n = 0; else 0.
int kv_pgn_set_centroid(kv_pgn* pgn);
// Zero in 2-D (0). Triangle: (V0 - V2) x (V1 - V2); otherwise the sum of
// (Vi - Z) x (Vi+1 - Z) about the centroid Z. Normalised; -1 when zero.
int kv_pgn_set_normal(kv_pgn* pgn);
// The largest distance from the stored centroid to a vertex.
double kv_pgn_radius(const kv_pgn* pgn);
// The largest |(Vi - Z) . N| about the stored centroid and normal; 0 for a
// dim other than 3.
double kv_pgn_max_dist(const kv_pgn* pgn);
// Moves every vertex onto the plane through the centroid with the normal
// (flatness 0, radius recomputed). Nothing for 2-D or flatness <=
// NU_tol_mach10 (0); -1 for a non-flat polygon with fewer than 3 vertices.
int kv_pgn_make_planar(kv_pgn* pgn);

// P against the segment AB (t from 0 at A to 1 at B, *dist its distance):
// -1 AB is a point (|B - A|^2 < NU_tol_mach) and P lies within tol of it;
// 1 P lies within tol of the segment's interior (t its foot);
// 2 P lies before A (t = 0) or beyond B (t = 1) within tol of that end;
// 0 otherwise.
int kv_pt_on_seg(const double* P, const double* A, const double* B, double* t, double* dist,
                 double tol, int dim);
// The signed distance of P from the line AB: in 3-D N . (e x w) / |e|
// (positive to the left of AB seen from the tip of N), in 2-D the 2-D cross
// product (N unused). *t the foot's parameter; *flag 1 when the foot lies
// off the segment by more than m, -1 for |AB| <= m (result |P - A|), else 0.
double kv_sd_pt_ln_in_pln(const double* P, const double* N, const double* A, const double* B,
                          int* flag, double* t, int dim);
// P = a U + b V: 0; -1 U or -2 V too short against P; -3 U and V parallel;
// -4 P not in their plane (a and b are set). a = b = 0 on -1 .. -3.
int kv_pln_basis_rep(const double* P, const double* U, const double* V, double* a, double* b,
                     int dim);
// P (relative to O) against the triangle O, O + U, O + V: 1 inside or on it,
// *edge 0 (O to O+U, t = a), 1 (O+U to O+V, t = b), 2 (O+V to O, t = 1 - b)
// when on that edge, else -1; 0 outside (t = 0, or t untouched when P is
// off the plane); -1 for a degenerate triangle whose one segment holds P
// (edge 3, t = 0).
int kv_q_V_in_tri(const double* U, const double* V, const double* P, int* edge, double* t,
                  int dim);
// 1 when the disks (C1, N1, r1) and (C2, N2, r2) may overlap within tol,
// 0 when they are surely disjoint (normals ignored in 2-D).
int kv_q_disk_over(const double* C1, const double* N1, double r1, const double* C2,
                   const double* N2, double r2, double tol, int dim);
// kv_q_disk_over of the two polygons' centroids, normals and radii with
// tol + both flatnesses, in A's dimension.
int kv_pgn_q_disks_over(const kv_pgn* A, const kv_pgn* B, double tol);
// 1 when P lies within tol of a vertex (*edge = its index, *t = 0) or else
// of an edge (*edge, *t the foot's parameter); 0 otherwise.
int kv_pgn_q_pt_on_bnd(const kv_pgn* pgn, const double* P, int* edge, double* t, double tol);
// P against a planar convex polygon (in 3-D first dropped onto its plane):
// 2 inside, farther than tol from every edge; 1 inside within tol of *edge
// (*t the foot); 0 on the boundary within m (*edge, *t; at a vertex t = 0);
// -1 outside within tol (*edge the nearest edge or vertex index); -2 farther
// outside or off the plane by more than tol. *edge is -1 unless stated. A
// point outside an edge's line beyond the edge's ends lies off a corner and
// is measured from the nearest vertex (never reported inside).
int kv_pgn_planar_classify_pt(const kv_pgn* pgn, const double* P, int* edge, double* t,
                              double tol);
// 1 when P lies on the polygon within tol (a non-flat polygon is taken as
// the fan of triangles about its centroid, then its boundary), else 0.
int kv_pgn_q_pt_on(const kv_pgn* pgn, const double* P, double tol);

// Segments AB (s, A at 0) and EF (t, E at 0), every output first set to 0:
// 1 crossing at (s0, t0); 3 E, F or A lies on the other segment within tol
// (the lines meet just outside one segment); 2 B does; 4 the lines meet
// outside both and the nearer ends lie within tol (s0, t0 those ends);
// 5 the segments overlap from (s0, t0) to (s1, t1) (d0, d1 the distances
// of its ends); 0 none; -1 AB is a point on EF, -2 EF is a point on AB, -3
// both are one point. d0 the distance at the crossing.
int kv_x_seg_seg(const double* A, const double* B, const double* E, const double* F, double* s0,
                 double* s1, double* t0, double* t1, double* d0, double* d1, double tol,
                 int dim);
// The crossing of the lines of AB and EF, codes 0 .. 4 and -1 .. -3 as
// above (s, t at the crossing or the ends named), and -4 for parallel lines
// (outputs untouched).
int kv_x_seg_seg_cross(const double* A, const double* B, const double* E, const double* F,
                       double* s, double* t, double* dist, double tol, int dim);
// Parallel segments: 2 an overlap from (s0, t0) to (s1, t1); 1 they touch
// at one end point; 0 none. d0, d1 the distances of A and B from EF (or of
// the overlap's ends).
int kv_x_seg_seg_parallel(const double* A, const double* B, const double* E, const double* F,
                          double* s0, double* s1, double* t0, double* t1, double* d0,
                          double* d1, double tol, int dim);
