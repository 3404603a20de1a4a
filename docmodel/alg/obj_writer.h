#pragma once
// voDMA::ObjWriter: meshes as Wavefront OBJ objects on an export text file
// (export_files.h), with vertex indices counting on across the file from the
// writer's creation.
//
// writeMesh(mesh, name): "o <name>"; "v x y z" per vertex (each coordinate
// times the writer's scale, 1 unless given: the unit the file is in per unit
// of the mesh); "vn x y z" per
// vertex when the mesh has normals; "vt s t" per vertex when it has STs
// (else UVs, when it has those); one "f" line per triangle, its corners
// I = index + written + 1 as "I/I/I" (normals and texture coordinates),
// "I//I" (normals), "I/I" (texture coordinates) or, with neither, each
// index followed by two blanks between corners and one after the last
// ("f 1  2  3 "). Then the mesh's vertex count is added to `written`.
// Numbers with 7 significant digits (%.7g). Triangle indices are not
// checked against the vertex count. O(vertices + triangles).
// writeMaterialSwitch(name): "s 1" and "usemtl <name>".

#include "docmodel/alg/export_files.h"
#include "platform/geomkit/compact_mesh.h"

#include <string>

namespace voDMA {

class ObjWriter {
public:
  explicit ObjWriter(ExportTextFile& out, double scale = 1.0) : out_(out), scale_(scale) {}

  void writeMesh(const zeGeom::CompactMesh& mesh, const std::string& name);
  void writeMaterialSwitch(const std::string& name);
  long long written() const noexcept { return written_; }

private:
  template <class V>
  void writeVectors(const char* tag, const V* v, int n, double scale);
  void writeFaces(const zeGeom::CompactMesh& mesh, bool normals, bool tex);

  ExportTextFile& out_;
  double scale_;
  long long written_ = 0;
};

}  // namespace voDMA
