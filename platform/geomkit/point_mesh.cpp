#include "platform/geomkit/point_mesh.h"

#include <utility>

namespace zeGeom {

std::size_t PointMesh::numBytesUsed() const noexcept
{
  return sizeof(PointMesh) + vertices_.capacity() * sizeof(zeLinear::PointFlt) + normals_.bytes() +
         uvs_.bytes() + sts_.bytes() + colours_.bytes();
}

void PointMesh::swap(PointMesh& other) noexcept
{
  using std::swap;
  swap(vertices_, other.vertices_);
  swap(normals_, other.normals_);
  swap(uvs_, other.uvs_);
  swap(sts_, other.sts_);
  swap(colours_, other.colours_);
}

}  // namespace zeGeom
