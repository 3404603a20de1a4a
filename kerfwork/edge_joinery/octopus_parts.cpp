/*
 * Turns a computed octopus joinery into flat parts to be cut. octopus_parts first makes the labels
 * of all tabs, derives one common label height from the widest of them, and then has
 * connector_part walk each vertex's arms into an outline with hinges and labels. The joinery is
 * read and not changed, but its arms, cylinders and cylinder_map must already be filled in by
 * compute(). The caller obtains the sizes from octopus_part_sizes beforehand, so unusable settings
 * are refused before a part is built.
 */
#include "kerfwork/edge_joinery/octopus_parts.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/edge_joinery/spider_parts.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kerfwork::edge_joinery {

namespace {

const vec_t<3> outline_color(0, 0, 1);
constexpr double label_spacing = 0.3;

// Turns the part to the 10-degree step that leaves its centre label the
// most room and writes the label there, as large as it fits.
void add_centre_label(part_t& part, const std::string& text)
{
  // The width is measured for text of height 1 and label_clearance is asked about a rectangle of
  // height 1, so the factor it returns is directly the largest text height that fits.
  const double width = text_width(text, label_spacing);
  double best_angle = 0;
  double best = -1;
  for (int step = 0; step < 36; ++step) {
    const double angle = step * 2 * std::numbers::pi / 36;
    const double room = label_clearance(part.polygons, width, 1, angle);
    // The strict comparison keeps the smallest angle among equal ones, so a symmetric connector is
    // not turned without need.
    if (room > best) {
      best = room;
      best_angle = angle;
    }
  }
  // Turning by the negative angle brings the best text direction onto the x axis, which is why the
  // label below is written along (1, 0).
  part.rotate(-best_angle, vec_t<2>(0, 0));
  // The factor 0.8 keeps the number off the outline: a room of 0.5 gives text 0.4 high.
  part.add_label(text, 0, 0, 0.8 * best, 1, 0);
}

// Needs a vertex with at least one neighbour; the arms, the labels and the mesh's neighbour list
// are read in parallel by the same index j.
std::shared_ptr<part_t> connector_part(const octopus_joinery_t& joinery, int v, const std::vector<std::string>& labels,
                                       double label_height, const octopus_part_sizes_t& sizes)
{
  const octopus_connector_t& spider = joinery.spiders[v];
  const std::vector<int>& around = joinery.mesh->neighbors[v];
  auto part = std::make_shared<part_t>(0, 0);
  poly_t outline;
  polys_t holes;
  const double f = sizes.free_width;
  const double t = sizes.tab_width;
  const double l = sizes.spider_length;
  // The walk starts at minus the centroid so that the core's centroid lands on the origin, the
  // point the part is later turned about and its number written at.
  vec_t<2> p = -spider.centroid;
  for (std::size_t j = 0; j < around.size(); ++j) {
    const vec_t<2>& dir = spider.arms[j].direction;
    // The arm direction turned a quarter counter-clockwise, so the core's sides run
    // counter-clockwise as the arms do.
    const vec_t<2> side(-dir.y(), dir.x());
    // The extra side has no tab. Its starting corner is stored here because p moves on before the
    // arm below stores its own corner.
    if (static_cast<int>(j) == spider.extra_index) {
      outline.push_back(p);
      p += spider.extra_side;
    }
    // The tab follows the tube's direction in the plane ((1, 0) when the
    // tube stands upright on it).
    const vec_t<2> d = normalized(spider.frame * joinery.cylinder_axis(v, around[j]));
    const vec_t<2> q1 = p + f * side;
    const vec_t<2> q2 = p + (f + t) * side;
    // The tab sits in the middle of its side: with w = 1 and t = 0.4, f is 0.3 and the tab spans
    // 0.3 to 0.7. The side's end corner is left out, as the next arm or the extra side stores it,
    // and the last side closes onto the first point.
    outline.insert(outline.end(), {p, q1, q1 + l * d, q2 + l * d, q2});
    add_hinge(holes, *part, q1, q2, sizes.flexure_width, sizes.flexure_fraction);
    // The label is centred midway between flexure_width and the tab's tip, which shifts it
    // outwards from the hinge: l = 1 and a flexure of 0.1 put it at 0.55.
    const vec_t<2> at = (q1 + q2) * 0.5 + ((l + sizes.flexure_width) / 2) * d;
    part->add_label(labels[j], at.x(), at.y(), label_height, d.x(), d.y());
    p += sizes.spider_width * side;
  }
  part->install_polygon(outline, outline_color, 0);
  // The slots are cut before the centre label is placed, so its clearance is measured against them
  // too.
  part->subtract_polygons(holes, 0);
  add_centre_label(*part, format("%d", v));
  return part;
}

}  // namespace

int tube_number(const octopus_joinery_t& joinery, int v, int n)
{
  // The map holds pointers into cylinders, so the difference is an index. It stays valid only
  // while that vector is not reallocated or copied elsewhere.
  return static_cast<int>(joinery.cylinder_map.at({v, n}) - joinery.cylinders.data());
}

double tube_bend(const octopus_joinery_t& joinery, int v, int n)
{
  // For unit vectors the dot product is the sine of the bend, so 0.5 means 30 degrees. Rounding
  // can carry it slightly past 1, where asin would return NaN, hence the clamp.
  return std::asin(std::clamp(dot(joinery.cylinder_axis(v, n), joinery.mesh->normals[v]), -1.0, 1.0));
}

double label_clearance(const polys_t& polygons, double width, double height, double angle)
{
  const vec_t<2> along(std::cos(angle), std::sin(angle));
  const vec_t<2> across(-along.y(), along.x());
  // Maps the rectangle to the square from -1 to 1. With width 4 and height 1, a point 3 along and
  // 0.2 across becomes (1.5, 0.4), so the rectangle can grow 1.5 times before reaching it.
  const auto mapped = [&](const vec_t<2>& x) {
    return vec_t<2>(2 / width * dot(x, along), 2 / height * dot(x, across));
  };
  double room = std::numeric_limits<double>::infinity();
  for (const poly_t& poly : polygons)
    for (std::size_t i = 0; i < poly.size(); ++i)
      room = std::min(room, segment_linf_distance(segment_t{mapped(poly[i]), mapped(poly[(i + 1) % poly.size()])},
                                                  vec_t<2>(0, 0)));
  return room;
}

octopus_part_sizes_t octopus_part_sizes(const octopus_joinery_t& joinery)
{
  const prop_manager& props = *joinery.props;
  const double depth = props.get<double>("stock_depth");
  const double inner = joinery.inner_diameter;
  // Equality is refused as well, since the tab would have no width. A NaN passes this comparison
  // and is stopped by the finite check below.
  if (depth >= inner)
    throw data_error(format("octopus joinery: stock depth %g >= inner diameter %g", depth, inner));
  octopus_part_sizes_t sizes;
  sizes.spider_width = joinery.spider_width;
  sizes.spider_length = joinery.spider_length;
  // Half the widest strip of this depth that fits the bore: inner 0.5 and depth 0.3 leave a chord
  // of 0.4 and a tab of 0.2.
  sizes.tab_width = 0.5 * std::sqrt(inner * inner - depth * depth);
  sizes.free_width = 0.5 * (sizes.spider_width - sizes.tab_width);
  sizes.flexure_width = props.get<double>("flexure_width_over_depth") * depth;
  sizes.flexure_fraction = props.get<double>("flexure_fraction");
  for (const double size : {sizes.spider_width, sizes.spider_length, sizes.tab_width, sizes.free_width,
                            sizes.flexure_width, sizes.flexure_fraction})
    if (!std::isfinite(size))
      throw data_error(format("octopus connectors: sizes must be finite, not %g", size));
  return sizes;
}

std::vector<std::vector<std::string>> octopus_arm_labels(const octopus_joinery_t& joinery)
{
  std::vector<std::vector<std::string>> labels(joinery.mesh->n_vertices());
  for (int v = 0; v < joinery.mesh->n_vertices(); ++v)
    for (int n : joinery.mesh->neighbors[v]) {
      // Halves round upwards, so 12.5 becomes 13 and -12.5 becomes -12. The letter is chosen after
      // rounding, so -0.4 is labelled 0 without a D.
      const int r = static_cast<int>(std::floor(tube_bend(joinery, v, n) * 180 / std::numbers::pi + 0.5));
      labels[v].push_back(format("%d %s%d", tube_number(joinery, v, n), r > 0 ? "U" : r < 0 ? "D" : "",
                                 std::abs(r)) +
                          '\xA7');
    }
  return labels;
}

std::vector<std::shared_ptr<part_t>> octopus_parts(const octopus_joinery_t& joinery,
                                                   const octopus_part_sizes_t& sizes)
{
  const std::vector<std::vector<std::string>> labels = octopus_arm_labels(joinery);
  double widest = 0;
  for (const auto& around : labels)
    for (const std::string& label : around)
      widest = std::max(widest, text_width(label, label_spacing));
  // Text width grows with its height, so the tab's usable length is divided by the widest label
  // plus half a height of slack. With length 1.05, flexure 0.1 and widest 3.5 this gives 0.25, but
  // a tab 0.3 wide limits it to 0.21.
  const double label_height = std::min((sizes.spider_length - sizes.flexure_width / 2) / (widest + 0.5),
                                       0.7 * sizes.tab_width);
  std::vector<std::shared_ptr<part_t>> parts;
  // Skipped vertices leave no gap, so an index into parts is not a vertex number.
  for (int v = 0; v < joinery.mesh->n_vertices(); ++v)
    if (!joinery.mesh->neighbors[v].empty())
      parts.push_back(connector_part(joinery, v, labels[v], label_height, sizes));
  return parts;
}

}  // namespace kerfwork::edge_joinery
