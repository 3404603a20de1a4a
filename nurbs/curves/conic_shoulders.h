#pragma once
// Shoulder helpers for the curve fitters that place the middle control
// point of a conic piece: sign tests of three areas, shape values (rho)
// from a shoulder point, and the apex and middle weight of a piece from its
// end points, end tangents and a shoulder point. Points are 3-D unless the
// name says 2-D. Nothing is allocated.

// 1 when (a >= 0, b > 0, c >= 0) or (a <= 0, b <= 0, c <= 0).
int nu_q_sign_3v(double a, double b, double c);
// Shape values of the shoulder point S in the control triangle P0, T, P2
// with tolerance x: mode 1 the fraction *s of S along T -> chord middle
// (*r = 0.5), mode 2 where the line T -> S meets the chord (*s = 1 /
// lambda, *r the chord fraction, kept at least 2x / |P2 - P0| from the
// ends' side of 0.5). 1 when S gives usable values; otherwise 0 with both
// outputs 0.5 (also for mode 0 or S at T).
int nu_set_rho_rs(const double* P0, const double* P2, int mode, const double* T, const double* S,
                  double x, double* s, double* r);
// The rho of the conic of triangle P0, T, P2 through S from twice-areas:
// 1 when S lies well inside the triangle, else 0 with rho 0.5.
int nu_set_rho_sh3d(const double* P0, const double* T, const double* P2, const double* S,
                    double* rho);
// Apex (where the end tangent lines meet) and middle weight of the conic
// from P0 (tangent T0) through S to P2 (tangent T2), 2-D. 1 when the
// weight lies in [0.01, 99] from the areas, or from the fallback apex
// 2S - foot of S on the chord; 0 with the error hook (routine 1349,
// category 904, severity 2) for a degenerate chord or weight.
int nu_set_Pw1_sh2d(const double* P0, const double* T0, const double* S, const double* P2,
                    const double* T2, double* apex, double* w, int* status);
// The same in 3-D with areas taken against the plane normal N: doubtful
// areas give w = 1; without an apex the fallback apex is the chord middle
// (S on the chord) or 2S - middle, w = 1; a degenerate chord reports
// routine 1375, category 904, severity 3 and gives 0.
int nu_set_Pw1_sh3d(const double* P0, const double* T0, const double* S, const double* P2,
                    const double* T2, const double* N, double* apex, double* w, int* status);
