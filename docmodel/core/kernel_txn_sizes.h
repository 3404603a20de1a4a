#pragma once
// Undo size estimates (voTXN::getSize) of the NURBS kernel's values that
// transacted wrappers hold, in bytes. They live here, where the document
// model joins the kernel and the transactions, so that the support libraries
// need no kernel; the trailing voTXN::SizeTag lets ImmutableReference find
// them (see txnkit/immutable.h and corekit/txn_sizes.h for the base types).
//
//   nuCompactSpline            8 × (spans + 2 × (degree + (degree + 1) ×
//                              values per CV) + 10)
//   NUSharedHandle<nu_spline>,
//   NUSharedHandle<nu_surface> 0 (the kernel object is counted elsewhere)

#include "txnkit/immutable.h"

#include <cstdint>

struct nu_spline;
struct nu_surface;
namespace zeNU {
class nuCompactSpline;
template <class T>
class NUSharedHandle;
}  // namespace zeNU

namespace voTXN {

std::uint32_t getSize(const zeNU::nuCompactSpline& spline, SizeTag = {});
std::uint32_t getSize(const zeNU::NUSharedHandle<nu_spline>& handle, SizeTag = {});
std::uint32_t getSize(const zeNU::NUSharedHandle<nu_surface>& handle, SizeTag = {});

}  // namespace voTXN
