#pragma once
// Closed meshes built in code for the level-set and intersection tests, and
// brute-force references to check fields and meshes against.

#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/tests/mesh_test_support.h"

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

// Outward icosahedron subdivided `levels` times (20 * 4^levels faces), every
// vertex on the sphere.
inline mesh_t icosphere(int levels, const vec_t<3>& centre = vec_t<3>(0, 0, 0), double radius = 1.0)
{
  const double t = (1 + std::sqrt(5.0)) / 2;
  std::vector<vec_t<3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<tri_indices_t> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (vec_t<3>& q : p)
    q = normalized(q);
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> middle;
    const auto mid = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto it = middle.find(key);
      if (it != middle.end())
        return it->second;
      p.push_back(normalized(p[a] + p[b]));
      return middle[key] = int(p.size()) - 1;
    };
    std::vector<tri_indices_t> finer;
    for (const auto& [a, b, c] : f) {
      const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      finer.insert(finer.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
    }
    f = std::move(finer);
  }
  for (vec_t<3>& q : p)
    q = centre + radius * q;
  return make_mesh(p, f);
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
