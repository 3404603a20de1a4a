#include "kerfwork/geom/part.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/inner_radius.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/turn_backs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>

namespace kerfwork {

namespace {

const vec_t<3> red(1, 0, 0);
const vec_t<3> green(0, 1, 0);
const vec_t<3> blue(0, 0, 1);

vec_t<2> rotated_about(const vec_t<2>& p, const vec_t<2>& centre, double c, double s)
{
  const vec_t<2> d = p - centre;
  return centre + vec_t<2>(c * d.x() - s * d.y(), s * d.x() + c * d.y());
}

void rotate_all(polys_t& polys, const vec_t<2>& centre, double c, double s)
{
  for (poly_t& poly : polys)
    for (vec_t<2>& p : poly)
      p = rotated_about(p, centre, c, s);
}

// Nesting of a polygon set: the smallest larger polygon holding each one's
// first point, and the level (0 outline, 1 hole) that alternates down it.
struct nesting_t {
  std::vector<int> parent;
  std::vector<int> level;
};

// The point of `a`, as a polygon of one point, at which to tell whether a
// lies inside b: its first point where that is farther than `reach` from b's
// boundary, else the first other corner, then edge middle, that is, else the
// farthest. Where the boundaries do not cross, a lies inside b exactly when
// that point does, also where they touch: the region arithmetic leaves a hole
// touching its outline as a loop of its own that starts at the shared point.
poly_t point_off_boundary(const poly_t& a, const poly_t& b, double reach)
{
  const std::size_t n = a.size();
  vec_t<2> farthest = a[0];
  double most = -1;
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const vec_t<2> p = i < n ? a[i] : (a[i - n] + a[(i - n + 1) % n]) / 2.0;
    const double d = point_polygon_distance(b, p);
    if (d > reach)
      return {p};
    if (d > most) {
      most = d;
      farthest = p;
    }
  }
  return {farthest};
}

std::vector<int> find_parents(const polys_t& polys, const std::vector<double>& areas)
{
  const int n = int(polys.size());
  std::vector<box_t<2>> boxes(n);
  for (int i = 0; i < n; ++i)
    boxes[i] = bounding_box(polys[i]);
  std::vector<int> parent(n, -1);
  for (int j = 0; j < n; ++j) {
    double parent_area = DBL_MAX;
    for (int k = 0; k < n; ++k) {
      const double ak = std::abs(areas[k]);
      // The box test only spares the crossing count of polygons that cannot
      // hold the point; a millionth of the box is well beyond the region
      // arithmetic's jitter and far below any feature.
      const vec_t<2> size = boxes[k].dims();
      if (ak > std::abs(areas[j]) && ak < parent_area && boxes[k].contains(polys[j][0]) &&
          inside_polygon(point_off_boundary(polys[j], polys[k], 1e-6 * std::max(size.x(), size.y())), polys[k])) {
        parent[j] = k;
        parent_area = ak;
      }
    }
  }
  return parent;
}

// A parent is strictly larger than its child, so visiting the polygons from
// the largest down settles every parent's level before its children's.
std::vector<int> nesting_levels(const std::vector<int>& parent, const std::vector<double>& areas)
{
  std::vector<int> order(parent.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return std::abs(areas[a]) > std::abs(areas[b]); });
  std::vector<int> level(parent.size(), -1);
  for (int j : order)
    level[j] = parent[j] < 0 ? 0 : (level[parent[j]] == 0 ? 1 : 0);
  return level;
}

}  // namespace

part_t::part_t(double gap_spacing, double min_point_spacing)
  : gap_spacing(gap_spacing), min_point_spacing(min_point_spacing)
{
}

void part_t::recompute_box() { box = bounding_box(polygons); }

void part_t::install_polygon(const poly_t& poly, const vec_t<3>& color, double gap)
{
  KERFWORK_ASSERT(color != vec_t<3>(1,0,0));
  if (poly.size() <= 2)
    return;
  polygons.push_back(poly);
  colors.push_back(color);
  gaps.push_back(gap);
  recompute_box();
}

void part_t::add_label_polyline(const poly_t& polyline, const vec_t<3>& color)
{
  labels.push_back(polyline);
  label_colors.push_back(color);
}

void part_t::rotate(double angle, const vec_t<2>& centre)
{
  const double c = std::cos(angle), s = std::sin(angle);
  rotate_all(polygons, centre, c, s);
  rotate_all(labels, centre, c, s);
  recompute_box();
}

void part_t::rotate(double angle) { rotate(angle, box.center()); }

// Positive pieces take the outline's colour and gap, the rest become holes;
// the largest piece goes first, and more than one positive piece is a split.
void part_t::recolor_largest_first(const vec_t<3>& color0, double gap0)
{
  colors.resize(polygons.size());
  gaps.resize(polygons.size());
  double best = -DBL_MAX;
  int best_index = -1;
  int positive = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const double area = signed_poly_area(polygons[i]);
    if (area > best) {
      best = area;
      best_index = int(i);
    }
    if (area > 0) {
      colors[i] = color0;
      gaps[i] = gap0;
      ++positive;
    } else {
      colors[i] = green;
      gaps[i] = 0;
    }
  }
  if (best_index >= 0) {
    std::swap(polygons[best_index], polygons[0]);
    std::swap(colors[best_index], colors[0]);
    std::swap(gaps[best_index], gaps[0]);
  }
  // A part split before is reported once.
  if (positive > 1 && std::none_of(errors.begin(), errors.end(), [](const auto& e) {
        return dynamic_cast<const split_part_error_t*>(e.get()) != nullptr;
      }))
    errors.push_back(std::make_shared<split_part_error_t>());
}

void part_t::union_polygons(const polys_t& other)
{
  KERFWORK_ASSERT(polygons.size());
  const vec_t<3> color0 = colors[0];
  const double gap0 = gaps[0];
  polygons = polygon_union(polygons, other);
  recolor_largest_first(color0, gap0);
  recompute_box();
}

void part_t::subtract_polygons(const polys_t& cut, double min_area)
{
  KERFWORK_ASSERT(polygons.size());
  KERFWORK_ASSERT(signed_poly_area(polygons[0]) > 0);
  // After the first come holes, and the other pieces of a part an earlier
  // cut split (reported then): the pieces are cut like the rest.
  for (std::size_t k = 1; k < polygons.size(); ++k) {
    if (signed_poly_area(polygons[k]) > 0)
      continue;
    KERFWORK_ASSERT(colors[k]==vec_t<3>(0,1,0));
    KERFWORK_ASSERT(gaps[k]==0);
  }
  const vec_t<3> color0 = colors[0];
  const double gap0 = gaps[0];
  polys_t result = polygon_difference(polygons, cut);
  if (min_area != 0) {
    polygons.clear();
    for (const auto& piece : polygons_to_parts(std::move(result), 0, 0, 0))
      if (signed_area(piece->polygons) >= min_area)
        polygons.insert(polygons.end(), piece->polygons.begin(), piece->polygons.end());
  } else {
    polygons = std::move(result);
  }
  recolor_largest_first(color0, gap0);
}

void part_t::drop_spikes(double width, bool spikes_only)
{
  for (std::size_t i = polygons.size(); i-- > 0;) {
    // With spikes_only the points one to a cutter are merged first: what is
    // left to drop is a spike.
    polygons[i] = spikes_only ? without_spikes(polygons[i], width) : without_turn_backs(polygons[i], width);
    if (!polygons[i].empty())
      continue;
    polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < colors.size())
      colors.erase(colors.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < gaps.size())
      gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void part_t::offset_polygons(double distance)
{
  if (polygons.empty() || distance == 0)
    return;
  const vec_t<3> color0 = colors[0];
  const double gap0 = gaps[0];
  polygons = split_polygons(miter_offset_polygons(polygons, distance, 2.0), 0);
  recolor_largest_first(color0, gap0);
  recompute_box();
}

void part_t::check_thinness(double width)
{
  // A part narrower than 2 * width everywhere turns inside out as a whole
  // under the inward offset instead of folding over, and can come out with
  // no fold at all: where it is thickest tells.
  if (!polygons.empty() && inner_radius(polygons, 0.01 * width, width) < width) {
    errors.push_back(std::make_shared<thin_part_error_t>(polygons));
    return;
  }
  const polys_t simplified = simplify_polygons(polygons, 0.0001);
  const polys_t shrunk = polygons_offset(simplified, -width, true);
  // Where the part is narrower than 2 * width the inward offset turns inside
  // out; those inverted loops are the regions of negative winding.
  polys_t folds;
  for (poly_t& fold : split_polygons(shrunk, -1)) {
    const double area = signed_poly_area(fold);
    if (std::abs(area) > width * width / 10) {
      if (area < 0)
        std::reverse(fold.begin(), fold.end());
      folds.push_back(std::move(fold));
    }
  }
  polys_t thin = polygon_intersection(folds, polygons);
  if (!thin.empty())
    errors.push_back(std::make_shared<thin_part_error_t>(std::move(thin)));
}

std::string split_part_error_t::message() const { return "joinery split part into multiple components"; }

std::string non_finite_part_error_t::message() const
{
  return "part has coordinates that are not finite numbers; it is left out of the plans";
}

bool part_is_finite(const part_t& part)
{
  for (const polys_t* set : {&part.polygons, &part.labels})
    for (const poly_t& poly : *set)
      for (const vec_t<2>& p : poly)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
          return false;
  return true;
}

void erase_labels(part_t& part, const std::vector<bool>& drop)
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < part.labels.size(); ++i)
    if (!drop[i]) {
      if (kept != i) {
        part.labels[kept] = std::move(part.labels[i]);
        part.label_colors[kept] = part.label_colors[i];
      }
      ++kept;
    }
  part.labels.resize(kept);
  part.label_colors.resize(kept);
}

bool strokes_on_material(const abb_tree_t<2, 1>& material, const polys_t& strokes, std::size_t first,
                         std::size_t end, double clearance)
{
  std::vector<abb_tree_t<2, 1>::hit_t> hits;
  for (std::size_t i = first; i < end; ++i) {
    const poly_t& stroke = strokes[i];
    if (stroke.empty() || std::all_of(stroke.begin(), stroke.end(), [&](const vec_t<2>& p) { return p == stroke[0]; }))
      return false;
    if (!material.contains(stroke[0]))
      return false;
    for (std::size_t k = 0; k < stroke.size(); ++k) {
      if (clearance > 0 && material.closest_within(stroke[k], clearance))
        return false;
      if (k == 0)
        continue;
      hits.clear();
      material.intersect_segment(stroke[k - 1], stroke[k], hits);
      if (!hits.empty())
        return false;
    }
  }
  return true;
}

polys_t polyline_on_material(const abb_tree_t<2, 1>& material, const poly_t& polyline, double min_length)
{
  polys_t pieces;
  poly_t piece;
  double piece_length = 0;
  // An end on an edge (where the piece was cut, or the polyline's own end)
  // steps back along the piece to min_length clear of it.
  const auto step_back = [&](vec_t<2>& end, const vec_t<2>& next) {
    if (!material.closest_within(end, min_length))
      return true;
    const double l = length(next - end);
    if (!(l > 2 * min_length))
      return false;
    end = end + (min_length / l) * (next - end);
    piece_length -= min_length;
    return true;
  };
  const auto end_piece = [&] {
    if (piece.size() >= 2 && step_back(piece.front(), piece[1]) &&
        step_back(piece.back(), piece[piece.size() - 2]) && piece_length > min_length)
      pieces.push_back(std::move(piece));
    piece.clear();
    piece_length = 0;
  };
  std::vector<abb_tree_t<2, 1>::hit_t> hits;
  for (std::size_t k = 1; k < polyline.size(); ++k) {
    const vec_t<2> a = polyline[k - 1], b = polyline[k];
    hits.clear();
    material.intersect_segment(a, b, hits);
    std::vector<double> cuts{0.0, 1.0};
    for (const auto& hit : hits)
      cuts.push_back(std::clamp(hit.t, 0.0, 1.0));
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      if (!(cuts[i] > cuts[i - 1]))
        continue;
      const auto at = [&](double t) { return t >= 1 ? b : a + t * (b - a); };
      const vec_t<2> from = at(cuts[i - 1]), to = at(cuts[i]);
      if (!material.contains((from + to) / 2.0)) {
        end_piece();
        continue;
      }
      if (piece.empty() || piece.back() != from) {
        end_piece();
        piece.push_back(from);
      }
      piece.push_back(to);
      piece_length += length(to - from);
    }
    // A corner on an edge (a mark's tip on the outline) ends a piece too.
    if (k + 1 < polyline.size() && material.closest_within(b, min_length))
      end_piece();
  }
  end_piece();
  return pieces;
}

std::string thin_part_error_t::message() const { return "part is thin near " + polygon_string(thin_regions); }

void thin_part_error_t::transform(const mat_t<3, 3, double>& m)
{
  for (poly_t& poly : thin_regions)
    for (vec_t<2>& p : poly)
      p = transform_point(m, p);
}

std::vector<std::shared_ptr<part_t>> polygons_to_parts(polys_t polys, double gap_spacing, double gap_size,
                                                       double min_point_spacing)
{
  std::vector<double> areas;
  polys_t kept;
  for (poly_t& poly : polys) {
    const double area = signed_poly_area(poly);
    if (area != 0) {
      areas.push_back(area);
      kept.push_back(std::move(poly));
    }
  }
  const std::vector<int> parent = find_parents(kept, areas);
  const std::vector<int> level = nesting_levels(parent, areas);

  std::vector<std::vector<int>> holes(kept.size());
  for (std::size_t j = 0; j < kept.size(); ++j)
    if (parent[j] >= 0)
      holes[parent[j]].push_back(int(j));

  std::vector<std::shared_ptr<part_t>> parts;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (level[i] != 0)
      continue;
    auto part = std::make_shared<part_t>(gap_spacing, min_point_spacing);
    if (areas[i] < 0)
      std::reverse(kept[i].begin(), kept[i].end());
    part->install_polygon(kept[i], blue, gap_size);
    for (int j : holes[i]) {
      if (areas[j] > 0)
        std::reverse(kept[j].begin(), kept[j].end());
      part->install_polygon(kept[j], green, 0);
    }
    if (!part->polygons.empty())
      parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<std::shared_ptr<part_t>> polygons_to_parts(const std::shared_ptr<part_t>& model, polys_t polys)
{
  KERFWORK_ASSERT(model->gaps.size());
  return polygons_to_parts(std::move(polys), model->gap_spacing, model->gaps[0], model->min_point_spacing);
}

double best_rotation(poly_t poly)
{
  double best = 1e8;
  double result = 0;
  for (int i = 0; i <= 18; ++i) {
    // Ten-degree steps over half a turn: a box repeats after 180 degrees.
    const double angle = i * std::numbers::pi / 18;
    part_t scratch(0, 0);
    scratch.install_polygon(poly, vec_t<3>(0, 0, 0), 0);
    scratch.rotate(angle);
    const vec_t<2> extent = scratch.box.dims();
    const double area = extent.x() * extent.y();
    if (best > area && extent.x() >= extent.y()) {
      best = area;
      result = angle;
    }
  }
  return result;
}

poly_t thin_poly(const poly_t& poly, double distance)
{
  KERFWORK_ASSERT(poly.size());
  poly_t out{poly.front()};
  vec_t<2> last = poly.front();
  for (std::size_t i = 1; i + 1 < poly.size(); ++i)
    if (length_squared(poly[i] - last) >= distance * distance) {
      out.push_back(poly[i]);
      last = poly[i];
    }
  out.push_back(poly.back());
  return out;
}

polys_t gap_polygon(poly_t poly, double spacing, double gap)
{
  if (poly.empty())
    return {};
  if (gap == 0) {
    poly.push_back(poly.front());
    return {std::move(poly)};
  }
  KERFWORK_ASSERT(gap > 0 && spacing >= 0);
  vec_t<2> current = poly.back();
  bool cutting = true;
  double remaining = spacing;
  polys_t pieces{{current}};
  for (const vec_t<2>& e : poly) {
    for (;;) {
      const double f = length(e - current);
      if (f > remaining) {
        current += (e - current) * (remaining / f);
        if (!cutting)
          pieces.emplace_back();
        pieces.back().push_back(current);
        cutting = !cutting;
        remaining = cutting ? spacing : gap;
      } else {
        if (cutting)
          pieces.back().push_back(e);
        current = e;
        remaining -= f;
        break;
      }
    }
  }
  return pieces;
}

std::string polygon_string(const polys_t& polys)
{
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < polys.size(); ++i) {
    out << (i ? ", [" : "[");
    for (std::size_t j = 0; j < polys[i].size(); ++j)
      out << (j ? ", " : "") << polys[i][j];
    out << ']';
  }
  out << ']';
  return out.str();
}

}  // namespace kerfwork
