/*
 * Copies a part's display mesh and moves the copy into world space, so one cap mesh can serve as
 * both top and bottom. Caps are first shifted along the part's z; ribbons go straight to the
 * matrix.
 */
#include "docmodel/alg/slice_part_placement.h"

#include "platform/geomkit/mesh_transform.h"

namespace voDMA {

SlicePlacement slicePlacement(const voDMD::FabSlices& slices, int i)
{
  SlicePlacement p;
  voDMD::getSliceToWorld(slices.getSlice(i), p.sliceToWorld);
  p.halfThickness = slices.scalarHalfThickness();
  return p;
}

namespace {

// The cap at +h, or mirrored to -h, in single precision.
void liftCap(zeGeom::CompactMesh& mesh, float h, bool mirror)
{
  zeLinear::PointFlt* v = mesh.getVertices();
  for (int i = 0; i < mesh.numVertices(); ++i) {
    v[i].z += h;
    // With h = 0.125 a z of 0 becomes 0.125, then -0.125 for the bottom.
    if (mirror) v[i].z = -v[i].z;
  }
  if (!mirror) return;
  if (zeGeom::NormalFlt* n = mesh.getNormals())
    for (int i = 0; i < mesh.numVertices(); ++i) n[i].z = -n[i].z;
  zeGeom::meshReverseWinding(mesh, true);
}

}  // namespace

ze::Reference<zeGeom::CompactMesh> placedPartMesh(const zeGeom::CompactMesh& mesh, const SlicePlacement& placement,
                                                  PartFace face)
{
  ze::Reference<zeGeom::CompactMesh> copy(new zeGeom::CompactMesh(mesh));
  if (face != PartFace::Ribbon) liftCap(*copy, static_cast<float>(placement.halfThickness), face == PartFace::Bottom);
  zeGeom::meshTransform(*copy, zeLinear::AffineMatrixFlt(placement.sliceToWorld));
  // A bottom cap under a mirroring matrix is reversed twice and so ends in its original order.
  if (placement.sliceToWorld.det3x3() < 0) zeGeom::meshReverseWinding(*copy, true);
  return copy;
}

}  // namespace voDMA
