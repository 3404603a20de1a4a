/*
 * Builds the mesh in two passes. The first fills positions and UVs ring by ring; the second joins
 * neighbouring rings purely by index, so it depends on the vertex layout of the first.
 */
#include "platform/modelkit/revolve.h"

#include <cmath>
#include <numbers>

namespace zeModeling {

ze::Reference<zeGeom::CompactMesh> polylineWithPointsOnAxisRevolve(const zeGeom::Polyline2d& polyline, int steps)
{
  const int m = polyline.numVertices();
  if (m < 2 || steps < 3) return ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh(0));
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(m * steps));
  zeLinear::PointFlt* v = mesh->getVertices();
  zeLinear::Point2Flt* uv = mesh->allocUVs();
  for (int j = 0; j < steps; ++j) {
    const double a = 2 * std::numbers::pi * j / steps;
    for (int i = 0; i < m; ++i) {
      const zeLinear::Point2& p = polyline.getVertex(i);
      v[j * m + i] = zeLinear::PointFlt(zeLinear::Point(p.x * std::cos(a), p.y, -p.x * std::sin(a)));
      uv[j * m + i] = zeLinear::Point2Flt(static_cast<float>(double(j) / steps), static_cast<float>(polyline.getParam(i)));
    }
  }
  mesh->resizeTriangles(2 * steps * (m - 1));
  int t = 0;
  for (int j = 0; j < steps; ++j) {
    // The modulo closes the surface: with 16 steps and m = 3, ring 15 starts at 45 and its next
    // ring at 0.
    const int ring = j * m, next = (j + 1) % steps * m;
    for (int i = 0; i + 1 < m; ++i) {
      // Where a point lies on the axis, its copies in both rings coincide and one triangle of the
      // pair has zero area. It is kept, so the count reserved above holds for every profile.
      mesh->getTriangle(t++) = zeGeom::MeshTri(ring + i, next + i, next + i + 1);
      mesh->getTriangle(t++) = zeGeom::MeshTri(ring + i, next + i + 1, ring + i + 1);
    }
  }
  return mesh;
}

}  // namespace zeModeling
