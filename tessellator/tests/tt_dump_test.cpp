/*
 * Each test writes a dump to a file in a temporary folder or to a tmpfile stream, reads the text
 * back and compares it, whole or in part, with the expected bytes, so spacing, number format and
 * block order are pinned. Small helpers build the input records and read the file; the fixture
 * supplies the folder. The cases run from a plain curve and face through compact faces, boundary
 * loops and a compact mesh to calls that have nothing to write to.
 */
#include "tessellator/tt_dump.h"

#include "platform/geomkit/compact_mesh.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using zeLinear::Point2;
using zeLinear::PointFlt;
using zeLinear::VectorFlt;
using zeTess::SurfaceVertex;

// Binary mode keeps the line ends as written. A file that cannot be opened gives an empty string,
// not an error, so a missing dump shows up as a text mismatch.
std::string readAll(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Vertices made here lie in z = 0 with normal (0, 0, 1), so in an expected line only x, y, u and v
// vary.
SurfaceVertex vertex(float x, float y, double u, double v)
{
  SurfaceVertex s;
  s.set(PointFlt(x, y, 0), VectorFlt(0, 0, 1), Point2(u, v));
  return s;
}

// The second vertex has four different numbers, 1 2 3 and 0.5, so swapped columns would show in
// the output.
zeTess::CurveData twoPointCurve()
{
  zeTess::CurveData data;
  data.lineStrips.push_back(std::make_unique<zeTess::CurveLineStrip>());
  data.lineStrips[0]->vertices.resize(2);
  data.lineStrips[0]->vertices[0].set(PointFlt(0, 0, 0), 0);
  data.lineStrips[0]->vertices[1].set(PointFlt(1, 2, 3), 0.5);
  return data;
}

class TtDumpTest : public ::testing::Test {
protected:
  quillon::test::TempFolder folder_;
};

TEST_F(TtDumpTest, CurveStrip)
{
  const std::filesystem::path path = folder_ / "curve.tt";
  zeTess::write_sorvik_tt_curve_tess(path.c_str(), twoPointCurve());
  EXPECT_EQ(readAll(path),
            "tesselation {\n"
            "  type { \"curve\" }\n"
            "  crv_line_strip {\n"
            "    size { 2 }\n"
            "    vertices {\n"
            "      0.000000 0.000000 0.000000 0.000000\n"
            "      1.000000 2.000000 3.000000 0.500000\n"
            "    }\n"
            "  }\n"
            "}\n");
}

TEST_F(TtDumpTest, TwoTriangleFace)
{
  // The size in the dump counts vertices, not triangles: 2 triangles give 6 lines, and the two
  // shared corners are written twice.
  zeTess::FaceData face;
  face.triangles.resize(2);
  face.triangles[0] = {{vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(0, 1, 0, 1)}};
  face.triangles[1] = {{vertex(1, 0, 1, 0), vertex(1, 1, 1, 1), vertex(0, 1, 0, 1)}};
  const std::filesystem::path path = folder_ / "face.tt";
  zeTess::write_sorvik_tt_face_tess(path.c_str(), &face);
  EXPECT_EQ(readAll(path),
            "tesselation {\n"
            "  type { \"surface\" }\n"
            "  srf_triangles {\n"
            "   normals { 1 }\n"
            "    size { 6 }\n"
            "    vertices {\n"
            "      0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000\n"
            "      1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 1.000000 0.000000\n"
            "      0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 1.000000\n"
            "      1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 1.000000 0.000000\n"
            "      1.000000 1.000000 0.000000 0.000000 0.000000 1.000000 1.000000 1.000000\n"
            "      0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 1.000000\n"
            "    }\n"
            "  }\n"
            "}\n");
}

TEST_F(TtDumpTest, CompactFacesMakeAShellWithStripsFirst)
{
  // Of seven vertices the triangle takes 0 to 2, while the triangle strip and the quad strip both
  // take 3 to 6. Vertex 3 therefore heads both strips, which the text searches below rely on.
  zeTess::CompactFaceData face;
  face.stripInfos = {{zeTess::stripTriangle, 0, 3}, {zeTess::stripTriStrip, 3, 4}, {zeTess::stripQuadStrip, 3, 4},
                     {zeTess::stripTriFan, 0, 50}};  // the last runs past the vertices and is left out
  for (int i = 0; i < 7; ++i) {
    face.positions.push_back(PointFlt(i, 0, 0));
    // Length 2 tells a renormalised normal from one written as stored.
    face.normals.push_back(VectorFlt(0, 0, 2));
    face.uvs.push_back(Point2(i, 0));
  }
  // The null entry is skipped but still uses up its index, so the second copy of the face is
  // numbered 2.
  const ze::vector<const zeTess::CompactFaceData*> faces{&face, nullptr, &face};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  ASSERT_TRUE(file);
  zeLinear::AffineMatrix m;
  // A point with x = 3 moves to 13. The z scale of 4 does not move points at z = 0; it only
  // changes the length of the normals (0, 0, 2), which must still come out as (0, 0, 1).
  m.translate(10, 0, 0).scale(1, 1, 4);
  zeTess::write_sorvik_tt_face_tess(file.get(), faces, m, false);
  std::rewind(file.get());
  std::string text;
  // The result is held in an int because EOF must stay distinct from each byte value.
  for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);

  // Searching backwards from position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(text.rfind("tesselation {\n  type { \"shell\" }\n", 0), 0u) << text;
  ze::vector<std::string> order;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("srf_") != std::string::npos || line.find("face_num") != std::string::npos) order.push_back(line);
  // Single triangles are gathered over the whole face and written last, although the triangle
  // comes first in stripInfos. The fan gives no line.
  const ze::vector<std::string> expected = {
      "  srf_tri_strip {", "    face_num { 0 }", "  srf_quad_strip {", "    face_num { 0 }",
      "  srf_triangles {", "    face_num { 0 }", "  srf_tri_strip {", "    face_num { 2 }",
      "  srf_quad_strip {", "    face_num { 2 }", "  srf_triangles {", "    face_num { 2 }"};
  EXPECT_EQ(order, expected);
  // Points moved by the matrix, normals by its normal matrix and renormalised;
  // quad strips carry no normals.
  EXPECT_NE(text.find("      13.000000 0.000000 0.000000 0.000000 0.000000 1.000000 3.000000 0.000000\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("   normals { 0 }\n    size { 4 }\n    vertices {\n      13.000000 0.000000 0.000000 3.000000 "
                      "0.000000\n"),
            std::string::npos)
      << text;

  // identity writes the values as stored.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> plain(std::tmpfile(), std::fclose);
  // The matrix is passed again but the flag turns it off: x stays 3 and the normal keeps its
  // length 2.
  zeTess::write_sorvik_tt_face_tess(plain.get(), ze::vector<const zeTess::CompactFaceData*>{&face}, m, true);
  std::rewind(plain.get());
  text.clear();
  for (int c; (c = std::fgetc(plain.get())) != EOF;) text += static_cast<char>(c);
  EXPECT_NE(text.find("      3.000000 0.000000 0.000000 0.000000 0.000000 2.000000 3.000000 0.000000\n"),
            std::string::npos);
  EXPECT_EQ(text.find("face_num"), std::string::npos) << "one record is a surface";
}

TEST_F(TtDumpTest, BoundaryLoopsAreCurveBlocks)
{
  const ze::vector<Point2> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
  const std::filesystem::path path = folder_ / "cdt.tt";
  // The sizes use up 4 and then 3 of the 8 indices; the third asks for 9 with 1 left, so the dump
  // stops there. The second loop reads indices 4, 2 and 1, and its parameters start again at 0.
  zeTess::write_sorvik_tt_cdt_boundaries(path.c_str(), points, {0, 1, 2, 3, 4, 2, 1, 0}, {4, 3, 9});
  const std::string text = readAll(path);
  EXPECT_EQ(text,
            "tesselation {\n  type { \"curve\" }\n  crv_line_strip {\n    size { 4 }\n    vertices {\n"
            "      0.000000 0.000000 0.000000 0.000000\n"
            "      1.000000 0.000000 0.000000 1.000000\n"
            "      1.000000 1.000000 0.000000 2.000000\n"
            "      0.000000 1.000000 0.000000 3.000000\n"
            "    }\n  }\n}\n"
            "tesselation {\n  type { \"curve\" }\n  crv_line_strip {\n    size { 3 }\n    vertices {\n"
            "      0.500000 0.500000 0.000000 0.000000\n"
            "      1.000000 1.000000 0.000000 1.000000\n"
            "      1.000000 0.000000 0.000000 2.000000\n"
            "    }\n  }\n}\n")
      << "a loop running past the indices ends the dump";
}

TEST_F(TtDumpTest, CompactMeshDumpsSurfaceNormalsAndParameterPlane)
{
  zeGeom::CompactMesh mesh(3);
  mesh.getVertices()[1] = PointFlt(1, 0, 0);
  mesh.getVertices()[2] = PointFlt(0, 1, 0);
  mesh.resizeTriangles(1);
  mesh.getTriangle(0) = {0, 1, 2};
  const std::filesystem::path path = folder_ / "mesh.tt";
  zeTess::write_sorvik_tt_compact_mesh(path.c_str(), mesh);
  // The attributes are tested before the file is opened, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(path)) << "a mesh without normals and UVs writes nothing";

  // The call is repeated for each vertex, so the expected text also needs a later allocNormals to
  // keep what an earlier one wrote.
  for (int i = 0; i < 3; ++i) mesh.allocNormals()[i] = {0, 0, 2};
  mesh.allocUVs()[1] = {0.5f, 0};
  mesh.getUVs()[2] = {0, 0.25f};
  zeTess::write_sorvik_tt_compact_mesh(path.c_str(), mesh);
  const std::string text = readAll(path);
  const std::string surface =
      "tesselation {\n  type { \"surface\" }\n  srf_triangles {\n   normals { 1 }\n    size { 3 }\n    vertices {\n"
      "      0.000000 0.000000 0.000000 0.000000 0.000000 2.000000 0.000000 0.000000\n"
      "      1.000000 0.000000 0.000000 0.000000 0.000000 2.000000 0.500000 0.000000\n"
      "      0.000000 1.000000 0.000000 0.000000 0.000000 2.000000 0.000000 0.250000\n"
      "  }\n  }\n  }\n";
  // Each normal becomes a segment from its vertex, 0.1 long whatever the stored length: (0, 0, 2)
  // at the origin ends at z = 0.1.
  const std::string normals =
      "tesselation {\n  type { \"curve\" }\n"
      "  crv_line_strip {\n    size { 2 }\n    vertices {\n"
      "      0.000000 0.000000 0.000000 0.000000\n      0.000000 0.000000 0.100000 1.000000\n    }\n  }\n"
      "  crv_line_strip {\n    size { 2 }\n    vertices {\n"
      "      1.000000 0.000000 0.000000 0.000000\n      1.000000 0.000000 0.100000 1.000000\n    }\n  }\n"
      "  crv_line_strip {\n    size { 2 }\n    vertices {\n"
      "      0.000000 1.000000 0.000000 0.000000\n      0.000000 1.000000 0.100000 1.000000\n    }\n  }\n"
      "}\n";
  // Here u and v take the place of x and y, followed by z = 0 and a zero UV pair, without normals.
  const std::string plane =
      "tesselation {\n  type { \"surface\" }\n  srf_triangles {\n   normals { 0 }\n    size { 3 }\n    vertices {\n"
      "      0.000000 0.000000 0.000000 0.000000 0.000000\n"
      "      0.500000 0.000000 0.000000 0.000000 0.000000\n"
      "      0.000000 0.250000 0.000000 0.000000 0.000000\n"
      "  }\n  }\n  }\n";
  EXPECT_EQ(text, surface + normals + plane);
}

TEST_F(TtDumpTest, NoStreamOrNoFileWritesNothing)
{
  const zeTess::CurveData data = twoPointCurve();
  // The casts choose between the stream and path overloads, which a bare nullptr would leave
  // ambiguous.
  zeTess::write_sorvik_tt_curve_tess(static_cast<std::FILE*>(nullptr), data);
  zeTess::write_sorvik_tt_face_tess(static_cast<std::FILE*>(nullptr), static_cast<const zeTess::FaceData*>(nullptr));
  // Opening a file does not create its folder, so the open fails and the writer gets a null
  // stream.
  const std::filesystem::path missing = folder_ / "no-such-folder" / "curve.tt";
  zeTess::write_sorvik_tt_curve_tess(missing.c_str(), data);
  EXPECT_FALSE(std::filesystem::exists(missing));
  zeTess::draw_sorvik_tt_curve_tess(data);
}

}  // namespace
