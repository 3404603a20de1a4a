// Damaged mesh files of every format the engine reads: each read either
// gives a manifold mesh or fails with the engine's own error, never a crash,
// a hang or a foreign exception. Damage is drawn from a fixed seed.

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"
#include "testing/mesh_test_support.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One kind of damage per round: changed bytes, a maxed-out run (counts and
// lengths in binary forms), a cut, a repeated stretch, or (in text forms) a
// number replaced by one that is out of range or not a number.
std::string damaged(const std::string& good, int round, std::mt19937& random)
{
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  std::string bytes = good;
  switch (round % 5) {
  case 0:
    for (int k = 0; k < 1 + round % 3; ++k)
      bytes[below(bytes.size())] = static_cast<char>(below(256));
    break;
  case 1:
    bytes.replace(below(bytes.size() - 4), 4, "\xFF\xFF\xFF\x7F");
    break;
  case 2:
    bytes.resize(below(bytes.size()));
    break;
  case 3: {
    const std::size_t from = below(bytes.size());
    bytes.insert(below(bytes.size()), good.substr(from, 1 + below(std::min<std::size_t>(200, bytes.size() - from))));
    break;
  }
  case 4: {
    static const char* const numbers[] = {"nan", "inf", "-inf", "1e308", "-1e308", "1e-320", "99999999999", "-1", "0"};
    const std::size_t at = bytes.find_first_of("0123456789", below(bytes.size()));
    if (at == std::string::npos)
      break;
    const std::size_t end = bytes.find_first_not_of("0123456789.e-+", at);
    bytes.replace(at, (end == std::string::npos ? bytes.size() : end) - at, numbers[below(std::size(numbers))]);
    break;
  }
  }
  return bytes;
}

TEST(DamagedMeshFiles, ReadAsAManifoldMeshOrFailWithTheEnginesError)
{
  const quillon::test::TempFolder folder;
  mesh_t source = test::unit_cube();
  add_box(source, vec_t<3>(3, 0, 0), vec_t<3>(1, 2, 1), mesh_t::Color(0, 0, 0));
  const std::vector<triangle_t> triangles = mesh_triangles(source);

  std::vector<fs::path> files;
  for (const char* name : {"binary.stl", "ascii.stla"}) {
    files.push_back(folder / name);
    write_stl(files.back().string(), triangles, name[0] == 'b');
  }
  for (const char* name : {"mesh.obj", "mesh.off", "mesh.ply", "mesh.om"}) {
    files.push_back(folder / name);
    write_mesh(files.back().string(), source);
  }
  for (const char* name : {"binary.off", "binary.ply"}) {
    files.push_back(folder / name);
    ASSERT_TRUE(OpenMesh::IO::write_mesh(source, files.back().string(), OpenMesh::IO::Options::Binary));
  }

  std::mt19937 random(20261216);
  for (const fs::path& file : files) {
    const std::string good = read_bytes(file);
    ASSERT_FALSE(good.empty()) << file;
    const fs::path copy = folder / ("damaged" + file.extension().string());
    for (int round = 0; round < 150; ++round) {
      SCOPED_TRACE(file.filename().string() + " round " + std::to_string(round));
      std::ofstream(copy, std::ios::binary) << damaged(good, round, random);
      mesh_errors_t errors;
      mesh_t mesh;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      try {
        read_mesh(errors, mesh, copy.string(), 1e-8, 1e-4);
        for (mesh_t::VertexHandle v : mesh.vertices())
          EXPECT_TRUE(mesh.is_manifold(v));
      } catch (const data_error&) {
        // refused with a reason: what the user should see
      } catch (const std::exception& e) {
        ADD_FAILURE() << "foreign exception: " << e.what();
      }
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
    }
  }
}

// Pointed at string streams, the engine's log takes everything a repair of
// a hostile file says (the reader's complaint, the importer's and the
// manifold repair's notes), and nothing reaches the standard streams.
TEST(DamagedMeshFiles, RepairMessagesGoToTheEnginesLog)
{
  const quillon::test::TempFolder folder;
  const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex ";
  // Three triangles on one edge, then a solid cut short.
  const std::string stl = (folder / "fin.stla").string();
  std::ofstream(stl) << "solid fin\n" << facet << "0 1 0\nendloop\nendfacet\n" << facet
                     << "0 -1 0\nendloop\nendfacet\n" << facet << "0 0 1\nendloop\nendfacet\nendsolid\n"
                     << "solid cut\n" << facet << "0";
  // A face on a vertex the file does not have.
  const std::string obj = (folder / "stray.obj").string();
  std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 2 3 9\n";

  std::ostringstream out, err;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  set_log_streams(&out, &err);
  for (const std::string& name : {stl, obj}) {
    mesh_errors_t errors;
    mesh_t mesh;
    try {
      read_mesh(errors, mesh, name, 1e-8, 1e-4);
    } catch (const data_error&) {
    }
  }
  import_mesh(*std::make_unique<mesh_t>(), obj);
  set_log_streams(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(out.str().find("manifoldifying mesh with 3 faces"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("failed to parse " + stl + ": expected float, got EOF"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("TriMeshImporter: Face contains invalid vertex index"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kerfwork
