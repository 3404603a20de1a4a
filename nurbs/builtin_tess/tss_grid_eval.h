#pragma once
// Grid evaluators of the kernel's face tessellator: the surface point at
// every pair (u_i, v_j) of two parameter lists in one call, written to
// rows[i][j] (three doubles; coordinates beyond the surface's dimension
// are 0). All are of kind nu_tss_grid_eval_fn and return 0, or -1 with
// nothing written (the forward differences excepted, below). The caller owns the lists and the rows. Bezier records
// come from the kernel's pools; no other state is kept between calls.

#include "nurbs/builtin_tess/tss_setup.h"

#include <vector>

// Walks iso curves at the values of the shorter list: at each v value when
// nv < nu, else at each u value. -1 when the degree along the curves is
// above 5.
int nu_tss_grid_eval_bs_srf(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                            double*** rows);
// Iso curves at each u value, evaluated at the v values (the v degree must
// be at most 5).
int nu_tss_grid_eval_bs_srf_u(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                              double*** rows);
// Iso curves at each v value, evaluated at the u values (the u degree must
// be at most 5).
int nu_tss_grid_eval_bs_srf_v(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                              double*** rows);
// Forward differences over the Bezier patches, with additions only after
// one set-up per patch. Needs both lists to split every span evenly with at
// least one interior value (and degrees up to 32); otherwise the result of
// nu_tss_grid_eval_bs_srf. -1 when a patch cannot be converted (a broken
// grid); unlike the others, the patches before it are then written.
int nu_tss_grid_eval_fdiff(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                           double*** rows);
// nu_tss_grid_eval_bs_srf of the surface of an evaluation context
// (nu_tss_obp, passed in the surface argument's place).
int nu_tss_grid_eval_nupp(int nu, const double* u, int nv, const double* v, nu_surface* context,
                          double*** rows);

// The iso-curve walk: direction 1 takes the iso curve at each v_j (running
// in u) and evaluates it at every u_i; direction 0 the curve at each u_i at
// every v_j. Lists that split every span evenly use one row of Bernstein
// values per position inside a span; others evaluate the curve directly.
// O(values of the walked list × (control points along the curve + values
// of the other list × degree)).
int nu_tss_grid_eval_iso_curves(int nu, int nv, int direction, const double* u, const double* v,
                                nu_surface* srf, double*** rows);
// s - 1 when the n values split each of the surface's m non-empty spans in
// the direction (0 u, 1 v) into s equal parts (n = s m + 1, every value
// within NU_tol_knot of its place); otherwise, and for a surface without
// spans, 0.
int nu_tss_uniform_span_steps(int n, const double* values, const nu_surface* srf, int direction);
// For degree p and the fractions a = r / (k + 1), r = 1 .. k: row r - 1 of
// rows (k × (p + 1) doubles) receives the Bernstein values B_i(a), i = 0 .. p.
void nu_tss_bernstein_rows(int p, int k, double* rows);
// The distinct knots of the direction (0 u, 1 v) from the surface's first
// to its last node: the ends of its non-empty spans (empty without nodes).
std::vector<double> nu__tss_span_knots(const nu_surface* srf, int direction);
// Registers the four standard evaluators with the set-up (codes 1 to 4);
// the library does this when it is loaded.
void nu__tss_register_standard_grid_evaluators();
