// The choice of each vertex's collapse in the decimation.

#include "kerfwork/intersect/collapse_ranking.h"

#include "kerfwork/base/parallel_for.h"
#include "kerfwork/intersect/face_quality_module.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace kerfwork {

namespace {

using halfedge_t = mesh_t::HalfedgeHandle;
using vertex_t = mesh_t::VertexHandle;

using scratch_t = collapse_scratch_t;

// The halfedges out of v in OpenMesh's circulation order (its vertex
// circulators: from v's halfedge, clockwise), without the circulators'
// lap counting.
template <class Visit>
void for_each_outgoing(const mesh_t& mesh, vertex_t v, const Visit& visit)
{
  const halfedge_t start = mesh.halfedge_handle(v);
  if (!start.is_valid())
    return;
  halfedge_t h = start;
  do {
    visit(h);
    h = mesh.cw_rotated_halfedge_handle(h);
  } while (h != start);
}

// The quadric cost of collapsing v0 onto the end of h, as OpenMesh's quadric
// module computes it: the sum of the two quadrics at the kept point,
// rounded to float, -1 at or above the bound.
float quadric_priority(const mesh_t& mesh, const collapse_rules_t& rules, vertex_t v0, halfedge_t h)
{
  const vertex_t v1 = mesh.to_vertex_handle(h);
  quadric_t q = rules.quadrics[std::size_t(v0.idx())];
  q += rules.quadrics[std::size_t(v1.idx())];
  const double err = q(mesh.point(v1));
  return float((err < rules.max_error) ? err : float(-1));
}

// Every halfedge out of v with its quadric priority (known ones read back),
// and v's one-ring (the halfedges' ends) into s.ring.
void rank_collapses(const mesh_t& mesh, collapse_rules_t& rules, vertex_t v, scratch_t& s)
{
  s.halfedges.clear();
  s.priority.clear();
  s.ring.clear();
  for_each_outgoing(mesh, v, [&](halfedge_t h) {
    float& known = rules.priorities[std::size_t(h.idx())];
    if (std::isnan(known))
      known = quadric_priority(mesh, rules, v, h);
    s.halfedges.push_back(h);
    s.priority.push_back(known);
    s.ring.push_back(mesh.to_vertex_handle(h));
  });
}

// The collapses of priority in [0, FLT_MAX) into `chosen`, in order.
void keep_ranked(scratch_t& s)
{
  s.chosen.clear();
  for (std::size_t i = 0; i < s.halfedges.size(); ++i)
    if (s.priority[i] >= 0.0f && s.priority[i] < FLT_MAX)
      s.chosen.push_back(i);
}

// `chosen` by least priority first; equal priorities keep circulation order.
// (A vertex has a handful of collapses: insertion sort, no allocation.)
void sort_by_priority(scratch_t& s)
{
  for (std::size_t i = 1; i < s.chosen.size(); ++i) {
    const std::size_t c = s.chosen[i];
    std::size_t j = i;
    for (; j > 0 && s.priority[s.chosen[j - 1]] > s.priority[c]; --j)
      s.chosen[j] = s.chosen[j - 1];
    s.chosen[j] = c;
  }
}

// Whether every face around ci.v0 but the two the collapse removes, with v0
// moved onto p1, keeps its normal within the angle (OpenMesh's
// normal-flipping module: the stored normal against the one computed from
// the moved corners) and its shape (the face-quality module). Both only
// forbid, so one pass over the faces answers for both, in any order.
bool faces_stay_sound(const mesh_t& mesh, const collapse_rules_t& rules, const collapse_info_t& ci)
{
  bool sound = true;
  for_each_outgoing(mesh, ci.v0, [&](halfedge_t h) {
    const mesh_t::FaceHandle f = mesh.face_handle(h);
    if (!sound || !f.is_valid() || f == ci.fl || f == ci.fr)
      return;
    const auto corners = moved_corners(mesh, f, ci.v0, ci.p1);
    const mesh_t::Normal n = mesh.mesh_t::PolyMesh::calc_face_normal(corners[0], corners[1], corners[2]);
    sound = !(dot(mesh.normal(f), n) < rules.min_cos) && keeps_quality(corners, rules.min_quality);
  });
  return sound;
}

// The first of v's collapses, from the least priority up, that legal(ci)
// allows and the faces around v0 bear (choose_collapse's rule, with the
// legality test handed in).
template <class Legal>
collapse_choice_t choose_collapse_with(mesh_t& mesh, collapse_rules_t& rules, vertex_t v, scratch_t& s,
                                       const Legal& legal)
{
  rank_collapses(mesh, rules, v, s);
  keep_ranked(s);
  sort_by_priority(s);
  for (std::size_t i : s.chosen) {
    const collapse_info_t ci(mesh, s.halfedges[i]);
    if (legal(ci) && faces_stay_sound(mesh, rules, ci))
      return {s.halfedges[i], s.priority[i]};
  }
  return collapse_choice_t();
}

// Vertices ranked by one task of choose_all_collapses: enough to outweigh
// handing out a task, few enough to share a mesh out over the threads.
constexpr std::size_t vertices_per_block = 4096;

}  // namespace

collapse_rules_t make_collapse_rules(const mesh_t& mesh, double max_angle, double max_error)
{
  collapse_rules_t rules;
  rules.max_error = max_error == std::numeric_limits<double>::infinity() ? DBL_MAX : max_error;
  const double max_deviation = double(float(max_angle)) / 180.0 * M_PI;
  rules.min_cos = std::cos(max_deviation);

  // Each face's plane, weighted by its area, on its three corners (as
  // OpenMesh's quadric module sets them up).
  rules.quadrics.assign(mesh.n_vertices(), quadric_t());
  rules.priorities.assign(mesh.n_halfedges(), std::numeric_limits<float>::quiet_NaN());
  for (mesh_t::FaceHandle f : mesh.faces()) {
    auto fv = mesh.cfv_iter(f);
    const vertex_t vh0 = *fv;
    ++fv;
    const vertex_t vh1 = *fv;
    ++fv;
    const vertex_t vh2 = *fv;
    const OpenMesh::Vec3d v0 = mesh.point(vh0), v1 = mesh.point(vh1), v2 = mesh.point(vh2);
    OpenMesh::Vec3d n = (v1 - v0) % (v2 - v0);
    double area = n.norm();
    if (area > FLT_MIN) {
      n /= area;
      area *= 0.5;
    }
    quadric_t q(n[0], n[1], n[2], -(v0 | n));
    q *= area;
    rules.quadrics[std::size_t(vh0.idx())] += q;
    rules.quadrics[std::size_t(vh1.idx())] += q;
    rules.quadrics[std::size_t(vh2.idx())] += q;
  }
  return rules;
}

void forget_priorities_at(const mesh_t& mesh, collapse_rules_t& rules, vertex_t v1)
{
  const float unknown = std::numeric_limits<float>::quiet_NaN();
  for_each_outgoing(mesh, v1, [&](halfedge_t h) {
    rules.priorities[std::size_t(h.idx())] = unknown;
    rules.priorities[std::size_t(mesh.opposite_halfedge_handle(h).idx())] = unknown;
  });
}

collapse_choice_t choose_collapse(mesh_t& mesh, collapse_rules_t& rules, vertex_t v, collapse_scratch_t& s)
{
  return choose_collapse_with(mesh, rules, v, s, [&](const collapse_info_t& ci) {
    return collapse_legal(mesh, ci, s.ring);
  });
}

std::vector<collapse_choice_t> choose_all_collapses(mesh_t& mesh, collapse_rules_t& rules)
{
  std::vector<collapse_choice_t> choices(mesh.n_vertices());
  const std::size_t blocks = (choices.size() + vertices_per_block - 1) / vertices_per_block;
  parallel_for(blocks, [&](std::size_t b) {
    collapse_scratch_t s;
    const std::size_t end = std::min(choices.size(), (b + 1) * vertices_per_block);
    for (std::size_t i = b * vertices_per_block; i < end; ++i) {
      const vertex_t v{int(i)};
      if (mesh.status(v).deleted())
        continue;
      choices[i] = choose_collapse_with(mesh, rules, v, s, [&](const collapse_info_t& ci) {
        return collapse_legal_untagged(mesh, ci, s.ring, s.far_ring);
      });
    }
  });
  return choices;
}

}  // namespace kerfwork
