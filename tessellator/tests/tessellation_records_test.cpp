/*
 * Exercises the conversions around the tessellation records: curve data to a CompactMesh and back,
 * a mesh to face data, face data to its compact form, and point lists to line strips. Two helpers
 * build the inputs, with values picked so that a lost or misplaced vertex shows in the comparison.
 * The converters hand out raw pointers, which the tests put into a Reference for meshes and a
 * unique_ptr for records. The curve round trip and the face test convert one mesh twice and edit
 * it in between, so their later checks rest on the earlier edits.
 */
#include "tessellator/tessellation_records.h"

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zeLinear::Point2;
using zeLinear::PointFlt;
using zeLinear::VectorFlt;
using zeTess::CurveData;
using zeTess::CurveLineStrip;
using zeTess::SurfaceVertex;

// Each pair becomes one vertex of position and curve parameter; an empty list gives a strip with
// no vertices, which the tests use as an edge case.
std::unique_ptr<CurveLineStrip> strip(std::initializer_list<std::pair<PointFlt, double>> vertices)
{
  auto s = std::make_unique<CurveLineStrip>();
  for (const auto& [p, t] : vertices) {
    s->vertices.emplace_back();
    s->vertices.back().set(p, t);
  }
  return s;
}

// All three coordinates derive from x, so one number identifies the vertex: x = 4 gives (4, 8,
// 12). The UV is (u, u + 1), which keeps the two components distinguishable.
SurfaceVertex vertex(float x, float nz = 1, double u = 0)
{
  SurfaceVertex v;
  v.set(PointFlt(x, 2 * x, 3 * x), VectorFlt(0, 0, nz), Point2(u, u + 1));
  return v;
}

TEST(TessellationRecords, CurveDataToMeshAndBack)
{
  CurveData none;
  EXPECT_EQ(zeTess::createMesh(nullptr), nullptr);
  EXPECT_EQ(zeTess::createMesh(&none), nullptr);
  none.lineStrips.push_back(strip({{PointFlt(1, 2, 3), 0.5}}));
  none.lineStrips.push_back(strip({}));
  EXPECT_EQ(zeTess::createMesh(&none), nullptr) << "one vertex in all makes no mesh";

  CurveData data;
  // The lengths 2, 1 and 3 put a single-vertex strip between longer ones. It must survive, because
  // the minimum of two vertices applies to the whole mesh and not to each strip.
  data.lineStrips.push_back(strip({{PointFlt(0, 0, 0), 0.1}, {PointFlt(1, 0, 0), 0.7}}));
  data.lineStrips.push_back(strip({{PointFlt(5, 5, 5), 2.0}}));
  data.lineStrips.push_back(strip({{PointFlt(0, 1, 0), 1.0 / 3}, {PointFlt(0, 2, 0), 2.0}, {PointFlt(0, 3, 0), 3.0}}));
  ze::Reference<zeGeom::CompactMesh> mesh(zeTess::createMesh(&data));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->refCount(), 1) << "handed out with a count of 0";
  ASSERT_EQ(mesh->numVertices(), 6);
  EXPECT_EQ(mesh->getLineStrips().lengths, (ze::vector<int>{2, 1, 3}));
  EXPECT_EQ(mesh->getLineStrips().indices, (ze::vector<int>{0, 1, 2, 3, 4, 5}));
  // The mesh keeps the curve parameter in the u component and leaves v at 0; vertex 1 is the
  // second vertex of the first strip, with parameter 0.7.
  EXPECT_EQ(mesh->getUVs()[1], zeLinear::Point2Flt(0.7f, 0));
  EXPECT_EQ(mesh->getVertices()[2], PointFlt(5, 5, 5));

  std::unique_ptr<CurveData> back(zeTess::createCurveData(mesh.get()));
  ASSERT_EQ(back->lineStrips.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    ASSERT_EQ(back->lineStrips[s]->vertices.size(), data.lineStrips[s]->vertices.size());
    for (std::size_t k = 0; k < data.lineStrips[s]->vertices.size(); ++k) {
      EXPECT_EQ(back->lineStrips[s]->vertices[k].position, data.lineStrips[s]->vertices[k].position);
      EXPECT_EQ(back->lineStrips[s]->vertices[k].parameter,
                static_cast<double>(static_cast<float>(data.lineStrips[s]->vertices[k].parameter)))
          << "parameters come back rounded to single precision";
    }
  }

  // A mesh that lost its UVs or carries a broken strip still reads safely.
  mesh->deleteUVs();
  // Index 99 is beyond the 6 vertices. Only that entry is dropped, so strip 0 shrinks from two
  // vertices to one while the strips after it keep their place.
  mesh->getLineStrips().indices[1] = 99;
  // The lengths 2 + 1 + 3 already use up all 6 indices, so nothing is left for a fourth strip of
  // 40.
  mesh->getLineStrips().lengths.push_back(40);
  back.reset(zeTess::createCurveData(mesh.get()));
  ASSERT_EQ(back->lineStrips.size(), 3u) << "a strip running past the indices is not read";
  EXPECT_EQ(back->lineStrips[0]->vertices.size(), 1u);
  // This vertex had the parameter 1/3 before; with the UVs deleted there is nothing to read it
  // from and it falls back to 0.
  EXPECT_EQ(back->lineStrips[2]->vertices[0].parameter, 0.0);
  // Null input only has to return without crashing; the temporary unique_ptr frees whatever comes
  // back.
  std::unique_ptr<CurveData>(zeTess::createCurveData(nullptr));
}

TEST(TessellationRecords, CloneIsDeep)
{
  auto data = std::make_unique<CurveData>();
  for (int s = 0; s < 3; ++s) data->lineStrips.push_back(strip({{PointFlt(s, 0, 0), s}, {PointFlt(s, 1, 0), s + 1.0}}));
  std::unique_ptr<CurveData> copy(data->clone());
  // The source goes away before the copy is read, so strips shared between the two would leave the
  // copy with dangling pointers.
  data.reset();
  ASSERT_EQ(copy->lineStrips.size(), 3u);
  EXPECT_EQ(copy->lineStrips[2]->vertices[1].position, PointFlt(2, 1, 0));
  EXPECT_EQ(copy->lineStrips[2]->vertices[1].parameter, 3.0);
}

TEST(TessellationRecords, FaceDataFromMeshes)
{
  zeGeom::CompactMesh mesh(6);
  for (int i = 0; i < 6; ++i) mesh.getVertices()[i] = PointFlt(i, 0, 0);
  mesh.resizeTriangles(4);
  for (int t = 0; t < 4; ++t) mesh.getTriangle(t) = {t, t + 1, t + 2};

  std::unique_ptr<zeTess::FaceData> face(zeTess::createFaceData(&mesh));
  EXPECT_EQ(face->triangles.size(), 4u);
  EXPECT_TRUE(face->triStrips.empty() && face->triFans.empty());
  // Triangle t uses the vertices t, t + 1 and t + 2, so the last corner of triangle 3 is mesh
  // vertex 5.
  EXPECT_EQ(face->triangles[3].vertices[2].position, PointFlt(5, 0, 0));
  EXPECT_EQ(face->triangles[3].vertices[2].normal, VectorFlt()) << "no normals read as zero";
  EXPECT_EQ(face->triangles[3].vertices[2].uv, Point2()) << "no UVs read as the origin";

  // Only vertex 4 gets a normal and a UV that the checks look for; both the second strip and the
  // fan reach it.
  mesh.allocNormals()[4] = {0, 1, 0};
  mesh.allocUVs()[4] = {0.5f, 0.25f};
  mesh.getTriStrips().lengths = {4, 3};
  mesh.getTriStrips().indices = {0, 1, 2, 3, 3, 4, 5};
  mesh.getTriFans().lengths = {5};
  mesh.getTriFans().indices = {0, 1, 2, 3, 4};
  face.reset(zeTess::createFaceData(&mesh));
  EXPECT_TRUE(face->triangles.empty()) << "loose triangles are not taken beside strips";
  ASSERT_EQ(face->triStrips.size(), 2u);
  ASSERT_EQ(face->triFans.size(), 1u);
  EXPECT_EQ(face->triStrips[1]->vertices.size(), 3u);
  // The second strip starts after the 4 indices of the first and reads 3, 4, 5, so its vertex 1 is
  // mesh vertex 4.
  EXPECT_EQ(face->triStrips[1]->vertices[1].normal, VectorFlt(0, 1, 0));
  EXPECT_EQ(face->triFans[0]->vertices[4].uv, Point2(0.5, 0.25));
  EXPECT_TRUE(face->quadStrips.empty());
}

TEST(TessellationRecords, CompactFaceDataLaysPrimitivesOutInOrder)
{
  EXPECT_EQ(zeTess::createCompactFaceData(nullptr), nullptr);
  zeTess::FaceData face;
  face.triangles.resize(2);
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) face.triangles[t].vertices[k] = vertex(static_cast<float>(3 * t + k));
  face.triStrips.push_back(std::make_unique<zeTess::SurfaceTriStrip>());
  // The x values run on from the triangles, 0 to 5 there and 6 to 10 here, so x equals the
  // expected place in the flat arrays.
  for (int k = 0; k < 5; ++k) face.triStrips[0]->vertices.push_back(vertex(static_cast<float>(6 + k), -1, k));

  std::unique_ptr<zeTess::CompactFaceData> compact(zeTess::createCompactFaceData(&face));
  ASSERT_EQ(compact->stripInfos.size(), 3u);
  // Each row is kind, first and count. The loose triangles take one entry of three vertices each
  // under kind 0, then the strip follows as kind 1 with 5 vertices from 6.
  const int expected[3][3] = {{0, 0, 3}, {0, 3, 3}, {1, 6, 5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(compact->stripInfos[i].kind, expected[i][0]);
    EXPECT_EQ(compact->stripInfos[i].first, expected[i][1]);
    EXPECT_EQ(compact->stripInfos[i].count, expected[i][2]);
  }
  ASSERT_EQ(compact->positions.size(), 11u);
  ASSERT_EQ(compact->normals.size(), 11u);
  ASSERT_EQ(compact->uvs.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    SurfaceVertex v;
    compact->get(i, v);
    EXPECT_EQ(v.position, PointFlt(i, 2.0f * i, 3.0f * i));
  }
  SurfaceVertex last;
  compact->get(10, last);
  EXPECT_EQ(last.normal, VectorFlt(0, 0, -1));
  // Vertex 10 is the strip's k = 4, hence the UV (4, 5).
  EXPECT_EQ(last.uv, Point2(4, 5));
}

TEST(TessellationRecords, PointListsBecomeLineStrips)
{
  CurveData data;
  // An empty list still appends a strip, so the next two lists land at strips 1 and 2.
  zeTess::pointsToData(ze::vector<Point2>{}, data);
  zeTess::pointsToData(ze::vector<Point2>{{1, 2}, {3, 4}, {5, 6}}, data);
  zeTess::pointsToData(ze::vector<zeLinear::Point>{{1, 2, 3}}, data);
  ASSERT_EQ(data.lineStrips.size(), 3u);
  EXPECT_TRUE(data.lineStrips[0]->vertices.empty());
  ASSERT_EQ(data.lineStrips[1]->vertices.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The parameter of a point is its place in the list, and 2D points get z = 0.
    EXPECT_EQ(data.lineStrips[1]->vertices[i].parameter, i);
    EXPECT_EQ(data.lineStrips[1]->vertices[i].position.z, 0.0f);
  }
  EXPECT_EQ(data.lineStrips[1]->vertices[2].position, PointFlt(5, 6, 0));
  EXPECT_EQ(data.lineStrips[2]->vertices[0].position, PointFlt(1, 2, 3));
}

}  // namespace
