#include "kerfwork/slicer/notch_shape.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork::slicer {

namespace {

vec_t<2> left_normal(const vec_t<2>& v) { return {-v.y(), v.x()}; }

vec_t<2> rotated(const vec_t<2>& v, double angle)
{
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * v.x() - s * v.y(), s * v.x() + c * v.y()};
}

// The slot's bottom from its left corner E + p to its right corner E - p,
// with relief half circles of radius r when asked for.
void append_bottom(poly_t& notch, const notch_params_t& params, const vec_t<2>& e, const vec_t<2>& p,
                   const vec_t<2>& axis, const vec_t<2>& n)
{
  if (params.dogbone_length <= 0 || params.tool_diameter <= 0) {
    notch.push_back(e + p);
    notch.push_back(e - p);
    return;
  }
  constexpr double pi = std::numbers::pi;
  const double r = params.tool_diameter / 2;
  const vec_t<2> u = normalized(n);
  if (std::abs(params.dogbone_angle) < 1e-6) {  // into the walls
    append_arc(notch, e + p + r * axis, r * axis, 8, pi);
    append_arc(notch, e - p + r * axis, -r * axis, 8, pi);
  } else if (std::abs(params.dogbone_angle - pi / 2) < 1e-6) {  // below the bottom
    append_arc(notch, e + p - r * u, r * u, 8, pi);
    append_arc(notch, e - p + r * u, r * u, 8, pi);
  } else {  // diagonal, through each corner
    const vec_t<2> u1 = normalized(axis - u), u2 = normalized(axis + u), u4 = normalized(u - axis);
    append_arc(notch, e + p + r * u1, r * u2, 8, pi);
    append_arc(notch, e - p + r * u2, r * u4, 8, pi);
  }
}

// One side of the slot's mouth: where its flare, running from half width
// `w` at `v` to `wide` at `q`, meets the top `x`.
struct mouth_side_t {
  bool flared;       // the flare ends at or below the top: the side runs on at `wide`
  double top_width;  // the side's half width at the top
};

// A flare that ends beyond the top (one longer than the slot, as a small
// angle makes it) is cut off there at the width it has reached: past the
// top there is nothing of the part to cut, and the flare's far end may lie
// as far out as the angle is small (past any number's range).
mouth_side_t mouth_side(double w, double wide, double v, double q, double x)
{
  if (q <= x)
    return {true, wide};
  return {false, w + (wide - w) * ((x - v) / (q - v))};
}

}  // namespace

void append_arc(poly_t& poly, const vec_t<2>& centre, const vec_t<2>& start, int steps, double angle)
{
  poly.push_back(centre + start);
  for (int i = 1; i <= steps; ++i)
    poly.push_back(centre + rotated(start, angle * i / steps));
}

poly_t poly_notch(const notch_params_t& params, const vec_t<2>& base, const vec_t<2>& axis, double bottom, double top,
                  double edge_left, double edge_right)
{
  const double k = params.kerf, d = params.stock_depth, f = params.smooth_factor;
  const vec_t<2> n = left_normal(axis);

  const double h = k / 2;
  const double t = bottom + h;
  const vec_t<2> e = base + t * axis;
  const double w = (d - k) / 2;
  const vec_t<2> p = w * n;

  poly_t notch;
  append_bottom(notch, params, e, p, axis, n);

  // No flare without a factor, nor at an angle whose tangent is not positive
  // (0 / tan 0 would be no number, and a flare of negative length would turn
  // the mouth back over the slot).
  const double tangent = params.smooth_angle > 0 ? std::tan(params.smooth_angle) : 0.0;
  const double flare = f == 0 || !(tangent > 0) ? 0.0 : f * w / tangent;
  const double v1 = std::max(t, edge_left - flare + h), v2 = std::max(t, edge_right - flare + h);
  const double q1 = v1 + flare - h, q2 = v2 + flare - h;
  const double wide = ((1 + f) * d - k) / 2;
  const double x = std::max({t + k / 10, top, edge_left, edge_right});
  const mouth_side_t left = mouth_side(w, wide, v1, q1, x), right = mouth_side(w, wide, v2, q2, x);

  notch.push_back(base - p + v2 * axis);
  if (right.flared)
    notch.push_back(base - wide * n + q2 * axis);
  notch.push_back(base - right.top_width * n + x * axis);
  notch.push_back(base + left.top_width * n + x * axis);
  if (left.flared)
    notch.push_back(base + wide * n + q1 * axis);
  notch.push_back(base + p + v1 * axis);
  KERFWORK_ASSERT(signed_poly_area(notch) > 0);
  return notch;
}

}  // namespace kerfwork::slicer
