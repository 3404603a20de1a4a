// Stitching the patches that survive along the intersection curves.

#include "kerfwork/intersect/remove_inner_patches.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/mesh/mesh_edit.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using triple_t = std::array<VH, 3>;

namespace {

bool is_border_vertex(const mesh_t& mesh, VH v)
{
  const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(v);
  return !h.is_valid() || !mesh.face_handle(h).is_valid();
}

bool same_rotation(const triple_t& a, const triple_t& b)
{
  for (int r = 0; r < 3; ++r)
    if (a[0] == b[r] && a[1] == b[(r + 1) % 3] && a[2] == b[(r + 2) % 3])
      return true;
  return false;
}

void replace_first(triple_t& t, VH from, VH to)
{
  for (VH& c : t)
    if (c == from) {
      c = to;
      return;
    }
}

// The replacement triangles, kept in the order they were entered, with the
// entries each vertex has been a corner of, so that the triangles at a
// vertex are found without a walk over all of them.
class replacement_map {
public:
  bool contains(FH f) const { return index_.count(f) != 0; }
  void set(FH f, const triple_t& t)
  {
    const auto it = index_.find(f);
    const std::size_t i = it != index_.end() ? it->second : entries_.size();
    if (it != index_.end())
      entries_[i].second = t;
    else {
      index_[f] = i;
      entries_.emplace_back(f, t);
    }
    for (VH c : t)
      by_corner_[c].push_back(i);
  }
  // Puts `to` in place of the first `from` in entry i.
  void replace_corner(std::size_t i, VH from, VH to)
  {
    replace_first(entries_[i].second, from, to);
    by_corner_[to].push_back(i);
  }
  // The positions of the entries that have v as a corner now, in entry order.
  std::vector<std::size_t> entries_at(VH v) const
  {
    const auto it = by_corner_.find(v);
    if (it == by_corner_.end())
      return {};
    std::vector<std::size_t> at = it->second;
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::erase_if(at, [&](std::size_t i) {
      const triple_t& t = entries_[i].second;
      return std::find(t.begin(), t.end(), v) == t.end();
    });
    return at;
  }
  const std::vector<std::pair<FH, triple_t>>& entries() const { return entries_; }

private:
  std::vector<std::pair<FH, triple_t>> entries_;
  std::unordered_map<FH, std::size_t> index_;
  std::unordered_map<VH, std::vector<std::size_t>> by_corner_;
};

// How far a fan's copy of a shared vertex moves off it, as a fraction of the
// fan's mean edge length: the copies must be distinct points, so that the
// fans no longer touch and later searches tell them apart, yet stay so close
// to the vertex (a thousandth of an edge, far above rounding at any mesh
// scale, far below a triangle's size) that no face visibly moves and no new
// crossing or fold appears beside it.
constexpr double fan_offset = 0.001;

class stitcher {
public:
  explicit stitcher(mesh_t& mesh) : mesh_(mesh) {}

  int run()
  {
    OpenMesh::VPropHandleT<VertexType> type;
    OpenMesh::VPropHandleT<int> owner;
    if (!mesh_.get_property_handle(type, vertex_type_property) || !mesh_.get_property_handle(owner, intersection_property))
      return 0;
    std::vector<VH> loops;
    std::map<int, std::vector<VH>> groups;
    for (VH v : mesh_.vertices()) {
      const VertexType t = mesh_.property(type, v);
      if (t == Loop)
        loops.push_back(v);
      else if ((t == IFace || t == IEdge || t == Intersection) && is_border_vertex(mesh_, v))
        groups[mesh_.property(owner, v)].push_back(v);
    }
    std::vector<VH> candidates = loops;
    merge_groups(groups, candidates);
    for (VH v : candidates)
      split_fans(v);
    return rebuild();
  }

private:
  triple_t corners(FH f) const
  {
    triple_t t = face_vertices(mesh_, f);
    for (VH& c : t) {
      const auto it = remap_.find(c);
      if (it != remap_.end())
        c = it->second;
    }
    return t;
  }

  void merge_groups(const std::map<int, std::vector<VH>>& groups, std::vector<VH>& representatives)
  {
    for (const auto& [record, group] : groups) {
      representatives.push_back(group.front());
      for (VH v : group)
        remap_[v] = group.front();
    }
    for (const auto& [record, group] : groups)
      for (VH p : group)
        for (FH f : mesh_.vf_range(p))
          if (!mesh_.status(f).deleted() && !R_.contains(f))
            R_.set(f, corners(f));
  }

  // Gives every fan of triangles at v but the first a copy of v of its own,
  // so that the stitched surface is manifold there.
  void split_fans(VH v)
  {
    const std::vector<triple_t> triangles = triangles_at(v);
    const std::vector<std::set<int>> fans = fans_at(v, triangles);
    for (std::size_t n = 1; n < fans.size(); ++n)
      move_fan(v, copy_of_vertex(v, triangles, fans[n]), triangles, fans[n]);
  }

  // The triangles around v that have no replacement yet, then the
  // replacements that have v as a corner.
  std::vector<triple_t> triangles_at(VH v)
  {
    std::vector<triple_t> triangles;
    for (FH f : mesh_.vf_range(v))
      if (!R_.contains(f))
        triangles.push_back(corners(f));
    for (std::size_t i : R_.entries_at(v))
      triangles.push_back(R_.entries()[i].second);
    return triangles;
  }

  // Fans: the triangles that hang together through edges at v, each fan
  // grown from its lowest-numbered triangle.
  static std::vector<std::set<int>> fans_at(VH v, const std::vector<triple_t>& triangles)
  {
    std::map<VH, std::set<int>> corner_triangles;
    for (int i = 0; i < int(triangles.size()); ++i) {
      const int k = int(std::find(triangles[i].begin(), triangles[i].end(), v) - triangles[i].begin());
      corner_triangles[triangles[i][(k + 1) % 3]].insert(i);
      corner_triangles[triangles[i][(k + 2) % 3]].insert(i);
    }
    std::vector<std::set<int>> fans;
    std::vector<bool> in_fan(triangles.size(), false);
    for (int start = 0; start < int(triangles.size()); ++start) {
      if (in_fan[start])
        continue;
      std::set<int> fan = {start};
      in_fan[start] = true;
      std::vector<VH> work;
      for (VH c : triangles[start])
        if (c != v)
          work.push_back(c);
      while (!work.empty()) {
        const VH u = work.back();
        work.pop_back();
        for (int t : corner_triangles[u]) {
          if (fan.count(t))
            continue;
          fan.insert(t);
          in_fan[t] = true;
          for (VH c : triangles[t])
            if (c != v && c != u) {
              work.push_back(c);
              break;
            }
        }
      }
      fans.push_back(std::move(fan));
    }
    return fans;
  }

  // A new vertex for `fan`: v moved off along the fan's mean normal by
  // fan_offset times the fan's mean edge length.
  VH copy_of_vertex(VH v, const std::vector<triple_t>& triangles, const std::set<int>& fan)
  {
    vec_t<3> N(0, 0, 0);
    double S = 0;
    for (int t : fan) {
      const vec_t<3> a = vertex_point(mesh_, triangles[t][0]), b = vertex_point(mesh_, triangles[t][1]),
                     c = vertex_point(mesh_, triangles[t][2]);
      N += normalized(cross(a - b, a - c));
      S += length(a - b);
    }
    // Normals that cancel give no direction: the first triangle's will do.
    const triple_t& first = triangles[*fan.begin()];
    const vec_t<3> direction = length(N) > 0 && is_finite(N)
                                 ? N / length(N)
                                 : triangle_normal(vertex_point(mesh_, first[0]), vertex_point(mesh_, first[1]),
                                                   vertex_point(mesh_, first[2]));
    return mesh_.add_vertex(to_point(vertex_point(mesh_, v) + direction * (S / double(fan.size()) * fan_offset)));
  }

  // Puts w in v's place in every triangle of `fan`: in its replacement when
  // it has one, else in a replacement of the mesh face it stands for.
  void move_fan(VH v, VH w, const std::vector<triple_t>& triangles, const std::set<int>& fan)
  {
    for (int t : fan) {
      bool replaced = false;
      for (std::size_t i = 0; i < R_.entries().size(); ++i) {
        const triple_t& entry = R_.entries()[i].second;
        if (same_rotation(entry, triangles[t])) {
          if (std::find(entry.begin(), entry.end(), v) != entry.end())
            R_.replace_corner(i, v, w);
          replaced = true;
          break;
        }
      }
      if (replaced)
        continue;
      const FH f = find_face(mesh_, triangles[t][0], triangles[t][1], triangles[t][2]);
      if (!f.is_valid())
        continue;
      triple_t moved = triangles[t];
      replace_first(moved, v, w);
      R_.set(f, moved);
    }
  }

  int rebuild()
  {
    for (const auto& [f, t] : R_.entries())
      if (!mesh_.status(f).deleted())
        mesh_.delete_face(f, false);
    int refused = 0;
    for (const auto& [f, t] : R_.entries()) {
      if (mesh_.add_face(t[0], t[1], t[2]).is_valid())
        continue;
      ++refused;
      mesh_.request_vertex_colors();
      VH fresh[3];
      for (int k = 0; k < 3; ++k) {
        fresh[k] = mesh_.add_vertex(mesh_t::Point(mesh_.point(t[k])));
        mesh_.set_color(fresh[k], mesh_t::Color(255, 255, 0));
      }
      mesh_.add_face(fresh[0], fresh[1], fresh[2]);
    }
    for (VH v : mesh_.all_vertices())
      if (!mesh_.status(v).deleted() && !mesh_.halfedge_handle(v).is_valid())
        mesh_.delete_vertex(v, false);
    collect_garbage(mesh_);
    return refused;
  }

  mesh_t& mesh_;
  std::unordered_map<VH, VH> remap_;
  replacement_map R_;
};

template <typename Handle>
void remove_if_present(mesh_t& mesh, const std::string& name)
{
  Handle h;
  if (mesh.get_property_handle(h, name))
    mesh.remove_property(h);
}

}  // namespace

int mark_patches(mesh_t& mesh)
{
  OpenMesh::FPropHandleT<int> patch;
  int deleted = 0;
  if (mesh.get_property_handle(patch, patch_property))
    for (FH f : mesh.faces())
      if (mesh.property(patch, f) < 0) {
        mesh.delete_face(f, true);
        ++deleted;
      }
  collect_garbage(mesh);
  return deleted;
}

int remove_inner_patches(mesh_t& mesh)
{
  const int refused = stitcher(mesh).run();
  if (refused > 0)
    eprintf_flush("WARNING: remove_inner_patches: %d triangles did not fit and were added on vertices of their own; "
                  "the surface has holes there\n",
                  refused);
  return refused;
}

void remove_intersection_properties(mesh_t& mesh)
{
  remove_if_present<OpenMesh::VPropHandleT<VertexType>>(mesh, vertex_type_property);
  remove_if_present<OpenMesh::VPropHandleT<int>>(mesh, intersection_property);
  remove_if_present<OpenMesh::FPropHandleT<std::vector<int>>>(mesh, intersections_property);
  remove_if_present<OpenMesh::EPropHandleT<std::vector<int>>>(mesh, intersections_property);
  remove_if_present<OpenMesh::FPropHandleT<int>>(mesh, patch_property);
  for (int n = 0;; ++n) {
    OpenMesh::FPropHandleT<int> side;
    if (!mesh.get_property_handle(side, "side_" + std::to_string(n)))
      break;
    mesh.remove_property(side);
  }
  remove_if_present<OpenMesh::FPropHandleT<bool>>(mesh, to_be_deleted_property);
}

}  // namespace kerfwork
