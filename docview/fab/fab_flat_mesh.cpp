/*
 * Gives every triangle its own three vertices, so that a normal stored per vertex acts as a normal
 * per face, and builds triangle strips for drawing. flatShadedCopy fills vertices, normals and
 * triangles before it calls buildStrips, because the strips are computed from the finished
 * triangles.
 */
#include "docview/fab/fab_flat_mesh.h"

#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_normals.h"
#include "platform/geomkit/mesh_ray.h"
#include "platform/geomkit/mesh_strips.h"

namespace voDMG {

namespace {
constexpr int maxStripTriangles = 128;
}  // namespace

void buildStrips(zeGeom::CompactMesh& mesh)
{
  const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(mesh);
  zeGeom::MeshTriStrip(mesh, adjacency).computeStrips(maxStripTriangles, false);
}

ze::Reference<zeGeom::CompactMesh> flatShadedCopy(const zeGeom::CompactMesh& source)
{
  const ze::vector<zeGeom::MeshTri> triangles = zeGeom::meshTriangles(source);
  const int t = static_cast<int>(triangles.size());
  ze::Reference<zeGeom::CompactMesh> copy = new zeGeom::CompactMesh(3 * t);
  copy->resizeTriangles(t);
  zeLinear::PointFlt* vertices = copy->getVertices();
  zeGeom::NormalFlt* normals = copy->allocNormals();
  const zeLinear::PointFlt* from = source.getVertices();
  for (int k = 0; k < t; ++k) {
    const zeGeom::MeshTri& tri = triangles[static_cast<std::size_t>(k)];
    const zeGeom::NormalFlt normal = zeGeom::meshTriNormal(from, tri);
    // Triangle k = 2 fills slots 6, 7 and 8; a source vertex used by five triangles is written
    // five times, each time with another triangle's normal.
    for (int c = 0; c < 3; ++c) {
      vertices[3 * k + c] = from[tri[c]];
      normals[3 * k + c] = normal;
    }
    copy->getTriangle(k) = zeGeom::MeshTri(3 * k, 3 * k + 1, 3 * k + 2);
  }
  buildStrips(*copy);
  return copy;
}

}  // namespace voDMG
