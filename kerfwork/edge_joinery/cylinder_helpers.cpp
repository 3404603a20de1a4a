#include "kerfwork/edge_joinery/cylinder_helpers.h"

#include "kerfwork/base/mat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kerfwork::edge_joinery {

namespace {

// A circle at one end of a cylinder.
struct end_circle_t {
  vec_t<3> center;
  vec_t<3> normal;
};

end_circle_t end_circle(const octopus_cylinder_t& c, double s)
{
  return {c.center + (s * c.length) * c.axis, c.axis};
}

// Half the extent of the cylinder's projection onto the unit axis a.
double half_extent(double radius, const octopus_cylinder_t& c, const vec_t<3>& a)
{
  const double g = dot(c.axis, a);
  return radius * std::sqrt(std::max(0.0, 1 - g * g)) + std::abs(g) * c.length / 2;
}

bool separates(double radius, const octopus_cylinder_t& a, const octopus_cylinder_t& b, const vec_t<3>& axis)
{
  const double ca = dot(a.center, axis);
  const double cb = dot(b.center, axis);
  const double ra = half_extent(radius, a, axis);
  const double rb = half_extent(radius, b, axis);
  return ca + ra < cb - rb || cb + rb < ca - ra;
}

// From k's axis towards the point of the circle nearest to it.
vec_t<3> disc_axis(double radius, const octopus_cylinder_t& k, const end_circle_t& circle)
{
  const vec_t<3> w = (circle.center - k.center) / radius;
  const vec_t<3> e = normalized(cross(circle.normal, cross(k.axis, w)));
  const auto off_axis = [&](const vec_t<3>& p) { return p - dot(p, k.axis) * k.axis; };
  const vec_t<3> plus = off_axis(w + e);
  const vec_t<3> minus = off_axis(w - e);
  return normalized(length_squared(plus) < length_squared(minus) ? plus : minus);
}

// The common tangent direction of two circles at the point of the line where
// their planes meet that is equally far from both centres; false when there
// is no single such point.
bool rim_axis(const end_circle_t& a, const end_circle_t& b, vec_t<3>& axis)
{
  const vec_t<3> diff = b.center - a.center;
  const mat_t<3, 3> rows(a.normal[0], a.normal[1], a.normal[2], b.normal[0], b.normal[1], b.normal[2], diff[0],
                         diff[1], diff[2]);
  if (rows.det() == 0)
    return false;
  const vec_t<3> x = rows.inv() * vec_t<3>(0, dot(diff, b.normal), length_squared(diff) / 2);
  const vec_t<3> ta = cross(x, a.normal);
  const vec_t<3> tb = cross(x - diff, b.normal);
  axis = normalized(cross(ta, tb));
  return true;
}

}  // namespace

void damped_end_move(octopus_cylinder_t& c, int end, const vec_t<3>& target)
{
  vec_t<3> move = target - c.ends[end];
  const vec_t<3>& last = c.last_moves[end];
  const double s = length_squared(last);
  const double along = dot(last, move);
  if (s != 0 && along < -s / 2)
    move = move * ((-s / 2) / along);
  c.last_moves[end] = move;
  c.ends[end] += move;
}

bool cylinders_may_intersect(double radius, const octopus_cylinder_t& a, const octopus_cylinder_t& b)
{
  if (separates(radius, a, b, normalized(cross(a.axis, b.axis))) || separates(radius, a, b, a.axis) ||
      separates(radius, a, b, b.axis))
    return false;
  constexpr std::array<double, 2> sides{0.5, -0.5};
  for (double s : sides)
    if (separates(radius, a, b, disc_axis(radius, a, end_circle(b, s))) ||
        separates(radius, a, b, disc_axis(radius, b, end_circle(a, s))))
      return false;
  for (double sa : sides)
    for (double sb : sides)
      if (vec_t<3> axis; rim_axis(end_circle(a, sa), end_circle(b, sb), axis) && separates(radius, a, b, axis))
        return false;
  return true;
}

}  // namespace kerfwork::edge_joinery
