/*
 * Converts in both directions between indexed meshes and the tessellator's plain records, and
 * packs face records into flat arrays. Reading a mesh goes through one shared template that walks
 * its index and length arrays, with a callback building each vertex, so curves and faces follow
 * the same bounds rules. Writing a mesh or a compact face takes two passes: the first counts
 * vertices to size the arrays, the second fills them with a running index that carries on from one
 * strip to the next. The functions keep no state between calls.
 */
#include "tessellator/tessellation_records.h"

#include "platform/geomkit/compact_mesh.h"

#include <cstddef>

namespace zeTess {

namespace {

// Does no range check of its own: i must be a valid vertex index, which both paths in
// createFaceData test before calling. Normals and UVs are optional arrays, so each pointer is
// tested before it is indexed.
SurfaceVertex meshVertex(const zeGeom::CompactMesh& mesh, int i)
{
  SurfaceVertex v;
  const zeGeom::NormalFlt* normals = mesh.getNormals();
  const zeLinear::Point2Flt* uvs = mesh.getUVs();
  v.set(mesh.getVertices()[i], normals ? zeLinear::VectorFlt(normals[i].x, normals[i].y, normals[i].z)
                                       : zeLinear::VectorFlt(),
        uvs ? uvs[i].toPoint2() : zeLinear::Point2());
  return v;
}

// Every whole sequence of seq as a list of vertices made by vertexAt from the
// mesh vertex indices, appended to out; indices outside the mesh are skipped.
template <class List, class VertexAt>
void appendSequences(const zeGeom::CompactMesh& mesh, const zeGeom::MeshSequence& seq,
                     ze::vector<std::unique_ptr<List>>& out, VertexAt vertexAt)
{
  const int count = seq.numWholeSequences();
  std::size_t start = 0;
  for (int s = 0; s < count; ++s) {
    auto list = std::make_unique<List>();
    const std::size_t length = static_cast<std::size_t>(seq.lengths[static_cast<std::size_t>(s)]);
    for (std::size_t k = start; k < start + length; ++k) {
      // Only the vertex is dropped here, not the sequence, so a list can end up shorter than its
      // stored length.
      const int index = seq.indices[k];
      if (index >= 0 && index < mesh.numVertices()) list->vertices.push_back(vertexAt(index));
    }
    // Advances by the stored length, not by the number of vertices kept, so a skipped index does
    // not shift later sequences. With lengths 3 and 2, the lists read index entries 0 to 2 and 3
    // to 4.
    start += length;
    // Appended even when no vertex was kept, so the lists stay in step with the mesh's sequences.
    out.push_back(std::move(list));
  }
}

// An empty input still appends a strip, one with no vertices.
template <class Point>
void appendPoints(const ze::vector<Point>& points, CurveData& data)
{
  auto strip = std::make_unique<CurveLineStrip>();
  strip->vertices.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    strip->vertices[i].set(zeLinear::PointFlt(zeLinear::Point(points[i])), static_cast<double>(i));
  data.lineStrips.push_back(std::move(strip));
}

}  // namespace

CurveData* CurveData::clone() const
{
  auto* copy = new CurveData;
  copy->lineStrips.reserve(lineStrips.size());
  // The strips are held by unique_ptr, so each needs a new object; copying the strip copies its
  // vertex vector.
  for (const auto& strip : lineStrips) copy->lineStrips.push_back(std::make_unique<CurveLineStrip>(*strip));
  return copy;
}

void CompactFaceData::set(int index, const SurfaceVertex& v)
{
  const std::size_t i = static_cast<std::size_t>(index);
  positions[i] = v.position;
  normals[i] = v.normal;
  uvs[i] = v.uv;
}

void CompactFaceData::get(int index, SurfaceVertex& v) const
{
  const std::size_t i = static_cast<std::size_t>(index);
  v.set(positions[i], normals[i], uvs[i]);
}

zeGeom::CompactMesh* createMesh(const CurveData* curveData)
{
  if (!curveData) return nullptr;
  std::size_t n = 0;
  for (const auto& strip : curveData->lineStrips) n += strip->vertices.size();
  // The count is over all strips together, so two strips of one vertex each still give a mesh.
  if (n <= 1) return nullptr;
  auto* mesh = new zeGeom::CompactMesh(static_cast<int>(n));
  zeGeom::MeshSequence& strips = mesh->getLineStrips();
  strips.indices.resize(n);
  strips.lengths.resize(curveData->lineStrips.size());
  zeLinear::PointFlt* vertices = mesh->getVertices();
  zeLinear::Point2Flt* uvs = mesh->allocUVs();
  // Runs across all strips without restarting, so vertices are never shared between them. Strips
  // of 3 and 2 vertices give indices 0 to 4 and lengths 3 and 2.
  int j = 0;
  for (std::size_t i = 0; i < curveData->lineStrips.size(); ++i) {
    const auto& strip = *curveData->lineStrips[i];
    for (const CurveVertex& v : strip.vertices) {
      vertices[j] = v.position;
      // The parameter is narrowed to float here, so a trip through a mesh and back keeps only
      // single precision.
      uvs[j] = zeLinear::Point2Flt(static_cast<float>(v.parameter), 0.0f);
      strips.indices[static_cast<std::size_t>(j)] = j;
      ++j;
    }
    // An empty strip keeps its entry, with length 0.
    strips.lengths[i] = static_cast<int>(strip.vertices.size());
  }
  return mesh;
}

CurveData* createCurveData(const zeGeom::CompactMesh* mesh)
{
  auto* data = new CurveData;
  if (!mesh) return data;
  const zeLinear::Point2Flt* uvs = mesh->getUVs();
  appendSequences(*mesh, mesh->getLineStrips(), data->lineStrips, [&](int index) {
    CurveVertex v;
    v.set(mesh->getVertices()[index], uvs ? static_cast<double>(uvs[index].x) : 0.0);
    return v;
  });
  return data;
}

FaceData* createFaceData(const zeGeom::CompactMesh* mesh)
{
  auto* data = new FaceData;
  if (!mesh) return data;
  if (!mesh->hasTriStrips() && !mesh->hasTriFans()) {
    for (int t = 0; t < mesh->numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = mesh->getTriangle(t);
      // One bad corner drops the whole triangle, since a SurfaceTriangle always has three
      // vertices.
      if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0 || tri[0] >= mesh->numVertices() ||
          tri[1] >= mesh->numVertices() || tri[2] >= mesh->numVertices())
        continue;
      SurfaceTriangle triangle;
      for (int k = 0; k < 3; ++k) triangle.vertices[k] = meshVertex(*mesh, tri[k]);
      data->triangles.push_back(triangle);
    }
    return data;
  }
  auto vertexAt = [mesh](int index) { return meshVertex(*mesh, index); };
  appendSequences(*mesh, mesh->getTriStrips(), data->triStrips, vertexAt);
  // Quad strips are left empty, as nothing here fills them from a mesh.
  appendSequences(*mesh, mesh->getTriFans(), data->triFans, vertexAt);
  return data;
}

CompactFaceData* createCompactFaceData(const FaceData* faceData)
{
  if (!faceData) return nullptr;
  std::size_t primitives = faceData->triangles.size() + faceData->triStrips.size() + faceData->triFans.size() +
                           faceData->quadStrips.size();
  std::size_t vertices = 3 * faceData->triangles.size();
  for (const auto& s : faceData->triStrips) vertices += s->vertices.size();
  for (const auto& s : faceData->triFans) vertices += s->vertices.size();
  for (const auto& s : faceData->quadStrips) vertices += s->vertices.size();

  auto* out = new CompactFaceData;
  out->stripInfos.reserve(primitives);
  // Resized, not just reserved, because CompactFaceData::set assigns by index and does not grow
  // the arrays.
  out->positions.resize(vertices);
  out->normals.resize(vertices);
  out->uvs.resize(vertices);
  int next = 0;
  auto put = [&](std::int32_t kind, const SurfaceVertex* v, std::size_t count) {
    // Must come before the loop, which advances next: the entry has to hold the primitive's first
    // vertex. One triangle followed by a strip of 4 gives first 0, count 3, then first 3, count 4,
    // with 7 vertices in all.
    out->stripInfos.push_back({kind, next, static_cast<std::int32_t>(count)});
    for (std::size_t k = 0; k < count; ++k) out->set(next++, v[k]);
  };
  for (const SurfaceTriangle& t : faceData->triangles) put(stripTriangle, t.vertices, 3);
  for (const auto& s : faceData->triStrips) put(stripTriStrip, s->vertices.data(), s->vertices.size());
  for (const auto& s : faceData->triFans) put(stripTriFan, s->vertices.data(), s->vertices.size());
  for (const auto& s : faceData->quadStrips) put(stripQuadStrip, s->vertices.data(), s->vertices.size());
  return out;
}

void pointsToData(const ze::vector<zeLinear::Point2>& points, CurveData& data) { appendPoints(points, data); }
void pointsToData(const ze::vector<zeLinear::Point>& points, CurveData& data) { appendPoints(points, data); }

}  // namespace zeTess
