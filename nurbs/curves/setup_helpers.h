#pragma once
// Small routines that builders call while filling a new spline or
// estimating end conditions: node-by-node filling, the interior points and
// weights of a rational cubic Bezier, circle and four-point tangents, and
// the normal of three points. Nothing here reports to the error hook;
// degenerate input is answered with a status.

#include "nurbs/core/spline.h"

// Starts filling a spline built with its nodes: knots the spline held are
// released, node0 and the m - 1 nodes before it share one new knot t (a
// clamped start), node0's control point <- the dim coordinates of P, then w
// when rational (stored as given). The current node becomes node0. 0 (also
// for a null spline).
int nu_set_cnode_1(nu_spline* bs, double t, const double* P, double w);
// Fills the node after the current one and makes it current: a new knot *t,
// or, for a null t, the previous node's knot (its multiplicity grows);
// control point as above. The filled node, or null for a null spline or when
// no node is left.
nu_cnode* nu_set_cnode_2(nu_spline* bs, const double* t, const double* P, double w);

// The interior points of a rational cubic Bezier from the shape parameters
// a and b: P1 and P2 (3-D) are moved and the weights w1, w2 computed.
void nu_set_Pw12_rBez(double a, double b, const double* P0, double* P1, double* P2,
                      const double* P3, double* w1, double* w2);
// The unit tangent at P0, P1 or P2 (which = 0, 1, 2) of the circle run
// through P0, P1, P2 (for which = 0 the tangent at P0 of the circle run
// P2, P0, P1). *status 0; 1 for coinciding points, T then the longer of the
// two chords at the point, not normalised.
void nu_set_cir_tan_3pt(int which, const double* P0, const double* P1, const double* P2,
                        double* T, int dim, int* status);
// The unit tangent at P0 (end 0) or P3 (end != 0) of the cubic Bezier
// through the four points at their chord parameters. *status 0; 1 all
// points equal (D zero); 2 a coinciding inner point (the tangent of the
// circle through the ends and the other inner point, in the direction of
// travel).
void nu_set_cub_dP_4pt(int end, const double* P0, const double* P1, const double* P2,
                       const double* P3, double* D, int dim, int* status);
// nu_nrm_3pt in three dimensions.
int nu_set_nrm_3pt(const double* P0, const double* P1, const double* P2, double* N);
// The unit normal (3 doubles) of the plane through A, B, E: (A - B) x (E - B)
// normalised; in 2-D (0, 0, ±1) by the turn. 0; 1 when the points are
// collinear (N is then a unit vector perpendicular to them in 3-D).
int nu_nrm_3pt(const double* A, const double* B, const double* E, int dim, double* N);
