#pragma once
// Arc length of splines and curves to a distance tolerance, span by span:
// a chord for degree 1, the circle through three points for circular
// spans, Romberg integration of the speed otherwise. The length of a
// spline and of each of its spans is cached on the spline (sub-structure
// 21) with the tolerance it was computed with; a later request with the
// same or a looser tolerance (within NU_tol_dist) costs nothing. Editing
// operations drop the cache with the other sub-structures.
//
// A span whose integration does not converge contributes its last Romberg
// estimate and is counted; the count is kept in the cache and returned
// with a cached length too. Nothing goes to the error hook.

#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"

struct nu_curve;

// The cache record: the tolerance, the total length, the number of spans
// that did not converge, and a ring of one nu_lsp per span of non-zero
// length in span order.
struct nu_lbs {
  double tol;
  double len;
  int failed;
  nu_lsp* spans;
};
nu_lbs* nu_bld_lbs(double tol);
// Frees the record and its ring; clears *record.
void nu_db_lbs(nu_lbs** record);
// The spline's cache, or null.
nu_lbs* nu_lbs_of(const nu_spline* bs);
// Drops the spline's cache (for operations that change its spans); null or
// a spline without one does nothing.
void nu_lbs_drop(nu_spline* bs);

// The length (a tolerance <= 0 means NU_tol_dist; each of the n spans gets
// tol / n); *count = spans that did not converge. 0 for null (count then
// untouched). The current node is left on the last span measured.
double nu_len_bs(nu_spline* bs, double tol, int* count);
// The sum over the splines with tol (raised to NU_tol_dist) / nbs each;
// *count = splines with a span that did not converge.
double nu_len_crv(nu_curve* crv, double tol, int* count);
// The length of the span that starts at the current node; *status 1 when
// its integration did not converge.
double nu_len_sp(nu_spline* bs, double tol, int* status);
// The Romberg length of the current span between t0 and t1; *status the
// integration's result (the last estimate is returned either way).
double nu_len_seg_Rom(nu_spline* bs, double t0, double t1, double tol, int* status);
// The circular arc from P0 through P1 to P2: a + b for collinear points
// with P1 between, pi a when P0 and P2 lie on one side of P1, 0 when P1
// coincides with an end.
double nu_len_carc_3pt(const double* P0, const double* P1, const double* P2, int dim);
