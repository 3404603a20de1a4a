#include "kerfwork/geom/necks.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/round_offset.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/turn_backs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace kerfwork {

namespace {

const vec_t<3> hole_color(0, 1, 0);

// How many outlines (counter-clockwise loops) and holes (clockwise loops)
// enclosing more than `speck` a region has.
struct loop_counts_t {
  int outlines = 0;
  int holes = 0;
  bool operator==(const loop_counts_t&) const = default;
};

loop_counts_t count_loops(const polys_t& region, double speck)
{
  loop_counts_t counts;
  for (const poly_t& loop : region) {
    const double area = signed_poly_area(loop);
    if (area > speck)
      ++counts.outlines;
    else if (area < -speck)
      ++counts.holes;
  }
  return counts;
}

// The region offset by `distance` (inward for a negative one) with mitred
// corners, as one clean region.
polys_t offset_region(const polys_t& region, double distance)
{
  return split_polygons(miter_offset_polygons(region, distance, 2), 0);
}

// The clean region as a cutter's disc `2 * half` across leaves it, running
// along every loop inside it: what stays of the material farther than `half` from
// its boundary. A mitred offset would reach past the sharp corner of a hole
// as far as its limit and, capped there, miss a web beside the hole's side.
polys_t shrunk_region(const polys_t& clean, double half) { return round_offset_clean_region(clean, -half); }

// The opening's offsets draw the disc with few chords: growing back an
// offset's arcs costs about the square of their points.
constexpr int opening_circle_points = 16;

double speck_area(double width) { return 1e-6 * width * width; }

// parted_by_cut for a positive width and a piece with loops.
bool shrunk_apart(const polys_t& piece, double width);

// Where the pieces of the piece shrunk by half the cut, each grown back on
// its own, overlap: a pinch between two corners, which growing the shrunk
// region back as a whole would join again.
polys_t overlaps_of_grown_cores(const std::vector<polys_t>& grown)
{
  polys_t overlaps;
  for (std::size_t i = 0; i < grown.size(); ++i)
    for (std::size_t j = i + 1; j < grown.size(); ++j)
      if (bounding_box(grown[i]).intersects(bounding_box(grown[j]))) {
        const polys_t both = polygon_intersection(grown[i], grown[j]);
        overlaps.insert(overlaps.end(), both.begin(), both.end());
      }
  return overlaps;
}

}  // namespace

bool parted_by_cut(const polys_t& piece, double width)
{
  if (!(width > 0) || piece.empty())
    return false;
  try {
    return shrunk_apart(piece, width);
  } catch (const data_error&) {
    return false;  // loops the arithmetic cannot take are left as they are
  }
}

namespace {

// Each outline on its own: an outline the cut leaves nothing of would
// hide another's parting from counts over the whole region.
bool shrunk_apart(const polys_t& region, double width)
{
  const double speck = speck_area(width);
  const std::vector<polys_t> pieces = region_pieces(split_polygons(region, 0));
  return std::any_of(pieces.begin(), pieces.end(), [&](const polys_t& piece) {
    const loop_counts_t whole = count_loops(piece, speck);
    const loop_counts_t inner = count_loops(shrunk_region(piece, width / 2), speck);
    return inner.outlines > whole.outlines || (inner.outlines == whole.outlines && inner.holes < whole.holes);
  });
}

}  // namespace

namespace {

// The opening of the piece (in by half the cut, out again, within the
// piece), each piece of the shrunk region grown back on its own, less the
// pinches where two grown pieces overlap. Grown back `round`, as the disc
// does, or mitred, which gives back the sharp corners of the piece and so
// changes nothing but the thin places.
struct opening_t {
  polys_t opened;
  polys_t pinches;
};

opening_t opening(const polys_t& piece, double half, bool round)
{
  std::vector<polys_t> grown;
  polys_t opened;
  for (const polys_t& core : region_pieces(round_offset_region(piece, -half, opening_circle_points))) {
    // Grown back a hair further than shrunk: the buffer rounds its points to
    // a grid of its own, and where the grown piece fell short of the
    // piece's side by that, a sliver of no width would stand along it.
    grown.push_back(round ? round_offset_clean_region(core, half * (1 + 2e-3), opening_circle_points)
                          : offset_region(core, half));
    opened.insert(opened.end(), grown.back().begin(), grown.back().end());
  }
  // Left as the pairs' overlaps (a difference takes them so): the union of
  // slivers where three cores meet is what the region arithmetic takes worst.
  polys_t pinches = overlaps_of_grown_cores(grown);
  // Kept within the piece: the growing back fills the tip of a hole narrower
  // than the cut instead of giving it back.
  opened = polygon_intersection(polygon_union(opened), piece);
  if (!pinches.empty())
    opened = polygon_difference(opened, pinches);
  return {std::move(opened), std::move(pinches)};
}

// One round of parted_at_necks: the piece less its pinches and the thin
// places whose removal alone changes its loops (the necks and webs; tips and
// fins stay).
polys_t parted_once(const polys_t& piece, double width)
{
  const double speck = speck_area(width);
  const opening_t open = opening(piece, width / 2, true);
  const polys_t base = open.pinches.empty() ? piece : polygon_difference(piece, open.pinches);
  const loop_counts_t whole = count_loops(base, speck);
  polys_t necks;
  for (poly_t& thin : polygon_difference(base, open.opened)) {
    if (!(signed_poly_area(thin) > speck))
      continue;
    polys_t alone{thin};
    if (!(count_loops(polygon_difference(base, alone), speck) == whole))
      necks.push_back(std::move(thin));
  }
  if (necks.empty())
    return base;
  // Grown by a hundredth of the cut, so that where a neck's side runs along
  // the piece's own side no hairline of material is left between them, nor
  // the stub a disc pokes into a neck's end, whose corners would be points
  // the cutter takes as one.
  return polygon_difference(base, offset_region(polygon_union(necks), 1e-2 * width));
}

// Squares `width` across around every corner of a loop that lies nearer
// than half of it to another loop: where a hole's corner meets another loop
// at a point, the wedges on both sides are tips, which an opening with
// mitred corners gives back. Costs the corners times the edges.
polys_t meeting_squares(const polys_t& piece, double width)
{
  const double half = width / 2;
  polys_t squares;
  for (std::size_t i = 0; i < piece.size(); ++i)
    for (const vec_t<2>& p : piece[i]) {
      bool near = false;
      for (std::size_t j = 0; j < piece.size() && !near; ++j)
        for (std::size_t k = 0; j != i && k < piece[j].size() && !near; ++k)
          near = segment_distance({piece[j][k], piece[j][(k + 1) % piece[j].size()]}, p) < half;
      if (near)
        squares.push_back({p + vec_t<2>(-half, -half), p + vec_t<2>(half, -half), p + vec_t<2>(half, half),
                           p + vec_t<2>(-half, half)});
    }
  return squares;
}

// Where two loops come nearest: the nearest point of each to the other, a
// point of one and the closest point of the other's sides. Costs the
// product of their points.
struct approach_t {
  vec_t<2> from, to;
  double distance;
};

approach_t nearest_approach(const poly_t& a, const poly_t& b)
{
  approach_t best{a.front(), b.front(), length(b.front() - a.front())};
  const auto from_points = [&](const poly_t& points, const poly_t& sides, bool swap) {
    for (const vec_t<2>& p : points)
      for (std::size_t k = 0; k < sides.size(); ++k) {
        const seg_t<2> side{sides[k], sides[(k + 1) % sides.size()]};
        const vec_t<2> q = segment_closest_point(side, p);
        const double d = length(q - p);
        if (d < best.distance)
          best = swap ? approach_t{q, p, d} : approach_t{p, q, d};
      }
  };
  from_points(a, b, false);
  from_points(b, a, true);
  return best;
}

// A channel the cut's width across along the shortest way between every two
// loops nearer than it with material between, reaching half the width into
// each: the cut running along both loops takes all the material between
// them there, so a web between two holes (or a hole and its outline) is
// opened where it is narrowest. An opening leaves such a web standing where
// a hole's sharp corner faces the other loop's side, as discs fit beside
// the corner. Costs the points of every two loops whose boxes, grown by the
// width, meet.
polys_t channels_between_loops(const polys_t& piece, double width)
{
  const double half = width / 2;
  std::vector<box_t<2>> boxes;
  for (const poly_t& loop : piece) {
    box_t<2> box = bounding_box(loop);
    box.min -= vec_t<2>(width, width);
    box.max += vec_t<2>(width, width);
    boxes.push_back(box);
  }
  polys_t channels;
  for (std::size_t i = 0; i < piece.size(); ++i)
    for (std::size_t j = i + 1; j < piece.size(); ++j) {
      if (piece[i].size() < 3 || piece[j].size() < 3 || !boxes[i].intersects(boxes[j]))
        continue;
      // Only material between them is a web: across a gap (two pieces, an
      // island in its hole) the cut takes nothing that joins.
      const approach_t near = nearest_approach(piece[i], piece[j]);
      if (!(near.distance < width) || !inside_polygons(piece, (near.from + near.to) / 2))
        continue;
      const vec_t<2> along = near.distance > 1e-3 * width ? vec_t<2>((near.to - near.from) / near.distance)
                                                           : vec_t<2>(1, 0);
      const vec_t<2> across(-along.y() * half, along.x() * half);
      const vec_t<2> start = near.from - along * half, end = near.to + along * half;
      channels.push_back({start - across, end - across, end + across, start + across});
    }
  return channels;
}

}  // namespace

namespace {

// The loops as the cutter meets them: points a hundredth of the cut apart
// are one point to it, and would print as a corner turning back on itself;
// the region arithmetic may leave a spike of no width where a cut ran along
// a side, which goes, as every loop a slice keeps is free of them.
polys_t as_cutter_meets(const polys_t& loops, double width)
{
  const double point = 1e-2 * width;
  polys_t clean;
  for (const poly_t& loop : loops)
    if (poly_t kept = without_turn_backs(without_close_points(loop, point), std::max(spike_width(loop), point));
        kept.size() >= 3)
      clean.push_back(std::move(kept));
  return clean;
}

polys_t parted_soundly(const polys_t& piece, double width)
{
  // Three stages, each in rounds while the cut still parts the piece, each
  // round's loops as the cutter meets them: the thin places (a pinch cut
  // out of a neck's middle may leave its sides standing, thinner still, for
  // the next round); the channels across webs between loops; and where the
  // thin places are too tangled for either (the sides of a neck meeting at
  // a point as two loops), the opening itself with its corners given back,
  // cut through first where loops meet at a corner. A stage the region
  // arithmetic cannot take ends there, and the next one starts from what
  // the last round left.
  polys_t parted = piece;
  const auto rounds = [&](int count, const std::function<polys_t(const polys_t&)>& step) {
    try {
      for (int round = 0; round < count && parted_by_cut(parted, width); ++round) {
        polys_t next = step(parted);
        if (next.empty() || next == parted)
          break;
        parted = as_cutter_meets(next, width);
      }
    } catch (const data_error&) {
    }
  };
  rounds(3, [&](const polys_t& p) { return parted_once(p, width); });
  rounds(2, [&](const polys_t& p) {
    const polys_t channels = channels_between_loops(p, width);
    return channels.empty() ? p : polygon_difference(p, polygon_union(channels));
  });
  rounds(2, [&](const polys_t& p) {
    const polys_t squares = meeting_squares(p, width);
    return opening(squares.empty() ? p : polygon_difference(p, polygon_union(squares)), width / 2, false).opened;
  });
  if (parted == piece)
    return parted;
  // A result the arithmetic could not make sound (a loop crossing or
  // touching itself, material gained, or lost beyond what a cut along every
  // loop takes) is no better a part than the piece.
  const double hair = 1e-4 * width, area = polys_area(parted);
  const bool sound = area <= polys_area(piece) + speck_area(width) &&
                     area >= polys_area(piece) - width * polys_perimeter(piece) &&
                     std::none_of(parted.begin(), parted.end(), [&](const poly_t& loop) {
                       return !poly_self_crossings(loop, hair).empty();
                     });
  return sound ? parted : piece;
}

}  // namespace

polys_t parted_at_necks(const polys_t& piece, double width)
{
  try {
    return parted_soundly(piece, width);
  } catch (const data_error&) {
    return piece;  // a parting the arithmetic cannot make leaves the piece as it was
  }
}

double neck_width(const prop_manager& props)
{
  const double kerf = props.has_prop("kerf") ? props.get<double>("kerf") : 0.0;
  if (kerf > 0)
    return kerf;
  // With no kerf given, a cut no narrower than the least a tool cuts: thin
  // stock would otherwise leave necks that any real cut takes.
  return std::max(props.has_prop("stock_depth") ? props.get<double>("stock_depth") / 100 : 0.0, least_cut);
}

poly_t loop_as_cut(const part_t& part, const poly_t& loop)
{
  poly_t closed = loop;
  if (!closed.empty())
    closed.push_back(closed.front());
  poly_t line = part.thinned(closed);
  if (line.size() < 2)
    return {};
  if (line.front() == line.back())
    line.pop_back();
  return line;
}

void set_material(part_t& part, const polys_t& piece, const vec_t<3>& color, double gap)
{
  part.polygons.clear();
  part.colors.clear();
  part.gaps.clear();
  part.install_polygon(piece[0], color, gap);
  for (std::size_t h = 1; h < piece.size(); ++h)
    part.install_polygon(piece[h], hole_color, 0);
}

void move_labels(part_t& from, const std::vector<std::shared_ptr<part_t>>& pieces)
{
  polys_t kept;
  std::vector<vec_t<3>> kept_colors;
  for (std::size_t i = 0; i < from.labels.size(); ++i) {
    const poly_t& stroke = from.labels[i];
    part_t* to = &from;
    for (std::size_t k = 1; k < pieces.size() && to == &from && !stroke.empty(); ++k)
      if (inside_polygons(pieces[k]->polygons, stroke[0]))
        to = pieces[k].get();
    if (to == &from) {
      kept.push_back(stroke);
      kept_colors.push_back(from.label_colors[i]);
    } else {
      to->add_label_polyline(stroke, from.label_colors[i]);
    }
  }
  from.labels = std::move(kept);
  from.label_colors = std::move(kept_colors);
}

namespace {

// The part's loops as the plans cut them: thinned, or, a loop too small
// to thin, as it is.
polys_t material_as_cut(const part_t& part)
{
  polys_t loops;
  for (const poly_t& loop : part.polygons)
    if (poly_t line = loop_as_cut(part, loop); line.size() >= 3)
      loops.push_back(std::move(line));
    else if (loop.size() >= 3)
      loops.push_back(loop);
  return loops;
}

// Whether the loop is a cut path enclosing no area: fewer than three
// points, or narrower on average (twice the area over the length round)
// than a thousandth of the cut.
bool encloses_no_area(const poly_t& loop, double width)
{
  const double round = poly_perimeter(loop);
  return loop.size() < 3 || !(2 * std::abs(signed_poly_area(loop)) > 1e-3 * width * round);
}

// Whether a loop of the part, as the plans cut it, turns back along itself
// within a millionth of the part's size.
bool drawn_turning_back(const part_t& part)
{
  const double same = same_point(part.box);
  return std::any_of(part.polygons.begin(), part.polygons.end(), [&](const poly_t& loop) {
    poly_t line = loop_as_cut(part, loop);
    if (line.size() < 3)
      return false;
    line.push_back(line.front());
    return turn_back_count(line, same) > 0;
  });
}

// Takes off the part the label strokes that start off its material: those
// of a piece too small to keep.
void drop_labels_off(part_t& part)
{
  std::vector<bool> drop(part.labels.size());
  for (std::size_t i = 0; i < part.labels.size(); ++i)
    drop[i] = !part.labels[i].empty() && !inside_polygons(part.polygons, part.labels[i][0]);
  erase_labels(part, drop);
}

}  // namespace

namespace {

// The pieces of the part's material as cut where a cut `width` wide parts
// it, the largest first, those after the first that are `dust` left out; empty where no cut parts it. Loops enclosing no more than the
// cut's square go first: the cut pierces such a hole and eats such an
// island whatever their shape, and the Booleans make tangles of clusters of
// them; where the parting is refused, the material less them.
std::vector<polys_t> parted_pieces(const part_t& part, double width,
                                   const std::function<bool(const polys_t&)>& dust)
{
  // The plans draw a loop thinned unless that brings it against another
  // loop; then as it is: either may be parted.
  polys_t as_cut = material_as_cut(part);
  if (!parted_by_cut(as_cut, width)) {
    if (!parted_by_cut(part.polygons, width))
      return {};
    as_cut = part.polygons;
  }
  polys_t material;
  for (const poly_t& loop : as_cut)
    if (std::abs(signed_poly_area(loop)) > width * width)
      material.push_back(loop);
  const polys_t parted = parted_at_necks(material, width);
  if (parted == as_cut)
    return {};
  std::vector<polys_t> pieces = region_pieces(parted);
  // A parting that leaves a piece the cut still parts (the opening of a
  // tangle, rounding its corners) is no better than the part as it was.
  if (std::any_of(pieces.begin(), pieces.end(), [&](const polys_t& piece) { return parted_by_cut(piece, width); }))
    return {};
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const polys_t& a, const polys_t& b) { return polys_area(a) > polys_area(b); });
  if (!pieces.empty())
    pieces.erase(std::remove_if(pieces.begin() + 1, pieces.end(), dust), pieces.end());
  return pieces;
}

}  // namespace

std::vector<std::shared_ptr<part_t>> part_at_necks(const std::shared_ptr<part_t>& part, double width,
                                                   const std::function<bool(const polys_t&)>& dust)
{
  if (!part || part->polygons.empty() || part->colors.empty() || part->gaps.empty())
    return {};
  const vec_t<3> color = part->colors[0];
  const double gap = part->gaps[0];
  // Cut paths enclosing no area (the dashes of a perforation) are no
  // material to part: each goes back on the piece it starts on.
  struct path_t {
    poly_t loop;
    vec_t<3> color;
    double gap;
  };
  std::vector<path_t> paths;
  for (std::size_t i = 0; i < part->polygons.size() && i < part->colors.size() && i < part->gaps.size(); ++i)
    if (encloses_no_area(part->polygons[i], width))
      paths.push_back({part->polygons[i], part->colors[i], part->gaps[i]});
  std::vector<std::shared_ptr<part_t>> out{part};
  const part_t original = *part;
  bool parted = false;
  // A piece is drawn thinned in turn, which may bring a new neck where the
  // parting cut runs: a few rounds part what the first leaves.
  for (int round = 0; round < 3; ++round) {
    bool more = false;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::vector<polys_t> pieces = parted_pieces(*out[k], width, dust);
      if (pieces.empty())
        continue;
      more = parted = true;
      set_material(*out[k], pieces[0], color, gap);
      for (std::size_t i = 1; i < pieces.size(); ++i) {
        auto piece = std::make_shared<part_t>(part->gap_spacing, part->min_point_spacing);
        piece->flipped = part->flipped;
        piece->name = format("%s-%d", part->name.c_str(), static_cast<int>(out.size() + 1));
        set_material(*piece, pieces[i], color, gap);
        out.push_back(std::move(piece));
      }
    }
    if (!more)
      break;
  }
  if (!parted)
    return {};
  // A piece the plans would draw turning back along itself (thinned where
  // the parting cut runs) is no better than the part as it was.
  if (std::any_of(out.begin(), out.end(), [](const auto& piece) { return drawn_turning_back(*piece); })) {
    *part = original;
    return {};
  }
  for (const path_t& path : paths) {
    part_t* on = part.get();
    for (const auto& piece : out)
      if (path.loop.empty() || inside_polygons(piece->polygons, path.loop.front())) {
        on = piece.get();
        break;
      }
    on->install_polygon(path.loop, path.color, path.gap);
  }
  move_labels(*part, out);
  drop_labels_off(*part);
  return out;
}

std::string parted_at_necks_error_t::message() const
{
  return format(parts.size() == 1 ? "%d part held material joined by less than a cut (%g %s) and is parted there, into "
                                  : "%d parts held material joined by less than a cut (%g %s) and are parted there, into ",
                static_cast<int>(parts.size()), width, unit.c_str()) +
         first_names(parts);
}

}  // namespace kerfwork
