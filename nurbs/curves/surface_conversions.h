#pragma once
// Representation conversions of surfaces that keep the surface they
// describe: one bi-span as a bi-Bezier patch, Bezier and power-basis
// coefficients, and the real (x, w) and homogeneous (w·x, w) weight forms.

#include "nurbs/core/surface.h"

// The bi-span at srf's current node (node0 when unset) as a bi-Bezier
// patch, written into bez (which must have srf's degrees, dimension and
// rational state, as the pooled patches of nu_get_bi_Bez do) or into a new
// surface. The patch carries the span's knots, its own pole flags (the
// edges of srf it lies on) and srf's weight form; its box is stale. Null
// with *status 0 for a zero-length span, with *status 1 for a dimension
// below 1, a broken grid or a supplied patch of other degrees or width; a
// null srf leaves *status alone.
nu_surface* nu_srf_sp_to_Bez(nu_surface* srf, nu_surface* bez, int* status);
// nu_srf_sp_to_Bez, then nu_srf_Bez_to_pow of the result.
nu_surface* nu_srf_sp_to_pow(nu_surface* srf, nu_surface* bez, int* status);
// A bi-Bezier patch to power-basis coefficients of the normalised span
// parameters, in place (stype 101, or 102 from 104; rational coefficients
// become homogeneous); returns srf.
nu_surface* nu_srf_Bez_to_pow(nu_surface* srf);
// Back to Bezier form in place (stype 103; the weight form is kept).
void nu_srf_pow_to_Bez(nu_surface* srf);
// Homogeneous to real form: both flags negated, coordinates divided by
// weights other than 0 and 1, box dropped. Only when a flag is -1.
void nu_srf_to_real(nu_surface* srf);
// Real to homogeneous form (when a flag is 1); the box is marked stale in
// every case. Returns 0.
int nu_srf_to_hom(nu_surface* srf);
// A polynomial surface gets unit weights and both flags 1; returns srf.
nu_surface* nu_srf_to_rat(nu_surface* srf);
