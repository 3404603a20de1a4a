/*
 * Turns corner positions into unit normals through cross products taken from each triangle's first
 * corner. The per-vertex pass finishes all its sums before it writes a normal, while the
 * single-triangle call stands alone.
 */
#include "platform/geomkit/mesh_normals.h"

#include "platform/geomkit/mesh_ray.h"

namespace zeGeom {

void meshComputeNormals(CompactMesh& mesh)
{
  const int n = mesh.numVertices();
  ze::vector<zeLinear::Vector> sums(static_cast<std::size_t>(n));
  const zeLinear::PointFlt* v = mesh.getVertices();
  for (const MeshTri& tri : meshTriangles(mesh)) {
    const zeLinear::Point a = v[tri[0]].toPoint();
    // The cross product's length is twice the area, so adding it unnormalised does the weighting:
    // a face of area 3 adds length 6.
    const zeLinear::Vector face = cross(v[tri[1]].toPoint() - a, v[tri[2]].toPoint() - a);
    for (int k = 0; k < 3; ++k) sums[static_cast<std::size_t>(tri[k])] += face;
  }
  NormalFlt* normals = mesh.allocNormals();
  for (int i = 0; i < n; ++i) {
    zeLinear::Vector s = sums[static_cast<std::size_t>(i)];
    normals[i] = s.normalize() ? NormalFlt(s) : NormalFlt();
  }
}

NormalFlt meshTriNormal(const zeLinear::PointFlt* vertices, const MeshTri& tri)
{
  const zeLinear::Point a = vertices[tri[0]].toPoint();
  zeLinear::Vector face = cross(vertices[tri[1]].toPoint() - a, vertices[tri[2]].toPoint() - a);
  return face.normalize() ? NormalFlt(face) : NormalFlt();
}

}  // namespace zeGeom
