#pragma once
// Small services of the closed-form analytic surface pairs: the angles at
// which an equation in the cosine of the angle holds, and a test whether a
// point is new in an array of points.

// The angles t in [0, 2 pi) with P(c)^2 - (1 - c^2) Q(c)^2 = 0, c = cos t,
// that is the candidates of P(cos t) = +-Q(cos t) sin t. P (degree dP) and
// Q (degree dQ) are power-basis coefficients, constant term first; both
// must be non-null with dP, dQ >= 0. angles receives the angles ascending
// and must hold 2 * max(2 dP, 2 dQ + 2) values (each root c gives acos(c)
// and, unless c is +-1, 2 pi - acos(c)). Returns their number, or -1 when
// the polynomial vanishes identically (the sum of its coefficients' sizes
// not above NU_tol_dist): every angle is then a solution and nothing is
// written. Plain call, no allocation beyond small work arrays; reentrant.
int nu_ssx_rooter(const double* P, int dP, const double* Q, int dQ, double* angles);

// 1 when point n of pts (three doubles each) is farther than NU_tol_dist
// from each of the points 0 .. n-1 (squared distances against
// NU_tol_dist2), else 0; 1 for n = 0. pts holds at least n + 1 points.
// O(n), no allocation.
int nu_q_new_pt_in_array(const double* pts, int n);
