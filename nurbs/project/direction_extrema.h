#pragma once
// The points of a spline where its projection on a direction stops
// increasing or decreasing: turning points inside spans and changes of the
// control polygon's direction at knots, used to split splines into pieces
// that are monotone in a coordinate.
//
// Direction classes of a stretch, by nu_sign_tol of the change of the
// projected value with NU_tol_dist: 1 increasing, -1 decreasing, 0
// constant. Codes of a record: the class of the stretch before and after
// it; 2 and -2 in place of 1 and -1 at a turn inside a span (a root of the
// derivative), 3 before the start of an open spline, -4 before the end of
// a constant stretch, -3 before the start of a closed spline whose first
// stretch is constant.
//
// Plain calls on the caller's thread; records come from the kernel's
// memory hook; pooled Beziers are given back before a call returns; the
// spline is not changed except its current node (restored); nothing goes
// to the error hook.

struct nu_spline;
struct nu_cnode;

// One record of the list (built by nu_ext_dir_bs, freed by nu_db_bs_pt).
struct nu_bs_pt {
  nu_bs_pt* next;
  nu_bs_pt* prev;
  nu_spline* bs;
  int before;     // direction code before the point
  int after;      // direction code after it
  nu_cnode* node; // the node that starts the point's span
  double t;
};

// The records of the spline in direction dir (bs->dim doubles) in
// parameter order: an open spline's start (before 3), every change of
// class at a knot, every turn inside a span (codes +-2), the ends of
// constant stretches (before -4). An open spline gives a list ending in
// null both ways, a closed spline (end points within NU_tol_dist) a
// closed ring (its start recorded when the class changes across it).
// *ring receives the first record (null for none); *status 0, or 1 when a
// span could not be converted (no records then). Degree 1: the control
// polygon alone decides. Returns the number of records (0 on failure or for
// a null spline or direction). Cost: one Bezier conversion and one
// polynomial root search per span whose control polygon changes class.
int nu_ext_dir_bs(const double* dir, nu_spline* bs, nu_bs_pt** ring, int* status);

// The stretches of a one-dimensional Bezier span (one coordinate and, for
// a rational one, its weight): params, before and after (arrays of at
// least 2m + 2 entries) receive the span's start (before 0, after the
// first class), each turn inside it (codes +-2 from the changes of the
// value on both sides; roots of the derivative within 1e-5 of an end of
// the local parameter [0, 1] and points where the class does not change
// are left out) and its end (before the last class, -4 for a constant
// one; after 0). A span with one leg, or whose legs are all constant, gives
// its ends only. *count and the result: the number of entries, 0 for a
// null span or one that is not one-dimensional.
int nu_ext_Bez(nu_spline* bez, double* params, int* before, int* after, int* count);

// Frees every record of the list or ring from *ring along next and clears
// the pointer. Null does nothing.
void nu_db_bs_pt(nu_bs_pt** ring);
