#pragma once
// Projecting a 3-D spline onto a surface while keeping its parameter: the
// fit at t approximates the projection of the input's point at t. Spans of
// the fit are split at their middle where it is worst until the tolerance
// or a span budget is reached. Plain calls on the caller's thread.

struct nu_spline;
struct nu_surface;

// Projects bs onto srf (mode 0 along dir, forward rays within NU_tol_dist;
// mode 1 to the closest point, accepted when the offset lies along the
// normal) and fits *fit to the projected samples by constrained least
// squares at the samples' own parameters. *fit may hold a start whose
// domain lies inside bs's; when it is null a start is built: with
// keep_knots a copy of bs (or, when max_spans is below bs's span count, a
// one-span spline of bs's degree) fitted once without refinement, else a
// one-span spline of the given degree. Each pass samples every span at the
// smallest power of two above the degree (split spans double theirs), fits,
// and splits the worst spans (a multiplicity-1 knot at their middle) while
// the deviation exceeds tol and the span count stays within max_spans.
// *status: 0 success (*fit holds the fit, *max_dev the largest sample
// deviation); 1 max_spans <= 0, a start reaching outside bs's domain or no
// start; 2 a sample could not be projected; 3 the least-squares solve
// failed. On failure a caller's start stays in *fit; one built here is
// deleted and *fit is null. Cost: passes × (samples × projection + solve).
void nu_bs_project_srf_match_par(nu_surface* srf, nu_spline* bs, int mode, double* dir, double tol, int max_spans,
                                 nu_spline** fit, int degree, int keep_knots, double* max_dev, int* status);
