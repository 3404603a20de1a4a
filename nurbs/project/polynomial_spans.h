#pragma once
// Polynomial curve pieces: one span of a curve in three interchangeable
// forms (Bezier in real coordinates, Bezier in homogeneous coordinates,
// power basis), each made on demand from another and cached, with the
// piece's subdivision tree of caps. Forms are pooled Beziers; a piece
// without weights keeps one object for both Bezier forms.

#include "nurbs/project/span_subdivision_trees.h"

struct nu_spline;
struct nu_scv_tr;

struct nu_ply {
  int dim;
  nu_spline* Bez;   // real coordinates
  nu_spline* Bezh;  // homogeneous coordinates (Bez itself without weights)
  nu_spline* pow;   // power basis of the homogeneous points
  nu_ss_tr* tree;   // root of the subdivision tree, or null
  int keep;         // 1: the record holds its tree (counted in its hold)
};

// The parameter interval of a piece's form: [0, 1] for the types BEZIER01
// and POWER01, else its knots.
void nu_ply_range(const nu_spline* form, double* a, double* b);

// A record of dimension dim with no form and no tree, keep 1.
nu_ply* nu_bld_ply(int dim);

// With dim non-zero the forms go back to the Bezier pool (a shared Bezier
// form once); the tree's hold drops by keep and it is freed when nothing
// holds it; the record is freed and *ply cleared. Null accepted.
void nu_db_ply(nu_ply** ply);

// The form, made on demand from the others (null for a null record or when
// no form is given).
nu_spline* nu_Bez_ply(nu_ply* ply);
nu_spline* nu_Bezh_ply(nu_ply* ply);
nu_spline* nu_pow_ply(nu_ply* ply);

// The root of the subdivision tree over the piece's interval ([0, 1] for
// BEZIER01), capped over the whole piece. A record with keep 0 gives its
// tree away. *err 1 with null when the cap fails.
nu_ss_tr* nu_tree_ply(nu_ply* ply, int* err);

// The piece of a leaf of a curve span tree: *ply a new record whose Bez is
// the span as a new Bezier (type BEZIER). *err 1 when the span cannot be
// converted. While the leaf's box is still the run's control box it
// becomes the Bezier's box: then 1, else 0.
int nu_pdat_c_init(nu_scv_tr* leaf, nu_ply** ply, int* err);

// 1 when P lies on the piece within NU_tol_dist, its parameter in *t.
// Prunes by the Bezier's box and the tree's caps; iterates only where a
// cap is nearly straight. *err 1 when the tree failed, 2 when a split
// failed (the answer is then 0).
int nu_pt_on_ply(nu_ply* ply, const double* P, double* t, int* err);

// Foot points of X on a power-basis piece within range (both ends
// included): the roots of (P(t) - X).P'(t), ascending, into roots
// (degree 3m - 1 at most for a weighted piece, 2m - 1 otherwise; a
// procedural piece 99). Returns the count, or the root finder's negative
// answer for a vanishing condition (a point piece).
int nu_prp_pow(const double* X, nu_spline* piece, const double* range, double* roots);
