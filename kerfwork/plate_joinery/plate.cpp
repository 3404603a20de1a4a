/*
 * Treats a plate as 2-D outlines extruded by a height along its normal, and derives its extents,
 * mirrored twin and closed mesh from that. Joins are classified by which of their four arm slots
 * are filled, slots i and i ^ 2 being opposite each other. The other join queries build on those
 * slots, and corners are measured through the plate that lies square to the given axis. Nothing is
 * cached, so each call reads the current outlines.
 */
#include "kerfwork/plate_joinery/plate.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/layout/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kerfwork {

namespace {

void print_polygons(std::ostream& out, const polys_t& polygons)
{
  print_polygon_list(out, polygons.begin(), polygons.end(), '[', ']', ", ");
}

// The bottom and top points of every outline vertex, bottom first.
template <typename Visit>
void for_each_slab_point(const plate_t& plate, Visit visit)
{
  const vec_t<3> up = plate.height * plate.plane.n;
  for (const poly_t& poly : plate.polygons)
    for (const vec_t<2>& x : poly) {
      const vec_t<3> b = plate.bottom_point(x);
      visit(b);
      visit(b + up);
    }
}

}  // namespace

// Slides the origin to the plane's point nearest the world origin, which needs a unit normal: o =
// (3, 4, 5) with n = (0, 0, 1) becomes (0, 0, 5). Position within the plane is then carried by the
// outlines alone.
plate_t::plate_t(int id, const plane_t& plane, const mat_t<3, 2>& axes, double height, polys_t polygons)
    : id(id), plane{dot(plane.o, plane.n) * plane.n, plane.n}, axes(axes), height(height),
      polygons(std::move(polygons))
{
}

plane_t plate_t::middle_plane() const { return {plane.o + (height / 2) * plane.n, plane.n}; }

plane_t plate_t::top_plane() const { return {plane.o + height * plane.n, plane.n}; }

box_t<3> plate_t::bounding_box() const
{
  box_t<3> box;
  for_each_slab_point(*this, [&](const vec_t<3>& p) { box.extend(p); });
  return box;
}

// Vertices are enough, since a linear measure over a prism peaks at one of them. The result scales
// with the length of d; along the unit normal, a plate based at 5 with height 2 gives 5..7.
box_t<1> plate_t::extent(const vec_t<3>& d) const
{
  box_t<1> box;
  for_each_slab_point(*this, [&](const vec_t<3>& p) {
    vec_t<1> t;
    t[0] = dot(d, p);
    box.extend(t);
  });
  return box;
}

plate_ptr plate_t::flipped() const
{
  polys_t mirrored = polygons;
  for (poly_t& poly : mirrored) {
    // Negating x turns each loop's winding around, and reversing the order restores it.
    std::reverse(poly.begin(), poly.end());
    for (vec_t<2>& x : poly)
      x = {-x.x(), x.y()};
  }
  // Negating u along with the normal keeps the frame's handedness. A point (3, 1) becomes (-3, 1)
  // on -u, the same place in space, so the solid does not move.
  const mat_t<3, 2> flipped_axes = mat_t<3, 2>::from_columns(-u(), v());
  return std::make_shared<plate_t>(id, plane_t{plane.o + height * plane.n, -plane.n}, flipped_axes, height,
                                   std::move(mirrored));
}

polymesh_ptr plate_t::mesh() const
{
  int half = 0;
  for (const poly_t& poly : polygons)
    half += static_cast<int>(poly.size());
  // Bottom points fill the first half and top points the second, so a vertex and its copy above
  // differ by exactly `half`.
  std::vector<vec_t<3>> points(2 * static_cast<std::size_t>(half));
  // Face 0 is the bottom and face 1 the top, each with one loop per outline; the side quads
  // follow.
  std::vector<std::vector<std::vector<int>>> faces(2);
  std::vector<std::vector<std::vector<int>>> sides;
  const vec_t<3> up = height * plane.n;
  int count = 0;
  for (const poly_t& poly : polygons) {
    const int first = count, n = static_cast<int>(poly.size());
    std::vector<int>& bottom = faces[0].emplace_back();
    std::vector<int>& top = faces[1].emplace_back();
    for (int k = 0; k < n; ++k) {
      // The wrap stays within the current outline. For a single square, half is 4 and the last
      // side is {3, 0, 4, 7}.
      const int index = first + k, next = first + (k + 1) % n;
      points[index] = bottom_point(poly[k]);
      points[half + index] = points[index] + up;
      bottom.push_back(index);
      top.push_back(half + index);
      sides.push_back({{index, next, half + next, half + index}});
    }
    // The bottom faces away from the normal, so its loops must run opposite to those of the top.
    std::reverse(bottom.begin(), bottom.end());
    count += n;
  }
  KERFWORK_ASSERT(count == half);
  faces.insert(faces.end(), sides.begin(), sides.end());
  auto result = std::make_shared<polymesh_t>(points, faces);
  // The tag lets a mesh be traced back to its plate.
  result->tag = id;
  return result;
}

// Only logs what it finds; it neither throws nor alters the outlines.
void plate_t::check_polygons(const std::string& label) const
{
  const box_t<2> box = kerfwork::bounding_box(polygons);
  const double scale = box.empty() ? 0.0 : std::max(box.dims().x(), box.dims().y());
  // The starting values pass the test below, so a plate without outlines reports nothing.
  double min_sin = 1, min_length = 1e30;
  for (const poly_t& poly : polygons) {
    const std::size_t n = poly.size();
    for (std::size_t k = 0; k < n; ++k) {
      const vec_t<2>&a = poly[k], &b = poly[(k + 1) % n], &c = poly[(k + 2) % n];
      const vec_t<2> e1 = normalized(b - c), e2 = normalized(a - b);
      // The sine nears 0 both for a vertex on a straight line and for a spike folding back on
      // itself.
      min_sin = std::min(min_sin, std::abs(cross(e2, e1)));
      min_length = std::min(min_length, length(a - b));
    }
  }
  // Edge length is judged against the outline's size: at 200 across, edges under 0.002 are
  // reported.
  if (min_sin < 1e-4 || min_length < 1e-5 * scale) {
    log_out() << label << ": bad plate polygons: min sin = " << min_sin
              << ", min_length/scale = " << min_length / scale << ", polygons = ";
    print_polygons(log_out(), polygons);
    log_out() << std::endl;
    print_backtrace();
  }
}

// For unit normals the dot product is the cosine, so this allows about 0.006 degrees off square.
bool plates_orthogonal(const plate_t& a, const plate_t& b) { return std::abs(dot(a.plane.n, b.plane.n)) <= 1e-4; }

// --- joins and corners: the predicates ---

bool plate_arms_t::contains(const plate_t* plate) const
{
  // Compares addresses, so a copy with the same id does not count.
  return std::any_of(begin(), end(), [&](const plate_ptr& arm) { return arm.get() == plate; });
}

// The null test matters because two missing ends would also compare equal.
bool plate_join_t::is_single_corner() const { return ends[0] && ends[0] == ends[1]; }

bool plate_join_t::is_x() const
{
  return !is_single_corner() && std::all_of(plates.begin(), plates.end(), [](const plate_ptr& p) { return !!p; });
}

bool plate_join_t::is_t() const
{
  return !is_single_corner() && !is_x() && ((plates[0] && plates[2]) || (plates[1] && plates[3]));
}

// Outside single corners, exactly one of is_x, is_t and is_l holds: arms in slots 0 and 1 make an
// L, and adding slot 2 makes a T.
bool plate_join_t::is_l() const
{
  return !is_single_corner() && !(plates[0] && plates[2]) && !(plates[1] && plates[3]);
}

bool plate_join_t::is_split() const
{
  // An empty slot never makes a split; both opposite arms must exist and differ.
  return (plates[0] && plates[2] && plates[0] != plates[2]) || (plates[1] && plates[3] && plates[1] != plates[3]);
}

std::vector<plate_ptr> plate_join_t::unique_plates() const
{
  // Order follows the first slot of each plate, so arms A, B, A and an empty slot give A, B.
  std::vector<plate_ptr> unique;
  for (const plate_ptr& arm : plates)
    if (arm && std::find(unique.begin(), unique.end(), arm) == unique.end())
      unique.push_back(arm);
  return unique;
}

plate_ptr plate_join_t::other(const plate_t* plate) const
{
  const std::vector<plate_ptr> unique = unique_plates();
  KERFWORK_ASSERT(unique.size() == 2);
  // The argument should be one of the two plates; any other pointer yields the first.
  return unique[0].get() == plate ? unique[1] : unique[0];
}

plate_ptr plate_join_t::t_base() const
{
  KERFWORK_ASSERT(is_t());
  // Looks for the arm with nothing opposite: with slots 0, 1 and 2 filled, slot 1 faces the empty
  // slot 3 and is returned.
  for (int i = 0; i < 4; ++i)
    if (plates[i] && !plates[i ^ 2])
      return plates[i];
  throw data_error("t_base: reached the unreachable");
}

box_t<1> plate_corner_t::box(const vec_t<3>& axis) const
{
  for (const plate_ptr& plate : plates)
    if (length_squared(cross(axis, plate->plane.n)) < 1e-8) {
      const double bottom = dot(axis, plate->plane.o);
      const double top = dot(axis, plate->plane.o + plate->height * plate->plane.n);
      // The normal may point against the axis, so the ends are sorted: origin 5, height 2 and an
      // opposed normal give 3..5.
      return box_t<1>(std::min(bottom, top), std::max(bottom, top));
    }
  throw data_error("plate_corner_t::box: got nonorthogonal axis");
}

// --- printing ---

std::ostream& operator<<(std::ostream& out, const plane_t& plane)
{
  return out << "plane: " << plane.o << ", " << plane.n;
}

std::ostream& operator<<(std::ostream& out, const mat_t<3, 2>& axes)
{
  out << '[';
  for (int r = 0; r < 3; ++r)
    out << (r ? "," : "") << '[' << axes(r, 0) << ',' << axes(r, 1) << ']';
  return out << ']';
}

std::ostream& operator<<(std::ostream& out, const box_t<1>& box)
{
  return out << "BOX " << box.min << ' ' << box.max;
}

std::ostream& operator<<(std::ostream& out, const plate_t& plate)
{
  out << "plate: " << plate.id << '\n';
  out << "  " << plate.plane << '\n';
  out << "  height " << plate.height << '\n';
  out << "  axes " << plate.axes << '\n';
  out << "  polys ";
  print_polygons(out, plate.polygons);
  return out << '\n';
}

std::ostream& operator<<(std::ostream& out, const plate_join_t& join)
{
  out << "plate join: axis " << join.axis << ", box " << join.box << "\nplates ";
  // Empty slots print as an underscore, so an arm's slot can be read from its position.
  for (const plate_ptr& arm : join.plates) {
    if (arm)
      out << ' ' << arm->id;
    else
      out << " _";
  }
  out << '\n';
  for (const plate_ptr& arm : join.plates)
    if (arm)
      out << *arm;
  return out << '\n';
}

std::ostream& operator<<(std::ostream& out, const plate_corner_t& corner)
{
  out << "corner:\n  plates =";
  for (const plate_ptr& plate : corner.plates)
    out << ' ' << plate->id;
  out << "\n  joins =";
  for (const plate_join_ptr& join : corner.joins) {
    // The letter e covers whatever is neither x nor t, single-corner joins included.
    out << ' ' << (join->is_x() ? 'x' : join->is_t() ? 't' : 'e') << '(';
    const std::vector<plate_ptr> unique = join->unique_plates();
    for (std::size_t i = 0; i < unique.size(); ++i)
      out << (i ? "," : "") << unique[i]->id;
    out << ')';
  }
  return out << '\n';
}

}  // namespace kerfwork
