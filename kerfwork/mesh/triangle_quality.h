#pragma once
// The shape measure of a triangle that decimation, remeshing and
// shrink-wrapping share.
//
// triangle_quality(p0, p1, p2) = (4 / sqrt(3)) * A / (S / 3), with A the area
// and S the sum of the squared side lengths: 1 for an equilateral triangle,
// falling towards 0 as the triangle degenerates, exactly 0 when A is 0. O(1);
// never throws.

#include "kerfwork/base/vec.h"

namespace kerfwork {

double triangle_quality(const vec_t<3>& p0, const vec_t<3>& p1, const vec_t<3>& p2);

}  // namespace kerfwork
