#pragma once
// Closed-form tolerant intersection of a straight line or a circular arc
// with any spline, span by span: the places where two curves come closest
// are among the roots of a few polynomials (distance zero or stationary)
// and the end points' feet, so no subdivision is needed. Every candidate
// place enters a table along curve A that decides from/to; candidates
// closer than eps become entries, merged into the header's list.
//
// swap tells which input is curve A: it follows each signature below, so
// that s and the first point always belong to hdr->crvA. Errors go to
// *err and never stop the walk over the remaining spans. The splines'
// current span nodes are restored before returning. Not thread-safe for
// shared splines.

#include "nurbs/core/intersection_headers.h"

struct nu_spline;

// Line L against every span of G (swap 1: L is curve A). Spans of degree 1
// without weights go to nu_x_ln_ln_eps, others to nu_x_ln_Bez_eps; spans
// whose boxes stay farther than eps from L's are skipped. *err 1 when some
// span failed, else 0. Cost: O(spans) plus the spans near L.
void nu_x_ln_bs_eps(nu_spline* L, nu_spline* G, nu_xcc_header* hdr, int swap, int* err);

// Every span of arc spline K against every span of O (swap 1: K is curve
// A), through nu_x_carc_Bez_eps. *err 1 when some pair failed, else 0.
void nu_x_carc_bs_eps(nu_spline* K, nu_spline* O, nu_xcc_header* hdr, int swap, int* err);

// One arc span against every span of O, as above.
void nu_x_carc_sp_bs_eps(nu_spline* arc, nu_spline* O, nu_xcc_header* hdr, int swap, int* err);

// Line L (a degree-1 one-span spline) against span Z (swap 0: Z is curve
// A). *err: 0; 1 the dimensions differ (nothing done); 2 an entry's
// flags could not be set.
void nu_x_ln_Bez_eps(nu_spline* L, nu_spline* Z, nu_xcc_header* hdr, int swap, int* err);

// Span Z against arc span K (swap 0: Z is curve A). When K's circle
// cannot be found the pair is intersected as two general curves. *err: 0;
// 1 the dimensions differ; 2 the general intersection failed; 3 an entry's
// flags could not be set.
void nu_x_carc_Bez_eps(int swap, nu_spline* Z, nu_spline* K, nu_xcc_header* hdr, int* err);
