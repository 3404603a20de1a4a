/*
 * Writes tessellation records as nested text blocks: curves, faces, compact faces, compact meshes
 * and boundary loops. The public functions open or accept a stream, return quietly when there is
 * none, and build a TtWriter that prints blocks, primitives and vertices and applies an optional
 * matrix. Lists of faces go through one template that picks a surface or shell block and calls the
 * writeFace overload for the record type. Block starts and ends must be paired by the caller,
 * except in meshTriangles, which closes its own.
 */
#include "tessellator/tt_dump.h"

#include "platform/geomkit/compact_mesh.h"

#include <cstddef>
#include <memory>

namespace zeTess {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes blocks and primitives, transforming values when a matrix is given.
class TtWriter {
public:
  // Neither the stream nor the matrix is owned; both must outlive the writer. The normal matrix is
  // derived once here and is read only when a matrix was given.
  explicit TtWriter(std::FILE* file, const zeLinear::AffineMatrix* matrix = nullptr) : file_(file), matrix_(matrix)
  {
    if (matrix_) normalMatrix_ = matrix_->normalMatrix();
  }

  // Leaves one brace open for blockEnd to close.
  void blockStart(const char* type) { std::fprintf(file_, "tesselation {\n  type { \"%s\" }\n", type); }
  void blockEnd() { std::fputs("}\n", file_); }

  void curveStrip(const ze::vector<CurveVertex>& vertices)
  {
    std::fprintf(file_, "  crv_line_strip {\n    size { %d }\n    vertices {\n", static_cast<int>(vertices.size()));
    for (const CurveVertex& v : vertices) {
      // Only the position goes through the matrix; the parameter is written as stored.
      const zeLinear::Point p = point(v.position);
      std::fprintf(file_, "      %f %f %f %f\n", p.x, p.y, p.z, v.parameter);
    }
    std::fputs("    }\n  }\n", file_);
  }

  // A negative face number leaves out the face_num line. The size is the number of vertex lines
  // that follow, not of triangles, and the vertices block stays open until primitiveEnd.
  void primitiveStart(const char* tag, int faceNum, bool normals, std::size_t size)
  {
    std::fprintf(file_, "  %s {\n", tag);
    if (faceNum >= 0) std::fprintf(file_, "    face_num { %d }\n", faceNum);
    std::fprintf(file_, "   normals { %d }\n    size { %d }\n    vertices {\n", normals ? 1 : 0,
                 static_cast<int>(size));
  }
  void primitiveEnd() { std::fputs("    }\n  }\n", file_); }

  // A line has eight numbers with a normal and five without, so withNormal must agree with the
  // flag given to primitiveStart.
  void vertex(const SurfaceVertex& v, bool withNormal)
  {
    const zeLinear::Point p = point(v.position);
    if (withNormal) {
      const zeLinear::Vector n = normal(v.normal);
      std::fprintf(file_, "      %f %f %f %f %f %f %f %f\n", p.x, p.y, p.z, n.x, n.y, n.z, v.uv.x, v.uv.y);
    } else {
      std::fprintf(file_, "      %f %f %f %f %f\n", p.x, p.y, p.z, v.uv.x, v.uv.y);
    }
  }

  // One primitive of the given kind over count vertices; quad strips carry no
  // normals.
  void primitive(SurfaceStripKind kind, int faceNum, const SurfaceVertex* vertices, std::size_t count)
  {
    // Indexed by the kind, so the order must follow the enumerators, and the kind must be checked
    // before the call if it comes from data.
    static const char* const tags[] = {"srf_triangles", "srf_tri_strip", "srf_tri_fan", "srf_quad_strip"};
    const bool normals = kind != stripQuadStrip;
    primitiveStart(tags[kind], faceNum, normals, count);
    for (std::size_t k = 0; k < count; ++k) vertex(vertices[k], normals);
    primitiveEnd();
  }

private:
  zeLinear::Point point(const zeLinear::PointFlt& p) const
  {
    // The float values are widened to double first, and the point stands to the left of the
    // matrix.
    return matrix_ ? p.toPoint() * *matrix_ : p.toPoint();
  }
  zeLinear::Vector normal(const zeLinear::VectorFlt& n) const
  {
    // Without a matrix the normal keeps its stored length: (0, 0, 2) is written as it is. With one
    // it is renormalised, since scaling changes its length.
    if (!matrix_) return n.toVector();
    zeLinear::Vector v = n.toVector() * normalMatrix_;
    v.normalize();
    return v;
  }

  std::FILE* file_;
  const zeLinear::AffineMatrix* matrix_;
  zeLinear::AffineMatrix normalMatrix_;
};

// ---- face records ---------------------------------------------------------

void writeFace(TtWriter& w, const FaceData& face, int faceNum)
{
  // Loose triangles share one primitive, left out when there are none, while each strip and fan
  // below gets its own.
  if (!face.triangles.empty()) {
    w.primitiveStart("srf_triangles", faceNum, true, 3 * face.triangles.size());
    for (const SurfaceTriangle& t : face.triangles)
      for (const SurfaceVertex& v : t.vertices) w.vertex(v, true);
    w.primitiveEnd();
  }
  for (const auto& s : face.triStrips) w.primitive(stripTriStrip, faceNum, s->vertices.data(), s->vertices.size());
  for (const auto& s : face.triFans) w.primitive(stripTriFan, faceNum, s->vertices.data(), s->vertices.size());
  for (const auto& s : face.quadStrips) w.primitive(stripQuadStrip, faceNum, s->vertices.data(), s->vertices.size());
}

bool holds(const CompactFaceData& face, const SurfaceStripInfo& info)
{
  // Normals and UVs must match the positions in number, because one index reads all three. The
  // signs are tested first and the sum is taken in size_t, so two large ints do not overflow. With
  // 7 vertices, first 3 and count 4 just fit; first 0 and count 50 do not.
  const std::size_t size = face.positions.size();
  return info.first >= 0 && info.count >= 0 && face.normals.size() == size && face.uvs.size() == size &&
         static_cast<std::size_t>(info.first) + static_cast<std::size_t>(info.count) <= size;
}

void writeFace(TtWriter& w, const CompactFaceData& face, int faceNum)
{
  ze::vector<SurfaceVertex> triangles;
  ze::vector<SurfaceVertex> run;
  for (const SurfaceStripInfo& info : face.stripInfos) {
    // The range test on the kind guards the tag lookup in primitive; entries that fail are skipped
    // and the rest still written.
    if (info.kind < stripTriangle || info.kind > stripQuadStrip || !holds(face, info)) continue;
    // Triangles from all entries pile up in one list and go out as a single primitive after the
    // loop. The other kinds reuse run, which is cleared for each entry and written at once.
    ze::vector<SurfaceVertex>& into = info.kind == stripTriangle ? triangles : run;
    if (info.kind != stripTriangle) run.clear();
    for (int k = 0; k < info.count; ++k) {
      into.emplace_back();
      face.get(info.first + k, into.back());
    }
    if (info.kind != stripTriangle)
      w.primitive(static_cast<SurfaceStripKind>(info.kind), faceNum, run.data(), run.size());
  }
  if (!triangles.empty()) w.primitive(stripTriangle, faceNum, triangles.data(), triangles.size());
}

template <class Record>
void writeFaces(TtWriter& w, const ze::vector<const Record*>& faces)
{
  // Null entries count too: a list of one face and one null is a shell, and a list of one null
  // gives an empty surface block. The number written is the position in the list, so skipped
  // entries leave gaps.
  const bool single = faces.size() == 1;
  w.blockStart(single ? "surface" : "shell");
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i]) writeFace(w, *faces[i], single ? -1 : static_cast<int>(i));
  w.blockEnd();
}

// ---- compact mesh -----------------------------------------------------------

void meshTriangles(TtWriter& w, const zeGeom::CompactMesh& mesh, bool inParameterPlane, std::FILE* file)
{
  // The caller must have checked that the mesh has normals and UVs, as both arrays are indexed
  // without a test. The file must be the writer's own stream, or the lines would land outside
  // their block.
  w.blockStart("surface");
  w.primitiveStart("srf_triangles", -1, !inParameterPlane, 3 * static_cast<std::size_t>(mesh.numTriangles()));
  const zeLinear::Point2Flt* uvs = mesh.getUVs();
  const zeGeom::NormalFlt* normals = mesh.getNormals();
  for (int t = 0; t < mesh.numTriangles(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = mesh.getTriangle(t)[k];
      if (i < 0 || i >= mesh.numVertices()) continue;
      const zeLinear::Point2 uv = uvs[i].toPoint2();
      if (inParameterPlane) {
        // The UV point is used as the position (u, v, 0), followed by a zero UV pair, which
        // matches the five numbers of a line without a normal.
        std::fprintf(file, "      %f %f %f %f %f\n", uv.x, uv.y, 0.0, 0.0, 0.0);
      } else {
        SurfaceVertex v;
        v.set(mesh.getVertices()[i], zeLinear::VectorFlt(normals[i].x, normals[i].y, normals[i].z), uv);
        w.vertex(v, true);
      }
    }
  // Closes the vertices, the primitive and the surface block together, so neither primitiveEnd nor
  // blockEnd may follow.
  std::fputs("  }\n  }\n  }\n", file);
}

void meshNormals(TtWriter& w, const zeGeom::CompactMesh& mesh)
{
  w.blockStart("curve");
  ze::vector<CurveVertex> strip(2);
  for (int i = 0; i < mesh.numVertices(); ++i) {
    const zeLinear::Point p = mesh.getVertices()[i].toPoint();
    zeLinear::Vector n = mesh.getNormals()[i].toVector();
    // The direction is made unit length first, so each segment is 0.1 long: normal (0, 0, 2) at
    // (1, 0, 0) ends at (1, 0, 0.1).
    n.normalize();
    strip[0].set(zeLinear::PointFlt(p), 0.0);
    strip[1].set(zeLinear::PointFlt(p + 0.1 * n), 1.0);
    w.curveStrip(strip);
  }
  w.blockEnd();
}

}  // namespace

void write_sorvik_tt_curve_tess(std::FILE* file, const CurveData& data)
{
  if (!file) return;
  TtWriter w(file);
  w.blockStart("curve");
  for (const auto& strip : data.lineStrips) w.curveStrip(strip->vertices);
  w.blockEnd();
}

void write_sorvik_tt_curve_tess(std::FILE* file, const CurveData& data, const zeLinear::AffineMatrix& matrix,
                                bool identity)
{
  if (!file) return;
  // With identity set, the matrix is ignored whatever it holds, which also skips the renormalising
  // of normals in the face version below.
  TtWriter w(file, identity ? nullptr : &matrix);
  w.blockStart("curve");
  for (const auto& strip : data.lineStrips) w.curveStrip(strip->vertices);
  w.blockEnd();
}

void write_sorvik_tt_curve_tess(const char* path, const CurveData& data)
{
  // A null path and a failed open both give a null stream, which the stream overload ignores.
  // Binary mode keeps the line ends the same on each platform.
  File file(path ? std::fopen(path, "wb") : nullptr);
  write_sorvik_tt_curve_tess(file.get(), data);
}

void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const FaceData*>& faces)
{
  if (!file) return;
  TtWriter w(file);
  writeFaces(w, faces);
}

void write_sorvik_tt_face_tess(std::FILE* file, const FaceData* face)
{
  // A list of one makes this a surface without a face number. A null face still writes the empty
  // block.
  write_sorvik_tt_face_tess(file, ze::vector<const FaceData*>{face});
}

void write_sorvik_tt_face_tess(const char* path, const ze::vector<const FaceData*>& faces)
{
  File file(path ? std::fopen(path, "wb") : nullptr);
  write_sorvik_tt_face_tess(file.get(), faces);
}

void write_sorvik_tt_face_tess(const char* path, const FaceData* face)
{
  write_sorvik_tt_face_tess(path, ze::vector<const FaceData*>{face});
}

void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const CompactFaceData*>& faces,
                               const zeLinear::AffineMatrix& matrix, bool identity)
{
  if (!file) return;
  TtWriter w(file, identity ? nullptr : &matrix);
  writeFaces(w, faces);
}

void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const CompactFaceData*>& faces)
{
  if (!file) return;
  TtWriter w(file);
  writeFaces(w, faces);
}

void write_sorvik_tt_face_tess(const char* path, const ze::vector<const CompactFaceData*>& faces)
{
  File file(path ? std::fopen(path, "wb") : nullptr);
  write_sorvik_tt_face_tess(file.get(), faces);
}

void write_sorvik_tt_compact_mesh(const char* path, const zeGeom::CompactMesh& mesh)
{
  // Tested before the open, because mode "w" would create an empty file or cut off an existing
  // one.
  if (!mesh.hasNormals() || !mesh.hasUVs()) return;
  File file(path ? std::fopen(path, "w") : nullptr);
  if (!file) return;
  TtWriter w(file.get());
  // The order is part of the output: the surface in space, its normals as curves, then the
  // triangles in the parameter plane.
  meshTriangles(w, mesh, false, file.get());
  meshNormals(w, mesh);
  meshTriangles(w, mesh, true, file.get());
}

void write_sorvik_tt_cdt_boundaries(const char* path, const ze::vector<zeLinear::Point2>& points,
                                    const ze::vector<int>& indices, const ze::vector<int>& loopSizes)
{
  File file(path ? std::fopen(path, "w") : nullptr);
  if (!file) return;
  TtWriter w(file.get());
  // Runs on through the indices across all loops; the sizes alone tell where one loop ends.
  std::size_t k = 0;
  ze::vector<CurveVertex> strip;
  for (int size : loopSizes) {
    // The sign is tested before the cast. k never passes the number of indices, so the subtraction
    // cannot wrap. With 8 indices and 7 used, a size of 9 ends the dump and keeps the loops
    // already written.
    if (size < 0 || static_cast<std::size_t>(size) > indices.size() - k) break;
    strip.clear();
    for (int j = 0; j < size; ++j, ++k) {
      const int i = indices[k];
      if (i < 0 || static_cast<std::size_t>(i) >= points.size()) continue;
      strip.emplace_back();
      // The parameter counts the points kept, not the indices read, so it stays consecutive when
      // an index out of range is skipped.
      strip.back().set(zeLinear::PointFlt(zeLinear::Point(points[static_cast<std::size_t>(i)])),
                       static_cast<double>(strip.size() - 1));
    }
    // Each loop gets its own curve block. The first point is not repeated at the end: a loop of 4
    // indices writes at most 4 vertices.
    w.blockStart("curve");
    w.curveStrip(strip);
    w.blockEnd();
  }
}

void draw_sorvik_tt_curve_tess(const CurveData&) {}

}  // namespace zeTess
