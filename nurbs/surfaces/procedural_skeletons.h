#pragma once
// Shared steps of the kernel's procedural surfaces (offsets, rail tubes):
// degree-1 skeletons over given knots, evaluation of a skeleton's own
// control net, parameter clamping, walking bi-spans and the adapter from the
// surface evaluator's triangle layout to the procedural record's layout.

#include "nurbs/core/surface.h"

#include <functional>
#include <vector>

// The distinct knot values of a direction of the surface, node0's to
// noden's (u when u is set).
std::vector<double> nu__prc_distinct_knots(const nu_surface* srf, bool u);
// A degree-1 one-dimensional spline over the knots (at least two,
// ascending; null otherwise).
nu_spline* nu__prc_linear_spline(const std::vector<double>& knots);
// A three-dimensional polynomial skeleton with the knot structure of the
// two splines (either may be given with a rational flag, which is ignored);
// control points unset. Null when a spline is missing.
nu_surface* nu__prc_skeleton_of(nu_spline* bsu, nu_spline* bsv);
// The degree-1 skeleton over the distinct knots of base in both directions.
nu_surface* nu__prc_skeleton(const nu_surface* base);
// The skeleton's own bi-span holding (u, v) evaluated into the triangle
// layout of surfaces/surface_eval.h: 1, or 0 when that fails.
int nu__prc_skeleton_eval(double u, double v, int nu, int nv, nu_surface* srf, double** out);
// Clamps (*u, *v) into the surface's domain.
void nu__prc_clamp(const nu_surface* srf, double* u, double* v);
// Sets srf's current node to its bi-span holding (u, v) and base's to the
// bi-span holding that bi-span's centre.
void nu__prc_base_span(nu_surface* srf, nu_surface* base, double u, double v);
// True when the four bounds of srf's domain lie on knots of base (within
// NU_tol_knot).
bool nu__prc_bounds_on_knots(const nu_surface* srf, const nu_surface* base);
// Calls fn with the start node of every bi-span of non-zero size.
void nu__prc_for_each_bispan(nu_surface* srf, const std::function<void(nu_snode*)>& fn);

// A triangle-layout evaluator (1 on success) as the procedural record's
// evaluate slot: out[i (vorder + 1) + j] gets the derivative i times in u
// and j times in v (null entries not wanted). 0 on success; 1 on failure or
// when a wanted entry has i + j above 3.
using nu_prc_triangle_fn = int (*)(double u, double v, int nu, int nv, nu_surface* srf, double** out);
int nu__prc_rect_from_triangle(nu_prc_triangle_fn fn, double u, double v, int uorder, int vorder,
                               nu_surface* srf, double** out);
