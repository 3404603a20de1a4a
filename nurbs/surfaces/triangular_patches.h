#pragma once
// Triangular Bezier patches (NU_TRIBEZIER, core/tribezier_record.h): building,
// the equal tensor-product Bezier surface, iso curves, evaluation with
// derivatives up to order 2, drawing, and two constructions from three
// corners with their edge tangents. Also the conversions of homogeneous
// derivatives of rational one- and two-parameter objects into ordinary ones,
// with the limit rule where the weight vanishes.
//
// A patch of degree n has the barycentric multi-indices (i, j, k),
// i + j + k = n; point c of storage row r is (r - c, c, n - r). Its
// parameters (u, v) are the barycentric coordinates (u, v, 1 - u - v): the
// first point is the corner (0, 0), the first point of the last row (1, 0),
// the last point (0, 1). Edges: 0 is u + v = 1 (the last row), 1 is u = 0
// (the last point of each row), 2 is v = 0 (the first point of each row).

#include "nurbs/core/object.h"

struct nu_tribezier;
struct nu_spline;
struct nu_surface;

// Outputs of nu_eval_tri; null members are not wanted.
struct nu_tri_derivs {
  double* P;
  double* Pu;
  double* Pv;
  double* Puu;
  double* Puv;
  double* Pvv;
};

// A new patch of degree n (1..255) and dimension d (1..15), homogeneous
// rational when rat is non-zero, type 0, its control array allocated but not
// set. Null for a degree or dimension out of range.
nu_tribezier* nu_bld_tri(int n, int d, int rat);

// A pooled Bezier surface of degrees n x n on [0, 1]² (nu_ret_bi_Bez gives
// it back) equal to the patch on the triangle and continuing its polynomial
// beyond (homogeneous rational in both directions for a rational patch).
// Null for a null patch. Cost O(n^4) per coordinate.
nu_surface* nu_srf_of_tri(const nu_tribezier* tri);

// The iso curve at distance x from edge e as a Bezier spline of degree n on
// [0, 1 - x]: edge 1 gives u = x (parameter v), edge 2 v = x (parameter u),
// edge 0 u + v = 1 - x (parameter v). The spline at *reuse is refilled when
// it has the patch's degree and dimension, else one comes from the pool
// (nu_Bez_ret gives it back) and is stored through reuse when given. Null
// for a null patch, an edge outside 0..2, x outside [-NU_tol_knot,
// 1 - NU_tol_knot] or a reused spline of another shape. Cost O(n^3).
nu_spline* nu_bs_tri(const nu_tribezier* tri, double x, int edge, nu_spline** reuse);
nu_spline* nu_bs_tri_new(const nu_tribezier* tri, double x, int edge);

// Point and partial derivatives up to order m (0..2) at (u, v). 0 for a
// polynomial patch; for a rational one the status of nu_conv_2par_rat_der
// (2 regular, 1 by the limit rule at a vanishing weight), or -1 when that is
// below m; -1 for m outside 0..2 or a null patch. Cost O(n^2) per output.
int nu_eval_tri(double u, double v, const nu_tribezier* tri, int m, const nu_tri_derivs* out);

// Draws the three edges and, for the display density D, the curves at
// x = k / (D + 1), k = 1..D, parallel to each edge: 0, or -1 when a drawing
// call failed.
int nu_display_tri(const nu_tribezier* tri);

// A cubic patch (dimension 3, homogeneous, all weights 1) with corners A at
// (0, 0), B at (1, 0) and E at (0, 1); tXY is the tangent at X towards Y
// (null: Y - X). Edge points X + tXY / 3; the centre (the six edge points
// minus the corners) / 3. Null when a corner is null.
nu_tribezier* nu_G0_tri(const double* A, const double* tAB, const double* tAE, const double* B,
                        const double* tBE, const double* tBA, const double* E, const double* tEA,
                        const double* tEB);
// A rational sextic with the boundary of nu_G0_tri whose interior is shaped
// for tangent-plane continuity along the edges with neighbours built from
// the same corner tangents; its weight vanishes at the three corners. Same
// arguments and failure.
nu_tribezier* nu_G1_tri(const double* A, const double* tAB, const double* tAE, const double* B,
                        const double* tBE, const double* tBA, const double* E, const double* tEA,
                        const double* tEB);

// The product of two patches in triangular Bernstein form: degree m + n,
// coordinates multiplied pairwise (b has one coordinate, applied to every
// coordinate of a, or as many as a). Null when b's width is neither.
nu_tribezier* nu_tri_mul(const nu_tribezier* a, const nu_tribezier* b);
// a + s b in place (same degree and width): 0; -1 otherwise.
int nu_tri_add(nu_tribezier* a, const nu_tribezier* b, double s);
// Writes the one-coordinate patch w (of the same degree) into the last
// coordinate of every point of tri: 0; -1 for a shape mismatch.
int nu_tri_set_w(nu_tribezier* tri, const nu_tribezier* w);

// Homogeneous to ordinary derivatives of a one-parameter object: Pw, Pw1,
// Pw2 hold d + 1 coordinates (the weight last; Pw1, Pw2 may be null), P,
// P1, P2 receive d (any may be null). 2 regular, 1 or 0 when the limit rule
// resolved a vanishing weight by one or two levels (or Pw2 was missing for
// the tangent at level 1); -2 for a point at infinity, -1 when the weight
// and its available derivatives all vanish.
int nu_conv_1par_rat_der(int d, const double* Pw, const double* Pw1, const double* Pw2, double* P,
                         double* P1, double* P2);
// The same for two parameters: inputs Pw, Pw_u, Pw_v, Pw_uu, Pw_uv, Pw_vv
// (any but Pw may be null), outputs P, Pu, Pv, Puu, Puv, Pvv. 2 regular
// (0 when an input a requested output needs is missing); 1 by the limit
// rule along u or v (first derivatives only; 0 when an input is missing);
// -2 for a point at infinity; -1 when no direction resolves the weight.
int nu_conv_2par_rat_der(int d, const double* Pw, const double* Pw_u, const double* Pw_v,
                         const double* Pw_uu, const double* Pw_uv, const double* Pw_vv, double* P,
                         double* Pu, double* Pv, double* Puu, double* Puv, double* Pvv);
