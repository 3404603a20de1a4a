/*
 * Writes each mesh as one OBJ object, with its vertex data first and then the faces that point
 * into it. OBJ numbers vertices across the whole file, so one running count links successive
 * meshes, and those of one file must go through the same writer.
 */
#include "docmodel/alg/obj_writer.h"

namespace voDMA {

void ObjWriter::writeMesh(const zeGeom::CompactMesh& mesh, const std::string& name)
{
  out_.text("o ");
  out_.text(name);
  out_.text('\n');
  const int n = mesh.numVertices();
  writeVectors("v ", mesh.getVertices(), n, scale_);
  // Normals are directions, so they are written with a scale of 1.
  if (const zeGeom::NormalFlt* normals = mesh.getNormals()) writeVectors("vn ", normals, n, 1.0);
  const zeLinear::Point2Flt* tex = mesh.hasSTs() ? mesh.getSTs() : mesh.getUVs();
  if (tex)
    for (int i = 0; i < n; ++i) {
      out_.text("vt ");
      out_.number(tex[i].x);
      out_.text(' ');
      out_.number(tex[i].y);
      out_.text('\n');
    }
  writeFaces(mesh, mesh.hasNormals(), tex != nullptr);
  // Must follow writeFaces, which needs the count of vertices written before this mesh.
  written_ += n;
}

void ObjWriter::writeMaterialSwitch(const std::string& name)
{
  out_.text("s 1\nusemtl ");
  out_.text(name);
  out_.text('\n');
}

template <class V>
void ObjWriter::writeVectors(const char* tag, const V* v, int n, double scale)
{
  for (int i = 0; i < n; ++i) {
    out_.text(tag);
    out_.number(v[i].x * scale);
    out_.text(' ');
    out_.number(v[i].y * scale);
    out_.text(' ');
    out_.number(v[i].z * scale);
    out_.text('\n');
  }
}

void ObjWriter::writeFaces(const zeGeom::CompactMesh& mesh, bool normals, bool tex)
{
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = mesh.getTriangle(t);
    out_.text("f ");
    for (int c = 0; c < 3; ++c) {
      // OBJ counts from 1: after a first mesh of 8 vertices, corner 0 of the second becomes 0 + 8
      // + 1 = 9.
      const long long index = tri[c] + written_ + 1;
      out_.integer(index);
      if (!normals && !tex) {
        out_.text(c < 2 ? "  " : " ");
        continue;
      }
      out_.text('/');
      if (tex) out_.integer(index);
      if (normals) {
        out_.text('/');
        out_.integer(index);
      }
      if (c < 2) out_.text(' ');
    }
    out_.text('\n');
  }
}

}  // namespace voDMA
