#pragma once
// The min/max box of a surface from its control points.

#include "nurbs/core/surface.h"

// Builds the box when missing and fills it from every control point
// (homogeneous points divided by their weight). A homogeneous surface with
// a weight not above 0 has no bounding control net: its box is left stale.
// Nothing for a null surface or a dimension below 1.
void nu_set_box_srf(nu_surface* srf);
