#pragma once
// The display-mesh lists of the tessellation records, and what they add to
// the undo memory accounting: the sum of each mesh's own byte count (null
// entries count nothing). O(meshes).

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <cstdint>
#include <initializer_list>

namespace voDMD {

using MeshList = ze::vector<ze::Reference<zeGeom::CompactMesh>>;

inline std::uint32_t meshListBytes(std::initializer_list<const MeshList*> lists)
{
  std::uint64_t bytes = 0;
  for (const MeshList* list : lists)
    for (const auto& mesh : *list)
      if (mesh) bytes += mesh->numBytesUsed();
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
}

}  // namespace voDMD
