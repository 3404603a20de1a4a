/*
 * Estimates in bytes what kernel values add to undo; a degree 3 spline with 5 spans and 3 values
 * per CV counts 8 × (5 + 2 × (3 + 4 × 3) + 10) = 360.
 */
#include "docmodel/core/kernel_txn_sizes.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/shared_objects.h"

namespace voTXN {

std::uint32_t getSize(const zeNU::nuCompactSpline& spline, SizeTag)
{
  const std::uint32_t spans = static_cast<std::uint32_t>(spline.getNumSpans());
  const std::uint32_t degree = static_cast<std::uint32_t>(spline.getDegree());
  const std::uint32_t perCV = static_cast<std::uint32_t>(spline.getValuesPerCV());
  return 8 * (spans + 2 * (degree + (degree + 1) * perCV) + 10);
}

std::uint32_t getSize(const zeNU::NUSharedHandle<nu_spline>&, SizeTag) { return 0; }
std::uint32_t getSize(const zeNU::NUSharedHandle<nu_surface>&, SizeTag) { return 0; }

}  // namespace voTXN
