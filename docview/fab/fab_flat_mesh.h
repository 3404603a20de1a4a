#pragma once
// flatShadedCopy(source): the source's triangles as a mesh to draw with flat
// shading: three vertices of its own per triangle (3k, 3k+1, 3k+2 for
// triangle k, at the corners' positions) all carrying the triangle's normal
// (zeGeom::meshTriNormal), and triangle strips of at most 128 triangles.
// The triangles are the source's triangle array, or its strips' triangles
// when that array is empty. The source is not changed. O(triangles).
//
// buildStrips(mesh): (re)builds the mesh's triangle strips from its
// triangles, at most 128 triangles a strip, in place. The draws call it on
// their own copies only: a document mesh changed in place would change
// behind undo's back.

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMG {

ze::Reference<zeGeom::CompactMesh> flatShadedCopy(const zeGeom::CompactMesh& source);
void buildStrips(zeGeom::CompactMesh& mesh);

}  // namespace voDMG
