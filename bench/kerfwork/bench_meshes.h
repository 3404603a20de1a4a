#pragma once
// Closed meshes generated for the side-by-side benchmarks, and the checks
// both sides of a comparison share.

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace kerfwork::bench {

// A torus with radii 3 and 1 of 2 * nu * (nu / 2) triangles, indexed, with
// the grid spacing of 200 cells along its box diagonal.
struct torus_t {
  std::vector<vec_t<3>> points;
  std::vector<std::array<int, 3>> faces;
  double spacing = 0;
  std::vector<triangle_t> triangles() const
  {
    std::vector<triangle_t> t;
    for (const auto& f : faces)
      t.push_back({points[f[0]], points[f[1]], points[f[2]]});
    return t;
  }
};

inline const torus_t& torus(int nu)
{
  static std::map<int, torus_t> made;
  auto [it, fresh] = made.try_emplace(nu);
  if (fresh) {
    const int nv = nu / 2;
    torus_t& t = it->second;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
        t.points.emplace_back((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
      }
    const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        t.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        t.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    t.spacing = std::sqrt(8.0 * 8.0 + 8.0 * 8.0 + 2.0 * 2.0) / 200;
  }
  return it->second;
}

// torus(nu), smooth, or rough: every vertex moved along its tube radius by up
// to +-0.005 (about half an edge at 10^6 triangles: a scan's noise), the same
// shifts in every run.
inline const torus_t& torus(int nu, bool rough)
{
  if (!rough)
    return torus(nu);
  static std::map<int, torus_t> made;
  auto [it, fresh] = made.try_emplace(nu, torus(nu));
  if (fresh) {
    unsigned seed = 12345;
    for (vec_t<3>& p : it->second.points) {
      seed = seed * 1103515245u + 12345u;
      const double shift = 0.005 * (double((seed >> 8) % 2001) / 1000 - 1);
      const vec_t<3> axis_point = vec_t<3>(p.x(), p.y(), 0) * (3 / std::hypot(p.x(), p.y()));
      const vec_t<3> radial = p - axis_point;
      p = p + radial * (shift / std::sqrt(dot(radial, radial)));
    }
  }
  return it->second;
}

inline mesh_t engine_mesh(const torus_t& t)
{
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p : t.points)
    v.push_back(mesh.add_vertex(to_point(p)));
  for (const auto& f : t.faces)
    mesh.add_face(v[f[0]], v[f[1]], v[f[2]]);
  return mesh;
}

// No face refused, no border halfedge, every vertex one fan.
inline bool closed_manifold(const mesh_t& mesh, std::size_t refused)
{
  const auto halfedges = mesh.halfedges();
  const auto vertices = mesh.vertices();
  return refused == 0 &&
         std::none_of(halfedges.begin(), halfedges.end(), [&](auto h) { return mesh.is_boundary(h); }) &&
         std::all_of(vertices.begin(), vertices.end(), [&](auto v) { return mesh.is_manifold(v); });
}

// The least and the greatest distance from a vertex of `result` to the
// surface of `input` ((0, 0) for a result without vertices).
inline std::pair<double, double> distance_range(const mesh_t& result, const mesh_t& input)
{
  const abb_tree_t<3, 2> tree(mesh_triangles(input));
  double least = DBL_MAX, most = 0;
  for (auto v : result.vertices()) {
    const vec_t<3> p = vertex_point(result, v);
    const double d = triangle_distance(p, tree.closest_within(p, DBL_MAX)->element);
    least = std::min(least, d);
    most = std::max(most, d);
  }
  return {least == DBL_MAX ? 0 : least, most};
}

}  // namespace kerfwork::bench
