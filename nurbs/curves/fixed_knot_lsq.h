#pragma once
// Linear least squares of a spline's control points on its fixed knot
// vector: the plain normal equations of the B-spline basis, a band system
// solved in diagonal storage.

#include "nurbs/core/spline.h"

// Sets the free control points of bs (non-rational, its knots set) to the
// least-squares fit of npts points (pts[k] with bs->dim values) at the
// non-decreasing parameters par inside the domain. The first `count` and
// last `b` control points are fixed (kept); the others are set to zero,
// then solved. *status 0; 1 the band would be wider than 19 either side
// (degree above 19; nothing solved, free points left zero); 2 the solver
// met a zero pivot (a free point no data point reaches). The box is
// dropped. Scratch from the memory hooks; O(npts m² + L m² dim) for L
// control points.
void nu_bs_lst_sq(nu_spline* bs, int npts, const double* par, double** pts, int count, int b, int* status);
