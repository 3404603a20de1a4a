#pragma once
// The tessellator's plain result records, the mesh-free form of what the
// facades deliver as a zeGeom::CompactMesh:
//   * CurveData: line strips of CurveVertex (single-precision position and
//     the double curve parameter);
//   * FaceData: loose triangles, triangle strips, triangle fans and quad
//     strips of SurfaceVertex (position, normal, uv);
//   * CompactFaceData: a face as flat arrays, one SurfaceStripInfo (kind,
//     first vertex, vertex count) per primitive and one position, normal and
//     uv per vertex.
// CurveData and FaceData own their strips and are movable, not copyable;
// CurveData::clone is the deep copy. The small records are plain values.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

#include <cstdint>
#include <memory>

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

struct CurveVertex {
  zeLinear::PointFlt position;
  double parameter;

  void set(const zeLinear::PointFlt& p, double t)
  {
    position = p;
    parameter = t;
  }
};

struct SurfaceVertex {
  zeLinear::PointFlt position;
  zeLinear::VectorFlt normal;
  zeLinear::Point2 uv;

  void set(const zeLinear::PointFlt& p, const zeLinear::VectorFlt& n, const zeLinear::Point2& t)
  {
    position = p;
    normal = n;
    uv = t;
  }
};

struct SurfaceTriangle {
  SurfaceVertex vertices[3];
};

enum SurfaceStripKind : std::int32_t { stripTriangle = 0, stripTriStrip = 1, stripTriFan = 2, stripQuadStrip = 3 };

struct SurfaceStripInfo {
  std::int32_t kind;
  std::int32_t first;
  std::int32_t count;
};

struct SurfaceVertexList {
  ze::vector<SurfaceVertex> vertices;
};
struct SurfaceTriStrip : SurfaceVertexList {};
struct SurfaceTriFan : SurfaceVertexList {};
struct SurfaceQuadStrip : SurfaceVertexList {};

struct CurveLineStrip {
  ze::vector<CurveVertex> vertices;
};

class CurveData {
public:
  CurveData() = default;
  CurveData(const CurveData&) = delete;
  CurveData& operator=(const CurveData&) = delete;
  CurveData(CurveData&&) noexcept = default;
  CurveData& operator=(CurveData&&) noexcept = default;

  // A new record holding a copy of every line strip, in order.
  CurveData* clone() const;

  ze::vector<std::unique_ptr<CurveLineStrip>> lineStrips;
};

class FaceData {
public:
  FaceData() = default;
  FaceData(const FaceData&) = delete;
  FaceData& operator=(const FaceData&) = delete;
  FaceData(FaceData&&) noexcept = default;
  FaceData& operator=(FaceData&&) noexcept = default;

  ze::vector<SurfaceTriangle> triangles;
  ze::vector<std::unique_ptr<SurfaceTriStrip>> triStrips;
  ze::vector<std::unique_ptr<SurfaceTriFan>> triFans;
  ze::vector<std::unique_ptr<SurfaceQuadStrip>> quadStrips;
};

struct CompactFaceData {
  ze::vector<SurfaceStripInfo> stripInfos;
  ze::vector<zeLinear::PointFlt> positions;
  ze::vector<zeLinear::VectorFlt> normals;
  ze::vector<zeLinear::Point2> uvs;

  // Vertex index of the three arrays; index must lie within them.
  void set(int index, const SurfaceVertex& v);
  void get(int index, SurfaceVertex& v) const;
};

// Conversions: each returns a new object the caller owns; a mesh comes back
// with a reference count of 0, for the caller to take into a ze::Reference.
// Nothing throws but std::bad_alloc. Each costs time and memory linear in the
// vertices.

// One vertex per record vertex, UV (parameter, 0), one line strip per record
// strip.
// Null for null or for one vertex or none in all.
zeGeom::CompactMesh* createMesh(const CurveData* curveData);
// One record strip per mesh line strip (an empty record for null), the
// parameter read back from the vertex's U (0 when the mesh has no UVs);
// indices outside the vertex array and strips running past the index array
// are not read.
CurveData* createCurveData(const zeGeom::CompactMesh* mesh);
// The loose triangles when the mesh has neither triangle strips nor fans,
// otherwise its strips and then its fans (the loose triangles are then not
// taken); missing normals read as zero and missing UVs as (0, 0). An empty
// record for null.
FaceData* createFaceData(const zeGeom::CompactMesh* mesh);
// Triangles, strips, fans and quad strips in that order.
// Null for null.
CompactFaceData* createCompactFaceData(const FaceData* faceData);

// The points appended as one line strip, z = 0 for 2-D points and parameter =
// index.
void pointsToData(const ze::vector<zeLinear::Point2>& points, CurveData& data);
void pointsToData(const ze::vector<zeLinear::Point>& points, CurveData& data);

}  // namespace zeTess
