#pragma once
// voDMA::StlWriter: facets of meshes as ASCII STL on an export text file
// (export_files.h).
//
// writeFacets(mesh): for every triangle P, Q, R, n = (Q - P) x (R - Q) in
// single precision; a triangle with |n|^2 below 1e-20 (collinear or
// repeated corners) is left out; otherwise "  facet normal" n / |n|,
// "    outer loop", "      vertex" P, Q and R, "    endloop", "  endfacet".
// With scale factors (three, borrowed) every coordinate is written
// multiplied by its axis's factor in double precision, and the normal is
// that of the scaled facet (n times the cofactors of the scaling), so it
// stays perpendicular to what is written. Numbers with 7 significant digits
// (%.7g). Triangle indices are not checked. O(triangles).
// beginSolid(name) writes "solid <name>"; endSolid() the bare "endsolid".

#include "docmodel/alg/export_files.h"
#include "platform/geomkit/compact_mesh.h"

#include <string>

namespace voDMA {

class StlWriter {
public:
  explicit StlWriter(ExportTextFile& out, const double* scale = nullptr) : out_(out), scale_(scale) {}

  void beginSolid(const std::string& name);
  void endSolid();
  void writeFacets(const zeGeom::CompactMesh& mesh);

private:
  void writeNormal(const float (&n)[3], float length2);
  void writeCorner(const zeLinear::PointFlt& p);
  void writeTriple(double x, double y, double z);

  ExportTextFile& out_;
  const double* scale_;
};

}  // namespace voDMA
