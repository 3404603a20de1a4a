#pragma once
// Implicit conics c1 x² + c2 xy + c3 y² + c4 x + c5 y + c6 = 0 in the
// xy-plane (only the first two coordinates of points take part; a third
// coordinate is written as 0): coefficients from an ellipse, hyperbola or
// parabola, the classification of an equation with its geometry, and the
// conic arc of an equation between two of its points. Coefficients travel
// as arrays of six doubles c[0] .. c[5] = c1 .. c6.

struct nu_spline;

// Coefficients of the ellipse (hyperbola when the flag is set: transverse
// axis U with semi-axis a, conjugate axis V with semi-axis b) about the
// centre O. 0 ok; 1 bad input: a zero axis or semi-axis (all coefficients
// 0), or axes not perpendicular within NU_tol_ortho (coefficients
// untouched).
int nu_coef_ell_hyp(const double* O, const double* U, double a, const double* V, double b,
                    int hyperbola, int dim, double* c);
// Coefficients of the parabola with axis U (it opens towards +U for p > 0),
// vertex V and focal length p: 0; 2 the line through V along U when p is
// below NU_tol_dist; 1 a zero axis.
int nu_coef_parab(const double* U, const double* V, double p, int dim, double* c);
// Classifies the equation: 0 no real curve, 1 line (point in centre,
// direction axis1), 2 parabola (vertex in centre, opening direction axis1,
// axis2 across, focal length in *a), 3 circle (radius in *a and *b, axes
// the principal frame), 4 ellipse and 5 hyperbola (axis1 with semi-axis
// *a the major or transverse axis, axis2 with *b).
int nu_coef_type(const double* c, int dim, double* centre, double* axis1, double* a, double* axis2,
                 double* b);
// The conic arc of the equation from P0 to P1 (points on it; counter-
// clockwise in the plane for circles and ellipses; equal points give the
// full curve), or null. *status 0; -1 when the elliptic arc fails; the type
// found by analysing the built spline when it differs from the classified
// one.
nu_spline* nu_bs_conic_coef(const double* c, const double* P0, const double* P1, int dim,
                            int* status);
