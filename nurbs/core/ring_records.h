#pragma once
// Plain ring records: any record whose first two words are next and prev,
// and the curve/curve intersection data nodes, their header and span-list
// nodes built on them. Records come from the memory hooks; destroyers
// accept null pointers and clear the caller's pointer.

#include "nurbs/core/face_face_records.h"

struct nu_ob;
struct nu_cnode;

// size zeroed bytes whose first two words are linked into a ring: before
// next, after prev, between both, or as a ring of one.
void* nu_al_loop(void* next, void* prev, int size);
// Calls destroy on every record of the ring or chain holding *head (each
// record unlinked first) and clears *head.
void nu_db_loop(void** head, void (*destroy)(void** record));

// A curve/curve intersection point: parameters s and t, the point (third
// coordinate 0 for two-dimensional data).
struct nu_ccxd {
  nu_ccxd* next;
  nu_ccxd* prev;
  double s, t;
  double P[3];
  int flag;
};
// The tolerant form: the points on both curves and their distance, with
// the flags the curve/curve algorithms set (at_*_knot: the parameter lies
// on a knot, -1/1 for the left/right side of it; from/to: where curve B
// comes from and goes to around the point, 0 within the tolerance of A).
struct nu_ccxd_eps {
  nu_ccxd_eps* next;
  nu_ccxd_eps* prev;
  double s, t;
  double A[3];
  double B[3];
  double dist;
  int at_s_knot, at_t_knot, md_A_to_B, md_B_to_A, parallel, from, to;
};
// One curve/surface intersection point: curve parameter t, surface
// parameters uv, the points C on the curve and S on the surface, their
// distance and the flags of the curve/surface algorithms (from/to: 1
// above the surface, 0 within it, -1 below it, -2 the curve's end).
struct nu_csxd_eps {
  nu_csxd_eps* next;
  nu_csxd_eps* prev;
  double t;
  double uv[2];
  double C[3];
  double S[3];
  double dist;
  int at_t_knot, at_u_knot, at_v_knot;
  int md_C_to_su, md_C_to_sv, md_S_to_C;
  int parallel;
  int from, to;
};

// A plain curve/curve list: curve is the first curve; curve2 the second of
// a pair (the same curve for self-intersection), not owned.
struct nu_ccxh {
  nu_ob* curve;
  int count;
  nu_ccxd* data;
  nu_ob* curve2 = nullptr;
};
// A span-list node: a ring of references to spline nodes (the node that
// starts a span), with the span's length where the arc-length cache keeps
// them.
struct nu_lsp {
  nu_lsp* next;
  nu_lsp* prev;
  nu_cnode* span;
  double len;
};

nu_ccxd* nu_bld_ccxd(nu_ccxd* next, nu_ccxd* prev, double s, double t, const double* point, int dim);
void nu_db_ccxd(nu_ccxd** node);
void nu_db_ccxdl(nu_ccxd** ring);
// With swap set, s and t and the two points are stored exchanged.
nu_ccxd_eps* nu_bld_ccxd_eps(nu_ccxd_eps* next, nu_ccxd_eps* prev, double s, double t,
                             const double* A, const double* B, double distance, int swap, int dim);
void nu_db_ccxd_eps(nu_ccxd_eps** node);
void nu_db_ccxdl_eps(nu_ccxd_eps** ring);
// One zeroed curve/surface point linked in before next (between prev and
// next, after prev, or as a ring of one), as nu_al_loop links.
nu_csxd_eps* nu_bld_csxd_eps(nu_csxd_eps* next, nu_csxd_eps* prev);
// Unlinks and frees one point; frees every point of the ring. Both clear
// the caller's pointer and accept null.
void nu_db_csxd_eps(nu_csxd_eps** node);
void nu_db_csxdl_eps(nu_csxd_eps** ring);
// Every point of the ring (null accepted) takes the distance of its curve
// point C and its surface point S as dist. O(ring).
void nu_csxdl_set_dist(nu_csxd_eps* ring);
// Every entry of the ring (null accepted) exchanges s with t, the points A
// and B, and at_s_knot with at_t_knot, so the ring reads from the other
// curve's side (the other flags stay). O(ring).
void nu_ccxdl_swap_ab(nu_ccxd_eps* ring);
nu_ccxh* nu_bld_ccxh(nu_ob* curve, int count, nu_ccxd* data);
// Frees the header's data ring and the header.
void nu_db_ccxh(nu_ccxh** header);
// A span-list node after the given node, or a ring of one.
nu_lsp* nu_bld_lsp(nu_lsp* after, nu_cnode* span);

