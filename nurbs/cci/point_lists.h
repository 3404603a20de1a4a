#pragma once
// Ordered curve/curve intersection lists: entries are kept in ascending
// order along the first curve, and the same place is never recorded twice.
// Both kinds (the tolerant list of a curve/curve header and the plain list
// of a nu_ccxh) insert the same way: a cursor entry is walked forwards or
// backwards to the last entry not after the new one (lower) and the first
// not before it (upper); the new entry is then dropped or linked between.
//
// The cursor is the caller's: null exactly when the list is empty, left
// near the inserted place so that entries arriving in order cost O(1) each.
// An entry handed in is owned by the list afterwards, linked or freed; the
// caller must not use it after the call. Nothing is reported; plain calls
// on the caller's thread.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

// Appends an entry at the end of the header's list (s on the header's
// first curve, t on its second; stored exchanged with swap set), keeping
// header->count; returns it. P has dim coordinates (3 at most).
nu_ccxd* nu_ccxh_append(nu_ccxh* header, double s, double t, const double* P, int dim, int swap);

// Order of two tolerant entries: -1 when L comes before R, 1 after, 0 the
// same place (s and t within NU_tol_knot and no knot side tells them
// apart). Entries ordered by t or by a knot side at the same s have L's s
// pulled to R's (min before, max after) so the list stays non-decreasing
// in s. Neither may be null.
int nu_ccxd_cmp_eps(nu_ccxd_eps* L, nu_ccxd_eps* R);

// Inserts *entry (a ring of one) into the header's list. A same-place entry
// is merged into the stored one (from/to: 0 wins over 1 over -1; a stored
// md_A_to_B/md_B_to_A of 0 takes the new value), freed, and *entry cleared.
// header, cursor and entry must not be null.
void nu_ccxd_ins_eps(nu_xcc_header* header, nu_ccxd_eps** cursor, nu_ccxd_eps** entry);

// Moves every entry of *ring into the header's list, one by one from its
// head, with one cursor that starts at the header's head; *ring ends null.
// Returns null. Close to linear for a ring in ascending order.
void* nu_Hcc_merge(nu_xcc_header* header, nu_ccxd_eps** ring);

// Inserts a plain entry (a ring of one) by s. It is dropped (freed) when it
// lies inside a stored overlap interval, or when a neighbour has its point
// within NU_tol_dist and s and t within NU_tol_knot. header->count follows
// the list. header and cursor must not be null.
void nu_ccxd_ins(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* entry);

// As nu_ccxd_ins, searching from the head each time, and a duplicate is any
// neighbour whose point (first dim coordinates) lies within NU_tol_dist,
// whatever its parameters.
void nu_ss_ins(nu_ccxh* header, nu_ccxd* entry, int dim);

// Inserts the overlap interval start, start->next (start's flag 1). A
// stored point where the interval starts is replaced by it; a stored
// interval ending there is joined with it, unless end_point (may be null)
// lies within NU_tol_dist of the touching point, in which case both stay
// and meet at their mean s. The one entry after the interval's end is then
// swallowed (a point) or joined (an interval) the same way when it starts
// no later than the end or at the same point. The cursor is left at the
// interval's end (or before it after a join).
void nu_ccxd_int(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* start, const double* end_point);
