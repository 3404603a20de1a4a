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
