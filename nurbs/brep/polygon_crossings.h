#pragma once
// Segment and polygon crossings on the kv_pgn record: where a segment meets
// a polygon's boundary or its bounding slab, where it passes through a
// triangle, a planar convex polygon or a slightly non-flat one; where two
// convex polygons in space cut each other (the ends of their common
// segment with the edges that carry them); and, for polygons that touch or
// share a plane, rings of crossing records saying where each edge of one
// meets the other. m is NU_tol_machsqrt throughout; every result is an int
// code and nothing goes to the error hook.
//
// Naming of outputs: along a segment AB the parameter t (A at 0, B at 1),
// the polygon edge met `edge` and the parameter s along it; for polygons A
// and B, points P1 and P2 (3 doubles each), i1, i2 edge indices of A and
// j1, j2 of B. An output that no case names keeps the caller's value.
// Outputs must not be null. Costs: the segment tests O(n), the polygon
// tests O(nA nB); nothing is allocated but crossing records and the flat
// copy of kv_pgn_x_seg_thru_prj, which is freed on every path.

#include "nurbs/brep/planar_polygons.h"

// A crossing record, a member of a circular ring (a new record is a ring of
// one). A list is a pointer to its first record; null is empty.
struct kv_sAxpB {
  kv_sAxpB* next;
  kv_sAxpB* prev;
  int edge;         // the first polygon's edge holding the place
  double t;         // along that edge (0 start vertex, 1 end vertex)
  int bedge;        // the second polygon's edge holding it, -1 none
  double s;         // along bedge (0 when none)
  double point[3];  // the place (third coordinate 0 in 2-D)
  double dist;      // from the first polygon's point to its image on the second
  int dim;
};

// A ring of one; dim coordinates of point copied. Null when the memory hook
// fails.
kv_sAxpB* kv_bld_sAxpB(int edge, double t, int bedge, double s, const double* point, double dist,
                       int dim);
// Frees that one record (its ring links are not touched: walk the ring
// from its first record freeing each) and clears the pointer; accepts null.
void kv_db_sAxpB(kv_sAxpB** record);
// Merges record into *list (n the first polygon's vertex count): 1 when it
// was appended (or became the list); 0 when it is the same place as a
// record already there (which takes its bedge and s when set) or for a null
// record or list address: the caller then frees it.
int kv_pgn_mrg_sAxpB(kv_sAxpB* record, kv_sAxpB** list, int n, double tol);

// AB against the polygon's boundary: 2 two crossings (t1 < or > t2 along
// AB), or AB overlaps an edge (both on edge1 = edge2); 1 one crossing
// (t1, s1, edge1); 0 none; -1 AB is a point touching an edge. edge1 and
// edge2 start at -1.
int kv_pgn_bnd_x_seg(const kv_pgn* pgn, const double* A, const double* B, double* s1, int* edge1,
                     double* t1, double* s2, int* edge2, double* t2, double tol);
// 0 when AB surely misses the slab of the polygon's bounding disk grown by
// its flatness and tol, else 1.
int kv_pgn_q_seg_x_disk(const kv_pgn* pgn, const double* A, const double* B, double tol);
// AB through a triangle: 1 at t (edge, s when on an edge; edge 3 for a
// degenerate triangle), 0 not through (t in [-m, 1 + m) counts), -1 in 2-D
// or AB touching or in the plane, -2 not a triangle.
int kv_pgn_tri_x_seg_thru(const kv_pgn* tri, const double* A, const double* B, double* t,
                          int* edge, double* s);
// AB through a planar convex polygon: 1 at t ([-m, 1 + m]) with the
// classification's edge and s; 0 not through; -1 in 2-D or touching.
int kv_pgn_planar_x_seg_thru(const kv_pgn* pgn, const double* A, const double* B, double* t,
                             int* edge, double* s);
// AB through a polygon that need not be flat, as the fan of triangles about
// its centroid: 1 at t (edge, s when on the boundary); 0 none; -1 in 2-D or
// touching a fan triangle's plane; -2 hits that do not make one crossing. A
// segment parallel to one fan triangle and off its plane is still tested
// against the others.
int kv_pgn_x_seg_thru(const kv_pgn* pgn, const double* A, const double* B, double* t, int* edge,
                      double* s);
// AB from one side of the polygon's plane to the other: 1 through at t
// (edge, s when it crosses the boundary once); 0 not through; -1 in 2-D,
// an end within m of the plane, both ends on one side, or the boundary met
// other than once.
int kv_pgn_x_seg_thru_prj(const kv_pgn* pgn, const double* A, const double* B, double* t,
                          int* edge, double* s);
// The edges of A through B: the number of distinct crossings (0, 1, 2) in
// A's edge order, each with A's edge i, its parameter t, B's edge j (-1
// inside B) and s along it; -1 in 2-D or when an edge of A touches B.
int kv_pgn_bnd_x_pgn_thru(const kv_pgn* A, const kv_pgn* B, int* i1, int* i2, double* t1,
                          double* t2, int* j1, int* j2, double* s1, double* s2);
// The common segment of two polygons in space from their edge crossings:
// 2 from P1 to P2; 1 one point P1; 3 three places and 4 four (indices only,
// no points); 0 none; -1 in 2-D or an edge touching the other polygon.
int kv_pgn_x_pgn_thru(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1,
                      double* P2, int* i2, int* j2);
// The ends of the common places of two polygons from their edge/edge
// intersections and vertices on the other polygon: 1 one point, 2 two, 3
// more than two, 0 none. Both polygons must share their dim (else 0).
int kv_pgn_x_pgn_extreme(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1,
                         double* P2, int* i2, int* j2);
// Appends to *list the places where A's edges meet B (vertices of A on or
// in B, boundary crossings, and in 3-D edges through B), merged per place.
// 1 when some place was recorded, else 0.
int kv_pgn_sAxpB(const kv_pgn* A, const kv_pgn* B, kv_sAxpB** list, double tol);
// Two polygons: 2 in space, they cut each other from P1 to P2; 1 they
// touch at P1; 3 they touch or overlap in one plane, *listA (A's edges on
// B) and *listB (B's on A) hold the places and belong to the caller; 0
// apart; -1 a null polygon, fewer than 2 vertices or different dim. Both
// lists start null; P1 and P2 start zero.
int kv_pgn_x_pgn(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1, double* P2,
                 int* i2, int* j2, kv_sAxpB** listA, kv_sAxpB** listB, double tol);
