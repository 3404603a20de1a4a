#include "docmodel/alg/slice_part_placement.h"

#include "platform/geomkit/mesh_transform.h"

namespace voDMA {

SlicePlacement slicePlacement(const voDMD::FabSlices& slices, int i)
{
  SlicePlacement p;
  voDMD::getSliceToWorld(slices.getSlice(i), p.ribbons);
  const double h = slices.scalarHalfThickness();
  p.top = p.ribbons;
  p.top.translate(0, 0, h);
  p.bottom = p.ribbons;
  p.bottom.scale(1, 1, -1);
  p.bottom.translate(0, 0, h);
  return p;
}

ze::Reference<zeGeom::CompactMesh> placedMeshCopy(const zeGeom::CompactMesh& mesh, const zeLinear::AffineMatrix& m)
{
  ze::Reference<zeGeom::CompactMesh> copy(new zeGeom::CompactMesh(mesh));
  zeGeom::meshTransform(*copy, zeLinear::AffineMatrixFlt(m));
  if (m.det3x3() < 0) zeGeom::meshReverseWinding(*copy, true);
  return copy;
}

}  // namespace voDMA
