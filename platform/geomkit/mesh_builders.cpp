#include "platform/geomkit/mesh_builders.h"

namespace zeGeom {

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Point& corner, const zeLinear::Normal& normal,
                                              const zeLinear::Vector& u, const zeLinear::Vector& w)
{
  ze::Reference<CompactMesh> mesh = new CompactMesh(4);
  const zeLinear::Point corners[4] = {corner, corner + u, corner + u + w, corner + w};
  const zeLinear::Point2Flt uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  NormalFlt* normals = mesh->allocNormals();
  zeLinear::Point2Flt* texture = mesh->allocUVs();
  for (int i = 0; i < 4; ++i) {
    mesh->getVertices()[i] = zeLinear::PointFlt(corners[i]);
    normals[i] = NormalFlt(normal.vector());
    texture[i] = uvs[i];
  }
  mesh->resizeTriangles(2);
  mesh->getTriangle(0) = {0, 1, 2};
  mesh->getTriangle(1) = {0, 2, 3};
  return mesh;
}

}  // namespace zeGeom
