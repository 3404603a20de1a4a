/*
 * Estimates undo sizes by taking the byte count a mesh or image reports and clamping it to 32
 * bits, while a property-list item counts as nothing.
 */
#include "corekit/txn_sizes.h"

#include "platform/geomkit/compact_mesh.h"
#include "platform/imagekit/image.h"

#include <algorithm>
#include <limits>

namespace voTXN {

namespace {
// Clamps before narrowing because a bare cast would wrap: with a 64-bit size_t, 4294967297 bytes
// gives 4294967295, not 1.
std::uint32_t saturated(std::size_t bytes)
{
  return static_cast<std::uint32_t>(std::min<std::size_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}
}  // namespace

std::uint32_t getSize(const voPLST::Item&, SizeTag) { return 0; }
std::uint32_t getSize(const zeGeom::CompactMesh& mesh, SizeTag) { return saturated(mesh.numBytesUsed()); }
std::uint32_t getSize(const zeImage::Image& image, SizeTag) { return saturated(image.getSizeInBytes()); }

}  // namespace voTXN
