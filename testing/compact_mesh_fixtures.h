#pragma once
// Small meshes built in code for the geomkit tests.

#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace geomkit_test {

// A mesh from vertex positions and triangles.
inline zeGeom::CompactMesh makeMesh(std::initializer_list<zeLinear::PointFlt> vertices,
                                    std::initializer_list<zeGeom::MeshTri> triangles)
{
  zeGeom::CompactMesh mesh(static_cast<int>(vertices.size()));
  std::copy(vertices.begin(), vertices.end(), mesh.getVertices());
  mesh.resizeTriangles(static_cast<int>(triangles.size()));
  std::copy(triangles.begin(), triangles.end(), mesh.getTriangles());
  return mesh;
}

// The closed unit cube [0, 1]³ with shared corners, wound outwards.
inline zeGeom::CompactMesh makeCube()
{
  return makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                  {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                   {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
}

// An n × n grid of unit squares in z = 0, two triangles each, facing +z.
inline zeGeom::CompactMesh makeGrid(int n)
{
  zeGeom::CompactMesh mesh((n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      mesh.getVertices()[j * (n + 1) + i] = {static_cast<float>(i), static_cast<float>(j), 0};
  mesh.resizeTriangles(2 * n * n);
  for (int j = 0, t = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      mesh.getTriangle(t++) = {a, b, c};
      mesh.getTriangle(t++) = {a, c, d};
    }
  return mesh;
}

// The same triangle whichever corner it starts at: the smallest index first,
// winding kept.
inline zeGeom::MeshTri canonical(zeGeom::MeshTri t)
{
  while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
  return t;
}

// The triangles of a mesh as a sorted list of canonical triangles.
inline std::vector<std::array<int, 3>> triangleSet(const zeGeom::CompactMesh& mesh)
{
  std::vector<std::array<int, 3>> set;
  for (int i = 0; i < mesh.numTriangles(); ++i) {
    const zeGeom::MeshTri t = canonical(mesh.getTriangle(i));
    set.push_back({t[0], t[1], t[2]});
  }
  std::sort(set.begin(), set.end());
  return set;
}

}  // namespace geomkit_test
