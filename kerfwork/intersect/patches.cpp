/*
 * Floods the live faces into patches and tells which curve a mesh edge lies on. collect_patches
 * asks edge_curve about the edges of each face it visits: -1 lets the flood cross, while a loop
 * number stops it and joins the patch's border curves. The vertex property holds indices into
 * records, so the two must belong together.
 */
#include "kerfwork/intersect/patches.h"

#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace kerfwork {

namespace {

std::set<int> common(const std::set<int>& a, const std::set<int>& b)
{
  std::set<int> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.end()));
  return both;
}

bool live(const mesh_t& mesh, mesh_t::FaceHandle f) { return !mesh.status(f).deleted() && !mesh.status(f).hidden(); }

}  // namespace

OpenMesh::VPropHandleT<int> intersection_owners(const mesh_t& mesh)
{
  OpenMesh::VPropHandleT<int> owner;
  mesh.get_property_handle(owner, intersection_property);
  return owner;
}

int edge_curve(const mesh_t& mesh, const intersections_t& records, mesh_t::VertexHandle u, mesh_t::VertexHandle v)
{
  return edge_curve(mesh, records, intersection_owners(mesh), u, v);
}

int edge_curve(const mesh_t& mesh, const intersections_t& records, OpenMesh::VPropHandleT<int> owner,
               mesh_t::VertexHandle u, mesh_t::VertexHandle v)
{
  if (!owner.is_valid())
    return -1;
  const int a = mesh.property(owner, u), b = mesh.property(owner, v);
  // Two curve vertices can be joined by an edge that is not part of a curve, so the records must
  // also be neighbours.
  if (a == -1 || b == -1 || !records[a].neighbours.count(b))
    return -1;
  if (records[a].kind == 0)
    return records[a].loops.empty() ? -1 : *records[a].loops.begin();
  if (records[b].kind == 0)
    return records[b].loops.empty() ? -1 : *records[b].loops.begin();
  // Neither end is of kind 0 here, so both may carry several loops. If S is {1, 2} and the next
  // record reached has loops {2, 3}, S becomes {2} and 2 is returned.
  std::set<int> S = common(records[a].loops, records[b].loops);
  // Walk outward from both ends through crossings while more than one
  // number remains.
  int a_prev = b, a_cur = a, b_prev = a, b_cur = b;
  const auto step = [&](int& prev, int& cur) {
    if (cur < 0 || records[cur].kind != 2)
      return false;
    const int next = next_on_curve(records, prev, cur);
    prev = cur;
    cur = next;
    if (cur < 0)
      return false;
    std::set<int> narrowed = common(S, records[cur].loops);
    if (narrowed.empty())
      return false;
    // Reached only with a non-empty set, so a failed step leaves the previous candidates in S.
    S = std::move(narrowed);
    return true;
  };
  // The bound on steps ends a walk that circles through crossings without narrowing S.
  for (std::size_t steps = 0; S.size() > 1 && steps <= records.size(); ++steps) {
    const bool moved_a = step(a_prev, a_cur);
    const bool moved_b = S.size() > 1 && step(b_prev, b_cur);
    if (!moved_a && !moved_b)
      break;
  }
  return S.empty() ? -1 : *S.begin();
}

std::vector<patch_t> collect_patches(mesh_t& mesh, const intersections_t& records)
{
  const auto patch = get_or_add_property<OpenMesh::FPropHandleT<int>>(mesh, patch_property);
  // Zero also marks a face as unvisited, so old numbers must go first and ids start at 1.
  for (mesh_t::FaceHandle f : mesh.all_faces())
    mesh.property(patch, f) = 0;
  const OpenMesh::VPropHandleT<int> owner = intersection_owners(mesh);
  std::vector<patch_t> patches;
  for (mesh_t::FaceHandle seed : mesh.faces()) {
    if (mesh.property(patch, seed) != 0)
      continue;
    patch_t p;
    p.id = int(patches.size()) + 1;
    // A face can be reached from several neighbours before it is numbered; the set keeps it from
    // being queued twice and its area counted twice.
    std::unordered_set<mesh_t::FaceHandle> work(8);
    work.max_load_factor(1.0f);
    work.insert(seed);
    while (!work.empty()) {
      const mesh_t::FaceHandle g = *work.begin();
      work.erase(work.begin());
      p.area += face_area(mesh, g);
      ++p.face_count;
      // Numbered before its neighbours are examined, so that g cannot be queued again.
      mesh.property(patch, g) = p.id;
      for (mesh_t::HalfedgeHandle h : mesh.fh_range(g)) {
        const mesh_t::HalfedgeHandle o = mesh.opposite_halfedge_handle(h);
        const mesh_t::FaceHandle other = mesh.face_handle(o);
        if (!other.is_valid())
          continue;
        const int c = edge_curve(mesh, records, owner, mesh.to_vertex_handle(o), mesh.to_vertex_handle(h));
        if (c == -1) {
          if (live(mesh, other) && mesh.property(patch, other) == 0)
            work.insert(other);
        } else {
          p.curves.insert(c);
        }
      }
    }
    patches.push_back(std::move(p));
  }
  return patches;
}

}  // namespace kerfwork
