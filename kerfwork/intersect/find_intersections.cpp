// The crossing search: every edge against a triangle tree of the faces.

#include "kerfwork/intersect/find_intersections.h"

#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/intersect/perturbation.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <iterator>

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using EH = mesh_t::EdgeHandle;

namespace {

using index_list_t = std::vector<int>;

void list_in_properties(mesh_t& mesh, const intersections_t& records)
{
  const auto face_lists = get_or_add_property<OpenMesh::FPropHandleT<index_list_t>>(mesh, intersections_property);
  const auto edge_lists = get_or_add_property<OpenMesh::EPropHandleT<index_list_t>>(mesh, intersections_property);
  for (int i = 0; i < int(records.size()); ++i) {
    mesh.property(face_lists, records[i].face).push_back(i);
    mesh.property(edge_lists, records[i].edge).push_back(i);
  }
}

// A corner of the crossed face that is also the far corner of a face beside
// the crossing edge: the two faces meet there and their crossing ends there.
void add_loop_vertices(mesh_t& mesh, intersections_t& records)
{
  const auto owner = get_or_add_property<OpenMesh::VPropHandleT<int>>(mesh, intersection_property);
  for (VH v : mesh.all_vertices())
    mesh.property(owner, v) = -1;
  const int crossings = int(records.size());
  for (int i = 0; i < crossings; ++i) {
    for (int side = 0; side < 2; ++side) {
      const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(records[i].edge, side);
      if (mesh.is_boundary(h))
        continue;
      const VH B = mesh.to_vertex_handle(mesh.next_halfedge_handle(h));
      if (!face_has_vertex(mesh, records[i].face, B))
        continue;
      if (mesh.property(owner, B) == -1) {
        intersection_t loop;
        loop.kind = 1;
        loop.edge_vertex = loop.face_vertex = B;
        loop.point = vertex_point(mesh, B);
        mesh.property(owner, B) = int(records.size());
        records.push_back(std::move(loop));
      }
      records[mesh.property(owner, B)].neighbours.insert(i);
    }
  }
}

}  // namespace

intersections_t edge_face_intersections(mesh_t& mesh)
{
  mesh.request_face_normals();
  mesh.update_face_normals();
  const abb_tree_t<3, 2> tree(mesh_triangles(mesh));
  // Edges are searched in blocks on all cores; the blocks' records are joined
  // in block order, so the list is the one a single loop over the edges makes.
  constexpr std::size_t block = 2048;
  const std::size_t edges = mesh.n_edges();
  std::vector<intersections_t> found((edges + block - 1) / block);
  parallel_for(found.size(), [&](std::size_t k) {
    std::vector<abb_hit_t<3, 2>> hits;
    for (std::size_t i = k * block; i < std::min(edges, (k + 1) * block); ++i) {
      const EH e{int(i)};
      if (mesh.status(e).deleted())
        continue;
      const segment3_t s = edge_segment(mesh, e);
      hits.clear();
      // Faces at an end of the edge are no crossings of it (add_edge_crossings).
      tree.intersect_segment(s.p0, s.p1, hits, [&](int f) {
        return !mesh.status(FH(f)).deleted() && face_edge_vertex(mesh, FH(f), e).is_valid();
      });
      add_edge_crossings(mesh, e, hits, found[k]);
    }
  });
  intersections_t records;
  for (intersections_t& part : found)
    std::move(part.begin(), part.end(), std::back_inserter(records));
  return records;
}

intersections_t find_intersections(mesh_t& mesh)
{
  const vec_t<3> dims = mesh_bounding_box(mesh).dims();
  const double L = length(dims);
  // The perturbation's last sweep usually searched the very geometry and tree
  // that the crossing search would: then its crossings are taken as they are.
  intersections_t records;
  if (perturb_degeneracies(mesh, 0.01 * (1e-6 * L), 1e-6 * L, records)) {
    mesh.request_face_normals();
    mesh.update_face_normals();
  } else {
    records = edge_face_intersections(mesh);
  }
  list_in_properties(mesh, records);
  add_loop_vertices(mesh, records);
  return records;
}

}  // namespace kerfwork
