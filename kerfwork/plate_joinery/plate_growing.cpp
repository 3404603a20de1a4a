#include "kerfwork/plate_joinery/plate_growing.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/plate_joinery/plate_finding.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <unordered_map>

namespace kerfwork {

namespace {

vec_t<2> line_direction(const grow_face_t& f) { return {-f.normal.y(), f.normal.x()}; }

// The component of the mesh's cross-section in the plate's middle plane
// nearest to (or containing) the plate's outline.
polys_t cross_section_component(const abb_tree_t<3, 2>& tree, const plate_t& plate)
{
  const plane_t middle = plate.middle_plane();
  std::vector<segment3_t> cut;
  tree.intersect_plane(middle.o, middle.n, cut);
  std::vector<segment_t> segments;
  segments.reserve(cut.size());
  for (const segment3_t& s : cut)
    segments.push_back({plate.to_frame(s.p0), plate.to_frame(s.p1)});
  const polys_t section = simplify_polygons(lines_to_polygons(segments), 1e-4);
  const auto parts = polygons_to_parts(section, 0, 0, 0);

  KERFWORK_ASSERT_AS(plate.polygons.at(0).size() > 2, "plate->polygons.at(0).size() > 2");
  const vec_t<2> q = plate.polygons.at(0)[1];
  const part_t* nearest = nullptr;
  double best = 1e20;
  for (const auto& part : parts) {
    const double distance = polygon_signed_distance(part->polygons, q);
    if (distance < best) {
      best = distance;
      nearest = part.get();
    }
  }
  if (!nearest)
    throw data_error("grow_plate: failed to find component");
  return nearest->polygons;
}

// Whether some point of the box lies within the face's slab, measured
// across the face line (the across coordinate of x is -(normal . x)).
bool box_reaches_slab(const box_t<2>& box, const vec_t<2>& point, const vec_t<2>& normal, double height)
{
  const double c0 = -dot(normal, point);
  double lo = 1e300, hi = -1e300;
  for (const vec_t<2>& corner : {box.min, box.max, vec_t<2>(box.min.x(), box.max.y()), vec_t<2>(box.max.x(), box.min.y())}) {
    lo = std::min(lo, -dot(normal, corner));
    hi = std::max(hi, -dot(normal, corner));
  }
  return hi >= c0 - height && lo <= c0;
}

// The plates grouped by normal (up to sign), each group sorted by where its
// slabs start along that normal, so that the plates whose slab a region
// reaches are found by a binary search per group rather than a pass over
// all plates.
class slab_index_t {
public:
  explicit slab_index_t(const plates_t& plates)
  {
    std::map<std::array<double, 3>, std::size_t> group_of;
    for (std::size_t i = 0; i < plates.size(); ++i) {
      const plate_t& q = *plates[i];
      vec_t<3> n = q.plane.n;
      const int lead = n.x() != 0 ? 0 : n.y() != 0 ? 1 : 2;
      if (n[lead] < 0)
        n = -n;
      const auto [at, added] = group_of.emplace(std::array<double, 3>{n.x(), n.y(), n.z()}, groups_.size());
      if (added)
        groups_.push_back({n, {}, 0, 0});
      group_t& g = groups_[at->second];
      const double s0 = dot(n, q.plane.o), s1 = dot(n, q.plane.o + q.height * q.plane.n);
      g.slabs.push_back({std::min(s0, s1), std::max(s0, s1), static_cast<int>(i)});
      g.widest = std::max(g.widest, std::abs(s1 - s0));
      g.farthest = std::max({g.farthest, std::abs(s0), std::abs(s1)});
    }
    for (group_t& g : groups_)
      std::sort(g.slabs.begin(), g.slabs.end(), [](const slab_t& a, const slab_t& b) { return a.lo < b.lo; });
  }

  // Ascending indices of the plates orthogonal to `plate` whose slab may
  // hold a point of the region with the given corners on the plate's middle
  // plane: every plate whose slab the region reaches (measured, as growing
  // measures it, in the plate's frame), and a few more.
  std::vector<int> near(const plate_t& plate, const std::vector<vec_t<3>>& corners) const
  {
    std::vector<int> result;
    for (const group_t& g : groups_) {
      if (std::abs(dot(g.normal, plate.plane.n)) > 1e-4)
        continue;
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      for (const vec_t<3>& c : corners) {
        lo = std::min(lo, dot(g.normal, c));
        hi = std::max(hi, dot(g.normal, c));
      }
      // In the plate's frame the slab moves by at most the normals' tilt
      // (1e-4) times the plate's offset, and shrinks by 1e-8 of its own.
      const double slack = 1e-8 * g.farthest + 1e-4 * (std::abs(dot(plate.plane.o, plate.plane.n)) + plate.height) +
                           1e-12 * (std::abs(lo) + std::abs(hi));
      lo -= slack;
      hi += slack;
      auto first = std::lower_bound(g.slabs.begin(), g.slabs.end(), lo - g.widest,
                                    [](const slab_t& s, double v) { return s.lo < v; });
      for (; first != g.slabs.end() && first->lo <= hi; ++first)
        if (first->hi >= lo)
          result.push_back(first->index);
    }
    std::sort(result.begin(), result.end());
    return result;
  }

private:
  struct slab_t {
    double lo, hi;
    int index;
  };
  struct group_t {
    vec_t<3> normal;
    std::vector<slab_t> slabs;
    double widest, farthest;
  };
  std::vector<group_t> groups_;
};

// The bottom and top faces of every plate orthogonal to `plate` whose slab
// the component reaches into; growth towards the others could find no
// stretch to grow along.
std::vector<grow_face_t> orthogonal_faces(const plate_t& plate, const plates_t& others, const slab_index_t& index,
                                          const polys_t& component)
{
  const box_t<2> reach = bounding_box(component);
  if (reach.empty())
    return {};
  std::vector<vec_t<3>> corners;
  const vec_t<3> lift = (plate.height / 2) * plate.plane.n;
  for (const vec_t<2>& c : {reach.min, reach.max, vec_t<2>(reach.min.x(), reach.max.y()),
                            vec_t<2>(reach.max.x(), reach.min.y())})
    corners.push_back(plate.bottom_point(c) + lift);
  std::vector<grow_face_t> faces;
  for (int i : index.near(plate, corners)) {
    const plate_ptr& q = others[i];
    if (!plates_orthogonal(plate, *q))
      continue;
    const vec_t<2> m = plate.to_frame(q->plane.n), bottom = plate.to_frame(q->plane.o);
    if (!box_reaches_slab(reach, bottom, m, q->height))
      continue;
    faces.push_back({q, bottom, m, q->height, {}});
    faces.push_back({q, plate.to_frame(q->plane.o + q->height * q->plane.n), -m, q->height, {}});
  }
  return faces;
}

// Where along the face line growth into the face's plate is allowed: where
// the component fills the plate's slab (shrunk by eps), and, when
// restricted, near where that plate itself crosses the grown plate's middle
// plane.
void allowed_stretches(grow_face_t& f, const plate_t& plate, const polys_t& component, double eps, bool restricted)
{
  const vec_t<2> d = line_direction(f);
  f.intervals = polygon_strip_intervals(component, f.point + eps * f.normal, d, f.height - 2 * eps);
  if (!restricted)
    return;
  const plate_t& q = *f.plate;
  const vec_t<3> direction = d.x() * plate.u() + d.y() * plate.v();
  const vec_t<3> c = plate.middle_plane().o;
  const intervals_t own = polygon_line_intervals(q.polygons, q.to_frame(c), q.to_frame(direction));
  f.intervals = intervals_intersection(f.intervals, intervals_dilate(own, 10 * eps));
}

// One growth round: the slab rectangles of the faces that the plate reaches
// but does not yet fill.
polys_t growth_additions(const plate_t& plate, const std::vector<grow_face_t>& faces, double eps)
{
  polys_t additions;
  for (const grow_face_t& f : faces) {
    const vec_t<2> d = line_direction(f);
    const intervals_t reached = polygon_line_intervals(plate.polygons, f.point - eps * f.normal, d);
    const double c0 = -dot(f.normal, f.point);
    for (const box_t<1>& k : intervals_intersection(f.intervals, reached)) {
      const double lo = k.min.x(), hi = k.max.x();
      const poly_t test = rotated_box_polygon(d, box_t<2>({lo + eps, c0 - f.height + eps}, {hi - eps, c0 - eps}));
      if (!polygon_difference({test}, plate.polygons).empty())
        additions.push_back(rotated_box_polygon(d, box_t<2>({lo, c0 - f.height}, {hi, c0 + eps})));
    }
  }
  return additions;
}

void grow_indexed(const abb_tree_t<3, 2>& tree, const plate_ptr& plate, const plates_t& others,
                  const slab_index_t& index, bool restricted)
{
  const polys_t component = cross_section_component(tree, *plate);
  const double eps = 1e-4 * plate->height;
  std::vector<grow_face_t> faces = orthogonal_faces(*plate, others, index, component);
  for (grow_face_t& f : faces)
    allowed_stretches(f, *plate, component, eps, restricted);
  for (int round = 0; round < 10; ++round) {
    const polys_t additions = growth_additions(*plate, faces, eps);
    if (additions.empty())
      break;
    plate->polygons = simplify_polygons(polygon_union(plate->polygons, additions), 1e-4);
  }
}

}  // namespace

void grow_plates(polymesh_t& mesh, const plates_t& plates)
{
  if (!mesh_is_finite(mesh))
    throw data_error("grow_plates: mesh coordinates are not finite");
  const abb_tree_t<3, 2> tree(mesh.triangulate(false));
  const slab_index_t found(plates);
  plates_t grown;
  for (const plate_ptr& plate : plates) {
    auto copy = std::make_shared<plate_t>(*plate);
    grow_indexed(tree, copy, plates, found, false);
    grown.push_back(copy);
  }
  const slab_index_t grown_index(grown);
  for (const plate_ptr& plate : plates)
    grow_indexed(tree, plate, grown, grown_index, true);
}

void grow_plate(const abb_tree_t<3, 2>& tree, const plate_ptr& plate, const plates_t& others, bool restricted)
{
  grow_indexed(tree, plate, others, slab_index_t(others), restricted);
}

poly_t rotated_box_polygon(const vec_t<2>& d, const box_t<2>& box)
{
  const vec_t<2> across(-d.y(), d.x());
  auto at = [&](double a, double b) { return a * d + b * across; };
  return {at(box.min.x(), box.min.y()), at(box.max.x(), box.min.y()), at(box.max.x(), box.max.y()),
          at(box.min.x(), box.max.y())};
}

void snap_mesh_to_constant_height(polymesh_t& mesh, const plates_t& plates, double height)
{
  if (!std::isfinite(height))
    throw data_error("snap_mesh_to_constant_height: height is not finite");
  if (!mesh_is_finite(mesh))
    throw data_error("snap_mesh_to_constant_height: mesh coordinates are not finite");
  const box_t<3> box = mesh.bounding_box();
  const vec_t<3> sides = box.dims();
  const double tol = 1e-3 * std::max({sides.x(), sides.y(), sides.z()});

  std::vector<polymesh_t::face_t*> faces(mesh.faces.begin(), mesh.faces.end());
  std::sort(faces.begin(), faces.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
  // The faces moved so far, with the plane point each had before: a face is
  // matched against the plates where it was, so a face shared by two plates
  // is caught even after the first has moved it.
  std::unordered_map<const polymesh_t::face_t*, vec_t<3>> shifted;
  for (const plate_ptr& plate : plates) {
    const double shift = (height - plate->height) / 2;
    const polys_t shrunk = polygons_offset(plate->polygons, -tol, false);
    const plane_t planes[2] = {{plate->plane.o, -plate->plane.n},
                               {plate->plane.o + plate->height * plate->plane.n, plate->plane.n}};
    for (int side = 0; side < 2; ++side) {
      const plane_t& plane = planes[side];
      const bool is_bottom = side == 0;
      for (polymesh_t::face_t* f : faces) {
        const auto moved = shifted.find(f);
        const vec_t<3>& point = moved == shifted.end() ? f->point : moved->second;
        if (length_squared(plane.n - f->normal) > 1e-6 || std::abs(dot(plane.n, point - plane.o)) > tol)
          continue;
        if (polygon_intersection(shrunk, mesh.face_polygon(f, plate->axes, is_bottom)).empty())
          continue;
        if (moved != shifted.end())
          throw data_error("snap_mesh_to_constant_height: tried to shift the same plane twice");
        shifted.emplace(f, f->point);
        f->point += shift * f->normal;
      }
    }
  }
  // The vertices follow the moved planes when next computed.
  mesh.points.clear();
}

}  // namespace kerfwork
