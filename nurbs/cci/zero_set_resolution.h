#pragma once
// The second stage of the zero-set engine (cci/zero_sets.h) and its
// drivers. Resolution joins, inside every bispan, each root where a zero
// curve enters (a start member) to the root where it leaves (an end
// member), splitting the bispan at a critical point of f or between its
// roots where the pairing is not evident, so that every zero curve becomes
// one chain of data points in one point segment. A closed zero curve
// becomes a segment whose first and last point are one point.
//
// Joining writes m_seg 1 on both members and, on the start member, a V_id
// under which the fitting finds the span's derived patch again
// (core/ptr_to_int.h). Each data point names its point segment through its
// spAspB slot (the engine has no span pairs). A member listed in some
// bispan but never joined (a bispan left unresolved at depth 10 or
// narrower than NU_tol_dist) ends its chain unfinished; the drivers count
// such members so that a partial result is not mistaken for a complete one.
//
// Not re-entrant (one zero-set computation at a time); memory from the
// hooks.

#include "nurbs/cci/derived_patches.h"

struct nu_xss_header;
struct nu_xss_3d_header;
struct nu_xssd;
struct nu_zero_bisp;

// Resolves every bispan of the current run; returns the number of listed
// members left unjoined.
int nu_zero_resolve(nu_xss_header* header);
// Joins entry a to exit b (opposite indicators) inside the bispan whose
// derived patch is given: both marked joined, the start member's V_id set,
// the two segments spliced (or the one segment closed). Nothing for equal
// signs, or for two points running along a closing seam of the surface.
// Always 0.
int nu_zero_connect(nu_xssd* a, nu_xssd* b, nu_surface* derived, nu_xss_header* header);
// A critical point of f (grad f = 0) inside the patch, started from its
// interior extreme control values: 7 split both ways at (*su, *sv), 5
// split in u, 6 split in v, 0 none.
int nu_zero_common_normal(nu_surface* patch, double* su, double* sv);
// Newton's method on grad f = 0 from (*u, *v), at most 10 evaluations: 1
// converged, 0 not (a singular Hessian included).
int nu_zero_cn_iterate(nu_surface* patch, double* u, double* v);
// A member's place clockwise round the rectangle from (umin, vmax), and
// the inverse.
double nu_zero_perim_t(const nu_xssd* p, double umin, double umax, double vmin, double vmax);
void nu_zero_perim_pt(double t, double umin, double umax, double vmin, double vmax, double* uv);
// 1 when a point at a comes before one at b along a line (ties by the
// direction component d and the indicator), else 0.
int nu_zero_ordered(double a, double b, double d, int indicator);

// The drivers: gather, resolve, fit (3-D curves; with nu_srf_zero2_eps
// also the parameter curves in pcrvA) and free, on a segment header
// prepared as cci/zero_sets.h says. *status reports fitting failures;
// *dropped (nullable) the members left unjoined by resolution plus the
// pieces the fit left out.
void nu_srf_zero_eps(nu_xss_header* header, int refine, int* status, int* dropped);
void nu_srf_zero2_eps(nu_xss_header* header, int refine, int* status, int* dropped);
// The zero set of callback's f on the 3-D header's srfB (fitting tolerance
// its ftol) as rational cubic curves appended to its x_crvs, closed ones
// with form 1. A surface not in homogeneous form is worked on as a copy.
// On a fitting failure (*status) nothing is moved into the header. Returns
// the header's surface (null for a null header or surface).
nu_surface* nu_derived_srf_zero(nu_xss_3d_header* h, nu_zero_fn_cb callback, void* data, int refine, int* status,
                                int* dropped);
// The same on a segment header (srfB the surface, ftol the tolerance): its
// three rings are cleared first, and its curve segments get the 3-D curve
// in crv and the parameter curve in pcrvA. Returns 0.
int nu_derived_srf_zero2(nu_xss_header* header, nu_zero_fn_cb callback, void* data, int refine, int* status,
                         int* dropped);
