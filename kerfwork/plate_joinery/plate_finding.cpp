#include "kerfwork/plate_joinery/plate_finding.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/plate_joinery/polymesh_subtract.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>

namespace kerfwork {

namespace {

using face_t = polymesh_t::face_t;

std::vector<face_t*> faces_by_id(const polymesh_t& mesh)
{
  std::vector<face_t*> faces(mesh.faces.begin(), mesh.faces.end());
  std::sort(faces.begin(), faces.end(), [](const face_t* a, const face_t* b) { return a->id < b->id; });
  return faces;
}

double smallest_side(const box_t<3>& box)
{
  if (box.empty())
    return 0;
  const vec_t<3> d = box.dims();
  return std::min({d.x(), d.y(), d.z()});
}

bool finite(const vec_t<3>& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// The faces that may overlap a seed face when both are seen along the seed's
// normal: a tree of the faces' 3-D boxes, queried with the box of the prism
// swept by the seed face along its normal through the mesh. The prism is
// widened by how far an outward offset of `grow` can move a face's corner
// (where its two offset edges meet), so every face whose grown outline can
// overlap the seed is returned; the exact test stays with the caller.
class overlap_candidates_t {
public:
  overlap_candidates_t(polymesh_t& mesh, const std::vector<face_t*>& faces, double grow)
  {
    const auto& points = mesh.compute_points();
    mesh_box_ = mesh.bounding_box();
    const double size = mesh_box_.empty() ? 0.0 : length(mesh_box_.dims());
    double reach = 1;  // in units of grow
    std::vector<seg_t<3>> boxes;
    for (face_t* face : faces) {
      box_t<3> box;
      for (polymesh_t::edge_t* first : face->loops) {
        const polymesh_t::edge_t* e = first;
        do {
          const vec_t<3>& p = points.at(e->vertex);
          box.extend(p);
          reach = std::max(reach, corner_reach(p, points.at(e->prev->vertex), points.at(e->next->vertex), size));
          e = e->next;
        } while (e != first);
      }
      face_boxes_.push_back(box);
      boxes.push_back({box.min, box.max});
    }
    margin_ = reach * grow * 1.01 + 1e-6 * size;
    tree_.init(boxes);
  }

  // Indices (into the faces given) of the faces whose boxes meet the swept
  // prism of the seed face with box `seed` and unit normal `n`.
  std::vector<int> near(const box_t<3>& seed, const vec_t<3>& n) const
  {
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::abs(n[i]) > std::abs(n[k]))
        k = i;
    const double depth = mesh_box_.dims()[k] + margin_;
    box_t<3> query = seed;
    for (int i = 0; i < 3; ++i) {
      const double widen = i == k ? 0.0 : margin_ + depth * std::abs(n[i]) / std::abs(n[k]);
      query.min[i] = i == k ? mesh_box_.min[i] : seed.min[i] - widen;
      query.max[i] = i == k ? mesh_box_.max[i] : seed.max[i] + widen;
    }
    std::vector<const abb_tree_t<3, 1>::leaf_t*> leaves;
    tree_.query_box(query, leaves);
    std::vector<int> result;
    for (const auto* leaf : leaves)
      result.push_back(leaf->index);
    std::sort(result.begin(), result.end());
    return result;
  }

  const box_t<3>& face_box(int i) const { return face_boxes_[i]; }

private:
  // The offset of a corner moves it by at most 2 / |sin| of its angle times
  // the distance (1 for nearly straight or reversed edges); a zero-length
  // edge has no direction, so nothing bounds it.
  static double corner_reach(const vec_t<3>& p, const vec_t<3>& before, const vec_t<3>& after, double size)
  {
    const vec_t<3> in = p - before, out = after - p;
    if (length(in) <= 1e-12 * size || length(out) <= 1e-12 * size)
      return std::numeric_limits<double>::infinity();
    const double s = length(cross(normalized(in), normalized(out)));
    return 2 / std::max(0.99 * s, 5e-7);
  }

  box_t<3> mesh_box_;
  double margin_ = 0;
  std::vector<box_t<3>> face_boxes_;
  abb_tree_t<3, 1> tree_;
};

struct candidate_t {
  double distance;
  face_t* face;
};

// Nearer first, distances within a factor 1.0001 by face id. Not a strict
// weak order (nearness is not transitive), so it is only used with
// stable_sort, which stays within bounds for any comparator.
bool candidate_less(const candidate_t& a, const candidate_t& b)
{
  return a.distance * 1.0001 < b.distance || (a.distance < b.distance * 1.0001 && a.face->id < b.face->id);
}

// The plates behind the seed face faces[index]: its overlap with the
// opposing faces nearest behind it.
void seed_plates(polymesh_t& mesh, const std::vector<face_t*>& faces, int index, const overlap_candidates_t& near,
                 const vec_t<3>& ref, double gap, double grow, int& opposing, plates_t& plates)
{
  face_t* w = faces[index];
  const plane_t plane{w->point, -w->normal};
  const mat_t<3, 2> axes = plane_axes(-w->normal);
  const polys_t seed = mesh.face_polygon(w, axes, true);

  std::vector<candidate_t> candidates;
  for (int i : near.near(near.face_box(index), w->normal)) {
    face_t* k = faces[i];
    if (length_squared(cross(w->normal, k->normal)) >= 1e-8)
      continue;
    const double d = dot(w->point - k->point, w->normal);
    if (d > gap)
      candidates.push_back({d, k});
  }
  std::stable_sort(candidates.begin(), candidates.end(), candidate_less);

  double thickness = std::numeric_limits<double>::infinity();
  polys_t opposite;
  for (const candidate_t& c : candidates) {
    if (thickness + gap < c.distance)
      break;
    const bool is_opposing = dot(w->normal, c.face->normal) < 0;
    const polys_t p = mesh.face_polygon(c.face, axes, !is_opposing);
    if (polygon_intersection(seed, polygons_offset(p, grow, false)).empty())
      continue;
    thickness = std::min(thickness, c.distance);
    if (is_opposing)
      opposite.insert(opposite.end(), p.begin(), p.end());
  }
  if (!std::isfinite(thickness) || opposite.empty())
    return;

  ++opposing;
  for (const auto& part : polygons_to_parts(polygon_intersection(seed, opposite), 0, 0, 0)) {
    // Within what the Booleans' jitter (1e-9 of the model size) takes off:
    // two coincident unit squares of a unit cube still make a plate.
    if (signed_area(part->polygons) < thickness * thickness * (1 - 1e-6))
      continue;
    auto plate = std::make_shared<plate_t>(static_cast<int>(plates.size()), plane, axes, thickness,
                                           simplify_polygons(part->polygons, 1e-4));
    if (dot(ref, -w->normal) < 0)
      plate = plate->flipped();
    plates.push_back(plate);
  }
}

}  // namespace

plates_t find_initial_plates(polymesh_t& mesh)
{
  if (!mesh_is_finite(mesh))
    throw data_error("find_initial_plates: mesh coordinates are not finite");
  const box_t<3> box = mesh.bounding_box();
  const double s = smallest_side(box);
  const double gap = 1e-5 * s, grow = 1e-4 * s;
  const vec_t<3> ref = distinct_vector(mesh);
  int orthogonal = 0, opposing = 0;
  double best_bad = 1;

  const std::vector<face_t*> faces = faces_by_id(mesh);
  const overlap_candidates_t near(mesh, faces, grow);
  plates_t plates;
  for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
    const double score = max_convex_edge_dot(faces[i], mesh);
    if (score > 1e-4) {
      best_bad = std::min(best_bad, score);
      continue;
    }
    ++orthogonal;
    seed_plates(mesh, faces, i, near, ref, gap, grow, opposing, plates);
  }

  log_out() << "found " << plates.size() << " initial plates" << std::endl;
  log_out() << "  planes with all orthogonal angles = " << orthogonal << std::endl;
  log_out() << "  planes with an opposing plane = " << opposing << std::endl;
  log_out() << "  best bad angle dot = " << best_bad << std::endl;
  return plates;
}

plates_t reduce_plates(const plates_t& plates)
{
  const double tol = 1e-4 * smallest_side(plates_bounding_box(plates));
  plates_t kept;
  for (const plate_ptr& input : plates) {
    input->polygons = simplify_polygons(input->polygons, 1e-4);
    plate_ptr p = input;
    // Compared with the plates kept before this one; the merged ones leave
    // afterwards (in the order they came).
    std::vector<std::size_t> merged;
    for (std::size_t i = 0, count = kept.size(); i < count; ++i) {
      const plate_t& k = *kept[i];
      if (!same_plate(*p, k, tol) || polygon_intersection(p->polygons, k.polygons).empty())
        continue;
      p = std::make_shared<plate_t>(p->id, p->plane, p->axes, p->height,
                                    simplify_polygons(polygon_union(p->polygons, k.polygons), 1e-4));
      merged.push_back(i);
    }
    for (auto i = merged.rbegin(); i != merged.rend(); ++i)
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(*i));
    kept.push_back(p);
  }
  log_out() << "reduced down to " << kept.size() << " plates" << std::endl;
  return kept;
}

void filter_plates(plates_t& plates, double fraction)
{
  std::stable_sort(plates.begin(), plates.end(), plate_height_less);
  for (std::size_t i = plates.size(); i-- > 0;)
    if (plate_is_redundant(plates[i], plates, fraction))
      remove_plate_at(plates, i);
  log_out() << "filtered down to " << plates.size() << " plates" << std::endl;
}

vec_t<3> distinct_vector(const polymesh_t& mesh)
{
  std::mt19937 random(6322);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    vec_t<3> c;
    for (int i = 0; i < 3; ++i)
      c[i] = uniform(random);
    const double e = length_squared(c);
    if (e < 0.1 || e > 1)
      continue;
    const vec_t<3> v = c / (e * e);
    const bool distinct = std::none_of(mesh.faces.begin(), mesh.faces.end(), [&](const face_t* f) {
      return length_squared(cross(v, f->normal)) < 1e-6;
    });
    if (distinct)
      return v;
  }
  throw data_error("plate::distinct_vector: failed to find a vector different from all plane normals");
}

mat_t<3, 2> plane_axes(const vec_t<3>& n)
{
  for (const vec_t<3>& e : {vec_t<3>(0, 0, 1), vec_t<3>(0, 1, 0)}) {
    const vec_t<3> q = cross(n, e);
    if (length_squared(q) >= 1e-8) {
      const vec_t<3> u = q / length(q);
      return mat_t<3, 2>::from_columns(u, cross(n, u));
    }
  }
  throw data_error("plate: failed to find plane axes");
}

double max_convex_edge_dot(const polymesh_t::face_t* face, polymesh_t& mesh)
{
  double score = 0;
  for (polymesh_t::edge_t* first : face->loops) {
    const polymesh_t::edge_t* h = first;
    do {
      const vec_t<3> e = mesh.edge_vector(h);
      const vec_t<3>& m = h->opposite->face->normal;
      if (dot(face->normal, cross(m, e)) >= 0)
        score = std::max(score, std::abs(dot(face->normal, m)));
      h = h->next;
    } while (h != first);
  }
  return score;
}

bool same_plate(const plate_t& a, const plate_t& b, double tol)
{
  return std::abs(a.height - b.height) <= tol && length_squared(a.plane.n - b.plane.n) <= 1e-8 &&
         length_squared(a.plane.o - b.plane.o) <= tol * tol;
}

bool plate_height_less(const plate_ptr& a, const plate_ptr& b)
{
  return a->height * 1.0001 < b->height || (a->height < b->height * 1.0001 && a->id < b->id);
}

bool plate_is_redundant(const plate_ptr& plate, const plates_t& plates, double fraction)
{
  const box_t<3> box = plate->bounding_box();
  std::vector<polymesh_ptr> covering;
  for (const plate_ptr& q : plates) {
    if (q == plate || !plates_orthogonal(*plate, *q) || !box.intersects(q->bounding_box()))
      continue;
    if (plate_outside_slab(*plate, q->plane.o, q->plane.n, q->height) ||
        plate_outside_slab(*q, plate->plane.o, plate->plane.n, plate->height))
      continue;
    covering.push_back(q->mesh());
  }
  if (covering.empty())
    return false;
  const polymesh_ptr mesh = plate->mesh();
  return mesh->volume() * (1 - fraction) > polymesh_volume(mesh, covering);
}

bool mesh_is_finite(polymesh_t& mesh)
{
  for (const auto& [id, p] : mesh.compute_points())
    if (!finite(p))
      return false;
  return std::all_of(mesh.faces.begin(), mesh.faces.end(),
                     [](const face_t* f) { return finite(f->point) && finite(f->normal); });
}

bool plate_outside_slab(const plate_t& plate, const vec_t<3>& slab_point, const vec_t<3>& slab_normal,
                        double slab_height)
{
  const double t = 1e-4 * slab_height;
  const vec_t<3> p = slab_point + t * slab_normal;
  const double h = slab_height - 2 * t;
  const double d = dot(plate.plane.o - p, slab_normal);
  const double e = d + dot(plate.plane.n, slab_normal) * plate.height;
  const double lo = std::min(d, e), hi = std::max(d, e);
  const vec_t<2> l = plate.to_frame(slab_normal);
  bool below = false, above = false;
  for (const poly_t& poly : plate.polygons)
    for (const vec_t<2>& x : poly) {
      const double v = dot(x, l);
      below = below || v + hi < h;
      above = above || v + lo > 0;
    }
  return !(below && above);
}

box_t<3> plates_bounding_box(const plates_t& plates)
{
  box_t<3> box;
  for (const plate_ptr& plate : plates)
    box.extend(plate->bounding_box());
  return box;
}

void remove_plate_at(plates_t& plates, std::size_t i)
{
  plates[i] = plates.back();
  plates.pop_back();
}

}  // namespace kerfwork
