#pragma once
// Small meshes built in code for the mesh tests, and the tests' own folder.

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kerfwork::test {

using tri_indices_t = std::array<int, 3>;

// Shared vertices.
inline mesh_t make_mesh(const std::vector<vec_t<3>>& points, const std::vector<tri_indices_t>& triangles)
{
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p : points)
    v.push_back(mesh.add_vertex(to_point(p)));
  for (const auto& t : triangles)
    mesh.add_face(v[t[0]], v[t[1]], v[t[2]]);
  return mesh;
}

// Every triangle on three vertices of its own, numbered in corner order, as
// an STL file gives them.
inline mesh_t make_soup_mesh(const std::vector<triangle_t>& triangles)
{
  mesh_t mesh;
  for (const triangle_t& t : triangles) {
    std::array<mesh_t::VertexHandle, 3> v;
    for (int k = 0; k < 3; ++k)
      v[k] = mesh.add_vertex(to_point(t[k]));
    mesh.add_face(v[0], v[1], v[2]);
  }
  return mesh;
}

inline mesh_t unit_cube(const vec_t<3>& centre = vec_t<3>(0.5, 0.5, 0.5), double side = 1.0)
{
  mesh_t mesh;
  add_box(mesh, centre, vec_t<3>(side, side, side), mesh_t::Color(0, 0, 0));
  return mesh;
}

inline std::vector<triangle_t> cube_triangles(const vec_t<3>& centre = vec_t<3>(0.5, 0.5, 0.5), double side = 1.0)
{
  return mesh_triangles(unit_cube(centre, side));
}

// A tetrahedron with outward faces, corner o and legs of length s.
inline std::vector<triangle_t> tetrahedron_triangles(const vec_t<3>& o, double s)
{
  const vec_t<3> a = o, b = o + vec_t<3>(s, 0, 0), c = o + vec_t<3>(0, s, 0), d = o + vec_t<3>(0, 0, s);
  return {{a, c, b}, {a, b, d}, {a, d, c}, {b, c, d}};
}

// Closed (no boundary halfedge), every vertex a single fan.
inline bool is_closed_manifold(const mesh_t& mesh)
{
  for (mesh_t::HalfedgeHandle h : mesh.halfedges())
    if (mesh.is_boundary(h))
      return false;
  for (mesh_t::VertexHandle v : mesh.vertices())
    if (!mesh.is_manifold(v))
      return false;
  return true;
}

}  // namespace kerfwork::test
