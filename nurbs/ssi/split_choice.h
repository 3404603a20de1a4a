#pragma once
// Where to split a span pair whose points cannot be linked: which surface,
// which direction, at what parameter. In order of preference: through a
// common-normal point that may hide a closed loop (split_common_normals.h);
// for a pair without any point of a general surface, across the
// intersection direction at an intersection point found by the midpoint
// iteration (midpoint_iteration.h); otherwise the better of the two
// surfaces' own proposals, which split between the pair's points so that
// each half gets fewer of them.
//
// The records' patches give the span boxes (node0, noden). Nothing is
// allocated apart from missing parameter boxes of common-normal records;
// failures of the services go to *status (the error hook sees only what
// they report). Plain calls on the caller's thread.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/span_halves.h"

// The split of the pair (records A and B, their span pair, the pair's
// current point ring): 0 no split, 1 a split, 2 a split through an interior
// common-normal point; *surface (0 A, 1 B), *direction (0 u, 1 v) and
// *value are set for 1 and 2. A service's failure returns 0 with *status
// set (the failed parameter direction at a midpoint intersection, or a
// common-normal point that cannot be evaluated); records without patches
// return 0. Cost: the pair's rings,
// at most the midpoint iteration and two sorts of the pair's parameters.
int nu_xss_split_choose(nu_xss_spwork* recA, nu_xss_spwork* recB, nu_spAspB* pair, nu_xssd* ring, int* surface,
                        int* direction, double* value, int* status);

// The proposal of one surface (0 A, 1 B; rec its record) given the pair's
// counts of points, tangent points and inactive points: *direction,
// *value and a score (returned; 0 means no preference). No points at all:
// the longer side at its middle; one point: between the point and the span
// end its direction leads to; two points: near the middle of the curve
// joining them; otherwise nu_xss_split_val in both directions, a lower
// half preferring the direction its split did not cut.
double nu_xss_split_dir(const nu_xss_spwork* rec, int surface, int npts, int ntan, int ninact, nu_spAspB* pair,
                        nu_xssd* ring, nu_surface* patchA, nu_surface* patchB, int* direction, double* value);

// The split value in one direction (0 u, 1 v) of one surface (0 A, 1 B)
// from the parameters of the ring's points, of the pair's tangent points
// and of its inactive points that lie in the span: the widest, most
// central gap between them (value 0.499 / 0.501 between its ends), the
// larger empty end when they cluster, the middle when there are none.
// Returns the score (0 for the fallbacks).
double nu_xss_split_val(int surface, int direction, nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA,
                        nu_surface* patchB, double* value);
