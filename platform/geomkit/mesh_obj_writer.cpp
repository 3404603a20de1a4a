/*
 * Exports a mesh as OBJ text, with every check made before any output. The triangles are gathered
 * into one list that is first range-checked and later written, so strips are expanded only once.
 * The file is opened after the indices and numbers pass, so a refused mesh leaves an existing file
 * untouched. Vertex data goes out before the faces that refer to it.
 */
#include "platform/geomkit/mesh_obj_writer.h"

#include "platform/basekit/file.h"
#include "platform/basekit/ostream.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {

namespace {

// The triangles to write: the array, or those the strips make.
ze::vector<MeshTri> collectTriangles(const CompactMesh& mesh)
{
  if (mesh.numTriangles() > 0)
    return {mesh.getTriangles(), mesh.getTriangles() + mesh.numTriangles()};
  // The expansion fills the mesh it is called on, so a scratch mesh with a copy of the strips
  // keeps the input unchanged.
  CompactMesh fromStrips;
  fromStrips.getTriStrips() = mesh.getTriStrips();
  fromStrips.fillTrianglesFromStrips();
  return {fromStrips.getTriangles(), fromStrips.getTriangles() + fromStrips.numTriangles()};
}

bool indicesInRange(const ze::vector<MeshTri>& triangles, int numVertices)
{
  // An empty list passes, so a mesh without triangles still gets its vertex lines written.
  return std::all_of(triangles.begin(), triangles.end(), [numVertices](const MeshTri& t) {
    for (int i = 0; i < 3; ++i)
      if (t[i] < 0 || t[i] >= numVertices) return false;
    return true;
  });
}

// Whether every number the file would carry is finite.
bool numbersFinite(const CompactMesh& mesh)
{
  const int n = mesh.numVertices();
  const auto finite = [](float v) { return std::isfinite(v); };
  const zeLinear::PointFlt* v = mesh.getVertices();
  const zeLinear::Point2Flt* uv = mesh.getUVs();
  const NormalFlt* vn = mesh.getNormals();
  for (int i = 0; i < n; ++i) {
    if (!finite(v[i].x) || !finite(v[i].y) || !finite(v[i].z)) return false;
    if (uv && (!finite(uv[i].x) || !finite(uv[i].y))) return false;
    if (vn && (!finite(vn[i].x) || !finite(vn[i].y) || !finite(vn[i].z))) return false;
  }
  return true;
}

void writeVertexLines(const CompactMesh& mesh, zeOS::OStream& out)
{
  const int n = mesh.numVertices();
  const zeLinear::PointFlt* v = mesh.getVertices();
  for (int i = 0; i < n; ++i) out.format("v %.9g %.9g %.9g\n", v[i].x, v[i].y, v[i].z);
  if (const zeLinear::Point2Flt* uv = mesh.getUVs())
    for (int i = 0; i < n; ++i) out.format("vt %.9g %.9g\n", uv[i].x, uv[i].y);
  if (const NormalFlt* vn = mesh.getNormals())
    for (int i = 0; i < n; ++i) out.format("vn %.9g %.9g %.9g\n", vn[i].x, vn[i].y, vn[i].z);
}

void writeFaceLines(const ze::vector<MeshTri>& triangles, bool uvs, bool normals, zeOS::OStream& out)
{
  for (const MeshTri& t : triangles) {
    out.put('f');
    for (int i = 0; i < 3; ++i) {
      // The vertex arrays run parallel, so one index serves position, UV and normal: corner 0 of a
      // mesh with normals only becomes 1//1.
      const int k = t[i] + 1;
      if (uvs && normals)
        out.format(" %d/%d/%d", k, k, k);
      else if (uvs)
        out.format(" %d/%d", k, k);
      else if (normals)
        out.format(" %d//%d", k, k);
      else
        out.format(" %d", k);
    }
    out.put('\n');
  }
}

}  // namespace

bool meshWriteObj(const CompactMesh& mesh, const zeOS::Filename& path)
{
  const ze::vector<MeshTri> triangles = collectTriangles(mesh);
  if (!indicesInRange(triangles, mesh.numVertices()) || !numbersFinite(mesh)) return false;

  zeOS::File file(path);
  if (file.open(zeOS::File::Mode::Write).failed()) return false;
  zeOS::OStream out(file);
  writeVertexLines(mesh, out);
  writeFaceLines(triangles, mesh.hasUVs(), mesh.hasNormals(), out);
  // Flushing before the error is read lets the result cover the last buffered text.
  out.flush();
  const bool written = out.error().isOk();
  out.attach(nullptr);
  // close comes first in the condition so that it runs even when writing failed.
  return file.close().isOk() && written;
}

}  // namespace zeGeom
