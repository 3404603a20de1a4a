#pragma once
// Checks of the face meshes of a tessellated shell: the boundary vertices
// of a face mesh against the face's loop points, areas, triangle
// orientation in (u, v), and watertightness of the meshes welded by their
// exact 3-D vertices.

#include "platform/geomkit/compact_mesh.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/face_boundary_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessTest {

inline zeLinear::Point vertexOf(const zeGeom::CompactMesh& m, int i) { return m.computePosition(i); }

// The sum of the triangles' 3-D areas (from the stored single-precision
// vertices, summed in double).
inline double meshArea(const zeGeom::CompactMesh& m)
{
  double area = 0;
  for (int t = 0; t < m.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = m.getTriangle(t);
    const zeLinear::Point a = vertexOf(m, tri[0]), b = vertexOf(m, tri[1]), c = vertexOf(m, tri[2]);
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    area += 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
  }
  return area;
}

// Twice the signed area of triangle t in the mesh's (u, v).
inline double uvArea2(const zeGeom::CompactMesh& m, int t)
{
  const zeGeom::MeshTri& tri = m.getTriangle(t);
  const zeLinear::Point2Flt* uv = m.getUVs();
  const double ax = uv[tri[0]].x, ay = uv[tri[0]].y;
  return (uv[tri[1]].x - ax) * (uv[tri[2]].y - ay) - (uv[tri[1]].y - ay) * (uv[tri[2]].x - ax);
}

// The number of closed-loop points of the face (closing repeats left out).
inline int boundaryPointCount(zeTess::ShellFaceTesselation& face)
{
  int n = 0;
  for (int k = 0; k < face.getLoopCount(); ++k) {
    const int c = static_cast<int>(face.getLoop(k)->getPoints().size());
    if (c == 0 && k == 0) break;
    if (c > 0) n += c - 1;
  }
  return n;
}

// Mesh vertex j, for the face's loop points in loop order, is the loop
// point's 3-D point, bit for bit (as stored: single precision).
inline void expectBoundaryVerticesAreLoopPoints(const zeGeom::CompactMesh& m, zeTess::ShellFaceTesselation& face,
                                                const std::string& where)
{
  int j = 0;
  for (int k = 0; k < face.getLoopCount(); ++k) {
    const auto& pts = face.getLoop(k)->getPoints();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i, ++j) {
      ASSERT_LT(j, m.numVertices()) << where;
      const zeLinear::PointFlt expected(pts[i]->getPoint());
      const zeLinear::PointFlt& got = m.getVertices()[j];
      EXPECT_TRUE(got.x == expected.x && got.y == expected.y && got.z == expected.z)
          << where << ": loop " << k << " point " << i;
    }
  }
}

// The meshes welded by their exact single-precision vertex positions:
// every directed edge is run by one triangle at most (a failure otherwise);
// answers the edges that only one triangle runs (the open border), as
// pairs of end points.
inline std::vector<std::pair<zeLinear::PointFlt, zeLinear::PointFlt>>
borderEdges(const std::vector<const zeGeom::CompactMesh*>& meshes)
{
  using Key = std::tuple<float, float, float>;
  std::map<Key, int> ids;
  std::vector<zeLinear::PointFlt> points;
  auto id = [&](const zeGeom::CompactMesh& m, int i) {
    const zeLinear::PointFlt& p = m.getVertices()[i];
    const auto [at, added] = ids.emplace(Key{p.x, p.y, p.z}, int(ids.size()));
    if (added) points.push_back(p);
    return at->second;
  };
  std::map<std::pair<int, int>, int> directed;
  for (const zeGeom::CompactMesh* m : meshes)
    for (int t = 0; t < m->numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = m->getTriangle(t);
      for (int e = 0; e < 3; ++e) ++directed[{id(*m, tri[e]), id(*m, tri[(e + 1) % 3])}];
    }
  std::vector<std::pair<zeLinear::PointFlt, zeLinear::PointFlt>> border;
  for (const auto& [e, n] : directed) {
    EXPECT_EQ(n, 1) << "directed edge " << e.first << " - " << e.second << " run " << n << " times";
    if (!directed.count({e.second, e.first})) border.emplace_back(points[std::size_t(e.first)], points[std::size_t(e.second)]);
  }
  return border;
}

// Watertight: every edge in exactly two triangles, run in opposite directions.
inline void expectWatertight(const std::vector<const zeGeom::CompactMesh*>& meshes)
{
  const auto border = borderEdges(meshes);
  EXPECT_TRUE(border.empty()) << border.size() << " edges in one triangle only";
}

}  // namespace tessTest
