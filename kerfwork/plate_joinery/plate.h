#pragma once
// The plate model: a solid seen as flat plates (slabs of constant thickness
// cut from sheet stock), the joins along which two orthogonal plates meet,
// the corners where three of them meet, and the set that holds them all.
//
// A plate's frame: the bottom face is the plane through x0 with unit normal n
// (pointing into the plate); x0 is always the foot of the perpendicular from
// the origin, so every frame origin lies on the line through the origin along
// n. The columns u, v of `axes` are orthogonal unit vectors with u x v = n; a
// 2-D point (x, y) of the outline stands for x0 + x u + y v. Because the
// frame origins lie on that line, the coordinate of a point along any
// in-plane direction is the same in 2-D and 3-D, so intervals measured in the
// frames of two different plates can be compared directly.
//
// Everything is held by shared pointer; joins point back at corners without
// owning them (the set owns the corners). Failures throw data_error; nothing
// here catches. Not thread-safe: a set and its plates are changed in place.
//
// The plate's operations and the printers are defined in plate.cpp; joins,
// corners and the set's operations in plate_joins.cpp.
#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kerfwork {

struct plate_t;
struct plate_join_t;
struct plate_corner_t;
using plate_ptr = std::shared_ptr<plate_t>;
using plate_join_ptr = std::shared_ptr<plate_join_t>;
using plate_corner_ptr = std::shared_ptr<plate_corner_t>;
using plates_t = std::vector<plate_ptr>;

// What a corner's owner may be: a plate or a join.
struct plate_or_join_t {
  virtual ~plate_or_join_t() = default;
};

struct plate_t : plate_or_join_t {
  int id = 0;
  plane_t plane;  // o = x0, n = unit normal into the plate
  mat_t<3, 2> axes;
  double height = 0;
  polys_t polygons;  // (u, v) outline of both faces; outer CCW, holes CW

  // Stores x0 = (p . n) n for the given plane point p (n must be unit).
  plate_t(int id, const plane_t& plane, const mat_t<3, 2>& axes, double height, polys_t polygons);
  plate_t(const plate_t&) = default;

  vec_t<3> u() const { return {axes(0, 0), axes(1, 0), axes(2, 0)}; }
  vec_t<3> v() const { return {axes(0, 1), axes(1, 1), axes(2, 1)}; }
  // A 3-D point or direction in the frame's 2-D coordinates (u . p, v . p).
  vec_t<2> to_frame(const vec_t<3>& p) const { return {dot(u(), p), dot(v(), p)}; }
  // The bottom-face point of a 2-D point of the frame.
  vec_t<3> bottom_point(const vec_t<2>& x) const { return plane.o + x.x() * u() + x.y() * v(); }

  // (x0 + height/2 n, n) and (x0 + height n, n).
  plane_t middle_plane() const;
  plane_t top_plane() const;
  // The box of the bottom and top points of every outline vertex; empty
  // without polygons. O(vertices).
  box_t<3> bounding_box() const;
  // The interval of d . p over the same points; empty without polygons.
  box_t<1> extent(const vec_t<3>& d) const;
  // The same slab seen from its top face: same id and height, plane through
  // x0 + height n with normal -n, axes (-u, v), each polygon reversed and its
  // x negated (outer boundaries stay counter-clockwise).
  plate_ptr flipped() const;
  // The plate as a closed prism (bottom face, top face, then one quad per
  // outline edge), tagged with the id; outward oriented for a CCW outline.
  // Throws what the polygon-mesh constructor throws (an outline vertex used
  // twice, fewer than three points in a loop).
  polymesh_ptr mesh() const;
  // Writes "<label>: bad plate polygons: ..." and a back trace to the log
  // when an outline corner is nearly straight (sine below 1e-4) or an edge
  // shorter than 1e-5 of the outline's larger box side; changes nothing.
  void check_polygons(const std::string& label) const;
};

// |n_a . n_b| <= 1e-4.
bool plates_orthogonal(const plate_t& a, const plate_t& b);

// Four arms counter-clockwise about a join's axis; arm i is opposite arm
// i ^ 2. Empty arms are null.
struct plate_arms_t : std::array<plate_ptr, 4> {
  bool contains(const plate_t* plate) const;
};

// Where orthogonal plates a and b meet along one stretch of the line
// n_a x n_b: arm 0 holds a when a continues past b on the side -n_b, arm 1
// b on the side +n_a, arm 2 a on +n_b, arm 3 b on -n_a.
struct plate_join_t : plate_or_join_t {
  vec_t<3> axis;
  box_t<1> box;  // interval of axis . p; empty by default
  plate_arms_t plates;
  std::array<plate_corner_t*, 2> ends = {nullptr, nullptr};  // lower, upper
  std::vector<plate_corner_t*> middles;

  plate_join_t() = default;
  plate_join_t(const plate_join_t&) = default;

  // Both ends are the same non-null corner.
  bool is_single_corner() const;
  // Both plates pass through (all four arms set).
  bool is_x() const;
  // One plate passes through and the other ends at it.
  bool is_t() const;
  // Both plates end at the join.
  bool is_l() const;
  // An opposite arm pair holds two different plates.
  bool is_split() const;
  // The distinct plates of the arms, in arm order.
  std::vector<plate_ptr> unique_plates() const;
  // The plate of the two that is not `plate`; assertion "unique.size() == 2"
  // unless the arms hold exactly two plates.
  plate_ptr other(const plate_t* plate) const;
  // The plate of a T join that ends at it; assertion "is_t()", and
  // data_error "t_base: reached the unreachable" when no set arm has an
  // empty opposite.
  plate_ptr t_base() const;
};

// Three mutually orthogonal, pairwise joined plates meeting at one place.
struct plate_corner_t {
  std::array<plate_ptr, 3> plates;  // increasing id as found
  std::vector<plate_join_ptr> joins;

  // The slab, measured along `axis`, of the first plate whose normal is
  // parallel to it; data_error "plate_corner_t::box: got nonorthogonal axis"
  // when none is.
  box_t<1> box(const vec_t<3>& axis) const;
};

struct plate_set_t {
  plates_t plates;
  std::vector<plate_join_ptr> joins;
  std::vector<plate_corner_ptr> corners;

  plate_set_t() = default;
  // Shares the plates and finds their joins (find_all_plate_joins) and
  // corners (find_plate_corners). Throws what those throw.
  explicit plate_set_t(const plates_t& plates);

  using join_set_t = std::unordered_set<plate_join_ptr>;
  // Cuts every join at the corners on it into pieces between consecutive
  // corners (pieces overlap over the corner between them); a join in `keep`,
  // or one with only two ends, stays whole with its inner corners as
  // middles. Rebuilds every corner's join list. Assertions "last <
  // box.min.x + small" and "last < join->box.max.x + small" when corners
  // overlap each other or stick out of their join, "cs.size() == 2 +
  // join->middles.size()" for a second call; on failure `joins` and the
  // corners' lists are unchanged. O(joins + corners log corners).
  void split_joins(const join_set_t& keep);
  void split_joins() { split_joins(join_set_t()); }
  // A deep copy: new plates, joins and corners, with arms, corner plates,
  // corner joins, ends and middles pointing into the copy.
  std::shared_ptr<plate_set_t> copy() const;
};

// Text dumps for diagnostics (numbers in the stream's format).
std::ostream& operator<<(std::ostream& out, const plane_t& plane);
std::ostream& operator<<(std::ostream& out, const mat_t<3, 2>& axes);
std::ostream& operator<<(std::ostream& out, const box_t<1>& box);
std::ostream& operator<<(std::ostream& out, const plate_t& plate);
std::ostream& operator<<(std::ostream& out, const plate_join_t& join);
std::ostream& operator<<(std::ostream& out, const plate_corner_t& corner);

}  // namespace kerfwork
