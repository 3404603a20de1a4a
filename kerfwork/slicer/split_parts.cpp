#include "kerfwork/slicer/split_parts.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/array.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/clearance.h"
#include "kerfwork/slicer/next_layer_outlines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

namespace kerfwork::slicer {

namespace {

using connectors_t = array_t<std::vector<connector_t>, 2>;
using pieces_t = std::vector<std::shared_ptr<part_t>>;

vec_t<2> unit(int axis) { return axis == 0 ? vec_t<2>(1, 0) : vec_t<2>(0, 1); }

int saturated_int(double v)
{
  if (std::isnan(v))
    return 0;
  return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// The state of one split: the grid, its cuts and connectors, the pieces.
struct grid_split {
  std::shared_ptr<part_t> part;
  box_t<2> grown;
  int n[2];
  double chunk[2];
  std::vector<double> cuts[2];
  std::vector<intervals_t> inside[2];  // per cut: its stretches inside the part
  connectors_t connectors[2];
  array_t<pieces_t, 2> pieces;
  std::shared_ptr<abb_tree_t<2, 1>> outline;
  std::vector<box_t<2>> occupied;

  // The chunk's range on axis b: from the cut before it (or the grown box)
  // to the cut after it.
  double lower(int b, int index) const { return index == 0 ? grown.min[b] : cuts[b][index - 1]; }
  double upper(int b, int index) const { return index == n[b] - 1 ? grown.max[b] : cuts[b][index]; }
};

// Step 3-4: the chunk counts, refused unless 1 ... 100 on both axes.
void choose_grid(grid_split& g, const vec_t<2>& extent, const vec_t<2>& page, double c)
{
  double count[2];
  for (int a = 0; a < 2; ++a) {
    const double divisor = page[a] - 1.01 * c;
    count[a] = std::ceil((extent[a] - c) / divisor);  // kept in double until known to fit
  }
  const bool usable = page[0] - 1.01 * c > 0 && page[1] - 1.01 * c > 0 && count[0] >= 1 && count[1] >= 1 &&
                      count[0] <= 100 && count[1] <= 100;
  if (!usable)
    throw data_error(format("refusing to chop part '%s' into %d by %d grid", g.part->name.c_str(),
                            saturated_int(count[0]), saturated_int(count[1])));
  for (int a = 0; a < 2; ++a) {
    g.n[a] = static_cast<int>(count[a]);
    g.chunk[a] = (extent[a] - c) / g.n[a];
    const double chunk_size_a = g.chunk[a], max_connector_size = c, page_size_a = page[a];
    KERFWORK_ASSERT_AS(chunk_size_a + max_connector_size <= page_size_a,
                       "chunk_size[a] + max_connector_size <= page_size[a]");
  }
}

// Step 5: the cut coordinates and the stretches of each cut inside the part.
void cut_lines(grid_split& g)
{
  const box_t<2>& box = g.part->box;
  for (int a = 0; a < 2; ++a) {
    const int b = 1 - a;
    for (int k = 1; k < g.n[a]; ++k) {
      const double cut = box.min[a] + k * g.chunk[a];
      g.cuts[a].push_back(cut);
      vec_t<2> from, to;
      from[a] = to[a] = cut;
      from[b] = g.grown.min[b];
      to[b] = g.grown.max[b];
      std::vector<abb_tree_t<2, 1>::hit_t> hits;
      g.outline->intersect_segment(from, to, hits);
      std::vector<vec_t<2>> ints;
      for (const auto& hit : hits)
        ints.push_back(hit.point);
      KERFWORK_ASSERT(!(ints.size() & 1));
      g.inside[a].push_back(points_to_intervals(ints, vec_t<2>(0, 0), unit(b)));
    }
  }
}

// The clearance a connector keeps around itself, in units of its size.
constexpr double connector_clearance = 0.1;

// Steps 6-7: connectors on the upper boundary of every chunk. A chunk can be
// narrower than the connector limit (a page less than about twice the limit),
// so a connector is also kept, clearance and all, short of the next cut: one
// reaching past it would stand in the chunk beyond, overlapping that chunk's
// material, and its socket would have no neighbour piece to be cut into.
void place_connectors(grid_split& g, double c)
{
  for (int a = 0; a < 2; ++a) {
    const int b = 1 - a;
    vec_t<2, int> dims;
    dims[a] = g.n[a] - 1;
    dims[b] = g.n[b];
    g.connectors[a].resize(dims);
    for (int i = 0; i < dims[0]; ++i)
      for (int j = 0; j < dims[1]; ++j) {
        const int index[2] = {i, j};
        const double cut = g.cuts[a][index[a]];
        const double room = g.upper(a, index[a] + 1) - cut;  // the neighbour chunk's width
        const double limit = std::min(c, room / (1 + connector_clearance));
        const intervals_t range = {box_t<1>(g.lower(b, index[b]), g.upper(b, index[b]))};
        for (const box_t<1>& iv : intervals_intersection(g.inside[a][index[a]], range)) {
          if (!(iv.max[0] - iv.min[0] > 0.01 * c))
            continue;
          vec_t<2> p0, p1;
          p0[a] = p1[a] = cut;
          p0[b] = iv.min[0];
          p1[b] = iv.max[0];
          const connector_t best = place_connector(*g.outline, g.occupied, p0, p1, a, limit);
          if (best.size != 0)
            g.connectors[a](i, j).push_back(best);
        }
      }
  }
}

// Steps 11-14: the material of chunk (i, j) and its pieces.
pieces_t chunk_pieces(grid_split& g, int i, int j, double kerf, double& sliver_area)
{
  polys_t removal, tabs;
  const int index[2] = {i, j};
  for (int a = 0; a < 2; ++a)
    for (int side = 0; side < 2; ++side) {
      const int boundary = index[a] - 1 + side;  // lower: before the chunk, upper: after it
      if (boundary < 0 || boundary >= g.n[a] - 1)
        continue;
      box_t<2> beyond = g.grown.thickened(side + 2 * a);
      if (side == 0)
        beyond.max[a] = g.cuts[a][boundary];
      else
        beyond.min[a] = g.cuts[a][boundary];
      removal.push_back(box_polygon(beyond));
      int at[2] = {i, j};
      at[a] = boundary;
      for (const connector_t& connector : g.connectors[a](at[0], at[1]))
        (side == 0 ? removal : tabs).push_back(connector_polygon(connector));
    }
  polys_t cut = split_polygons(removal, 0);
  cut = polygon_difference(cut, tabs);
  cut = polygons_offset(cut, -kerf / 2, false);
  polys_t material = polygon_difference(g.part->polygons, cut);

  if (material.size() >= 2) {
    if (sliver_area < 0)
      sliver_area = 0.0001 * polys_area(g.part->polygons);
    std::erase_if(material, [&](const poly_t& p) { return poly_area(p) <= sliver_area; });
  }
  return polygons_to_parts(g.part, material);
}

// The piece holding the point, or null where the material there was a
// sliver, dropped.
std::shared_ptr<part_t> piece_at(const pieces_t& pieces, const vec_t<2>& point)
{
  const auto at = std::find_if(pieces.begin(), pieces.end(),
                               [&](const auto& piece) { return inside_polygons(piece->polygons, point); });
  return at == pieces.end() ? nullptr : *at;
}

vec_t<2> tab_point(const connector_t& c) { return c.position + 0.5 * c.size * c.direction; }

// A stretch of a cut can bound a mere sliver of its chunk (a corner clipped
// by the cut): a connector on it is dropped with that sliver, and would leave
// a socket in the neighbour for a tab that is not there. Such connectors are
// taken off once the chunk is cut, before its neighbours are.
void drop_connectors_without_tab(grid_split& g, int i, int j)
{
  const int index[2] = {i, j};
  for (int a = 0; a < 2; ++a)
    if (index[a] < g.n[a] - 1)
      std::erase_if(g.connectors[a](i, j),
                    [&](const connector_t& c) { return !piece_at(g.pieces(i, j), tab_point(c)); });
}

// The segment trees of the pieces' material, made as they are first asked
// for.
class materials_t {
public:
  const abb_tree_t<2, 1>& of(const part_t& piece)
  {
    auto& tree = trees_[&piece];
    if (!tree)
      tree = polygon_segment_tree(piece.polygons);
    return *tree;
  }

private:
  std::map<const part_t*, std::shared_ptr<abb_tree_t<2, 1>>> trees_;
};

// The text on the piece along `dir`, centred on the first of at(size) where
// all its strokes stand on the piece's material a twentieth of the size
// clear of every cut: at size h and then smaller, by 0.8 at a time to a
// fifth of h; false, nothing added, where none does.
template <typename Centres>
bool label_on_piece(part_t& piece, const abb_tree_t<2, 1>& material, const std::string& text, double h,
                    const vec_t<2>& dir, Centres at)
{
  for (int step = 0; step < 8 && h > 0; ++step, h *= 0.8)
    for (const vec_t<2>& p : at(h)) {
      const std::size_t first = piece.labels.size();
      piece.add_label(text, p.x(), p.y(), h, dir.x(), dir.y());
      if (strokes_on_material(material, piece.labels, first, piece.labels.size(), 0.05 * h))
        return true;
      piece.labels.resize(first);
      piece.label_colors.resize(first);
    }
  return false;
}

// Step 16: each connector names, on both sides, the piece across the joint,
// each name on its own piece's material (shrunk until it is) or left off and
// counted. Where the neighbour's material around a socket was a sliver,
// dropped, the joint joins nothing and gets no labels.
int label_connectors(grid_split& g, materials_t& materials)
{
  int left_off = 0;
  for (int i = 0; i < g.n[0]; ++i)
    for (int j = 0; j < g.n[1]; ++j)
      for (int a = 0; a < 2; ++a) {
        const int index[2] = {i, j};
        if (index[a] >= g.n[a] - 1)
          continue;
        int next[2] = {i, j};
        ++next[a];
        for (const connector_t& c : g.connectors[a](i, j)) {
          const vec_t<2> on_tab = tab_point(c);
          const auto tab = piece_at(g.pieces(i, j), on_tab);
          const auto neighbour = piece_at(g.pieces(next[0], next[1]), c.position + 1.01 * c.size * c.direction);
          if (!tab || !neighbour)
            continue;
          const double h = std::min(0.9 * text_width(neighbour->name, 0.3), 0.4) * c.size;
          left_off += !label_on_piece(*tab, materials.of(*tab), neighbour->name, h, c.direction,
                                      [&](double) { return std::vector<vec_t<2>>{on_tab}; });
          // Beyond the socket, or where the piece is too narrow for that,
          // beside it on either side, just past the cut.
          const double w = text_width(tab->name, 0.3);
          const vec_t<2> side(-c.direction.y(), c.direction.x());
          left_off += !label_on_piece(*neighbour, materials.of(*neighbour), tab->name, h, c.direction, [&](double size) {
            const vec_t<2> past = c.position + (0.1 * c.size + 0.5 * size * w) * c.direction;
            const double aside = 0.6 * c.size + 0.5 * size;
            return std::vector<vec_t<2>>{c.position + (1.1 * c.size + 0.5 * size * w) * c.direction, past + aside * side,
                                         past - aside * side};
          });
        }
      }
  return left_off;
}

const vec_t<3> text_color(1, 0, 0);

// The labels among the part's strokes: a text is a run of red strokes each
// of which meets the box of those before it grown by half its larger side
// (the gap between two letters); a stroke of any other colour stands alone.
// Each as the range [first, end) of its strokes.
std::vector<std::pair<std::size_t, std::size_t>> label_runs(const part_t& part)
{
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  box_t<2> box;
  for (std::size_t k = 0; k < part.labels.size(); ++k) {
    const bool text = part.label_colors[k] == text_color;
    const box_t<2> stroke = bounding_box(part.labels[k]);
    if (text && !runs.empty() && runs.back().second == k && part.label_colors[k - 1] == text_color) {
      const vec_t<2> size = box.dims();
      if (box.thickened(0.5 * std::max(size.x(), size.y())).intersects(stroke)) {
        ++runs.back().second;
        box.extend(stroke);
        continue;
      }
    }
    runs.emplace_back(k, k + 1);
    box = stroke;
  }
  return runs;
}

// Step 17: each label of the split part goes to the piece that holds it
// whole on its material; a text no piece holds is left off and counted, a
// stroke of another colour (a line drawn on the part) goes to every piece it
// lies on.
int inherit_labels(const part_t& part, const pieces_t& pieces, materials_t& materials)
{
  int left_off = 0;
  for (const auto& [first, end] : label_runs(part)) {
    bool placed = false;
    for (const auto& piece : pieces)
      if (strokes_on_material(materials.of(*piece), part.labels, first, end)) {
        for (std::size_t k = first; k < end; ++k)
          piece->add_label_polyline(part.labels[k], part.label_colors[k]);
        placed = true;
      }
    left_off += !placed && part.label_colors[first] == text_color;
  }
  return left_off;
}

}  // namespace

int settle_labels_on_material(part_t& part)
{
  if (part.polygons.empty() || part.labels.empty())
    return 0;
  const auto material = polygon_segment_tree(part.polygons);
  polys_t labels;
  std::vector<vec_t<3>> colors;
  int dropped = 0;
  for (const auto& [first, end] : label_runs(part)) {
    if (part.label_colors[first] == text_color) {
      if (part.parent && !strokes_on_material(*material, part.labels, first, end)) {
        ++dropped;
        continue;
      }
      labels.insert(labels.end(), part.labels.begin() + std::ptrdiff_t(first), part.labels.begin() + std::ptrdiff_t(end));
      colors.insert(colors.end(), part.label_colors.begin() + std::ptrdiff_t(first),
                    part.label_colors.begin() + std::ptrdiff_t(end));
      continue;
    }
    for (std::size_t k = first; k < end; ++k) {
      const bool whole = part.label_colors[k] != next_layer_color || strokes_on_material(*material, part.labels, k, k + 1);
      for (poly_t& stretch : whole ? polys_t{part.labels[k]} : polyline_on_material(*material, part.labels[k], 0)) {
        labels.push_back(std::move(stretch));
        colors.push_back(part.label_colors[k]);
      }
    }
  }
  part.labels = std::move(labels);
  part.label_colors = std::move(colors);
  return dropped;
}

poly_t box_polygon(const box_t<2>& box)
{
  return {box.min, {box.max.x(), box.min.y()}, box.max, {box.min.x(), box.max.y()}};
}

poly_t connector_polygon(const connector_t& c)
{
  const vec_t<2> u = c.direction, v(-u.y(), u.x());
  const double s = c.size;
  const auto at = [&](double a, double b) { return c.position + a * s * u + b * s * v; };
  return {at(-0.01, -0.2), at(0.4, -0.2), at(1, -0.5), at(1, 0.5), at(0.4, 0.2), at(-0.01, 0.2)};
}

double connector_size_at(int axis, const std::vector<box_t<2>>& occupied, const abb_tree_t<2, 1>& outline,
                         const vec_t<2>& point, double limit, double clearance)
{
  const double f = 1 + clearance;
  const vec_t<2> e = unit(axis);
  const double across = (clearance + 0.5) / f;
  const double behind = half_box_scale(outline, point, -e, {clearance / f, across}, f * limit, occupied);
  const double ahead = half_box_scale(outline, point, e, {1, across}, f * limit, occupied);
  return std::min(behind, ahead) / f;
}

connector_t place_connector(const abb_tree_t<2, 1>& outline, std::vector<box_t<2>>& occupied, const vec_t<2>& p0,
                            const vec_t<2>& p1, int axis, double limit)
{
  // Where a clearance box ends exactly on this boundary's stretch (a
  // connector of the crossing cut, sized to its chunk's edge) the room is
  // nil up to rounding. Such a crumb would vanish in the Booleans, leaving
  // its joint without a piece to label, so it counts as no room.
  const vec_t<2> extent = outline.bounding_box().dims();
  const double crumb = 1e-5 * std::max({extent.x(), extent.y(), 0.0});
  connector_t best;
  best.direction = vec_t<2>(0, 0);
  for (int k = 1; k <= 10; ++k) {
    const double t = k / 11.0;
    const vec_t<2> p = p0 + t * (p1 - p0);
    const double r = std::min(std::min(length(p - p0), length(p - p1)) / 0.6, limit);
    double size = connector_size_at(axis, occupied, outline, p, r, connector_clearance);
    if (size <= crumb)
      size = 0;
    const double offcentre = std::abs(t - 0.5);
    if (best.size * 1.1 < size || (best.size < 1.1 * size && offcentre < best.offcentre))
      best = {p, unit(axis), size, offcentre};
  }
  if (best.size != 0)
    occupied.push_back(bounding_box(connector_polygon(best)).thickened(connector_clearance * best.size));
  return best;
}

std::vector<std::shared_ptr<part_t>> split_part(const std::shared_ptr<part_t>& part, const vec_t<2>& page,
                                                double max_connector_size, double kerf, int* labels_left_off)
{
  const vec_t<2> extent = part->box.dims();
  if (extent.x() <= page.x() && extent.y() <= page.y())
    return {part};

  grid_split g;
  g.part = part;
  g.grown = part->box.thickened(std::max(extent.x(), extent.y()));
  choose_grid(g, extent, page, max_connector_size);
  g.outline = polygon_segment_tree(part->polygons);
  cut_lines(g);
  place_connectors(g, max_connector_size);

  pieces_t out;
  g.pieces.resize({g.n[0], g.n[1]});
  double sliver_area = -1;
  for (int i = 0; i < g.n[0]; ++i)
    for (int j = 0; j < g.n[1]; ++j) {
      g.pieces(i, j) = chunk_pieces(g, i, j, kerf, sliver_area);
      drop_connectors_without_tab(g, i, j);
      out.insert(out.end(), g.pieces(i, j).begin(), g.pieces(i, j).end());
    }
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k]->name = part->name + format(":%d", static_cast<int>(k + 1));
    out[k]->parent = part;
  }
  materials_t materials;
  const int left_off = label_connectors(g, materials) + inherit_labels(*part, out, materials);
  if (labels_left_off)
    *labels_left_off += left_off;
  return out;
}

std::vector<std::shared_ptr<part_t>> slice_pieces(const slice_t& slice, const vec_t<2>& page,
                                                  double max_connector_size, double kerf)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (const auto& part : slice.parts) {
    const auto pieces = split_part(part, page, max_connector_size, kerf);
    parts.insert(parts.end(), pieces.begin(), pieces.end());
  }
  return parts;
}

void split_slice_parts(slice_t& slice, const vec_t<2>& page, double max_connector_size, double kerf)
{
  slice.parts = slice_pieces(slice, page, max_connector_size, kerf);
}

}  // namespace kerfwork::slicer
