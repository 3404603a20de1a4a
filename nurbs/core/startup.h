#pragma once
// Kernel start-up: global tolerances, the binomial table, the class table and
// the clean-up list.
//
// The library starts the kernel itself when it is loaded; nu_init may be
// called again any number of times and then does nothing (it never resets a
// tolerance a host has changed). Always returns 0.

// Global tolerances (plain globals: the host and the kernel may change them).
extern double NU_tol_mach;      // 2^-52
extern double NU_tol_mach2;     // 2^-104
extern double NU_tol_mach10;    // 10 * 2^-52
extern double NU_tol_machsqrt;  // sqrt(2^-52)
extern double NU_tol_dist;      // 1e-6
extern double NU_tol_dist2;     // NU_tol_dist squared
extern double NU_tol_dist10;    // 10 * NU_tol_dist in double arithmetic
extern double NU_tol_ortho;     // sine of half a degree
extern double NU_tol_parall;    // cosine of half a degree
extern double NU_tol_ortho2;    // NU_tol_ortho squared
extern double NU_tol_knot;      // 1e-10
extern double NU_tol_knot2;     // NU_tol_knot squared
extern double NU_tol_cfit;      // 0.01

// Binomial table: NU_binom[k][i] = k over i for 0 <= i <= k <= 65, built by
// additions only; the rows lie one after another in one block.
extern double* NU_binom[66];

int nu_init();
// Fills NU_binom, primes the cache of nu_binom and sets the tolerances.
void nu_init_glob();

// Clean-up list: functions run (in registration order) and forgotten by
// nu_cleanup. Modules put the release of their process-wide caches here at
// first use. Nothing in the system calls nu_cleanup; it is for the host.
using nu_cleanup_fn = int (*)();
int nu_ws_log(nu_cleanup_fn fn);
int nu_cleanup();
