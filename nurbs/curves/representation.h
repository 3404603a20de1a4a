#pragma once
// Conversions between the rational forms of a spline's control points.

#include "nurbs/core/spline.h"

// rat 1 -> -1: coordinates multiplied by their weight. Only for rat 1.
void nu_bs_to_hom(nu_spline* bs);
// rat -1 -> 1: coordinates divided by their weight (weights 1 and 0 left
// as they are). Only for rat -1.
void nu_bs_to_real(nu_spline* bs);
// rat 0 -> 1: every control point gets the weight 1; sub-structures go.
void nu_bs_make_rat(nu_spline* bs);

struct nu_cpoint;

// Up to count points of a point chain from first: direction 1 multiplies
// the d coordinates by the weight (coordinate d), otherwise divides;
// weights 1 and 0 are skipped.
void nu_cpt_hom_real(int direction, nu_cpoint* first, int count, int d);
