#include "kerfwork/slicer/make_slice.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/split_polygons.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/slicer/part_checks.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

namespace {

// The cut segments in the plane's coordinates (x_axis, y_axis), each running
// with the material of an outward mesh on its left.
std::vector<segment_t> flat_cuts(const std::vector<segment3_t>& cut, const vec_t<3>& normal, const vec_t<3>& x_axis,
                                 const vec_t<3>& y_axis)
{
  // The cuts run counter-clockwise seen from the side the normal points to;
  // axes that see the plane from the other side mirror them.
  const bool mirrored = dot(cross(x_axis, y_axis), normal) < 0;
  std::vector<segment_t> flat;
  flat.reserve(cut.size());
  for (const segment3_t& s : cut) {
    const vec_t<2> a(dot(s.p0, x_axis), dot(s.p0, y_axis)), b(dot(s.p1, x_axis), dot(s.p1, y_axis));
    flat.push_back(mirrored ? segment_t{b, a} : segment_t{a, b});
  }
  return flat;
}

// The length below which a cut is a point: the start of the pairing's search,
// a millionth of the section's size.
double pointlike_length(const std::vector<segment_t>& flat)
{
  box_t<2> box;
  for (const segment_t& s : flat) {
    box.extend(s.p0);
    box.extend(s.p1);
  }
  const vec_t<2> size = box.dims();
  return 1e-6 * std::max(size.x(), size.y());
}

// The cuts less those not longer than `shortest`: the cut of a triangle of no
// area (three collinear corners closing a T-junction, as exporters that mesh
// faces apart leave it) is such a point, standing where its neighbours' cuts
// meet; kept, its two ends may compete with theirs for partners so that the
// section cannot be paired up, while without it the neighbours meet end to
// end.
std::vector<segment_t> without_pointlike_cuts(std::vector<segment_t> flat, double shortest)
{
  std::erase_if(flat, [&](const segment_t& s) { return !(length(s.p1 - s.p0) > shortest); });
  return flat;
}

// Whether every cut's end lies within `reach` (in each coordinate) of the
// start of exactly one other cut, and every start within reach of exactly one
// end: the section of a closed surface on which each edge joins two faces
// running it in opposite directions. A boundary leaves an end without a
// partner, an edge of more than two faces gives it several, so that joining
// such a section end to start would have to bridge or choose.
bool ends_meet_starts_one_to_one(const std::vector<segment_t>& flat, double reach)
{
  std::vector<vec_t<2>> starts;
  starts.reserve(flat.size());
  for (const segment_t& s : flat)
    starts.push_back(s.p0);
  const abb_tree_t<2, 0> tree(starts);
  std::vector<int> ends_at(flat.size(), 0);
  std::vector<const abb_leaf_t<2, 0>*> near;
  for (std::size_t k = 0; k < flat.size(); ++k) {
    near.clear();
    tree.query_box(box_t<2>(flat[k].p1).thickened(reach), near);
    int partners = 0;
    for (const abb_leaf_t<2, 0>* leaf : near)
      if (static_cast<std::size_t>(leaf->index) != k) {
        ++partners;
        ++ends_at[leaf->index];
      }
    if (partners != 1)
      return false;
  }
  return std::all_of(ends_at.begin(), ends_at.end(), [](int n) { return n == 1; });
}

// The cuts joined into loops. A mesh whose faces agree gives cuts that join
// end to start, and joined so they keep their directions even where two
// lobes' cuts meet in one point; where some faces are turned, ends meet ends,
// and the loops are joined regardless of direction, each running the way
// most of its length runs. A section that does not close up fails as the
// latter fails.
polys_t joined_cuts(const std::vector<segment_t>& flat)
{
  try {
    return lines_to_polygons_parity(flat);
  } catch (const data_error&) {
    return lines_to_polygons_oriented(flat);
  }
}

// The loops without the corners that lie within `spacing` of the corner kept
// before them (and, at the end, of the loop's first), and without the loops
// that leave fewer than three: a plane passing a hair from a vertex where
// many triangles meet crosses them all within that hair, and the crowd of
// corners there, each within every tolerance of the next, would make every
// later step that looks within a tolerance look at all of them. No point of
// a loop moves farther than `spacing`.
polys_t without_crowded_corners(polys_t loops, double spacing)
{
  for (poly_t& loop : loops) {
    poly_t kept;
    kept.reserve(loop.size());
    for (const vec_t<2>& p : loop)
      if (kept.empty() || !(length(p - kept.back()) <= spacing))
        kept.push_back(p);
    while (kept.size() > 1 && length(kept.back() - kept.front()) <= spacing)
      kept.pop_back();
    loop = std::move(kept);
  }
  std::erase_if(loops, [](const poly_t& loop) { return loop.size() < 3; });
  return loops;
}

// How many times the loop winds counter-clockwise around p (crossings of the
// ray to +x, upward +1, downward -1; an end on the ray counts on its upper
// side).
int winding_number(const poly_t& loop, const vec_t<2>& p)
{
  int winding = 0;
  const std::size_t n = loop.size();
  for (std::size_t i = 0, k = n - 1; i < n; k = i++) {
    const vec_t<2>& a = loop[k];
    const vec_t<2>& b = loop[i];
    if ((a.y() > p.y()) == (b.y() > p.y()))
      continue;
    const double side = cross(b - a, p - a);
    if (b.y() > a.y() && side > 0)
      ++winding;
    else if (b.y() <= a.y() && side < 0)
      --winding;
  }
  return winding;
}

// Turns the loops so that material lies on their left: all of them when their
// net area is negative (a mesh turned inside out), then each clockwise loop
// that the other loops do not wind around (an inside-out piece on its own,
// which would otherwise enclose nothing). A clockwise loop inside material
// stays a hole.
void orient_as_material(polys_t& loops)
{
  if (signed_area(loops) < 0)
    for (poly_t& loop : loops)
      std::reverse(loop.begin(), loop.end());
  std::vector<box_t<2>> boxes;
  boxes.reserve(loops.size());
  for (const poly_t& loop : loops)
    boxes.push_back(bounding_box(loop));
  std::vector<char> turn(loops.size(), 0);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].empty() || !(signed_poly_area(loops[i]) < 0))
      continue;
    const vec_t<2>& p = loops[i].front();
    int around = 0;
    for (std::size_t j = 0; j < loops.size(); ++j)
      if (j != i && boxes[j].contains(p))
        around += winding_number(loops[j], p);
    turn[i] = around <= 0;
  }
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (turn[i])
      std::reverse(loops[i].begin(), loops[i].end());
}

// The width below which two sides of a section are one line, so that a loop
// whose sides all lie that close cuts nothing: a millionth of the diagonal
// of the mesh's box, the reach of its coordinates' last digits (an STL holds
// about seven) and of what repairing it leaves.
double slit_width(const triangle_tree_t& tree)
{
  const box_t<3>& box = tree.bounding_box();
  return box.empty() ? 0.0 : 1e-6 * length(box.dims());
}


// The points where loops of one part of the region meet: a hole's corner on
// its outline, on another hole or on its own side, within `reach`, and an
// outline's corner on its own side within a twentieth of it (where bodies
// share the corner; lobes of one body a hair apart are cut as they are).
// Where two bodies of an assembly touch along an edge or a face, the union of
// their sections leaves such a hole, closed but for a point; loops of
// different parts meeting (a region on a corner of another, an island on its
// hole's side) are apart once the parts are laid out, and are not listed.
std::vector<vec_t<2>> meeting_points(const polys_t& region, double reach)
{
  const std::vector<segment_t> edges = polygon_edges(region);
  if (edges.empty())
    return {};
  const abb_tree_t<2, 1> tree(edges);
  // The loop of each edge, and the corner it ends at.
  std::vector<std::pair<std::size_t, std::size_t>> edge_at;
  std::vector<double> areas;
  for (std::size_t j = 0; j < region.size(); ++j) {
    for (std::size_t m = 0; m < region[j].size(); ++m)
      edge_at.emplace_back(j, m);
    areas.push_back(signed_poly_area(region[j]));
  }
  // A hole lies in an outline when its corner farthest from the meeting
  // point does (the loops meet only there).
  const auto hole_in = [&](std::size_t hole, std::size_t outline, const vec_t<2>& p) {
    const poly_t& h = region[hole];
    const vec_t<2>* far = &h.front();
    for (const vec_t<2>& q : h)
      if (length(q - p) > length(*far - p))
        far = &q;
    return point_inside_polygon(region[outline], *far);
  };
  std::vector<vec_t<2>> points;
  std::vector<const abb_leaf_t<2, 1>*> near;
  for (std::size_t i = 0; i < region.size(); ++i) {
    const std::size_t n = region[i].size();
    for (std::size_t k = 0; k < n; ++k) {
      const vec_t<2>& p = region[i][k];
      // The corners next to p within its reach (repeats of it, as the union
      // may leave them) and the sides between them are p's own.
      std::size_t ahead = 0, behind = 0;
      while (ahead + 1 < n && length(region[i][(k + ahead + 1) % n] - p) <= reach)
        ++ahead;
      while (behind + ahead + 1 < n && length(region[i][(k + n - behind - 1) % n] - p) <= reach)
        ++behind;
      const auto own_side = [&](std::size_t m) {
        const std::size_t from = (m + n - (k + n - behind - 1) % n) % n;
        return from >= 1 && from <= ahead + behind + 2;
      };
      near.clear();
      tree.query_box(box_t<2>(p).thickened(reach), near);
      for (const abb_leaf_t<2, 1>* leaf : near) {
        const auto [j, m] = edge_at[static_cast<std::size_t>(leaf->index)];
        if (j == i && own_side(m))
          continue;
        const double apart = segment_distance(edges[static_cast<std::size_t>(leaf->index)], p);
        if (!(apart <= reach))
          continue;
        bool meet = (areas[i] < 0 && areas[j] < 0) || (i == j && apart <= reach / 20);
        if (!meet && (areas[i] < 0) != (areas[j] < 0))
          meet = areas[i] < 0 ? hole_in(i, j, p) : hole_in(j, i, p);
        if (meet) {
          points.push_back(p);
          break;
        }
      }
    }
  }
  return points;
}

// The region without its holes narrower on average than `width` (twice the
// area over the perimeter) that have a corner within `reach` of one of
// `points`: a sliver of a hole meeting another loop cuts nothing but a slit,
// and opened it would leave one.
polys_t without_slivers_meeting(const polys_t& region, const std::vector<vec_t<2>>& points, double reach, double width)
{
  polys_t kept;
  for (const poly_t& loop : region) {
    const double area = signed_poly_area(loop);
    bool sliver = area < 0 && -2 * area <= width * poly_perimeter(loop);
    if (sliver)
      sliver = std::any_of(loop.begin(), loop.end(), [&](const vec_t<2>& q) {
        return std::any_of(points.begin(), points.end(), [&](const vec_t<2>& p) { return length(q - p) <= reach; });
      });
    if (!sliver)
      kept.push_back(loop);
  }
  return kept;
}

// The region cut through at each of `points` by a square of side `width`,
// and without the material narrower than `width` (what an opening by half of
// it takes: in, then out again by as much) that lies within `width` of one of
// them: material of no width between two of a part's loops is no material a
// cutter can leave, whether they meet at a corner or run along each other
// (a ball on its race, a shaft in its bore), so the hole opens there into the
// loop it meets.
polys_t opened_at(const polys_t& region, const std::vector<vec_t<2>>& points, double width)
{
  if (points.empty())
    return region;
  polys_t cut;
  const double h = width / 2;
  std::vector<box_t<2>> near;
  for (const vec_t<2>& p : points) {
    cut.push_back({p + vec_t<2>(-h, -h), p + vec_t<2>(h, -h), p + vec_t<2>(h, h), p + vec_t<2>(-h, h)});
    near.push_back(box_t<2>(p).thickened(width));
  }
  const polys_t opened = split_polygons(miter_offset_polygons(split_polygons(miter_offset_polygons(region, -h, 2), 0), h, 2), 0);
  for (poly_t& thin : polygon_difference(region, opened)) {
    if (!(signed_poly_area(thin) > 0))
      continue;
    const box_t<2> box = bounding_box(thin);
    if (std::any_of(near.begin(), near.end(), [&](const box_t<2>& b) { return b.intersects(box); }))
      cut.push_back(std::move(thin));
  }
  return polygon_difference(region, polygon_union(cut));
}

}  // namespace

polys_t section_loops(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                      const vec_t<3>& x_axis, const vec_t<3>& y_axis)
{
  std::vector<segment3_t> cut;
  tree.intersect_plane(point, normal, cut, true);
  if (cut.empty())
    return {};
  const std::vector<segment_t> flat = flat_cuts(cut, normal, x_axis, y_axis);
  polys_t loops;
  try {
    loops = joined_cuts(flat);
  } catch (const data_error&) {
    // Joined again without the cuts that are points, end to start alone (no
    // gap bridged regardless of direction), where each end then meets one
    // start: only there were the points all that kept the section from
    // closing. A section that does not close so fails as it failed.
    const std::exception_ptr failure = std::current_exception();
    const double shortest = pointlike_length(flat);
    const std::vector<segment_t> real = without_pointlike_cuts(flat, shortest);
    if (real.empty())
      return {};
    if (!ends_meet_starts_one_to_one(real, shortest))
      std::rethrow_exception(failure);
    try {
      loops = lines_to_polygons_parity(real);
    } catch (const data_error&) {
      std::rethrow_exception(failure);
    }
  }
  // A hundredth of the length below which a cut is a point: above the reach
  // within which the polygon operations take two corners as one.
  loops = without_crowded_corners(std::move(loops), 0.01 * pointlike_length(flat));
  orient_as_material(loops);
  return loops;
}

bool cross_section(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                   const vec_t<3>& x_axis, const vec_t<3>& y_axis, polys_t& region)
{
  const polys_t loops = section_loops(tree, point, normal, x_axis, y_axis);
  if (loops.empty())
    return false;
  // Sides nearer than a dot are one line on the plans and to any cutter,
  // however large the mesh: a loop or a slot that narrow is a slit too.
  const double slit = slit_width(tree), line = std::max(slit, dot_length);
  region = without_loops_of_no_area(polygon_union(loops), line);
  // Cutting through may leave another meeting beside the first (along a
  // stretch where two loops all but touch), and opening one may bring loops
  // elsewhere together (a ball of a bearing joined to its race leaves a new
  // crescent of a hole meeting it): rounds go on while meetings are left, as
  // many as the section has loops and a few more.
  const std::size_t rounds = region.size() + 3;
  for (std::size_t round = 0; round < rounds; ++round) {
    std::vector<vec_t<2>> meetings = meeting_points(region, slit);
    if (meetings.empty())
      break;
    region = without_slivers_meeting(region, meetings, slit, 100 * slit);
    meetings = meeting_points(region, slit);
    if (meetings.empty())
      break;
    // A sliver of a hole opened so is a spike of no width on the loop it
    // opened into, and goes with it.
    polys_t opened;
    for (const poly_t& loop : opened_at(region, meetings, 100 * slit))
      if (poly_t kept = without_turn_backs(loop, slit); kept.size() >= 3)
        opened.push_back(std::move(kept));
    region = std::move(opened);
  }
  // A slot narrower than a dot, or that width, on a loop (a cavity's sliver
  // opening on the surface, two faces all but meeting) is a slit of no width
  // out and back, whose end is a few corners a hair apart: no cutter cuts it.
  polys_t kept;
  for (const poly_t& loop : region)
    if (poly_t clean = without_spikes(loop, line); clean.size() >= 3)
      kept.push_back(std::move(clean));
  region = std::move(kept);
  return true;
}

std::shared_ptr<slice_t> make_slice(const std::string& prefix, const mat_t<3>& frame, int index, double depth,
                                    const polys_t& polygons, const prop_manager& props)
{
  const double gap_spacing = props.get<double>("gap_spacing");
  const double gap_size = props.get<double>("gap_size");
  const double min_point_spacing = props.get<double>("min_point_spacing");
  const double width = neck_width(props);
  std::vector<std::shared_ptr<part_t>> parts;
  std::vector<std::vector<std::shared_ptr<part_t>>> parted;
  for (auto& part : polygons_to_parts(polygons, gap_spacing, gap_size, min_point_spacing)) {
    if (!parted_by_cut(part->polygons, width)) {
      parts.push_back(std::move(part));
      continue;
    }
    auto pieces = polygons_to_parts(parted_at_necks(part->polygons, width), gap_spacing, gap_size, min_point_spacing);
    parts.insert(parts.end(), pieces.begin(), pieces.end());
    if (pieces.size() > 1)
      parted.push_back(std::move(pieces));
  }
  auto slice = std::make_shared<slice_t>(prefix, frame, index, depth, parts);
  slice->parted_at_necks = std::move(parted);
  slice->neck_width = width;
  return slice;
}

std::vector<std::shared_ptr<slice_t>> make_family(std::size_t count,
                                                  const std::function<std::shared_ptr<slice_t>(std::size_t)>& make)
{
  std::vector<std::shared_ptr<slice_t>> planes(count);
  parallel_for(count, [&](std::size_t i) { planes[i] = make(i); });
  std::vector<std::shared_ptr<slice_t>> slices;
  for (auto& slice : planes) {
    if (!slice)
      continue;
    slice->index = static_cast<int>(slices.size()) + 1;
    slice->name_parts();
    slices.push_back(std::move(slice));
  }
  return slices;
}

}  // namespace kerfwork::slicer
