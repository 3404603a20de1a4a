#pragma once
// Integration of a function of the surface parameters (u, v) over the
// region of a trimmed face's domain that its boundaries enclose, or over
// the region one boundary encloses. A boundary that is an axis-parallel
// rectangle in (u, v) is integrated over its box by a span walk
// (brep/surface_integration.h); any other by fans from one point over the spans
// of its pedges: the fan over Q(t), t in [ta, tb], from P is integrated
// over (t, s) in [ta, tb] x [0, 1] through X = (1 - s) P + s Q(t), whose
// Jacobian is s ((Q - P) x Q'). The fans of a closed loop add up to the
// integral over the region it encloses (negative for a clockwise loop).
// A face whose surface is not one patch and whose loops are not all
// rectangles is cut into polygons by the built-in tessellation first;
// rectangular polygons go by span walks, the others by fans from the
// middle of their box (along the tedge's pedge on the face boundary,
// straight inside). Polygons that do not cover the region the loops
// enclose (the tessellation lost or doubled a piece) are set aside for the
// fans over the loops, cut at the knot lines, as for one patch; their
// verdict is the face's unless they miss the tolerance too.
//
// The caller's integrand gets (u, v) and its data. Before anything is
// integrated the face's surface is stored in *slot; an integrand that
// needs the surface passes the address of its data record's first member
// as the slot. Tolerances: an absolute and a relative one per value,
// shared out over boundaries, spans, polygons (by parameter area) and
// edges; the scalar forms leave a non-positive absolute tolerance
// undivided. A face's relative tolerance below 1e-3 takes two passes: one
// at 1e-3 measures S, the sum of the absolute values of the face's pieces;
// then each piece meets half the relative tolerance of its own value or
// its share of the absolute tolerance max(abstol, reltol S / 2), so that a
// piece whose value nearly vanishes costs no more than its share of the
// face (the bound on the face's error stays reltol S). The verdict is
// taken on the summed value R and summed error estimate E: within
// tolerance when E <= the absolute tolerance or E <= the relative
// tolerance x |R|, the caller's tolerances either way.
//
// The work is bounded: a pass over a face takes at most about two million
// evaluations of the integrand, each piece's Romberg levels held to what
// is left, and a face whose pieces would need more misses its tolerance.
//
// Results: 0 within tolerance; 1 not (the value is still the full sum of
// best estimates), also when the evaluations ran out, when the
// tessellation failed (no mesh: value 0) or finished with a fault code; 2 the host's abort hook answered yes (at the
// first span of a span walk or of a boundary's fans, then every tenth; the
// sums are incomplete). A null face, a face without surface or a boundary
// outside a face gives 1 with zero values. The integrators' shared state
// makes none of these reentrant from inside an integrand. Nothing goes to
// the error hook.
// Integrating by tessellation orients the face's loops in place (the
// first outer, the others inner) and allocates the set-up and the mesh,
// both released before the return.

#include "nurbs/core/numerical_integration.h"

struct nu_boundary;
struct nu_face;
struct nu_surface;

// With sign set, the value of a face whose flipnorm is set is negated (by
// either route).
int nu_integ_face(nu_face* face, nu_integrand_n_fn f, void* data, nu_surface** slot, double abstol, double reltol,
                  int sign, double* out, double* err);
// m <= 15 values with their tolerance pairs.
int nu_vintgr_face(nu_face* face, nu_vintegrand_n_fn f, void* data, nu_surface** slot, const double* abstol,
                   const double* reltol, int sign, double* out, double* err, int m);
// The region one boundary encloses (its owner's surface goes to the slot),
// signed by the boundary's sense.
int nu_integ_bnd_rgn(nu_boundary* bnd, nu_integrand_n_fn f, void* data, nu_surface** slot, double abstol,
                     double reltol, double* out, double* err);
int nu_vintgr_bndry_rgn(nu_boundary* bnd, nu_vintegrand_n_fn f, void* data, nu_surface** slot,
                        const double* abstol, const double* reltol, double* out, double* err, int m);
// 1 when some component's error estimate exceeds both its absolute
// tolerance and its relative tolerance x |value|; else 0.
int nu_vinteg_bad_tol(const double* values, const double* errs, const double* abstol, const double* reltol, int m);
