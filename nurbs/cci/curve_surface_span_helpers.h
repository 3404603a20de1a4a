#pragma once
// Helpers of the drivers that subdivide a curve against a surface: the
// Bezier patch of a leaf of a surface span tree, start values for a
// contact search from the flat bounds of a curve span and a surface span,
// and the contact (extremal distance) iteration of a power-basis curve
// span against a power-basis surface span. Nothing goes to the error hook.

struct nu_biply;
struct nu_spa_tr;
struct nu_spline;
struct nu_ss_tr;
struct nu_sub_pat;
struct nu_surface;

// Makes the leaf's bi-span the surface's current span and converts it
// into a new bi-polynomial record *out (its Bezier form typed BEZIER, its
// corner knots the bi-span's). The first call on a leaf (its u span count
// still non-zero) replaces the leaf's box by the patch's box and zeroes
// the count: 1; later calls, and a failed conversion (*status non-zero,
// *out still to be freed by the caller), 0. leaf, srf, out and status must
// not be null. Cost: one span conversion.
int nu_pdat_s_init(nu_spa_tr* leaf, nu_surface* srf, nu_biply** out, int* status);

// Start values of a contact search between a curve span (its node's
// parameter range and the chord of its cap: start, unit direction, length)
// and a surface span (its node's parameter box and the parallelogram of
// its cake). a in [0, 1] picks the chord point; when that point's oblique
// coordinates in the parallelogram fall outside it, both are clamped onto
// it and a becomes the fraction of the chord point nearest to the clamped
// point. Writes t, u, v and returns t. Constant time, no allocation.
double nu_sbx_tuv(const nu_ss_tr* span, const nu_sub_pat* box, double a, double* t, double* u, double* v);

// Newton iteration for a contact of curve span Q(t) (power basis) and
// surface span S(u, v) (bi-power basis): Q' in the tangent plane and Q - S
// along the normal. Parameters are kept within the ranges (two doubles
// each) and updated in place; point receives the last surface point. A
// singular step falls back to five correction passes. Returns 1 when Q
// and S end within tol of each other, 0 when not or when the fallback
// failed, -1 when the iteration is pinned against a bound of the ranges
// (the contact lies outside the spans). At most max_iter steps.
int nu_ext_crv_srf_it(nu_spline* C, nu_surface* S, double tol, int max_iter, const double* t_range,
                      const double* u_range, const double* v_range, double* t, double* u, double* v,
                      double* point);
