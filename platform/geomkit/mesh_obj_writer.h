#pragma once
// meshWriteObj(mesh, path): writes a mesh as a Wavefront OBJ text file: one
// "v x y z" line per vertex, then "vt u v" per vertex when the mesh has UVs,
// "vn x y z" per vertex when it has normals, then one "f" line per triangle
// with 1-based indices ("f a/a/a b/b/b c/c/c", leaving out what the mesh
// lacks). Numbers are written with 9 significant digits, so floats read back
// exactly. The triangles are those of the triangle array or, when it is
// empty, of the triangle strips; lines, STs and colours are not written.
//
// Answers false when a triangle names a vertex the mesh lacks or a number to
// be written (vertex, UV, normal) is not finite (nothing is written then), or
// the file cannot be written. O(vertices + triangles).

#include "platform/basekit/filename.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeGeom {

bool meshWriteObj(const CompactMesh& mesh, const zeOS::Filename& path);

}  // namespace zeGeom
