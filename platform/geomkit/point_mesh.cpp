/*
 * Keeps the optional and named per-vertex arrays at the same length as the vertex array, whose
 * size is the one vertex count. Getters hand out raw pointers into these arrays, so a pointer
 * taken before resizeVertexArray may dangle after it.
 */
#include "platform/geomkit/point_mesh.h"

#include <utility>

namespace zeGeom {

std::size_t PointMesh::numBytesUsed() const noexcept
{
  return sizeof(PointMesh) + vertices_.capacity() * sizeof(zeLinear::PointFlt) + normals_.bytes() +
         uvs_.bytes() + sts_.bytes() + colours_.bytes() + uvAttributeBytes();
}

zeLinear::Range2d PointMesh::getUVRange() const noexcept
{
  zeLinear::Range2d range;
  if (const zeLinear::Point2Flt* uv = getUVs())
    for (std::size_t i = 0; i < vertices_.size(); ++i) range.include(zeLinear::Point2(uv[i].x, uv[i].y));
  return range;
}

std::size_t PointMesh::uvAttributeBytes() const noexcept
{
  std::size_t n = 0;
  // Capacity is counted rather than size, because spare room left by a shrink is still memory
  // held.
  for (const auto& [name, values] : uvAttributes_) n += name.length() + values.capacity() * sizeof(zeLinear::Point2Flt);
  return n;
}

zeLinear::Point2Flt* PointMesh::allocUVAttribute(const zeString::CString& name)
{
  // try_emplace leaves an existing entry alone, so only a new, still empty array gets sized to the
  // vertex count.
  auto [at, added] = uvAttributes_.try_emplace(name);
  if (added) at->second.assign(vertices_.size(), zeLinear::Point2Flt());
  return at->second.data();
}

zeLinear::Point2Flt* PointMesh::getUVAttribute(const zeString::CString& name) noexcept
{
  const auto at = uvAttributes_.find(name);
  return at == uvAttributes_.end() ? nullptr : at->second.data();
}

const zeLinear::Point2Flt* PointMesh::getUVAttribute(const zeString::CString& name) const noexcept
{
  const auto at = uvAttributes_.find(name);
  return at == uvAttributes_.end() ? nullptr : at->second.data();
}

void PointMesh::resizeVertexArray(int n)
{
  // A negative n counts as zero; cast directly, -1 would become a huge size.
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n);
  vertices_.resize(size, zeLinear::PointFlt());
  normals_.resize(size);
  uvs_.resize(size);
  sts_.resize(size);
  colours_.resize(size);
  for (auto& [name, values] : uvAttributes_) values.resize(size, zeLinear::Point2Flt());
}

void PointMesh::swap(PointMesh& other) noexcept
{
  using std::swap;
  // The reference counts stay with their objects, so holders of either mesh see the other's arrays
  // afterwards.
  swap(vertices_, other.vertices_);
  swap(normals_, other.normals_);
  swap(uvs_, other.uvs_);
  swap(sts_, other.sts_);
  swap(colours_, other.colours_);
  swap(uvAttributes_, other.uvAttributes_);
}

}  // namespace zeGeom
