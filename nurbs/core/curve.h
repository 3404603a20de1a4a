#pragma once
// The kernel's multi-spline curve (class NU_CURVE, 12) and curve list
// (class NU_CRVS_LIST, 13).
//
// A curve owns a ring of splines linked through their next and prev,
// meant to follow each other end to start: bs0 is the first, bs0->prev the
// last, nbs the ring's size. form: -2 not computed, -1 the splines do not
// join (a gap in position or parameter), 0 open, 1 closed, 2 periodic. bs
// is a cursor (the spline last used). Deleting a curve deletes its splines.
// A curve list is a linear chain of nodes each holding one curve it owns.

#include "nurbs/core/object.h"

struct nu_mmbox;
struct nu_spline;

struct nu_curve {
  int id;  // NU_CURVE_ID
  int dim;
  int nbs;
  int form;
  nu_spline* bs0;
  nu_spline* bs;
  nu_mmbox* box;
};

struct nu_crvs {
  nu_crvs* next;
  nu_crvs* prev;
  nu_curve* crv;
};

struct nu_crvs_list {
  int id;  // NU_CRVS_LIST_ID
  int n;
  nu_crvs* crvs0;
  nu_crvs* crvs;
};

// An empty curve of dimension dim: nbs 0, form -2, no splines, no box.
nu_curve* nu_bld_crv(int dim);
// A list holding the curve (n 1), or an empty one for null.
nu_crvs_list* nu_bld_crvl(nu_curve* crv);
// A list node holding the curve, linked between prev and next (either
// null).
nu_crvs* nu_bld_crvs(nu_crvs* next, nu_crvs* prev, nu_curve* crv);
// Destroyers through the class records; the pointer is cleared.
void nu_db_crv(nu_curve** crv);
void nu_db_crvl(nu_crvs_list** list);
// Deletes the curves of a chain or ring of nodes from *first (the nodes
// before it too), frees the nodes and clears the pointer.
void nu_db_crvsl(nu_crvs** first);

// Recounts nbs from bs0 (stopping at null or back at bs0).
void nu_set_nbs(nu_curve* crv);
// Marks the curve's box stale: nu_boxdel's result.
int nu_set_box_crv(nu_curve* crv);
