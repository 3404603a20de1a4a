#include "platform/geomkit/point_mesh.h"

#include <utility>

namespace zeGeom {

std::size_t PointMesh::numBytesUsed() const noexcept
{
  return sizeof(PointMesh) + vertices_.capacity() * sizeof(zeLinear::PointFlt) + normals_.bytes() +
         uvs_.bytes() + sts_.bytes() + colours_.bytes();
}

void PointMesh::resizeVertexArray(int n)
{
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n);
  vertices_.resize(size, zeLinear::PointFlt());
  normals_.resize(size);
  uvs_.resize(size);
  sts_.resize(size);
  colours_.resize(size);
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
