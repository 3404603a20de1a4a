#pragma once
// Surfaces swept by turning a profile spline about an axis: a full turn, a
// full turn parameterised by arc length from a start angle, and a sector
// between two angles. The turn is the unit circle as an exact rational
// spline, or its non-rational cubic approximation within a tolerance.
//
// The profile runs in u and the circle in v; with the flag set the result is
// transposed (the circle in u). v knots are scaled by the profile's radius
// (the mean distance of its ends from the axis, else its middle point's
// distance, else its domain length / 2 pi) so that v runs roughly as arc
// length. Results are new surfaces owned by the caller (nu_db_srf); the
// profile is left unchanged; nothing goes to the error hook. Cost: one
// tensor product of the profile with the circle.

struct nu_spline;
struct nu_surface;

// The axis of a revolution: a point and a unit direction (not normalised
// here).
struct nu_rev_axis {
  double A[3];
  double D[3];
};

// Turns profile point P about the axis by the 2-D circle point (x, y): with
// F = A + ((P - A) . D) D and b = P - F, out = F + x (D x b) + y b. 0.
int nu_rev_aff_map(const nu_rev_axis* axis, const double* P, const double* xy, double* out);

// Replaces *bs by its cubic fit within tol (nu_cub_bs_fit; kept when the
// fit gives nothing). 0; the fit's status when it failed (*bs destroyed).
int nu_bs_cub_fit_replace(nu_spline** bs, double tol);

// Full turn through the circle points (1, 0), (0, 1), (0, -1) (with the flag
// (1, 0), (0, -1), (0, 1)); tol > 0 replaces the circle by a cubic fit
// within tol. *err 0; 1 no circle; 2 the cubic fit failed. Type 6 (surface of
// revolution) when tol <= 0. Null without a profile or on error.
nu_surface* nu_srf_rev_fit(nu_spline* G, const double* A, const double* D, int flag, double tol, int* err);
// Full turn by the degree-4 arc-length circle through (-sin a, cos a) for
// a = a0, a0 + 120, a0 + 240 degrees (reversed with the flag, keeping its
// start value). Always exact, type 6. *err 0; 1 no circle.
nu_surface* nu_srf_arclen_rev_fit(nu_spline* G, const double* A, const double* D, double a0, int flag,
                                  int* err);
// The sector from angle a to b (radians; the point at angle q is
// (-sin q, cos q)); tol > 0 fits a cubic to the arc. *err 0; 1 no arc; the
// cubic fit's status when it failed; 2 no surface. Type 6 when tol <= 0.
nu_surface* nu_srf_rev_seg_fit(nu_spline* G, const double* A, const double* D, double a, double b, int flag,
                               double tol, int* err);
