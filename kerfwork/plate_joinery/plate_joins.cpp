/*
 * Finds the stretches where orthogonal plates meet and the corners where three plates meet
 * pairwise, and splits joins at those corners. Each join is measured along the cross product of
 * its two normals, and traces, corner boxes and splitting share that coordinate. Building a set
 * finds the joins first and the corners from them; splitting is a separate later call. The set
 * holds both by shared pointer, but joins refer to corners by raw pointer, so the corners must
 * outlive that use.
 */
#include "kerfwork/plate_joinery/plate_joins.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/line_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

namespace kerfwork {

namespace {

// The coordinate of x along (-d.y, d.x) for a unit direction d: with d = (1, 0) and x = (3, 2) it
// is 1 * 2 - 0 * 3 = 2.
double across(const vec_t<2>& d, const vec_t<2>& x) { return d.x() * x.y() - d.y() * x.x(); }

// The across range, in plate p's frame, of the other plate's two faces.
box_t<1> across_range(const plate_t& p, const vec_t<2>& d, const plate_t& other)
{
  // One point per face is enough, since a face of an orthogonal plate appears as a line parallel
  // to d. The other normal may point either way, hence the min and max.
  const double bottom = across(d, p.to_frame(other.plane.o));
  const double top = across(d, p.to_frame(other.plane.o + other.height * other.plane.n));
  return box_t<1>(std::min(bottom, top), std::max(bottom, top));
}

// Where a plate's middle plane cuts the other plate's outline, along d in
// the other plate's frame.
intervals_t trace(const plate_t& cutting, const plate_t& cut, const vec_t<2>& d)
{
  return polygon_line_intervals(cut.polygons, cut.to_frame(cutting.middle_plane().o), d);
}

// Null stays null, so missing arms and free ends survive copying; a pointer that was not copied
// throws std::out_of_range instead of linking into the old set.
template <typename T, typename K>
T remapped(const std::unordered_map<K, T>& map, const K& key)
{
  if (!key)
    return T();
  return map.at(key);
}

}  // namespace

void find_plate_joins(std::vector<plate_join_ptr>& joins, const plate_ptr& a, const plate_ptr& b)
{
  const double tol = 1e-4 * std::max(a->height, b->height);
  const vec_t<3> axis = cross(a->plane.n, b->plane.n);
  const vec_t<2> da = a->to_frame(axis), db = b->to_frame(axis);
  const intervals_t overlaps = intervals_intersection(trace(*b, *a, da), trace(*a, *b, db));
  const box_t<1> across_a = across_range(*a, da, *b), across_b = across_range(*b, db, *a);
  for (const box_t<1>& stretch : overlaps) {
    if (stretch.max.x() - stretch.min.x() < tol)
      continue;
    // The same stretch in each plate's own frame, as wide across as the other plate is thick.
    const box_t<2> rectangle_a({stretch.min.x(), across_a.min.x()}, {stretch.max.x(), across_a.max.x()});
    const box_t<2> rectangle_b({stretch.min.x(), across_b.min.x()}, {stretch.max.x(), across_b.max.x()});
    const bool a_minus = plate_continues(*a, da, rectangle_a, -1);
    const bool a_plus = plate_continues(*a, da, rectangle_a, +1);
    const bool b_minus = plate_continues(*b, db, rectangle_b, -1);
    const bool b_plus = plate_continues(*b, db, rectangle_b, +1);
    const bool count0 = a_minus || a_plus, count1 = b_minus || b_plus;
    KERFWORK_ASSERT(count0 && count1);
    auto join = std::make_shared<plate_join_t>();
    join->axis = axis;
    join->box = stretch;
    // Slots 0 and 2 belong to a, 1 and 3 to b, null where that plate stops. Two filled slots make
    // an L, three a T, four a crossing.
    join->plates = {a_minus ? a : nullptr, b_minus ? b : nullptr, a_plus ? a : nullptr, b_plus ? b : nullptr};
    joins.push_back(join);
  }
}

intervals_t plate_continuation_range(const plate_t& plate, const vec_t<2>& d, const box_t<2>& rectangle, int side)
{
  KERFWORK_ASSERT(abs(side) == 1);
  const double eps = 1e-4 * plate.height;
  // Side +1 tests just below the rectangle's low across edge, -1 just above its high edge: for
  // height 0.5 and a range of 1 to 1.5, at 0.99995 and 1.50005. The small step avoids outline
  // edges lying on the rectangle's border.
  const double c = side > 0 ? rectangle.min.y() - eps : rectangle.max.y() + eps;
  const intervals_t along = {box_t<1>(rectangle.min.x(), rectangle.max.x())};
  return intervals_intersection(along, polygon_line_intervals(plate.polygons, {-c * d.y(), c * d.x()}, d));
}

bool plate_continues(const plate_t& plate, const vec_t<2>& d, const box_t<2>& rectangle, int side)
{
  return intervals_length(plate_continuation_range(plate, d, rectangle, side)) > 1e-4 * plate.height;
}

std::vector<plate_join_ptr> find_all_plate_joins(const plates_t& plates)
{
  std::vector<plate_join_ptr> joins;
  // The strict id comparison takes each pair once and leaves out plates that share an id.
  for (const plate_ptr& a : plates)
    for (const plate_ptr& b : plates)
      if (a->id < b->id && plates_orthogonal(*a, *b))
        find_plate_joins(joins, a, b);
  return joins;
}

std::vector<plate_corner_ptr> find_plate_corners(const std::vector<plate_join_ptr>& joins)
{
  // Plates by id (then address, for plates that share an id), so that the
  // corners come out in the same order on every run.
  using key_t = std::pair<int, const plate_t*>;
  std::map<key_t, std::vector<plate_join_ptr>> joins_of;
  auto key = [](const plate_ptr& p) { return key_t(p->id, p.get()); };
  for (const plate_join_ptr& join : joins)
    for (const plate_ptr& p : join->unique_plates())
      joins_of[key(p)].push_back(join);

  std::vector<plate_corner_ptr> corners;
  // Ids must not fall from p to q to r, so three plates with distinct ids are visited in one order
  // instead of six.
  for (const auto& [p_key, p_joins] : joins_of) {
    for (const plate_join_ptr& j1 : p_joins) {
      const plate_ptr q = j1->other(p_key.second);
      if (q->id < p_key.first)
        continue;
      for (const plate_join_ptr& j2 : p_joins) {
        const plate_ptr r = j2->other(p_key.second);
        if (r->id < q->id)
          continue;
        for (const plate_join_ptr& j3 : joins_of[key(q)]) {
          if (j3->other(q.get()) != r)
            continue;
          auto corner = std::make_shared<plate_corner_t>();
          corner->plates = {j2->other(r.get()), q, r};
          corner->joins = {j1, j2, j3};
          const bool reaches = std::all_of(corner->joins.begin(), corner->joins.end(), [&](const plate_join_ptr& j) {
            const box_t<1> slab = corner->box(j->axis);
            // The ranges are closed, so a join that starts exactly where the corner's slab ends
            // still reaches it.
            return std::max(slab.min.x(), j->box.min.x()) <= std::min(slab.max.x(), j->box.max.x());
          });
          if (reaches)
            corners.push_back(corner);
        }
      }
    }
  }
  return corners;
}

bool corner_less::operator()(const plate_corner_t* a, const plate_corner_t* b) const
{
  return a->box(axis).center().x() < b->box(axis).center().x();
}

// Members are initialised in declaration order and the corner search reads the joins member, so
// joins must be declared before corners.
plate_set_t::plate_set_t(const plates_t& plates)
    : plates(plates), joins(find_all_plate_joins(plates)), corners(find_plate_corners(joins))
{
}

// Joins in `keep` stay whole and record their inner corners as middles; others are cut. A join
// from 0 to 10 with corners at 0 to 0.5 and 5 to 5.5 becomes 0 to 5.5 and 5 to 10, both pieces
// including the shared corner.
void plate_set_t::split_joins(const join_set_t& keep)
{
  std::unordered_map<const plate_join_t*, std::vector<plate_corner_t*>> corners_of;
  for (const plate_corner_ptr& corner : corners)
    for (const plate_join_ptr& join : corner->joins)
      corners_of[join.get()].push_back(corner.get());

  std::vector<plate_join_ptr> new_joins;
  for (const plate_join_ptr& join : joins) {
    const auto found = corners_of.find(join.get());
    if (found == corners_of.end()) {
      new_joins.push_back(join);
      continue;
    }
    std::vector<plate_corner_t*> cs = found->second;
    std::stable_sort(cs.begin(), cs.end(), corner_less(join->axis));

    const double small = join->box.empty() ? 0.0 : 1e-4 * (join->box.max.x() - join->box.min.x());
    double last = join->box.min.x();
    for (const plate_corner_t* c : cs) {
      const box_t<1> box = c->box(join->axis);
      // In sorted order, neighbouring corners may overlap by less than `small`; the same margin
      // applies at both ends of the join.
      KERFWORK_ASSERT_AS(last < box.min.x() + small, "last < box.min.x + small");
      last = box.max.x();
    }
    KERFWORK_ASSERT_AS(last < join->box.max.x() + small, "last < join->box.max.x + small");

    // A null entry stands for a free end, where the join runs on past its outermost corner.
    if (join->box.min.x() + small < cs.front()->box(join->axis).min.x())
      cs.insert(cs.begin(), nullptr);
    if (join->box.max.x() - small > cs.back()->box(join->axis).max.x())
      cs.push_back(nullptr);
    KERFWORK_ASSERT(cs.size() >= 1);
    // A single corner spanning the whole join serves as both ends.
    if (cs.size() == 1)
      cs.push_back(cs.front());

    // These joins keep their object and box, so pointers to them stay current; a join that is cut
    // leaves the set and new objects replace it.
    if (keep.count(join) || cs.size() == 2) {
      join->ends = {cs.front(), cs.back()};
      join->middles.insert(join->middles.end(), cs.begin() + 1, cs.end() - 1);
      KERFWORK_ASSERT(cs.size() == 2 + join->middles.size());
      new_joins.push_back(join);
      continue;
    }
    for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
      auto piece = std::make_shared<plate_join_t>(*join);
      piece->ends = {cs[i], cs[i + 1]};
      if (cs[i])
        piece->box.min = cs[i]->box(join->axis).min;
      if (cs[i + 1])
        piece->box.max = cs[i + 1]->box(join->axis).max;
      new_joins.push_back(piece);
    }
  }

  // The old lists may name joins that were just replaced. After the rebuild, a corner between two
  // pieces lists both.
  for (const plate_corner_ptr& corner : corners)
    corner->joins.clear();
  for (const plate_join_ptr& join : new_joins) {
    for (plate_corner_t* middle : join->middles)
      middle->joins.push_back(join);
    for (plate_corner_t* end : join->ends)
      if (end)
        end->joins.push_back(join);
  }
  joins = std::move(new_joins);
}

// Copies in order of dependency: joins need the new plates, corners need both. The joins' raw
// corner pointers lead to the old set until the last loop, when every new corner exists.
std::shared_ptr<plate_set_t> plate_set_t::copy() const
{
  auto result = std::make_shared<plate_set_t>();
  std::unordered_map<plate_ptr, plate_ptr> new_plate;
  for (const plate_ptr& plate : plates) {
    auto copied = std::make_shared<plate_t>(*plate);
    new_plate[plate] = copied;
    result->plates.push_back(copied);
  }
  std::unordered_map<plate_join_ptr, plate_join_ptr> new_join;
  for (const plate_join_ptr& join : joins) {
    auto copied = std::make_shared<plate_join_t>(*join);
    for (plate_ptr& arm : copied->plates)
      arm = remapped(new_plate, arm);
    new_join[join] = copied;
    result->joins.push_back(copied);
  }
  std::unordered_map<plate_corner_t*, plate_corner_t*> new_corner;
  for (const plate_corner_ptr& corner : corners) {
    auto copied = std::make_shared<plate_corner_t>(*corner);
    for (plate_ptr& plate : copied->plates)
      plate = remapped(new_plate, plate);
    for (plate_join_ptr& join : copied->joins)
      join = remapped(new_join, join);
    new_corner[corner.get()] = copied.get();
    result->corners.push_back(copied);
  }
  for (const plate_join_ptr& join : result->joins) {
    for (plate_corner_t*& end : join->ends)
      end = remapped(new_corner, end);
    for (plate_corner_t*& middle : join->middles)
      middle = remapped(new_corner, middle);
  }
  return result;
}

}  // namespace kerfwork
