#pragma once
// INTERIM: small working versions of loop queries and of the tedge chain
// list that other modules of the kernel provide in full. They carry the
// final names and signatures so that the callers of the face-boundary and
// nested-boundary code link today; when the full versions land this file
// and its .cpp are deleted and the includes point at the real headers.
// Kept in this one place on purpose.
//
//   nu_q_bnd_type_x, nu_q_bnd_type,
//   nu_q_bnd_has_neigh                  (boundary-representation queries)
//   nu_q_uv_bnd                         (point classification in faces)
//   nu_tel, nu_tel_add, nu_tedl_del     (tedge chain lists)

struct nu_boundary;
struct nu_tedge;

// The loop's orientation in its surface's parameter plane: 0 counter-
// clockwise (outer), 1 clockwise (inner), -2 for a null boundary or one
// without tedges; 1 with *status set (nu_error routine 7760, sub-code 2)
// when the orientation cannot be decided. Callers test the status rather
// than read that 1 as "inner". This interim version decides by the signed
// area of the pedges (undecided: the area vanishes or cannot be computed).
int nu_q_bnd_type_x(nu_boundary* bnd, int* status);
// nu_q_bnd_type_x with a status of its own that is discarded.
int nu_q_bnd_type(nu_boundary* bnd);

// The number of tedges of the boundary whose twin is another tedge; *other
// (may be null) is set to 1 when some twin belongs to another boundary and
// left alone otherwise. 0 for null.
int nu_q_bnd_has_neigh(nu_boundary* bnd, int* other);

// Activity of (u, v) against one loop by casting the ray u = const towards
// increasing v: with outer non-zero 1 when the point lies inside the loop,
// with outer 0 when it lies outside (a hole); 0 otherwise; -1 when the point
// lies on a pedge (then *on is set to 1; *on is never cleared). The pedges
// must be monotone (mono 1). A point outside the box of the loop's boundary
// record answers without casting.
int nu_q_uv_bnd(double u, double v, nu_tedge* ring, int outer, int* on);

// A node of a tedge chain list; the chain is the run of tedges reached from
// te through the tedges' own next links (until null or back to te).
struct nu_tel {
  nu_tel* next;
  nu_tel* prev;
  nu_tedge* te;
};

// A new node holding te, linked right after the head *list (it becomes the
// head when the list was empty); the node.
nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list);
// Frees every tedge of every chain, every node, and clears *list.
void nu_tedl_del(nu_tel** list);
