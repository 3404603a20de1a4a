/*
 * Tests each face for corner range first, then for degeneracy, so one failing both counts only as
 * out_of_range; the rest reach the base importer as triangles.
 */
#include "kerfwork/mesh/checked_importer.h"

#include "kerfwork/mesh/polygon_split.h"

namespace kerfwork {

OpenMesh::FaceHandle checked_importer_t::add_face(const VHandles& corners)
{
  ++faces;
  if (!corners_in_range(mesh_, corners)) {
    ++out_of_range;
    return OpenMesh::FaceHandle();
  }
  if (corners.size() < 3 || has_repeated_corner(corners)) {
    ++degenerate;
    return OpenMesh::FaceHandle();
  }
  if (corners.size() == 3)
    return ImporterT::add_face(corners);
  OpenMesh::FaceHandle first;
  for (const auto& t : split_face(mesh_, corners)) {
    const OpenMesh::FaceHandle f = ImporterT::add_face(VHandles(t.begin(), t.end()));
    // Keeps the first valid handle, passing over earlier triangles whose handle came back invalid.
    if (!first.is_valid())
      first = f;
  }
  return first;
}

}  // namespace kerfwork
