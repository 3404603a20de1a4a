#pragma once
// Closed meshes built in code for the level-set and intersection tests, and
// brute-force references to check fields and meshes against.

#include "kerfwork/geom/triangle.h"
#include "testing/mesh_test_support.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <utility>

namespace kerfwork::test {

// Outward octahedron with corners at centre +- r on the axes.
inline mesh_t octahedron(const vec_t<3>& centre = vec_t<3>(0, 0, 0), double r = 1.0)
{
  std::vector<vec_t<3>> p = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
  for (vec_t<3>& q : p)
    q += centre;
  return make_mesh(p, {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}});
}

// Some vertex, edge or face is marked deleted (garbage not yet collected).
inline bool has_deleted_elements(const mesh_t& mesh)
{
  for (auto v : mesh.all_vertices())
    if (mesh.status(v).deleted())
      return true;
  for (auto e : mesh.all_edges())
    if (mesh.status(e).deleted())
      return true;
  for (auto f : mesh.all_faces())
    if (mesh.status(f).deleted())
      return true;
  return false;
}

// Every vertex position in handle order, deleted vertices included.
inline std::vector<vec_t<3>> vertex_positions(const mesh_t& mesh)
{
  std::vector<vec_t<3>> p;
  for (auto v : mesh.all_vertices())
    p.push_back(vertex_point(mesh, v));
  return p;
}

// The unit cube [0, 1]^3 and one more unit box moved by each offset, as one
// mesh of separate outward shells.
inline mesh_t offset_boxes(std::initializer_list<vec_t<3>> offsets)
{
  mesh_t mesh = unit_cube();
  for (const vec_t<3>& offset : offsets)
    add_box(mesh, vec_t<3>(0.5, 0.5, 0.5) + offset, vec_t<3>(1, 1, 1), mesh_t::Color(0, 0, 0));
  return mesh;
}

// The smallest distance from q to any live face.
inline double brute_distance(const mesh_t& mesh, const vec_t<3>& q)
{
  double best = DBL_MAX;
  for (mesh_t::FaceHandle f : mesh.faces())
    best = std::min(best, triangle_distance(q, face_triangle(mesh, f)));
  return best;
}

// Inside a closed convex outward mesh: behind every face's plane.
inline bool inside_convex(const mesh_t& mesh, const vec_t<3>& q)
{
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    if (dot(cross(t[1] - t[0], t[2] - t[0]), q - t[0]) >= 0)
      return false;
  }
  return true;
}

}  // namespace kerfwork::test
