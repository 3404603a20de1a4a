// One string of the cores tool: its stretches inside the solid and how its
// cores and bare string hang from the mounting plane.

#include "kerfwork/lattice/cores.h"

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>

namespace kerfwork {

namespace {

using hit_t = core_tree_t::hit_t;

// Cuts one string into its stretches inside the solid and lays them out as pieces around a
// mounting plane. The constructor pairs the sorted hits into intervals, and either mount method
// then rebuilds the pieces from them through add_piece, so a core can be mounted again on another
// plane. All of them share mount_index, which add_piece and mount_hung set and describe turns into
// text.
std::vector<hit_t> sorted_hits(const core_tree_t& tree, const segment3_t& string)
{
  std::vector<hit_t> hits;
  tree.intersect_segment(string.p0, string.p1, hits);
  // Hits of equal t keep the order in which the query gave them.
  std::stable_sort(hits.begin(), hits.end(), [](const hit_t& x, const hit_t& y) { return x.t < y.t; });
  return hits;
}

// The crossing parameter of the plane along the unit direction d from a.
double plane_distance_along(const plane_t& plane, const vec_t<3>& a, const vec_t<3>& d)
{
  // The length of plane.n cancels, so it need not be a unit vector; the result is negative when
  // the plane lies behind a.
  return dot(plane.o - a, plane.n) / dot(d, plane.n);
}

// Mounting starts from no pieces; a string without cores keeps no plane.
bool start_mounting(core_t& core, const plane_t& plane)
{
  core.pieces.clear();
  if (core.intervals.empty())
    return false;
  core.mount_plane = plane;
  // add_piece reads -1 as "not marked yet", so a mark from an earlier mounting must not survive.
  core.mount_index = -1;
  return true;
}

}  // namespace

core_t::core_t(const core_tree_t& tree, const segment3_t& string, bool invert) : string_segment(string)
{
  // Every opening hit goes one level deeper; the stretches of the least
  // depth reached are the solid's, whatever lies nested inside it.
  int depth = 0;
  int least = INT_MAX;
  std::map<int, std::vector<segment3_t>> levels;
  for (const hit_t& h : sorted_hits(tree, string)) {
    if (h.front != invert) {
      ++depth;
      // The end is provisional: the closing hit at this depth overwrites it, and a string that
      // ends inside keeps p1.
      levels[depth].push_back({h.point, string.p1});
    } else {
      // A closing hit with nothing open at its depth means the string began inside, so the stretch
      // starts at p0.
      std::vector<segment3_t>& level = levels[depth];
      if (level.empty())
        level.push_back({string.p0, h.point});
      else
        level.back().p1 = h.point;
    }
    // Taken after the step down but before the step up, so it is the depth of the stretch itself.
    // Two nested solids give depths 1, 2, 2, 1 and the outer stretch at level 1 is kept.
    least = std::min(least, depth);
    if (h.front == invert)
      --depth;
  }
  if (least != INT_MAX)
    intervals = levels[least];
}

void core_t::mount_hung(const plane_t& plane, bool one_sided)
{
  if (!start_mounting(*this, plane))
    return;
  const vec_t<3> s = intervals.front().p0;
  const vec_t<3> e = intervals.back().p1;
  const vec_t<3> d = normalized(e - s);
  const vec_t<3> x = line_plane_intersection(plane, s, e);
  // The plane lies before the first core. With the plane at 0 and a core from 2 to 5 this adds 2
  // of bare string, and index 0 marks its start.
  if (dot(s - x, d) > 0) {
    pieces.push_back({false, {x, s}});
    mount_index = 0;
  }
  for (std::size_t i = 0; i + 1 < intervals.size(); ++i) {
    add_piece(intervals[i], one_sided, true, false);
    add_piece({intervals[i].p1, intervals[i + 1].p0}, one_sided, false, false);
  }
  add_piece(intervals.back(), one_sided, true, false);
  if (!one_sided && dot(e - x, d) < 0) {
    pieces.push_back({false, {e, x}});
    // Counted after the push, so the mark is one past the last piece: the plane is at the far end.
    mount_index = int(pieces.size());
  }
}

void core_t::mount_pinboard(const plane_t& plane, bool one_sided)
{
  if (!start_mounting(*this, plane))
    return;
  add_piece({intervals.front().p0, intervals.back().p1}, one_sided, true, true);
}

void core_t::add_piece(const segment3_t& segment, bool one_sided, bool cut, bool pinboard)
{
  // These stay references while pieces grows, so segment must not be an element of pieces.
  const vec_t<3>& a = segment.p0;
  const vec_t<3>& b = segment.p1;
  // Equal ends have no direction to normalise.
  if (a == b)
    return;
  const vec_t<3> d = normalized(b - a);
  const double h = dot(b - a, d);
  const vec_t<3> x = line_plane_intersection(mount_plane, a, b);
  const double t = plane_distance_along(mount_plane, a, d);
  if (0 <= t && t <= h) {
    if (!one_sided)
      pieces.push_back({cut, {a, x}});
    // Taken after the part before the plane is pushed, so it names the piece that starts at the
    // plane. A segment from 0 to 5 with the plane at 2 gives 2 and 3, or just 3 when one-sided.
    mount_index = int(pieces.size());
    pieces.push_back({cut, {x, b}});
    return;
  }
  if (one_sided && t > h)
    return;
  // Only the first piece past the plane takes the mark; later ones must not move it.
  if (mount_index == -1 && t <= 0)
    mount_index = int(pieces.size());
  if (!pinboard)
    pieces.push_back({cut, {a, b}});
  else if (t <= 0)
    pieces.push_back({cut, {x, b}});
  else
    pieces.push_back({cut, {a, x}});
}

std::string core_t::describe(const std::string& unit) const
{
  if (pieces.empty())
    return "empty";
  std::ostringstream text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (mount_index == int(i))
      text << "mount; ";
    text << (pieces[i].cut ? "i" : "o") << ": " << length(pieces[i].segment.p1 - pieces[i].segment.p0) << unit
         << "; ";
  }
  // A core of 3 with the plane 2 beyond it reads "i: 3in; o: 2in; mount;" for the unit "in".
  if (mount_index == int(pieces.size()))
    text << "mount;";
  return text.str();
}

std::vector<core_t> make_cores(const core_tree_t& tree, const std::vector<segment3_t>& strings, bool invert)
{
  std::vector<core_t> cores;
  for (const segment3_t& string : strings) {
    core_t core(tree, string, invert);
    // Strings that miss the solid are dropped, so an index into the result is not an index into
    // strings.
    if (!core.intervals.empty())
      cores.push_back(std::move(core));
  }
  return cores;
}

}  // namespace kerfwork
