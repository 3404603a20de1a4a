#pragma once
// Classification of a face's sample tree against the face's boundary loops,
// before the tree is imprinted and triangulated (face_tesselator.h).
//
// Codes are those of ShellFaceTesselation: quads take classifyBox (0 inside,
// 1 crossing, 2 outside, 3 containing the outer loop; -1 not classified),
// samples classifyPoint (0 inside, 1 on the boundary, 2 outside; 3 not
// classified).
//
// Nothing fails; the tree is changed in place (classifications and walk
// marks). Costs: one box test per quad down to the first quad wholly inside
// or outside, one point test per corner sample not yet classified, each run
// O(loop points) at worst. One thread at a time.

#include "tessellator/surface_quad_tree.h"

#include <set>

namespace zeTess {

class ShellFaceTesselation;

// classifyQuads (pre-order; a quad wholly inside or outside hands its code
// to its whole subtree, a quad already classified is not tested again but
// its children are visited), then classifySamples (pre-order; corners not
// yet classified get classifyPoint; a leaf whose four corners agree on
// inside or outside ends the walk, and so does a quad whose own code agrees
// with them, after marking every corner of its subtree visited with that
// code). A null root does nothing.
void classifyQuadTree(ShellFaceTesselation& face, SurfaceQuad* root);
// The quad and every quad below it take value.
void setSubtreeClassification(SurfaceQuad* quad, boxBoundaryClassifyType value);
// Every corner of the quad and of every quad below it is marked visited and
// takes value.
void markSubtreeSamples(SurfaceQuad* quad, std::int32_t value);
// Empties set, inserts the corners of the root and of every quad below it,
// and answers the number of distinct samples; 0 for a null root.
int countTreeSamples(SurfaceQuad* root, std::set<SurfaceSample*>& set);

}  // namespace zeTess
