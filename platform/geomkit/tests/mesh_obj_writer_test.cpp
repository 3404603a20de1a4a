/*
 * Writes small meshes as OBJ text into a temporary folder and parses that text again, so the
 * checks rest on the file itself. The fixture owns the folder and groups the lines by keyword; the
 * tests then count lines and compare words. Other cases cover faces taken from strips and input
 * for which meshWriteObj must return false.
 */
#include "platform/geomkit/mesh_obj_writer.h"
#include "testing/compact_mesh_fixtures.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zeGeom::CompactMesh;

class MeshWriteObj : public testing::Test {
protected:
  // The file's lines split into words, grouped by their first word.
  std::map<std::string, std::vector<std::vector<std::string>>> readBack(const fs::path& path)
  {
    std::map<std::string, std::vector<std::vector<std::string>>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> parts;
      for (std::string w; words >> w;) parts.push_back(w);
      // The keyword stays at index 0, so the x of a "v" line is word 1. Blank lines are skipped
      // because they have no first word to group by.
      if (!parts.empty()) lines[parts[0]].push_back(parts);
    }
    return lines;
  }

  // Must stay declared before dir, which is initialised from it; members are built in declaration
  // order.
  const quillon::test::TempFolder folder;
  const fs::path dir = folder.path();
};

TEST_F(MeshWriteObj, WritesWhatReadsBack)
{
  CompactMesh mesh = geomkit_test::makeCube();
  // Six significant digits would turn the last number into -123457, so the exact comparison below
  // needs the writer to print more.
  mesh.getVertices()[3] = {0.1f, 1e-7f, -123456.789f};
  mesh.allocNormals()[2] = {0, 0, -1};
  mesh.allocUVs()[5] = {0.3f, 0.7f};
  const fs::path path = dir / "cube.obj";
  ASSERT_TRUE(zeGeom::meshWriteObj(mesh, path.c_str()));

  auto lines = readBack(path);
  ASSERT_EQ(lines["v"].size(), 8u);
  ASSERT_EQ(lines["vt"].size(), 8u);
  ASSERT_EQ(lines["vn"].size(), 8u);
  ASSERT_EQ(lines["f"].size(), 12u);
  // A line with any other keyword, even a comment, would add a fifth key. The lookups above add
  // none, as their counts are not zero.
  EXPECT_EQ(lines.size(), 4u) << "nothing else is written";

  const auto& v3 = lines["v"][3];
  EXPECT_EQ(zeLinear::PointFlt(std::stof(v3[1]), std::stof(v3[2]), std::stof(v3[3])), mesh.getVertices()[3])
      << "floats read back exactly";
  EXPECT_EQ(std::stof(lines["vn"][2][3]), -1.0f);
  EXPECT_EQ(std::stof(lines["vt"][5][2]), 0.7f);
  // OBJ counts from 1, so corners 1, 3, 2 are the vertices 0, 2, 1. Each corner repeats its index
  // for uv and normal.
  EXPECT_EQ(lines["f"][0], (std::vector<std::string>{"f", "1/1/1", "3/3/3", "2/2/2"}));
}

TEST_F(MeshWriteObj, FaceFormsFollowTheArrays)
{
  struct Case {
    const char* name;
    bool uvs, normals;
    const char* corner;
  };
  const Case cases[] = {
      {"positions only", false, false, "1"},
      {"uvs", true, false, "1/1"},
      {"normals", false, true, "1//1"},
  };
  for (const Case& c : cases) {
    CompactMesh mesh = geomkit_test::makeGrid(1);
    if (c.uvs) mesh.allocUVs();
    if (c.normals) mesh.allocNormals();
    const fs::path path = dir / "grid.obj";
    ASSERT_TRUE(zeGeom::meshWriteObj(mesh, path.c_str())) << c.name;
    auto lines = readBack(path);
    ASSERT_EQ(lines["f"].size(), 2u) << c.name;
    EXPECT_EQ(lines["f"][0][1], c.corner) << c.name;
  }
}

TEST_F(MeshWriteObj, WritesStripTrianglesWhenThereAreNoOthers)
{
  CompactMesh mesh(4);
  mesh.getTriStrips().lengths = {4};
  // The strip gives (1 3 0) and then (0 3 2), the second with two corners swapped to keep the
  // winding. Counted from 1, that is "1 4 3".
  mesh.getTriStrips().indices = {1, 3, 0, 2};
  const fs::path path = dir / "strips.obj";
  ASSERT_TRUE(zeGeom::meshWriteObj(mesh, path.c_str()));
  auto lines = readBack(path);
  ASSERT_EQ(lines["f"].size(), 2u);
  EXPECT_EQ(lines["f"][1], (std::vector<std::string>{"f", "1", "4", "3"}));
}

TEST_F(MeshWriteObj, FailsWithoutWritingOnBadInput)
{
  CompactMesh mesh = geomkit_test::makeGrid(1);
  // The grid has vertices 0 to 3, so 4 is the first index past the end.
  mesh.getTriangle(1)[2] = 4;
  const fs::path path = dir / "bad.obj";
  EXPECT_FALSE(zeGeom::meshWriteObj(mesh, path.c_str()));
  EXPECT_FALSE(fs::exists(path));

  mesh.getTriangle(1)[2] = -1;
  EXPECT_FALSE(zeGeom::meshWriteObj(mesh, path.c_str()));
  // A number that is not finite has no place in the file.
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
    CompactMesh finite = geomkit_test::makeGrid(1);
    finite.getVertices()[2].z = bad;
    EXPECT_FALSE(zeGeom::meshWriteObj(finite, path.c_str()));
    EXPECT_FALSE(fs::exists(path));
  }
  // The mesh is good here; the call fails because the parent folder does not exist.
  EXPECT_FALSE(zeGeom::meshWriteObj(geomkit_test::makeCube(), (dir / "missing" / "x.obj").c_str()));
}

}  // namespace
