#pragma once
// Pointwise algebra on splines: scaling, translations, dot products with a
// constant vector, reciprocals, weight functions, linear combinations, and
// sums, differences and products of two splines (the distance and tangency
// functions of the intersection code, the cross products of the surface
// code). Every result is a new spline owned by the caller (a ring of its
// own); the inputs are not changed. Nothing goes to the error hook.
//
// Products are formed span by span on Bezier copies (the product of two
// Bezier spans of degrees a and b is the Bezier of degree a + b whose
// points are the binomially weighted sums of the pairs of points), so a
// product result is in Bezier-span form: interior knots of full
// multiplicity. Products and rational sums are homogeneous (rat -1) when a
// factor is rational.

#include "nurbs/core/spline.h"

// A caller's bilinear operation on two control points: reads a and b
// (each of its factor's stored coordinates, weights excluded), writes out.
// nu_bs_mult_bs gives it a work array of the output dimension; nu_bs_add_bs
// gives it the first point again as out.
using nu_bs_op = void (*)(double* a, double* b, int arg, double* out);

// a p + b q over p's knots: the splines must have the same structure (the
// control points are walked in step until either ends). Null for a null
// spline.
nu_spline* nu_bs_linear_comb(double a, nu_spline* p, double b, nu_spline* q);
// The weights of a rational spline as a 1-D polynomial spline on its
// knots. Null for a null or non-rational spline.
nu_spline* nu_bs_w(nu_spline* bs);
// The spline scaled by c (stored coordinates; weights kept).
nu_spline* nu_bs_times_c(nu_spline* bs, double c);
// The 1-D spline of the dot products of the stored coordinates with C
// (dim doubles); weights kept.
nu_spline* nu_bs_dot_C(nu_spline* bs, const double* C);
// The 1-D spline of the reciprocal values, homogeneous rational (the value
// slot holds the weight, the weight slot the value); null unless dim is 1.
// The caller keeps the input free of zeros.
nu_spline* nu_bs_invert(nu_spline* bs);
// The vector C (dim doubles) added to, or subtracted from, the stored
// coordinates (for rat -1 the weighted ones). nu_bs_minus_C leaves C as it
// was.
nu_spline* nu_bs_plus_C(nu_spline* bs, const double* C);
nu_spline* nu_bs_minus_C(nu_spline* bs, double* C);
// The product of p and q; type 0 the caller's operation (output dimension
// above 0), 1 a 1-D factor times the other (either order), 2 dot product
// (equal dimensions, result 1-D), 3 cross product (both 3-D), 4 coordinate
// by coordinate (equal dimensions). Splines on different domains are both
// mapped to [0, 1] first. Degree deg p + deg q, Bezier-span form, rat -1
// when a factor is rational. Null for a null factor, a type whose
// dimension rule is not met, a factor of degree above 50 or a product
// above 63.
// O(spans · (deg p + deg q)² · dim).
nu_spline* nu_bs_mult_bs(nu_spline* p, nu_spline* q, int type, nu_bs_op op, int arg, int dimout);
nu_spline* nu_bs_times_bs(nu_spline* p, nu_spline* q);
nu_spline* nu_bs_dot_bs(nu_spline* p, nu_spline* q);
// p op q: type 0 the caller's operation (into p's point), 1 sum, 2
// difference (p minus q, whichever has the higher degree). The lower
// degree is raised, the knots merged. Rational operands with the same
// weight function keep it; otherwise the result's weights are w_p w_q.
// Null for a null spline, different dimensions, a degree that cannot be
// raised or knots that cannot be matched.
nu_spline* nu_bs_add_bs(nu_spline* p, nu_spline* q, int type, nu_bs_op op, int arg);
nu_spline* nu_bs_plus_bs(nu_spline* p, nu_spline* q);
nu_spline* nu_bs_minus_bs(nu_spline* p, nu_spline* q);
