#pragma once
// Walking the display tessellations of a slices attribute.
//
// voDMG::FabSlicesMeshIterator: every part of every slice that has display
// tessellations, slice by slice, parts in the slice's order; slices whose
// tessellation list is empty are passed over, at the start and while
// advancing. The part index counts both the slice's tessellation list and
// its engine parts (the same parts, in the same order). hasErrors() tells
// whether the current engine part has errors (false when the slice has no
// engine part at that index). The slices attribute must outlive the iterator
// and not change while it walks. O(1) a step, besides passing empty slices.
//
// voDMG::FabSlicesToMeshMap: engine part -> its display tessellation over
// every part the iterator walks (a later entry for the same part replaces an
// earlier one), ordered by shared-pointer ownership, so any copy of the
// engine's pointer finds its entry. tessellation(part) is null for a part
// not in the map. Built in O(parts · log parts).
//
// voDMG::capOffsets(h): where a part's two caps are drawn, relative to its
// slice: moved by +h and by -h (h the slice's half-thickness vector), in
// that order. The slices and assembly draws both emit every cap at both.

#include "docmodel/fab/fab_slices.h"
#include "docmodel/core/sub_object.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"

#include <array>
#include <map>
#include <memory>

namespace voDMG {

using CapOffsets = std::array<zeLinear::AffineMatrix, 2>;
CapOffsets capOffsets(const zeLinear::Vector& halfThickness);

class FabSlicesMeshIterator {
public:
  explicit FabSlicesMeshIterator(const voDMD::FabSlices* slices);
  virtual ~FabSlicesMeshIterator();

  bool valid() const noexcept;
  void advance();
  ze::Reference<voDMD::FabPartTessellation> tessellation() const;
  int sliceIndex() const noexcept { return slice_; }
  int partIndex() const noexcept { return part_; }
  voDMD::SubObject subObject() const;
  zeLinear::Vector halfThickness() const;
  // The engine part at the current index; empty when the slice has none there.
  voDMD::FabSlices::PartPtr part() const;
  bool hasErrors() const;

private:
  void skipEmptySlices();

  const voDMD::FabSlices* slices_;
  int slice_ = 0;
  int part_ = 0;
  const voDMD::FabSlices::Tessellations* list_ = nullptr;
};

class FabSlicesToMeshMap {
public:
  explicit FabSlicesToMeshMap(const voDMD::FabSlices* slices);

  ze::Reference<voDMD::FabPartTessellation> tessellation(const voDMD::FabSlices::PartPtr& part) const;

private:
  const voDMD::FabSlices* slices_;
  std::map<voDMD::FabSlices::PartPtr, ze::Reference<voDMD::FabPartTessellation>,
           std::owner_less<voDMD::FabSlices::PartPtr>>
      map_;
};

}  // namespace voDMG
