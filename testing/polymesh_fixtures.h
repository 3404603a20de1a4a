#pragma once
// Small solids for the polygon-mesh tests: the unit cube as indexed quads,
// variants of it, a triangular prism with a square tunnel (a face with a
// hole), a tetrahedron (no right angles), triangle meshes built from
// polygons, and a capture of the engine's log.
#include "kerfwork/base/log.h"
#include "kerfwork/plate_joinery/polymesh.h"
#include "testing/captured_log.h"

#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::test {

using loops_t = std::vector<std::vector<std::vector<int>>>;

struct solid_t {
  std::vector<vec_t<3>> points;
  loops_t faces;
};

// The cube [0, s]^3 shifted by `at`; point i is (i & 1, i >> 1 & 1, i >> 2).
inline solid_t cube(double s = 1, vec_t<3> at = {})
{
  solid_t c;
  for (int i = 0; i < 8; ++i)
    c.points.push_back(at + s * vec_t<3>(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  c.faces = {{{0, 2, 3, 1}}, {{4, 5, 7, 6}}, {{0, 1, 5, 4}}, {{2, 6, 7, 3}}, {{0, 4, 6, 2}}, {{1, 3, 7, 5}}};
  return c;
}

inline polymesh_ptr make_polymesh(const solid_t& s) { return std::make_shared<polymesh_t>(s.points, s.faces); }

// The unit cube whose top is two faces, split along x = 0.5 (points 8, 9).
inline solid_t cube_split_top()
{
  solid_t c = cube();
  c.points.push_back({0.5, 0, 1});
  c.points.push_back({0.5, 1, 1});
  c.faces[1] = {{4, 8, 9, 6}};
  c.faces.push_back({{8, 5, 7, 9}});
  c.faces[2] = {{0, 1, 5, 8, 4}};
  c.faces[3] = {{2, 6, 9, 7, 3}};
  return c;
}

// A right prism over the triangle (0,0)-(4,0)-(0,4), z in [0, 1], with a unit
// square tunnel through it: volume 7, top and bottom faces with a hole.
inline solid_t holed_prism()
{
  solid_t p;
  for (double z : {1.0, 0.0})
    for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {0.0, 4.0}})
      p.points.push_back({x, y, z});
  for (double z : {1.0, 0.0})
    for (auto [x, y] : {std::pair{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}})
      p.points.push_back({x, y, z});
  p.faces = {{{0, 1, 2}, {6, 9, 8, 7}},  {{3, 5, 4}, {10, 11, 12, 13}}, {{1, 0, 3, 4}},  {{2, 1, 4, 5}},
             {{0, 2, 5, 3}},             {{6, 7, 11, 10}},              {{7, 8, 12, 11}}, {{8, 9, 13, 12}},
             {{9, 6, 10, 13}}};
  return p;
}

// The regular tetrahedron: every dihedral angle about 70.5 degrees.
inline solid_t tetrahedron()
{
  return {{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, {{{0, 1, 2}}, {{0, 3, 1}}, {{0, 2, 3}}, {{1, 3, 2}}}};
}

// A triangle mesh of the solid's faces (outer loops only), each fanned from
// its first point.
inline mesh_t triangle_mesh(const solid_t& s)
{
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p : s.points)
    v.push_back(mesh.add_vertex(to_point(p)));
  for (const auto& face : s.faces) {
    const auto& loop = face[0];
    for (std::size_t i = 1; i + 1 < loop.size(); ++i)
      mesh.add_face(v[loop[0]], v[loop[i]], v[loop[i + 1]]);
  }
  return mesh;
}

// The face of the mesh whose normal is closest to `n`.
inline polymesh_t::face_t* face_along(const polymesh_t& mesh, const vec_t<3>& n)
{
  polymesh_t::face_t* best = nullptr;
  for (auto* f : mesh.faces)
    if (!best || dot(f->normal, n) > dot(best->normal, n))
      best = f;
  return best;
}

inline int loop_size(const polymesh_t::edge_t* first)
{
  int n = 0;
  const polymesh_t::edge_t* e = first;
  do {
    ++n;
    e = e->next;
  } while (e != first);
  return n;
}

}  // namespace kerfwork::test
