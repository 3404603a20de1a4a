#pragma once
// The polynomials of a Bezier span against analytic surfaces: the
// condition that a span point lies on a plane, cylinder, cone or torus is
// one polynomial F(s) in the span's parameter, taken homogeneously with the
// weight polynomial W(s) (1 for a polynomial span); the roots of F are the
// crossings, and the roots of F' W^k - F (W^k)' (the numerator of the
// derivative of F / W^k, k the power of W in F) are the places where the
// span comes nearest to or goes farthest from the surface. The sphere's
// builder is nu_x_Bez_isph_eps (bezier_polynomials.h).
//
// Z is a one-span spline of dimension 3 (up to 3 coordinates are read);
// both lists are written ascending in Z's parameter interval, both ends
// included when they are true zeros. A count is -1 when its polynomial is
// negligible (the sum of its power coefficients' sizes at most
// NU_tol_dist): for F the span lies in the surface. roots holds 4m + 1
// values and extrema 8m + 1 (m the span's degree). Directions are unit
// vectors. O(m²) plus the root search; plain calls, no allocation beyond
// work arrays, Z's current node kept.

struct nu_spline;

// Plane through Q with unit normal N.
void nu_x_Bez_ipln_eps(nu_spline* Z, const double* Q, const double* N, double* roots, int* nroots,
                       double* extrema, int* nextrema);
// Cylinder of radius r about the axis through Q with unit direction A.
void nu_x_Bez_icyl_eps(nu_spline* Z, const double* Q, const double* A, double r, double* roots, int* nroots,
                       double* extrema, int* nextrema);
// Cone with base circle of radius R about base centre B, unit axis A
// towards the apex at distance H from B (both nappes).
void nu_x_Bez_icne_eps(nu_spline* Z, const double* B, const double* A, double R, double H, double* roots,
                       int* nroots, double* extrema, int* nextrema);
// Torus about centre Q with unit axis A, major radius R and minor r; each
// extremum is refined towards the nearest or farthest point of the core
// circle (at most 6 Newton steps).
void nu_x_Bez_itor_eps(const double* Q, const double* A, nu_spline* Z, double R, double r, double* roots,
                       int* nroots, double* extrema, int* nextrema);

