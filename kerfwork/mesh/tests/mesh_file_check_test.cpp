#include "kerfwork/mesh/mesh_file_check.h"

#include "kerfwork/mesh/mesh_io.h"
#include "testing/mesh_test_support.h"
#include "testing/source_tree.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;
using Options = OpenMesh::IO::Options;

std::string read_bytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian 32-bit words, as the binary fixtures hold them.
std::string words(std::initializer_list<std::uint32_t> values)
{
  std::string bytes;
  for (std::uint32_t v : values)
    for (int k = 0; k < 4; ++k)
      bytes += char((v >> (8 * k)) & 0xFF);
  return bytes;
}

std::string floats(std::initializer_list<float> values)
{
  std::string bytes;
  for (float f : values) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    bytes += words({v});
  }
  return bytes;
}

const std::string ply_xyz = "property float x\nproperty float y\nproperty float z\n";
const std::string triangle_points = "0 0 0\n1 0 0\n0 1 0\n";
const std::string triangle_floats = floats({0, 0, 0, 1, 0, 0, 0, 1, 0});

// A triangle in OpenMesh's OM format (version 2.2, one-byte indices): a
// header with the vertex, face and edge counts, then chunks of a 16-bit
// header (entity, type, float flag, dimension, size) and the data.
std::string om_triangle(std::uint16_t position_chunk = 0x1400, std::uint32_t faces = 1, int successor = 2,
                        int face_halfedge = 0)
{
  std::string bytes = "OMT\x42" + words({3, faces, 3});
  auto chunk = [&](std::uint16_t header) { bytes += char(header & 0xFF), bytes += char(header >> 8); };
  chunk(position_chunk);
  bytes += triangle_floats;
  chunk(0x00F8);  // halfedge topology: per edge, successor, end vertex and face of both halves
  for (int value : {successor, 1, 0, 5, 0, -1, 4, 2, 0, 1, 1, -1, 0, 0, 0, 3, 2, -1})
    bytes += char(value);
  chunk(0x00E0);  // vertex topology: an outgoing halfedge per vertex
  bytes += std::string{5, 1, 3};
  chunk(0x00E8);  // face topology: a halfedge per face
  bytes += char(face_halfedge);
  chunk(0x001C);  // end
  return bytes;
}

// Each of these hangs OpenMesh 9's reader, exhausts memory or crashes it
// (what it does is noted); the check refuses them, and read_mesh reports
// them like any file OpenMesh cannot read.
struct damaged_t {
  const char* what;
  const char* format;
  std::string bytes;
  bool bytes_pass = false;  // refused only once read: its connectivity points out of range
};

const damaged_t damaged_files[] = {
  {"PLY header without end_header (loops at the end of the file)", "ply",
   "ply\nformat ascii 1.0\nelement vertex 3\n" + ply_xyz + "end_heaxer\n" + triangle_points},
  {"PLY version that is not a number (loops once the stream fails)", "ply",
   "ply\nformat ascii one\nelement vertex 3\n" + ply_xyz + "end_header\n" + triangle_points},
  {"PLY property ahead of any element (indexes an empty list)", "ply",
   "ply\nformat ascii 1.0\n" + ply_xyz + "element vertex 3\nend_header\n" + triangle_points},
  {"ASCII PLY face of 2^32 - 1 corners (pushes indices without end)", "ply",
   "ply\nformat ascii 1.0\nelement vertex 3\n" + ply_xyz +
     "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + triangle_points +
     "4294967295 0 1 2\n"},
  {"ASCII PLY vertex count beyond the bytes (reserves it up front)", "ply",
   "ply\nformat ascii 1.0\nelement vertex 4000000000\n" + ply_xyz + "end_header\n" + triangle_points},
  {"binary PLY face count -1 in an int list (pushes indices without end)", "ply",
   "ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + ply_xyz +
     "element face 1\nproperty list int int vertex_indices\nend_header\n" + triangle_floats +
     words({0xFFFFFFFF, 0, 1, 2})},
  {"binary PLY face count beyond the file (reserves it up front)", "ply",
   "ply\nformat binary_little_endian 1.0\nelement vertex 3\n" + ply_xyz +
     "element face 2000000000\nproperty list uchar int vertex_indices\nend_header\n" + triangle_floats + "\3" +
     words({0, 1, 2})},
  {"OFF face of 2^31 - 1 corners (pushes indices without end)", "off",
   "OFF\n3 1 0\n" + triangle_points + "2147483647 0 1 2\n"},
  {"OFF face count -1 (read as 2^32 - 1)", "off", "OFF\n3 1 0\n" + triangle_points + "-1 0 1 2\n"},
  {"OFF face count beyond the bytes (reserves it up front)", "off",
   "OFF\n3 2000000000 0\n" + triangle_points + "3 0 1 2\n"},
  {"OFF vertex line with a million blanks (trimmed a blank at a time)", "off",
   "COFF\n3 1 0\n0 0 0" + std::string(1000000, ' ') + "255 0 0\n1 0 0 255 0 0\n0 1 0 255 0 0\n3 0 1 2\n"},
  {"binary OFF face of 2^32 - 1 corners (pushes indices without end)", "off",
   "OFF BINARY\n" + words({3, 1, 0}) + triangle_floats + words({0xFFFFFFFF, 0, 1, 2})},
  {"binary OFF vertex count 2^32 - 1 (reserves it up front)", "off",
   "OFF BINARY\n" + words({0xFFFFFFFF, 1, 0}) + triangle_floats + words({3, 0, 1, 2})},
  {"OM positions of two coordinates (fails an assertion)", "om", om_triangle(0x0C00)},
  {"OM face count 2^32 - 1 (adds faces past the end without end)", "om", om_triangle(0x1400, 0xFFFFFFFF)},
  {"OM halfedge successor out of range (fails an assertion)", "om", om_triangle(0x1400, 1, 9)},
  {"OM face on a halfedge out of range (followed out of bounds)", "om", om_triangle(0x1400, 1, 2, 100), true},
  {"OBJ corner with a texture index before any vertex index (fails an assertion)", "obj",
   "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf /1 2/1 3/1\n"},
  {"OBJ corner with a normal index only, after a good one", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 //1 3\n"},
};

// read_mesh on the bytes written to `file`, or as a stream when `file` is
// empty; what it prints is swallowed.
mesh_errors_t read_quietly(mesh_t& mesh, const std::string& bytes, const std::string& format, const std::string& file)
{
  mesh_errors_t errors;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  if (file.empty()) {
    std::istringstream in(bytes);
    read_mesh(errors, mesh, in, format, 1e-8, 1e-4);
  } else {
    std::ofstream(file, std::ios::binary) << bytes;
    read_mesh(errors, mesh, file, 1e-8, 1e-4);
  }
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return errors;
}

TEST(MeshFileCheck, DamagedFilesAreReportedAsUnreadable)
{
  mesh_t triangle;
  ASSERT_TRUE(mesh_file_passes_check(om_triangle(), "om", Options()));
  EXPECT_TRUE(read_quietly(triangle, om_triangle(), "om", "").empty());
  EXPECT_EQ(triangle.n_faces(), 1u);

  const quillon::test::TempFolder folder;
  for (const damaged_t& file : damaged_files) {
    SCOPED_TRACE(file.what);
    EXPECT_EQ(mesh_file_passes_check(file.bytes, file.format, Options()), file.bytes_pass);
    const std::string name = (folder / (std::string("damaged.") + file.format)).string();
    for (const std::string& from : {name, std::string()}) {
      mesh_t mesh;
      const mesh_errors_t errors = read_quietly(mesh, file.bytes, file.format, from);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0]->message(), from.empty() ? "failed to read mesh stream of type '" + std::string(file.format) + "'"
                                                   : "failed to read mesh file '" + name + "'");
      EXPECT_EQ(mesh.n_faces(), 0u);
    }
    // import_mesh runs the same check, and leaves the mesh it adds to as it
    // was.
    std::ofstream(name, std::ios::binary) << file.bytes;
    mesh_t cube = test::unit_cube();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(import_mesh(cube, name));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cube.n_faces(), 12u);
    EXPECT_EQ(cube.n_vertices(), 8u);
    EXPECT_TRUE(mesh_handles_in_range(cube));
  }
}

// Six bytes found by fuzzing: "f /p/" made OpenMesh's OBJ reader abort the
// process. Corners that start with their vertex index still pass.
TEST(MeshFileCheck, ObjFaceCornerWithoutVertexIndexIsRefused)
{
  const std::string name = quillon::test::sourcePath("kerfwork/mesh/tests/data/obj_assert.obj");
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  read_mesh(errors, mesh, name, 1e-8, 1e-4);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->message(), "failed to read mesh file '" + name + "'");
  EXPECT_EQ(mesh.n_faces(), 0u);
  EXPECT_TRUE(mesh_file_passes_check("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n# f /1\n"
                                     "f 1/1/1 2//1 -1/1 p\n",
                                     "obj", Options()));
}

TEST(MeshFileCheck, BinaryStlCountBeyondTheFile)
{
  // OpenMesh's binary STL reader counts the header's triangles down past
  // the end of the file (2^32 - 1 of them here). Only names the engine's
  // reader does not take, such as ".Stlb", reach it.
  const std::string bytes = std::string(80, ' ') + words({0xFFFFFFFF}) + floats({0, 0, 1}) + triangle_floats + "\0\0";
  EXPECT_FALSE(mesh_file_passes_check(bytes, "stlb", Options::Binary));
  EXPECT_TRUE(mesh_file_passes_check(bytes.substr(0, 80) + words({0}), "stlb", Options::Binary));
  const quillon::test::TempFolder folder;
  const std::string name = (folder / "damaged.Stlb").string();
  mesh_t mesh;
  const mesh_errors_t errors = read_quietly(mesh, bytes, "stlb", name);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->message(), "failed to read mesh file '" + name + "'");
}

// Two boxes: 24 triangles on 16 vertices.
mesh_t two_boxes(bool coloured)
{
  mesh_t mesh = test::unit_cube();
  add_box(mesh, vec_t<3>(3, 0, 0), vec_t<3>(1, 2, 1), mesh_t::Color(0, 0, 0));
  if (coloured) {
    mesh.request_vertex_colors();
    mesh.request_face_colors();
    for (mesh_t::VertexHandle v : mesh.vertices())
      mesh.set_color(v, mesh_t::Color(v.idx(), 20, 255));
    for (mesh_t::FaceHandle f : mesh.faces())
      mesh.set_color(f, mesh_t::Color(200, f.idx(), 0));
  }
  return mesh;
}

TEST(MeshFileCheck, FilesOpenMeshWritesAreRead)
{
  using F = Options::Flag;
  struct written_t {
    const char* name;
    bool coloured;
    Options::Flag write;  // OpenMesh's writer options; 0: through write_mesh
    Options::Flag read = Options::Default;
  } const cases[] = {
    {"plain.obj", false, F(0)},
    {"plain.off", false, F(0)},
    {"plain.ply", false, F(0)},
    {"plain.om", false, F(0)},
    {"coloured.om", true, F(0)},
    {"coloured.off", true, F(0)},
    {"coloured.ply", true, F(0)},
    {"normals.obj", false, Options::VertexNormal},
    {"normals.off", false, Options::VertexNormal},
    {"normals.ply", false, Options::VertexNormal},
    {"alpha.off", true, F(Options::VertexColor | Options::ColorAlpha)},
    {"float_colours.ply", true, F(Options::VertexColor | Options::ColorFloat)},
    {"binary.ply", false, Options::Binary},
    {"big_endian.ply", false, F(Options::Binary | Options::MSB)},
    {"binary_normals.ply", false, F(Options::Binary | Options::VertexNormal)},
    {"binary_colours.ply", true, F(Options::Binary | Options::VertexColor | Options::FaceColor)},
    {"binary_float_colours.ply", true, F(Options::Binary | Options::VertexColor | Options::ColorFloat)},
    {"binary.off", false, Options::Binary},
    {"binary_normals.off", false, F(Options::Binary | Options::VertexNormal)},
    {"binary_colours.off", true, F(Options::Binary | Options::VertexColor)},
    // OpenMesh's binary OFF says "C" for vertex and face colours alike and
    // reads face colours only when asked to.
    {"binary_face_colours.off", true, F(Options::Binary | Options::VertexColor | Options::FaceColor),
     Options::FaceColor},
  };
  const quillon::test::TempFolder folder;
  for (const written_t& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = (folder / c.name).string();
    mesh_t source = two_boxes(c.coloured);
    if (c.write & Options::VertexNormal) {
      source.request_face_normals();
      source.request_vertex_normals();
      source.update_normals();
    }
    testing::internal::CaptureStderr();
    if (c.write == F(0))
      write_mesh(name, source);
    else
      ASSERT_TRUE(OpenMesh::IO::write_mesh(source, name, Options(c.write)));
    testing::internal::GetCapturedStderr();
    const std::string format = name.substr(name.rfind('.') + 1);
    EXPECT_TRUE(mesh_file_passes_check(read_bytes(name), format, Options(c.read)));

    mesh_errors_t errors;
    mesh_t mesh;
    testing::internal::CaptureStdout();
    read_mesh(errors, mesh, name, 1e-8, 1e-4, Options(c.read));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors.empty()) << errors.front()->message();
    EXPECT_EQ(mesh.n_faces(), 24u);
    EXPECT_TRUE(test::is_closed_manifold(mesh));
  }
}

TEST(MeshFileCheck, OnlyExactExtensionsReachOpenMesh)
{
  // OpenMesh would take "x.p" for PLY and "x.f" for OFF by a partial match
  // of the extension, past the check.
  const quillon::test::TempFolder folder;
  const std::string off = "OFF\n3 1 0\n" + triangle_points + "3 0 1 2\n";
  for (const char* name : {"mesh.f", "mesh.p", "mesh"}) {
    const std::string file = (folder / name).string();
    std::ofstream(file) << off;
    mesh_errors_t errors;
    mesh_t mesh;
    testing::internal::CaptureStdout();
    read_mesh(errors, mesh, file, 1e-8, 1e-4);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_EQ(errors[0]->message(), "failed to read mesh file '" + file + "'");
    EXPECT_FALSE(import_mesh(mesh, file)) << name;
  }
}

}  // namespace
}  // namespace kerfwork
