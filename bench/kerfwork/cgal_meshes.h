/*
 * Each direction copies the vertices first, recording the new handle under the old index, then
 * builds the faces by looking their corners up in that table. Only positions and connectivity
 * carry over.
 */
#pragma once
// Engine meshes to and from CGAL's Surface_mesh, for the side-by-side runs
// against CGAL's mesh processing. Benchmark code only.

#include "kerfwork/mesh/mesh.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <vector>

namespace kerfwork::bench {

using cgal_kernel_t = CGAL::Exact_predicates_inexact_constructions_kernel;
using surface_mesh_t = CGAL::Surface_mesh<cgal_kernel_t::Point_3>;

inline surface_mesh_t to_surface_mesh(const mesh_t& mesh)
{
  surface_mesh_t s;
  std::vector<surface_mesh_t::Vertex_index> v(mesh.n_vertices());
  for (auto u : mesh.vertices()) {
    const auto& p = mesh.point(u);
    v[u.idx()] = s.add_vertex(cgal_kernel_t::Point_3(p[0], p[1], p[2]));
  }
  for (auto f : mesh.faces()) {
    const auto c = face_vertices(mesh, f);
    s.add_face(v[c[0].idx()], v[c[1].idx()], v[c[2].idx()]);
  }
  return s;
}

inline mesh_t to_engine_mesh(const surface_mesh_t& s)
{
  mesh_t mesh;
  // Surface_mesh keeps the slots of removed vertices until garbage is collected, so live indices
  // can exceed the live count. With 7 live and 3 removed, an index may be 9 and the table needs 10
  // entries.
  std::vector<mesh_t::VertexHandle> v(s.number_of_vertices() + s.number_of_removed_vertices());
  for (auto u : s.vertices()) {
    const auto& p = s.point(u);
    v[u.idx()] = mesh.add_vertex(mesh_t::Point(p.x(), p.y(), p.z()));
  }
  for (auto f : s.faces()) {
    std::vector<mesh_t::VertexHandle> corners;
    // Walking round the face keeps its corner order, and so its orientation.
    for (auto u : CGAL::vertices_around_face(s.halfedge(f), s))
      corners.push_back(v[u.idx()]);
    mesh.add_face(corners);
  }
  return mesh;
}

}  // namespace kerfwork::bench
