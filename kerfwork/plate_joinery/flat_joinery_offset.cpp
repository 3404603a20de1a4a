// Face offsets of cut flat plates: every pair of touching side faces that
// must grip shares the fit overlap, faces resting on a plate's top or bottom
// stay, side faces touching nothing move by the free-face offset.
//
// Whether a contact must grip is found by rays: from points of the contact
// region, along each face's normal, the ray meets its own plate again right
// where it leaves the other plate exactly when the other plate sits in a slot
// of this one. The shares (factors: 0 stays, 1 half the overlap, 2 all of
// it) spread from the top and bottom faces (0) along the contacts; a contact
// that nothing constrains splits the overlap evenly.
#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/plate_joinery/flat_joinery.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kerfwork::plate_joinery {

namespace {

using face_t = polymesh_t::face_t;
using contact_t = polymesh_t::contact_t;

class face_offsetter {
public:
  explicit face_offsetter(const plates_t& plates) : plates_(plates), random_(4719) {}

  std::vector<polys_t> run(double fit_overlap, double free_face_offset)
  {
    measure_scale();
    build_meshes();
    find_contacts();
    find_free_faces();
    set_goals();
    seed_factors();
    propagate_factors();
    close_factors();
    move_faces(fit_overlap, free_face_offset);
    return new_outlines();
  }

private:
  // X, the sampling tolerance, and L, a ray length that crosses every plate.
  void measure_scale()
  {
    box_t<3> box;
    for (const plate_ptr& plate : plates_) {
      tolerance_ = std::min(tolerance_, 0.01 * plate->height);
      box.extend(plate->bounding_box());
    }
    const vec_t<3> d = box.dims();
    ray_length_ = 2 * std::max({d.x(), d.y(), d.z()});
  }

  void build_meshes()
  {
    for (std::size_t i = 0; i < plates_.size(); ++i) {
      const plate_ptr& plate = plates_[i];
      polymesh_ptr mesh = plate->mesh();
      trees_.emplace_back(mesh->triangulate(false));
      for (face_t* face : mesh->faces) {
        const double d = std::abs(dot(face->normal, plate->plane.n));
        const bool side = d < 1e-3;
        KERFWORK_ASSERT_AS(side || d > 1 - 1e-3, "d < 1e-3 || d > 1-1e-3");
        if (side)
          sides_.insert(face);
        frames_[face] = face_frame(face, plate->plane.n, side);
        owners_[face] = i;
      }
      meshes_.push_back(std::move(mesh));
    }
  }

  // Columns (c1, c2) with c1 x c2 = the face normal: c2 is the plate normal
  // on a side face, else perpendicular to the face normal by the axis rule.
  static mat_t<3, 2> face_frame(const face_t* face, const vec_t<3>& plate_normal, bool side)
  {
    const vec_t<3> second = side ? plate_normal : normalized(perpendicular(face->normal));
    return mat_t<3, 2>::from_columns(cross(second, face->normal), second);
  }

  void find_contacts()
  {
    for (std::size_t i = 0; i < meshes_.size(); ++i)
      for (std::size_t j = i + 1; j < meshes_.size(); ++j)
        for (const contact_t& contact : meshes_[i]->contacts(*meshes_[j], 0.001))
          contacts_.push_back(contact);
  }

  void find_free_faces()
  {
    std::unordered_set<const face_t*> touching;
    for (const contact_t& contact : contacts_) {
      touching.insert(contact.first);
      touching.insert(contact.second);
    }
    for (face_t* face : sides_)
      if (!touching.count(face))
        free_faces_.push_back(face);
  }

  void set_goals()
  {
    for (const contact_t& contact : contacts_)
      goals_.push_back(must_grip(contact));
  }

  // The rectangles of the contact region in `frame`.
  std::vector<box_t<2>> contact_rectangles(const contact_t& contact, const mat_t<3, 2>& frame, bool first_framed)
  {
    const auto& [a, b] = contact;
    const polys_t region = polygon_intersection(meshes_[owners_.at(a)]->face_polygon(a, frame, !first_framed),
                                                meshes_[owners_.at(b)]->face_polygon(b, frame, first_framed));
    std::vector<box_t<2>> rectangles;
    for (const poly_t& poly : region) {
      const double area = signed_poly_area(poly);
      if (area < 0)
        continue;
      const box_t<2> box = bounding_box(poly);
      const double box_area = box.dims().x() * box.dims().y();
      if (std::abs(box_area - area) > 0.01 * box_area)
        throw data_error("flat_joinery_t::offset: intersection region is not a box\n  region = " +
                         polygon_string(region));
      KERFWORK_ASSERT(box_area > 0);
      rectangles.push_back(box);
    }
    return rectangles;
  }

  // Samples a 3 x 3 jittered grid of each rectangle (shrunk by 2X) and casts
  // a ray from each sample out of each face; true at the first ray that
  // re-enters its own plate within X of where it leaves the other.
  bool must_grip(const contact_t& contact)
  {
    const auto& [a, b] = contact;
    const bool first_framed = sides_.count(a) > 0;
    const mat_t<3, 2>& frame = frames_.at(first_framed ? a : b);
    const vec_t<3> c1(frame(0, 0), frame(1, 0), frame(2, 0)), c2(frame(0, 1), frame(1, 1), frame(2, 1));
    const vec_t<3> lift = dot(a->normal, a->point) * a->normal;
    std::uniform_real_distribution<double> jitter(-tolerance_, tolerance_);
    for (const box_t<2>& box : contact_rectangles(contact, frame, first_framed)) {
      const box_t<2> inner = shrunk(box, 2 * tolerance_);
      const vec_t<2> size = inner.dims();
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          vec_t<2> v(inner.min.x() + i * 0.5 * size.x(), inner.min.y() + j * 0.5 * size.y());
          v.x() += jitter(random_);
          v.y() += jitter(random_);
          KERFWORK_ASSERT_AS(box.contains(v), "box.contains(v)");
          const vec_t<3> q = v.x() * c1 + v.y() * c2 + lift;
          if (ray_meets_slot(q, a, owners_.at(a), owners_.at(b)) || ray_meets_slot(q, b, owners_.at(b), owners_.at(a)))
            return true;
        }
    }
    return false;
  }

  // The box shrunk by r on every side; a box that vanishes becomes the
  // point at its shrunk low corner.
  static box_t<2> shrunk(const box_t<2>& box, double r)
  {
    const box_t<2> result = box.thickened(-r);
    return result.empty() ? box_t<2>(result.min) : result;
  }

  bool ray_meets_slot(const vec_t<3>& q, const face_t* face, std::size_t own, std::size_t other) const
  {
    const vec_t<3> s = q + tolerance_ * face->normal, e = q + ray_length_ * face->normal;
    abb_hit_t<3, 2> ray_out;
    trees_[own].first_intersection(s, e, ray_out);
    if (!ray_out.leaf)
      return false;
    abb_hit_t<3, 2> ray_in;
    trees_[other].first_intersection(s, e, ray_in);
    KERFWORK_ASSERT(ray_in.leaf);
    return length(ray_out.point - ray_in.point) <= tolerance_;
  }

  void seed_factors()
  {
    for (const auto& [face, owner] : owners_)
      if (!sides_.count(face))
        factors_[face] = 0;
  }

  void remove_contact(std::size_t n)
  {
    contacts_[n] = contacts_.back();
    goals_[n] = goals_.back();
    contacts_.pop_back();
    goals_.pop_back();
  }

  // Gives the unset face of a contact whose other face is set the rest of
  // the contact's sum. Returns whether it did.
  bool pass_factor(face_t* from, face_t* to, int sum)
  {
    const auto known = factors_.find(from);
    if (known == factors_.end())
      return false;
    const auto target = factors_.find(to);
    if (target == factors_.end()) {
      factors_[to] = sum - known->second;
      return true;
    }
    if (known->second + target->second != sum)
      throw data_error(
          "flat_joinery_t::offset: unable to find globally consistent set of offsets to get desired overlap");
    return false;
  }

  void propagate_factors()
  {
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t n = contacts_.size(); n-- > 0;) {
        const auto [a, b] = contacts_[n];
        const int sum = goals_[n] ? 2 : 0;
        if (pass_factor(a, b, sum) || pass_factor(b, a, sum)) {
          remove_contact(n);
          changed = true;
        } else if (!goals_[n]) {
          factors_[a] = 0;
          factors_[b] = 0;
          remove_contact(n);
          changed = true;
        }
      }
    }
  }

  void close_factors()
  {
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
      KERFWORK_ASSERT_AS(goals_[i], "goals[i]");
      for (face_t* face : {contacts_[i].first, contacts_[i].second}) {
        KERFWORK_ASSERT_AS(!factors_.count(face), "!factors.count(contacts[i][j])");
        factors_[face] = 1;
      }
    }
  }

  void move_faces(double fit_overlap, double free_face_offset)
  {
    for (const auto& [face, factor] : factors_)
      face->point = face->point + fit_overlap * 0.5 * factor * face->normal;
    for (face_t* face : free_faces_)
      face->point = face->point + free_face_offset * face->normal;
  }

  // Each plate's moved top face in the plate's frame, in plate order.
  std::vector<polys_t> new_outlines()
  {
    std::vector<polys_t> outlines;
    for (std::size_t i = 0; i < plates_.size(); ++i) {
      polymesh_t& mesh = *meshes_[i];
      mesh.points.clear();
      face_t* top = nullptr;
      for (face_t* face : mesh.faces)
        if (dot(face->normal, plates_[i]->plane.n) > 0.9) {
          top = face;
          break;
        }
      KERFWORK_ASSERT_AS(top, "face");
      outlines.push_back(mesh.face_polygon(top, plates_[i]->axes, false));
    }
    return outlines;
  }

  const plates_t& plates_;
  std::mt19937 random_;
  double tolerance_ = 1e10;
  double ray_length_ = 0;
  std::vector<polymesh_ptr> meshes_;
  std::vector<abb_tree_t<3, 2>> trees_;
  std::unordered_set<face_t*> sides_;
  std::unordered_map<face_t*, mat_t<3, 2>> frames_;
  std::unordered_map<face_t*, std::size_t> owners_;
  std::vector<contact_t> contacts_;
  std::vector<bool> goals_;
  std::unordered_map<face_t*, int> factors_;
  std::vector<face_t*> free_faces_;
};

}  // namespace

void flat_joinery_t::offset(double fit_overlap, double free_face_offset)
{
  if (!std::isfinite(fit_overlap) || !std::isfinite(free_face_offset))
    throw data_error("flat_joinery_t::offset: offsets must be finite numbers");
  const plates_t& plates = plate_set->plates;
  std::vector<polys_t> outlines = face_offsetter(plates).run(fit_overlap, free_face_offset);
  // Stored only once every outline is made, so a failure changes no plate.
  for (std::size_t i = 0; i < plates.size(); ++i)
    plates[i]->polygons = std::move(outlines[i]);
}

}  // namespace kerfwork::plate_joinery
