#pragma once
// The homogeneous projection of a spline along one coordinate.

struct nu_spline;

// A new homogeneous spline (rat -1) of dimension d - 1 from bs of dimension
// d: the same degree, spans and knots (equal knots share one value), control
// points without coordinate k, whose weight is coordinate k (for a rational
// bs with real coordinates, each new point and weight multiplied by the
// source weight). When the first weight comes out negative every control
// point and weight is negated. The form is computed. Null for a null bs,
// k < 0, k >= d or d <= 1. O(number of control points); the caller owns it.
nu_spline* nu_bs_proj(const nu_spline* bs, int k);
