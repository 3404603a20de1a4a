#pragma once
// Bezier forms of splines: the Bezier of one span (as a spline record or as
// plain arrays), the whole spline as a chain of Bezier segments, splitting
// a Bezier at a parameter (de Casteljau) and copying one. Pooled Beziers
// handed out here are the caller's to give back with nu_Bez_ret. Null
// splines give null or the listed status; nothing goes to the error hook.

#include "nurbs/core/spline.h"

// The Bezier of the span that starts at the spline's current node: written
// into reuse (same degree and width) or into a pooled Bezier; its knots are
// the span's [a, b], its rat -1 for a homogeneous spline and 1 for a real
// rational one. Null for a missing current node, a zero-length span (the
// node shares its knot with the next), a span without its m + 1 control
// points, or a reuse record of another degree or width. O(m³ dim).
nu_spline* nu_bs_sp_to_Bez(nu_spline* bs, nu_spline* reuse);
// The same control points into arrays: flag non-zero, out is an array of
// m + 1 point pointers; flag 0, out is one flat array of (m + 1) × width
// doubles and the degree is at most 50. 0 done; 1 refused.
int nu_bs_sp_to_Bez_ary(nu_spline* bs, void* out, int flag);
// Clamps both ends and raises every interior knot to multiplicity m: the
// spline becomes a chain of Bezier segments with the same shape. The box
// is marked stale; the status of that (0 for a null spline).
int nu_bs_Bez_spans(nu_spline* bs);
// de Casteljau in place on the local parameter x of [0, 1]: keep [x, 1]
// (_r) or [0, x] (_l); the stored coordinates are blended as they are and
// the knots are left alone. The status of the box deletion.
int nu_Bez01_spl_r(nu_spline* bez, double x);
int nu_Bez01_spl_l(nu_spline* bez, double x);
// The same at the parameter x of the Bezier's own [a, b]; the start (_r)
// or end (_l) knot becomes x. A real rational Bezier is split homogeneous.
void nu_Bez_spl_r(nu_spline* bez, double x);
void nu_Bez_spl_l(nu_spline* bez, double x);
// A copy of the Bezier in target (same degree; null when it differs) or in
// a pooled one; form, knots, points and box follow the source.
nu_spline* nu_Bez_copy(const nu_spline* bez, nu_spline* target);

struct nu_surface;

// The boundary curve of a one-patch (bi-Bezier) surface: along v at the
// u-start (end 0) or u-end (end 1) (_ukn), or along u at the v-start or
// v-end (_vkn); written into bez (same degree and width, else null) or a
// pooled Bezier, with the surface's rational form and the patch's knots.
// Null for a null surface.
nu_spline* nu_bs_Bez_ukn(int end, nu_surface* srf, nu_spline* bez);
nu_spline* nu_bs_Bez_vkn(int end, nu_surface* srf, nu_spline* bez);
