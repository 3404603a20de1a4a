#pragma once
// Scalar helpers: integer powers, binomial coefficients, clamping, periodic
// parameter shifts, index of extremes, merging of sorted breaks and span
// lookup among breaks. No allocation; the binomial cache is filled at
// start-up and afterwards only read.

// x^k for integer k (k = 0 gives 1, negative k the reciprocal), by repeated
// squaring.
double nu_pow(double x, int k);
// n over k as a double; 0 when k < 0 or k > n. Computed by additions from
// smaller coefficients (cached for odd n from 7 to 51), so exact as far as
// doubles carry it.
double nu_binom(int n, int k);
// Asks nu_binom for every (j over i), 0 <= i, j <= 51 (start-up).
void nu_binom_cache_fill();

double nu_fn_rlimit(double x, double lo, double hi);
// x <= lo: x = lo, -1; x >= hi: x = hi, 1; else 0.
int nu_fn_rtrim(double* x, double lo, double hi);
// x brought into [lo, hi) by a whole number of periods hi - lo.
double nu_fn_rmod(double x, double lo, double hi);
// Floating remainder of a by b; b itself when that is 0 and a lies beyond b
// on b's side of 0.
double nu_v_mod(double a, double b);
// t outside [a, b] is shifted by whole periods into [a, b); a t at or beyond
// b that lands within (b - a) NU_tol_mach of a becomes b. Returns 0.
int nu_period_shift(double a, double b, double* t);
// t = (1 - t) a + t b, 0; a null t or t = 1e15 (unset) is left alone, 1.
int nu_01_to_ab(double a, double b, double* t);
// Index of the largest / smallest value (first on ties), -1 for count <= 0.
int nu_v_max(const double* values, int count);
int nu_v_min(const double* values, int count);
// Merges two ascending arrays into out (room for na + nb values): values of
// the two within tol are written once as their mean, and values that follow
// a loaded value within tol above it are skipped. Returns the count written.
int nu_merge_sorted_arrays(double tol, const double* a, int na, const double* b, int nb,
                           double* out);
// Span k of n (breaks[0..n]) with breaks[k] <= x < breaks[k+1], clamped to
// the first and last span; result -1 below breaks[0], 1 above breaks[n],
// else 0. O(log n).
int nu_V_find_span(int* span, double x, const double* breaks, int n);
