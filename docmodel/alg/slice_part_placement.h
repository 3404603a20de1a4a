#pragma once
// Where the display meshes of a slice's parts (part_meshes.h, in the part's
// own frame) go in world space, for the exports that write the parts as
// solids: the ribbons by the slice-to-world matrix W (voDMD::getSliceToWorld);
// the top cap lifted by h (half the stock depth) first; the bottom cap
// lifted and then mirrored in z, which puts it at -h facing down. These are
// the matrices W, W after translate(0, 0, h), and W after the mirror
// (1, 1, -1) after translate(0, 0, h).
//
// placedPartMesh(mesh, placement, face): a copy of the mesh so placed. The
// lift and the mirror are applied in single precision before W (the cap's
// z = 0 becomes exactly the float of h, or its negation), then W by
// zeGeom::meshTransform (normals included). A ribbon's corners lie at the
// float of +h and -h already, so the corners that caps and ribbons share
// come out bit for bit equal and are written as the same text: the solid is
// closed without welding. Triangles (and strips) are reversed when the
// placement mirrors (the bottom cap, or a W of negative determinant, each
// once), so the copy stays wound outwards. O(vertices + triangles).
//
// slicePlacement(slices, i): W of slice i (the identity for an index out of
// range) and h = scalarHalfThickness().

#include "docmodel/fab/fab_slices.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMA {

struct SlicePlacement {
  zeLinear::AffineMatrix sliceToWorld;
  double halfThickness = 0;
};

enum class PartFace { Top, Ribbon, Bottom };

SlicePlacement slicePlacement(const voDMD::FabSlices& slices, int i);
ze::Reference<zeGeom::CompactMesh> placedPartMesh(const zeGeom::CompactMesh& mesh, const SlicePlacement& placement,
                                                  PartFace face);

}  // namespace voDMA
