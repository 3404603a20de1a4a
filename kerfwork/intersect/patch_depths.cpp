// Patch depths by ray parity against a triangle tree of the live faces.

#include "kerfwork/intersect/patch_depths.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <random>
#include <unordered_map>

namespace kerfwork {

using FH = mesh_t::FaceHandle;

namespace {

constexpr int max_ray_tries = 1000;

int depth_along(const mesh_t& mesh, FH f, vec_t<3> d, const abb_tree_t<3, 2>& tree,
                std::vector<abb_hit_t<3, 2>>& hits, const face_index_map_t& face_to_triangle,
                const index_face_map_t& triangle_to_face);

// The two face maps and the tree of the live faces. The tree reads the
// triangles from the mesh as it is built, so no list of them is kept.
struct face_search_t {
  face_index_map_t face_to_triangle;
  index_face_map_t triangle_to_face;
  abb_tree_t<3, 2> tree;
  std::vector<abb_hit_t<3, 2>> hits;

  explicit face_search_t(const mesh_t& mesh) : face_to_triangle(mesh.n_faces(), -1)
  {
    for (FH f : mesh.faces()) {
      face_to_triangle[f.idx()] = int(triangle_to_face.size());
      triangle_to_face.push_back(f);
    }
    tree.init(triangle_to_face.size(), [&](std::size_t i) { return face_triangle(mesh, triangle_to_face[i]); });
  }

  // Along the stored face normal.
  int depth(const mesh_t& mesh, FH f) { return face_depth(mesh, f, tree, hits, face_to_triangle, triangle_to_face); }
  // Along the normal the stored one would be, for a mesh without them.
  int depth_without_normals(const mesh_t& mesh, FH f)
  {
    return depth_along(mesh, f, to_vec(mesh.calc_face_normal(f)), tree, hits, face_to_triangle, triangle_to_face);
  }
};

double box_diagonal(const box_t<3>& box)
{
  for (int i = 0; i < 3; ++i)
    if (box.max[i] < box.min[i])
      return 0;
  return length(box.max - box.min);
}

}  // namespace

int face_depth(const mesh_t& mesh, FH f, const abb_tree_t<3, 2>& tree, std::vector<abb_hit_t<3, 2>>& hits,
               const face_index_map_t& face_to_triangle, const index_face_map_t& triangle_to_face)
{
  return depth_along(mesh, f, to_vec(mesh.normal(f)), tree, hits, face_to_triangle, triangle_to_face);
}

namespace {

int depth_along(const mesh_t& mesh, FH f, vec_t<3> d, const abb_tree_t<3, 2>& tree,
                std::vector<abb_hit_t<3, 2>>& hits, const face_index_map_t& face_to_triangle,
                const index_face_map_t& triangle_to_face)
{
  std::mt19937 generator(0u);
  const triangle_t p = face_triangle(mesh, f);
  const double q = 1.0 / 3.0;
  vec_t<3> s = p[0] * q + p[1] * q + p[2] * q;
  const double L = box_diagonal(tree.bounding_box());
  const int own_index = std::size_t(f.idx()) < face_to_triangle.size() ? face_to_triangle[f.idx()] : -1;
  const auto face_of = [&](const abb_hit_t<3, 2>& hit) { return triangle_to_face.at(hit.leaf->index); };

  for (int attempt = 0; attempt < max_ray_tries; ++attempt) {
    hits.clear();
    tree.intersect_segment(s, s + L * d, hits);
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.t < y.t; });
    const std::size_t n = hits.size();
    // A ray through an edge may be missed by both faces there.
    bool unclear = tree.segment_meets_triangle_border(s, s + L * d);
    for (std::size_t j = 0; j + 1 < n && !unclear; ++j) {
      if (hits[j].leaf->index == own_index)
        continue;
      if (hits[j].grazing) {
        unclear = true;
        break;
      }
      const FH g = face_of(hits[j]);
      for (std::size_t k = j + 1; k < n && std::abs(hits[j].t - hits[k].t) <= 1e-10; ++k)
        if (common_edge(mesh, g, face_of(hits[k])).is_valid() && hits[j].front == hits[k].front) {
          unclear = true;
          break;
        }
    }
    if (!unclear) {
      int depth = 0;
      for (const auto& hit : hits)
        if (hit.leaf->index != own_index)
          depth += hit.front ? -1 : 1;
      return depth;
    }
    // Cast again: a turned direction, a start drawn around the centroid.
    const vec_t<3> turned = random_point_in_ball(d, 0.2, generator);
    d = length(turned) == 0 ? vec_t<3>(1, 0, 0) : normalized(turned);
    const vec_t<3> w = random_point_in_ball(vec_t<3>(q, q, q), 0.2, generator);
    s = w[0] * p[0] + w[1] * p[1] + (1 - w[0] - w[1]) * p[2];
  }
  throw data_error("face_depth: every ray grazed the mesh; no depth after 1000 tries");
}

}  // namespace

int single_face_depth(const mesh_t& mesh, FH f)
{
  face_search_t search(mesh);
  return search.depth(mesh, f);
}

void patch_depths(mesh_t& mesh, const intersections_t& records, std::vector<patch_t>& patches, int keep)
{
  OpenMesh::FPropHandleT<int> patch;
  if (!mesh.get_property_handle(patch, patch_property))
    throw data_error("patch_depths: the mesh has no property \"patch\"");
  std::unordered_map<int, int> depth;
  mesh.request_face_normals();
  mesh.update_face_normals();
  face_search_t search(mesh);
  for (FH f : mesh.faces()) {
    const int P = mesh.property(patch, f);
    if (!depth.count(P))
      depth[P] = search.depth(mesh, f);
  }
  for (patch_t& p : patches)
    p.depth = depth[p.id];
  const OpenMesh::VPropHandleT<int> owner = intersection_owners(mesh);
  for (mesh_t::EdgeHandle e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    const FH f0 = mesh.face_handle(h0), f1 = mesh.face_handle(h1);
    if (!f0.is_valid() || !f1.is_valid())
      continue;
    if (edge_curve(mesh, records, owner, mesh.to_vertex_handle(h0), mesh.to_vertex_handle(h1)) == -1)
      continue;
    const int d0 = depth[mesh.property(patch, f0)], d1 = depth[mesh.property(patch, f1)];
    if (d0 == keep && d1 == keep)
      printf_flush("patch depth error: %d, %d, face depths: %d, %d\n", d0, d1, single_face_depth(mesh, f0),
                   single_face_depth(mesh, f1));
  }
  for (FH f : mesh.faces()) {
    const int p = std::abs(mesh.property(patch, f));
    const bool kept = p >= 1 && std::size_t(p) <= patches.size() && patches[p - 1].depth == keep;
    mesh.property(patch, f) = kept ? p : -p;
  }
}

void keep_outer_shells(mesh_t& mesh)
{
  const std::vector<face_list_t> components = face_components(mesh);
  std::vector<bool> candidate(components.size());
  for (std::size_t c = 0; c < components.size(); ++c)
    candidate[c] = !(measure_volume(mesh, components[c]) < 0);
  const auto drop = [&](const face_list_t& component) {
    for (FH f : component)
      mesh.delete_face(f, true);
  };
  // A shell enclosing negative volume faces into a bounded region, so the
  // unbounded one lies on its back and it is never outermost: it goes before
  // the tree is built. Its faces are only marked, so that the one garbage
  // collection at the end compacts the mesh as for the copy.
  for (std::size_t c = 0; c < components.size(); ++c)
    if (!candidate[c])
      drop(components[c]);
  {
    face_search_t search(mesh);
    for (std::size_t c = 0; c < components.size(); ++c)
      if (candidate[c] && !components[c].empty() && search.depth_without_normals(mesh, components[c].front()) != 0)
        drop(components[c]);
  }
  collect_garbage(mesh);
}

mesh_t components_at_depth(const mesh_t& input, int depth)
{
  mesh_t mesh = input;
  const std::vector<face_list_t> components = face_components(mesh);
  for (const face_list_t& component : components)
    if (measure_volume(mesh, component) < 0)
      flip_faces(mesh, component);
  mesh.request_face_normals();
  mesh.update_face_normals();
  face_search_t search(mesh);
  for (const face_list_t& component : components) {
    if (component.empty() || search.depth(mesh, component.front()) == depth)
      continue;
    for (FH f : component)
      mesh.delete_face(f, true);
  }
  collect_garbage(mesh);
  mesh.release_face_normals();
  return mesh;
}

}  // namespace kerfwork
