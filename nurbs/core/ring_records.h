#pragma once
// Plain ring records: any record whose first two words are next and prev,
// and the curve/curve intersection data nodes, their header and span-list
// nodes built on them. Records come from the memory hooks; destroyers
// accept null pointers and clear the caller's pointer.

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
// The tolerant form: the points on both curves and their distance.
struct nu_ccxd_eps {
  nu_ccxd_eps* next;
  nu_ccxd_eps* prev;
  double s, t;
  double PA[3];
  double PB[3];
  double distance;
  int flags[7];
};
struct nu_ccxh {
  nu_ob* curve;
  int count;
  nu_ccxd* data;
};
// A span-list node: a ring of references to spline nodes.
struct nu_lsp {
  nu_lsp* next;
  nu_lsp* prev;
  nu_cnode* span;
};

nu_ccxd* nu_bld_ccxd(nu_ccxd* next, nu_ccxd* prev, double s, double t, const double* point, int dim);
void nu_db_ccxd(nu_ccxd** node);
void nu_db_ccxdl(nu_ccxd** ring);
// With swap set, s and t and the two points are stored exchanged.
nu_ccxd_eps* nu_bld_ccxd_eps(nu_ccxd_eps* next, nu_ccxd_eps* prev, double s, double t,
                             const double* A, const double* B, double distance, int swap, int dim);
void nu_db_ccxd_eps(nu_ccxd_eps** node);
void nu_db_ccxdl_eps(nu_ccxd_eps** ring);
nu_ccxh* nu_bld_ccxh(nu_ob* curve, int count, nu_ccxd* data);
// Frees the header's data ring and the header.
void nu_db_ccxh(nu_ccxh** header);
// A span-list node after the given node, or a ring of one.
nu_lsp* nu_bld_lsp(nu_lsp* after, nu_cnode* span);
