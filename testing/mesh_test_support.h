#pragma once
// Small meshes built in code for the mesh tests, and the tests' own folder.

#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// An outward icosahedron of radius r around `centre`, each face split
// `levels` times into four (20 * 4^levels faces), new points pushed out onto
// the sphere.
inline mesh_t icosphere(int levels, double r = 1.0, const vec_t<3>& centre = vec_t<3>(0, 0, 0))
{
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<vec_t<3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<tri_indices_t> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                  {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (vec_t<3>& q : p)
    q = normalized(q) * r;
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> mid;
    const auto midpoint = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto it = mid.find(key);
      if (it != mid.end())
        return it->second;
      p.push_back(normalized((p[a] + p[b]) * 0.5) * r);
      return mid[key] = static_cast<int>(p.size()) - 1;
    };
    std::vector<tri_indices_t> g;
    for (const auto& k : f) {
      const int a = midpoint(k[0], k[1]), b = midpoint(k[1], k[2]), c = midpoint(k[2], k[0]);
      g.insert(g.end(), {{k[0], a, c}, {k[1], b, a}, {k[2], c, b}, {a, b, c}});
    }
    f = g;
  }
  for (vec_t<3>& q : p)
    q += centre;
  return make_mesh(p, f);
}

// The unit cube [0, 1]^3 with every face an n x n grid of squares, each cut
// into two triangles; outward-facing.
inline mesh_t grid_cube(int n)
{
  std::vector<vec_t<3>> p;
  std::vector<tri_indices_t> f;
  std::map<std::array<int, 3>, int> index;
  const auto vertex = [&](std::array<int, 3> g) {
    const auto it = index.find(g);
    if (it != index.end())
      return it->second;
    p.push_back(vec_t<3>(g[0], g[1], g[2]) / n);
    return index[g] = static_cast<int>(p.size()) - 1;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          std::array<int, 3> c[4];
          for (int k = 0; k < 4; ++k) {
            c[k][axis] = side * n;
            c[k][u] = i + (k == 1 || k == 2);
            c[k][w] = j + (k >= 2);
          }
          int q[4] = {vertex(c[0]), vertex(c[1]), vertex(c[2]), vertex(c[3])};
          if (side == 0)
            std::swap(q[1], q[3]);
          f.push_back({q[0], q[1], q[2]});
          f.push_back({q[0], q[2], q[3]});
        }
    }
  return make_mesh(p, f);
}

// Least distance from q to any face of the mesh, by brute force.
inline double distance_to_mesh(const vec_t<3>& q, const std::vector<triangle_t>& surface)
{
  double d = 1e300;
  for (const triangle_t& t : surface)
    d = std::min(d, triangle_distance(q, t));
  return d;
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
