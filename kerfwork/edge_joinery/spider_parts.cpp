/*
 * Draws the flat pieces from which spiders are cut: arms, end discs, holes and slotted fold lines.
 * spider_part_sizes gathers the dimensions once from the joinery, spider_parts walks the mesh
 * vertices and reuses one shape per arm count, and spider_part draws that shape from an example
 * spider. The spiders must already be laid out, though their bend angles play no part, since the
 * pieces are flat.
 */
#include "kerfwork/edge_joinery/spider_parts.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/split_polygons.h"

#include <cmath>
#include <map>
#include <numbers>

namespace kerfwork::edge_joinery {

namespace {

constexpr int circle_points = 30;
const vec_t<3> fold_color(1, 0, 0);
const vec_t<3> outline_color(0, 0, 1);

struct plane_axes_t {
  vec_t<3> e1, e2;
};

// Two unit axes of the plane across the unit normal n.
plane_axes_t plane_axes(const vec_t<3>& n)
{
  const double ax = std::abs(n.x());
  const double ay = std::abs(n.y());
  const double az = std::abs(n.z());
  // Crossing n with the coordinate axis it leans on least keeps the product well away from zero.
  // For n = (0, 0.6, 0.8) that is x, giving e1 = (0, 0.8, -0.6) and e2 = (-1, 0, 0).
  const vec_t<3> e = ax <= ay && ax <= az ? vec_t<3>(1, 0, 0) : ay <= az ? vec_t<3>(0, 1, 0) : vec_t<3>(0, 0, 1);
  const vec_t<3> e1 = normalized(cross(n, e));
  return {e1, cross(n, e1)};
}

}  // namespace

poly_t strip_polygon(const vec_t<2>& start, const vec_t<2>& d, double width, double length)
{
  // d must be a unit vector; side points to its left, so the corners run counter-clockwise. From
  // the origin along (1, 0) with width 2 and length 5 they are (0, -1), (5, -1), (5, 1) and (0,
  // 1).
  const vec_t<2> side = (width / 2) * vec_t<2>(-d.y(), d.x());
  const vec_t<2> end = start + length * d;
  return {start - side, end - side, end + side, start + side};
}

poly_t circle_polygon(const vec_t<2>& center, double radius, bool circumscribed, int extra)
{
  // Circumscribed, the edges touch the circle instead of the corners, which makes the corners
  // about 0.55 percent further out.
  const double r = circumscribed ? radius / std::cos(std::numbers::pi / circle_points) : radius;
  poly_t out;
  // Points beyond the full turn repeat the first ones, so an extra of 1 closes the outline
  // explicitly.
  for (int i = 0; i < circle_points + extra; ++i) {
    const double a = 2 * std::numbers::pi * i / circle_points;
    out.push_back(center + r * vec_t<2>(std::cos(a), std::sin(a)));
  }
  return out;
}

void add_hinge(polys_t& holes, part_t& part, const vec_t<2>& p, const vec_t<2>& q, double width, double fraction)
{
  // The slot takes the middle fraction of the line, and the two ends stay as marked folds. On a
  // line of length 10 with fraction 0.6, g is 0.2: folds from 0 to 2 and from 8 to 10, slot from 2
  // to 8.
  const double g = (1 - fraction) / 2;
  const vec_t<2> a = p + g * (q - p);
  const vec_t<2> b = p + (1 - g) * (q - p);
  part.add_label_polyline({p, a}, fold_color);
  part.add_label_polyline({b, q}, fold_color);
  // With width 0 there is no slot, and just the two fold marks remain.
  if (width != 0)
    holes.push_back(strip_polygon(a, normalized(b - a), width, length(b - a)));
}

std::shared_ptr<part_t> spider_part(const spider_t& spider, const spider_part_sizes_t& sizes)
{
  auto part = std::make_shared<part_t>(0, 0);
  const plane_axes_t axes = plane_axes(spider.normal);
  const double w = sizes.width;
  polys_t outline;
  polys_t holes;
  for (const spider_arm_t& arm : spider.arms) {
    const vec_t<2> d(dot(arm.direction, axes.e1), dot(arm.direction, axes.e2));
    const vec_t<2> side = (w / 2) * vec_t<2>(-d.y(), d.x());
    const double l = arm.length;
    // Starting a hundredth of the length behind the centre makes the strips overlap there instead
    // of merely touching; the 1.01 makes up for it, so the strip still ends at l * d.
    outline.push_back(strip_polygon(-0.01 * l * d, d, w, 1.01 * l));
    outline.push_back(circle_polygon(l * d, sizes.disc_radius, false, 0));
    if (sizes.hole_radius != 0)
      holes.push_back(circle_polygon(l * d, sizes.hole_radius, false, 0));
    const vec_t<2> p1 = arm.hinge1 * d - side;
    const vec_t<2> q1 = arm.hinge1 * d + side;
    add_hinge(holes, *part, p1, q1, sizes.flexure_width, sizes.flexure_fraction);
    // The slanted hinge leaves from the left end of the first one and reaches the right edge at
    // twice the hinge gap: with hinges at 2 and 3 it runs from 2 to 4 and crosses the middle at 3.
    const vec_t<2> q2 = (2 * arm.hinge2 - arm.hinge1) * d - side;
    add_hinge(holes, *part, q1, q2, sizes.flexure_width, sizes.flexure_fraction);
  }
  for (const poly_t& poly : split_polygons(outline, 0))
    part->install_polygon(poly, outline_color, 0);
  if (!part->polygons.empty())
    part->subtract_polygons(holes, 0);
  return part;
}

spider_part_sizes_t spider_part_sizes(const spider_joinery_t& joinery)
{
  const prop_manager& props = *joinery.props;
  const double w = joinery.spider_width;
  spider_part_sizes_t sizes;
  sizes.width = w;
  sizes.disc_radius = joinery.spider_diameter_over_width * w / 2;
  sizes.hole_radius = props.get<double>("spider_hole_diameter_over_width") * w / 2;
  sizes.flexure_width = props.get<double>("flexure_width_over_depth") * props.get<double>("stock_depth");
  sizes.flexure_fraction = props.get<double>("flexure_fraction");
  // Checking the products rather than the raw properties also catches factors that overflow when
  // multiplied.
  for (const double size : {sizes.width, sizes.disc_radius, sizes.hole_radius, sizes.flexure_width,
                            sizes.flexure_fraction})
    if (!std::isfinite(size))
      throw data_error(format("spider parts: sizes must be finite, not %g", size));
  return sizes;
}

std::vector<std::shared_ptr<part_t>> spider_parts(const spider_joinery_t& joinery, const spider_part_sizes_t& sizes)
{
  // A vertex without boards has nothing to cut.
  std::map<std::size_t, std::shared_ptr<part_t>> shapes;  // arm count -> part
  std::vector<std::shared_ptr<part_t>> parts;
  for (const auto v : joinery.mesh.vertices()) {
    const auto found = joinery.spiders.find(v.idx());
    if (found == joinery.spiders.end() || found->second.arms.empty())
      continue;
    // Arm dimensions depend on the count alone and the arms are evenly spread, so spiders with
    // equal counts differ just by a rotation. Vertices with 5, 6 and 5 arms give three entries,
    // the first and third pointing to the same part; changing one changes both.
    std::shared_ptr<part_t>& shape = shapes[found->second.arms.size()];
    if (!shape)
      shape = spider_part(found->second, sizes);
    parts.push_back(shape);
  }
  return parts;
}

}  // namespace kerfwork::edge_joinery
