/*
 * Flattens a slices attribute into one walk over its tessellated parts. The iterator holds a slice
 * index, a part index and a borrowed pointer to the current slice's list; that pointer is null
 * exactly when the walk has ended, and valid() and advance() rely on this. The map records one
 * complete walk at construction, so it does not follow later changes to the slices.
 */
#include "docview/fab/fab_slices_meshes.h"

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

namespace voDMG {

CapOffsets capOffsets(const zeLinear::Vector& halfThickness)
{
  CapOffsets caps;
  caps[0].translate(halfThickness);
  caps[1].translate(-1.0 * halfThickness);
  return caps;
}

FabSlicesMeshIterator::FabSlicesMeshIterator(const voDMD::FabSlices* slices) : slices_(slices)
{
  skipEmptySlices();
}

FabSlicesMeshIterator::~FabSlicesMeshIterator() = default;

// The search starts at slice_ itself, so advance() must step past a finished slice before calling
// this.
void FabSlicesMeshIterator::skipEmptySlices()
{
  list_ = nullptr;
  if (!slices_) return;
  for (; slice_ < slices_->getNumSlices(); ++slice_) {
    const voDMD::FabSlices::Tessellations& list = slices_->sliceTessellation(slice_);
    if (!list.empty()) {
      list_ = &list;
      return;
    }
  }
}

bool FabSlicesMeshIterator::valid() const noexcept { return list_ != nullptr; }

void FabSlicesMeshIterator::advance()
{
  if (!list_) return;
  if (++part_ < static_cast<int>(list_->size())) return;
  // With lists of 2, 0 and 1 parts the walk gives (0,0), (0,1), (2,0) and then ends.
  part_ = 0;
  ++slice_;
  skipEmptySlices();
}

ze::Reference<voDMD::FabPartTessellation> FabSlicesMeshIterator::tessellation() const
{
  return list_ ? (*list_)[static_cast<std::size_t>(part_)] : ze::Reference<voDMD::FabPartTessellation>();
}

voDMD::SubObject FabSlicesMeshIterator::subObject() const { return slices_->subObject(slice_); }

zeLinear::Vector FabSlicesMeshIterator::halfThickness() const { return slices_->halfThickness(slice_); }

voDMD::FabSlices::PartPtr FabSlicesMeshIterator::part() const
{
  const voDMD::FabSlices::SlicePtr slice = slices_ ? slices_->getSlice(slice_) : nullptr;
  if (!slice || part_ >= static_cast<int>(slice->parts.size())) return {};
  return slice->parts[static_cast<std::size_t>(part_)];
}

bool FabSlicesMeshIterator::hasErrors() const
{
  const voDMD::FabSlices::PartPtr engine = part();
  return engine && !engine->errors.empty();
}

FabSlicesToMeshMap::FabSlicesToMeshMap(const voDMD::FabSlices* slices) : slices_(slices)
{
  // An entry without an engine part has no key and is left out.
  for (FabSlicesMeshIterator it(slices); it.valid(); it.advance())
    if (voDMD::FabSlices::PartPtr part = it.part()) map_[part] = it.tessellation();
}

ze::Reference<voDMD::FabPartTessellation> FabSlicesToMeshMap::tessellation(const voDMD::FabSlices::PartPtr& part) const
{
  const auto found = map_.find(part);
  return found == map_.end() ? ze::Reference<voDMD::FabPartTessellation>() : found->second;
}

}  // namespace voDMG
