#pragma once
// Polynomials of Bezier pieces: their control points as coefficient rows,
// Bernstein to power basis, and the roots of a piece against a sphere. A
// piece is a one-span spline (a pooled Bezier or any spline of one span);
// its parameter interval is [t(node0), t(noden)]. Polynomials are power
// coefficient arrays in ascending order on [0, 1].

#include "nurbs/core/spline.h"

// Writes the m + 1 control points of piece Z, 4 doubles apart: the
// homogeneous coordinates (weight times the real point; unused coordinates
// 0) followed by the weight (1 for a polynomial piece). coef holds
// 4 (m + 1) doubles. O(m).
void nu_get_coef_Bez(const nu_spline* Z, double* coef);

// Replaces the m + 1 Bernstein coefficients in place by the power-basis
// coefficients of the same polynomial on [0, 1]. O(m²).
void nu_get_pow_Bez(double* coef, int m);

// Maps count roots in place from [0, 1] to Z's parameter interval.
void nu_ply_zero_corr(const nu_spline* Z, double* roots, int count);

// Drops a first root equal to lo, or a last root equal to hi, where the
// polynomial (degree, power basis) has no root within NU_tol_knot, then
// maps the rest as nu_ply_zero_corr. *count is updated; a negative count
// is left alone.
void nu_ply_zero_corr_x(const nu_spline* Z, const double* poly, int degree, double lo, double hi,
                        double* roots, int* count);

// Parameters of piece Z where it meets the sphere (centre, radius) in
// roots1 (*c1 of them) and where its distance to the centre is stationary
// in roots2 (*c2), both ascending in Z's interval. A count is -1 when its
// polynomial is negligible (sum of |coefficients| at most NU_tol_dist):
// the piece lies on the sphere, or keeps its distance. Radius 0 finds the
// piece's points nearest to and farthest from the centre. roots1 holds 2m
// values, roots2 4m. Z must be of the centre's dimension (1 to 3).
// O(m²) plus the root search.
void nu_x_Bez_isph_eps(const nu_spline* Z, const double* centre, double radius, double* roots1, int* c1,
                       double* roots2, int* c2);

// Parameters of piece Z on the plane through Q with normal N, ascending in
// Z's interval with both ends (roots of the Bernstein coefficients
// (P_i - Q).N, weighted when rational); -1 when Z lies in the plane (the
// coefficients' absolute sum at most NU_tol_dist). roots holds m values.
int nu_x_Bez_ipl(const nu_spline* Z, const double* Q, const double* N, double* roots);

// The same for a span in power form on [0, 1]: pow holds m + 1 rows of 4
// doubles (homogeneous coordinates, then the weight), the roots are mapped
// to [t0, t1].
int nu_x_pow_ipl(const double* pow, int m, int dim, double t0, double t1, const double* Q, const double* N,
                 double* roots);

// Parameters of piece Z on the sphere (centre, radius), ascending in Z's
// interval; end roots where the polynomial does not vanish are dropped; -1
// when Z lies on the sphere. roots holds 2m values.
int nu_x_Bez_isph(const nu_spline* Z, const double* centre, double radius, double* roots);

// Parameters of piece Z where its distance to the line through L0 with
// direction D (3 coordinates each; z 0 for a plane piece) is zero or
// stationary: the roots of S = distance² W² and of S' W² - S (W²)', in Z's
// interval, the first set then the second. -1 when Z lies on the line (S
// negligible), 0 for a direction of no length. roots holds 6m values.
// O(m²) plus the root search.
int nu_x_Bez_line_eps1(const nu_spline* Z, const double* L0, const double* D, double* roots);

// Parameters of piece Z where the product of its squared distances to the
// nearest and farthest points of the circle (centre, unit normal, radius;
// 3 coordinates each) is zero or stationary, in Z's interval, the first set
// then the second. -1 when Z lies on the circle. roots holds 12m values.
int nu_x_Bez_carc_eps1(const nu_spline* Z, const double* centre, const double* normal, double radius,
                       double* roots);

// Newton on the derivative of the squared distance from Z(*t) to the
// circle, kept in Z's interval, at most iterations steps. *t is written
// only with a parameter whose derivative shrank at least by half, so the
// answer is never worse than the input; the iteration stops on the
// circle's axis, on a flat second derivative (below gradient_tol) or when
// the steps stop shrinking.
void nu_x_Bez_carc_corr(double* t, nu_spline* Z, const double* centre, double radius, const double* normal,
                        double gradient_tol, int iterations);

// The candidates of nu_x_Bez_carc_eps1, each refined by
// nu_x_Bez_carc_corr (NU_tol_machsqrt, 6 steps); those that leave Z's
// interval are dropped. roots holds 12m + 2 values; returns the count kept.
int nu_x_Bez_carc_cands(nu_spline* Z, const double* centre, const double* normal, double radius,
                        double* roots);

// Closest points of a point on a piece.
struct nu_clsd {
  int end_found;    // always 1
  double end_t;     // the nearer end of the piece (the start on a tie)
  double end_pt[3];
  double end_dist;
  double t;         // the best interior foot point, when found
  double pt[3];
  double dist;
  int found;        // 1 when an interior foot point exists
};

// Fills *out for point P (Z's dimension, 3 at most) on piece Z: the nearer
// end, and the interior point of least distance among the piece's points
// on P or of stationary distance to it. Returns 1. O(m²) plus the root
// search.
int nu_cls_pt_on_Bez_eps(const double* P, nu_spline* Z, nu_clsd* out);
