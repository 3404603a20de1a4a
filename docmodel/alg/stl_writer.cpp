/*
 * Turns mesh triangles into STL facet text on a borrowed output. writeFacets works out each normal
 * from the stored single-precision corners and passes it to writeNormal, which, like writeCorner,
 * applies the optional factors before writeTriple prints the numbers. The caller must put
 * beginSolid before the facets and endSolid after them.
 */
#include "docmodel/alg/stl_writer.h"

#include <cmath>

namespace voDMA {

void StlWriter::beginSolid(const std::string& name)
{
  out_.text("solid ");
  out_.text(name);
  out_.text('\n');
}

void StlWriter::endSolid() { out_.text("endsolid\n"); }

void StlWriter::writeFacets(const zeGeom::CompactMesh& mesh)
{
  const zeLinear::PointFlt* v = mesh.getVertices();
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = mesh.getTriangle(t);
    const zeLinear::PointFlt& p = v[tri[0]];
    const zeLinear::PointFlt& q = v[tri[1]];
    const zeLinear::PointFlt& r = v[tri[2]];
    const float ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    const float vx = r.x - q.x, vy = r.y - q.y, vz = r.z - q.z;
    const float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Tested before scaling, so the factors do not decide which facets are dropped. It also keeps
    // writeNormal from dividing by zero; perpendicular edges of 1e-6 give 1e-24 and are skipped.
    if (length2 < 1e-20f) continue;
    out_.text("  facet normal ");
    writeNormal(n, length2);
    out_.text("    outer loop\n");
    for (const zeLinear::PointFlt* corner : {&p, &q, &r}) {
      out_.text("      vertex ");
      writeCorner(*corner);
    }
    out_.text("    endloop\n  endfacet\n");
  }
}

void StlWriter::writeNormal(const float (&n)[3], float length2)
{
  const float length = std::sqrt(length2);
  double m[3] = {n[0] / length, n[1] / length, n[2] / length};
  if (scale_) {
    const double* s = scale_;
    // Factors {2, 1, 1} turn the normal (0.707, 0.707, 0) into (0.707, 1.414, 0), which normalises
    // to (0.447, 0.894, 0).
    const double c[3] = {m[0] * s[1] * s[2], m[1] * s[0] * s[2], m[2] * s[0] * s[1]};
    const double scaled = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int k = 0; k < 3; ++k) m[k] = scaled > 0 ? c[k] / scaled : 0;
  }
  writeTriple(m[0], m[1], m[2]);
}

void StlWriter::writeCorner(const zeLinear::PointFlt& p)
{
  if (scale_)
    writeTriple(double(p.x) * scale_[0], double(p.y) * scale_[1], double(p.z) * scale_[2]);
  else
    writeTriple(p.x, p.y, p.z);
}

void StlWriter::writeTriple(double x, double y, double z)
{
  out_.number(x);
  out_.text(' ');
  out_.number(y);
  out_.text(' ');
  out_.number(z);
  out_.text('\n');
}

}  // namespace voDMA
