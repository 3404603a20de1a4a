/*
 * Lays out one flat star per ball, from the sizes in the joinery's properties to finished parts.
 * For each vertex, helper_part turns the neighbours into unit directions, has find_center_point
 * search random directions for a centre, and flattens the ball around it: an arm keeps its
 * bearing, and its length is the arc to the rod. One random generator is passed by reference from
 * vertex to vertex, so a helper's centre depends on the draws made for the vertices before it.
 */
#include "kerfwork/edge_joinery/ball_helpers.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/edge_joinery/spider_parts.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/uniform_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kerfwork::edge_joinery {

namespace {

const vec_t<3> outline_color(0, 0, 1);
const vec_t<3> mark_color(1, 0, 0);
constexpr double label_spacing = 0.3;

// Two unit axes u, w = u x c of the plane across the unit direction c, u
// from the coordinate axis of c's smallest component (the later axis on a
// tie).
std::pair<vec_t<3>, vec_t<3>> plane_across(const vec_t<3>& c)
{
  // The axis least aligned with c keeps the cross product well away from zero. For c = (0, 0, 1)
  // the tie goes to y, giving u = (-1, 0, 0) and w = (0, 1, 0).
  int smallest = 0;
  for (int k = 1; k < 3; ++k)
    if (std::abs(c[k]) <= std::abs(c[smallest]))
      smallest = k;
  vec_t<3> e(0, 0, 0);
  e[smallest] = 1;
  const vec_t<3> u = normalized(cross(c, e));
  return {u, cross(u, c)};
}

// How closely the directions bunch around c: the largest dot product of two
// of their unit projections into the plane across c.
double spread_score(const vec_t<3>& c, const std::vector<vec_t<3>>& directions)
{
  const auto [u, w] = plane_across(c);
  std::vector<vec_t<2>> projected;
  projected.reserve(directions.size());
  for (const vec_t<3>& s : directions)
    projected.push_back(normalized(vec_t<2>(dot(s, u), dot(s, w))));
  double score = -1;
  for (std::size_t a = 0; a < projected.size(); ++a)
    for (std::size_t b = a + 1; b < projected.size(); ++b)
      score = std::max(score, dot(projected[a], projected[b]));
  return score;
}

std::string number_text(int n) { return format("%d", n); }

// Blue cuts from the centre disc out to the outline, one between each two
// neighbouring arms (a single arm is its own neighbour).
void add_slits(part_t& part, const poly_t& outline, std::vector<double> angles, double radius)
{
  if (angles.empty())
    return;
  std::sort(angles.begin(), angles.end());
  const auto tree = polygon_segment_tree({outline});
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const double a = angles[i];
    const double p = angles[(i + angles.size() - 1) % angles.size()];
    // Adding unit vectors instead of averaging the angles copes with the jump at pi: arms at 170
    // and -170 degrees give 180, not 0.
    const vec_t<2> b = normalized(vec_t<2>(std::cos(a), std::sin(a)) + vec_t<2>(std::cos(p), std::sin(p)));
    abb_tree_t<2, 1>::hit_t hit;
    // Starting just beyond the disc keeps the ray off the disc's own edge. Where neighbouring arms
    // merge outside the disc, the hit is the notch between them; where nothing is hit, no slit is
    // drawn.
    tree->first_intersection(1.001 * radius * b, 100 * radius * b, hit);
    if (hit.leaf)
      part.add_label_polyline({radius * b, hit.point}, outline_color);
  }
}

std::shared_ptr<part_t> helper_part(const ball_joinery_t& joinery, int v, const edge_labels_t& labels,
                                    const ball_helper_sizes_t& sizes, std::mt19937& generator)
{
  const edge_mesh_t& graph = *joinery.mesh;
  const std::vector<int>& around = graph.neighbors[v];
  std::vector<vec_t<3>> directions;
  for (int n : around)
    directions.push_back(normalized(graph.points[n] - graph.points[v]));
  const vec_t<3> c = find_center_point(generator, directions, -0.95, sizes.center_bound);
  const auto [u, w] = plane_across(c);

  const double rh = sizes.radius;
  const double rt = sizes.tip_hole_radius;
  auto part = std::make_shared<part_t>(0, 0);
  polys_t outline{circle_polygon({0, 0}, rh, true, 0)};
  polys_t holes;
  std::vector<double> angles;
  for (std::size_t i = 0; i < around.size(); ++i) {
    const vec_t<3>& s = directions[i];
    // The arc length is the angle times D / 2. Rounding can push the dot product of two unit
    // vectors just past 1, where acos would give NaN.
    const double len = std::acos(std::clamp(dot(c, s), -1.0, 1.0)) * sizes.ball_diameter / 2;
    const vec_t<2> d = normalized(vec_t<2>(dot(s, u), dot(s, w)));
    angles.push_back(std::atan2(d.y(), d.x()));
    KERFWORK_ASSERT_AS(rh < len, "helper_radius < length");
    outline.push_back(strip_polygon({0, 0}, d, 2 * rh, len));
    outline.push_back(circle_polygon(len * d, rh, true, 0));
    if (rt != 0)
      holes.push_back(circle_polygon(len * d, rt, false, 0));
    // at() throws when the pair has no label, so the labels must cover each mesh edge in both
    // directions.
    const std::string label = number_text(labels.at({v, around[i]}));
    // The label moves in from the tip centre by the hole's diameter plus half the text's width,
    // which leaves the drilling mark clear.
    const double t = len - 2 * rt - text_width(label, label_spacing) * sizes.label_size / 2;
    part->add_label(label, t * d.x(), t * d.y(), sizes.label_size, d.x(), d.y());
  }
  const polys_t united = simplify_polygons(split_polygons(outline, 0), 0.0001);
  KERFWORK_ASSERT_AS(united.size() == 1, "polygons.size() == 1");
  part->install_polygon(united[0], outline_color, 0);
  part->subtract_polygons(holes, 0);
  add_slits(*part, united[0], angles, rh);
  part->add_label_polyline(circle_polygon({0, 0}, rh, false, 1), mark_color);
  part->add_label(number_text(v), 0, 0, sizes.label_size, 1, 0);
  return part;
}

}  // namespace

vec_t<3> random_unit_vector(std::mt19937& generator)
{
  for (;;) {
    // Three separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified, and the same seed could give other vectors.
    const double x = uniform_draw(generator, -1, 1);
    const double y = uniform_draw(generator, -1, 1);
    const double z = uniform_draw(generator, -1, 1);
    const double r2 = x * x + y * y + z * z;
    // Points in the cube's corners are refused because they would favour the diagonals. About pi /
    // 6 = 0.52 of the draws pass, and refusing 0 avoids a division by zero.
    if (r2 > 0 && r2 <= 1)
      return vec_t<3>(x, y, z) / std::sqrt(r2);
  }
}

vec_t<3> find_center_point(std::mt19937& generator, const std::vector<vec_t<3>>& directions, double lo, double hi)
{
  double best = std::numeric_limits<double>::infinity();
  vec_t<3> kept;
  bool found = false;
  // There is no early exit, so the generator ends in the same state whatever the directions are.
  // With fewer than two directions every score is -1, and the first draw within the bounds is
  // kept.
  for (int draw = 0; draw < 1000; ++draw) {
    const vec_t<3> c = random_unit_vector(generator);
    const bool within = std::all_of(directions.begin(), directions.end(), [&](const vec_t<3>& s) {
      const double cs = dot(c, s);
      // The negated comparisons let a NaN cosine through instead of rejecting the draw.
      return !(cs < lo) && !(cs > hi);
    });
    if (!within)
      continue;
    const double score = spread_score(c, directions);
    if (score < best) {
      kept = c;
      best = score;
      found = true;
    }
  }
  if (!found)
    throw data_error(format("failed to find a decent center point, degree %d", static_cast<int>(directions.size())));
  return kept;
}

ball_helper_sizes_t ball_helper_sizes(const ball_joinery_t& joinery)
{
  const prop_manager& props = *joinery.props;
  const double fraction = props.get<double>("ball_helper_diameter_over_ball_diameter");
  const double tip_fraction = props.get<double>("ball_helper_tip_hole_diameter_fraction");
  ball_helper_sizes_t sizes;
  sizes.ball_diameter = joinery.ball_diameter;
  sizes.radius = joinery.ball_diameter / 2 * fraction;
  sizes.tip_hole_radius = sizes.radius * tip_fraction;
  double widest = 0;
  for (int v = 0; v < joinery.mesh->n_vertices(); ++v)
    widest = std::max(widest, text_width(number_text(v), label_spacing));
  // A text box of width widest * label_size and height label_size then has the diagonal 2 *
  // radius, so the longest vertex number fits the centre disc.
  sizes.label_size = 2 * sizes.radius / std::sqrt(1 + widest * widest);
  // This angle makes an arm at least 8 radius / D * D / 2 = 4 radius long while 8 radius / D is at
  // most pi. For D = 1 and radius 0.1 the bound is cos(0.8) = 0.70 and the shortest arm 0.4.
  sizes.center_bound = std::cos(8 * sizes.radius / sizes.ball_diameter);
  // A ball diameter of 0, for example, makes the centre bound's quotient 0 / 0 and is reported
  // here, before a helper is laid out.
  for (const double size :
       {sizes.ball_diameter, sizes.radius, sizes.tip_hole_radius, sizes.label_size, sizes.center_bound})
    if (!std::isfinite(size))
      throw data_error(format("ball helpers: sizes must be finite, not %g", size));
  return sizes;
}

edge_labels_t ball_edge_labels(const std::vector<std::pair<int, int>>& pairs)
{
  edge_labels_t labels;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, n] = pairs[k];
    // A pair listed twice keeps its last index.
    labels[{i, n}] = static_cast<int>(k);
    labels[{n, i}] = static_cast<int>(k);
  }
  return labels;
}

std::vector<std::shared_ptr<part_t>> ball_helper_parts(const ball_joinery_t& joinery, const edge_labels_t& labels,
                                                       const ball_helper_sizes_t& sizes, std::mt19937& generator)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (int v = 0; v < joinery.mesh->n_vertices(); ++v)
    parts.push_back(helper_part(joinery, v, labels, sizes, generator));
  return parts;
}

}  // namespace kerfwork::edge_joinery
