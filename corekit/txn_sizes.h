#pragma once
// Undo size estimates (voTXN::getSize) of values that transacted wrappers
// hold, in bytes. The trailing voTXN::SizeTag lets ImmutableReference find
// them (see txnkit/immutable.h); callers simply write voTXN::getSize(value).
// The NURBS kernel's values have theirs in docmodel/core/kernel_txn_sizes.h.
//
//   voPLST::Item               0 (property values are small and shared)
//   zeGeom::CompactMesh        the bytes its arrays hold (numBytesUsed)
//   zeImage::Image             its pixel bytes (getSizeInBytes)
// Sizes past 4 GiB saturate.

#include "txnkit/immutable.h"

#include <cstdint>

namespace voPLST {
class Item;
}
namespace zeGeom {
class CompactMesh;
}
namespace zeImage {
class Image;
}

namespace voTXN {

std::uint32_t getSize(const voPLST::Item& item, SizeTag = {});
std::uint32_t getSize(const zeGeom::CompactMesh& mesh, SizeTag = {});
std::uint32_t getSize(const zeImage::Image& image, SizeTag = {});

}  // namespace voTXN
