#pragma once
// Undo size estimates (voTXN::getSize) of values that transacted wrappers
// hold, in bytes. The trailing voTXN::SizeTag lets ImmutableReference find
// them (see txnkit/immutable.h); callers simply write voTXN::getSize(value).
//
//   nuCompactSpline            8 × (spans + 2 × (degree + (degree + 1) ×
//                              values per CV) + 10)
//   NUSharedHandle<nu_spline>,
//   NUSharedHandle<nu_surface> 0 (the kernel object is counted elsewhere)
//   voPLST::Item               0 (property values are small and shared)
//   zeGeom::CompactMesh        the bytes its arrays hold (numBytesUsed)
//   zeImage::Image             its pixel bytes (getSizeInBytes)
// Sizes past 4 GiB saturate.

#include "txnkit/immutable.h"

#include <cstdint>

struct nu_spline;
struct nu_surface;
namespace zeNU {
class nuCompactSpline;
template <class T>
class NUSharedHandle;
}  // namespace zeNU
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

std::uint32_t getSize(const zeNU::nuCompactSpline& spline, SizeTag = {});
std::uint32_t getSize(const zeNU::NUSharedHandle<nu_spline>& handle, SizeTag = {});
std::uint32_t getSize(const zeNU::NUSharedHandle<nu_surface>& handle, SizeTag = {});
std::uint32_t getSize(const voPLST::Item& item, SizeTag = {});
std::uint32_t getSize(const zeGeom::CompactMesh& mesh, SizeTag = {});
std::uint32_t getSize(const zeImage::Image& image, SizeTag = {});

}  // namespace voTXN
