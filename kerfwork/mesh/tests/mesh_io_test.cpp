/*
 * Follows mesh files from their text or bytes to a finished half-edge mesh. The importer tests
 * feed vertices and faces by hand: a face that does not fit is set aside by add_face and retried
 * by finish. The reading tests write small files to a temporary folder, read them back with the
 * weld tolerances 1e-8 and 1e-4, and check both the mesh and the list of errors. Console output is
 * captured around the reads, so what counts is the errors returned and, in a few tests, the text
 * printed.
 */
#include "kerfwork/mesh/mesh_io.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_importer.h"
#include "kerfwork/mesh/stl_io.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <numbers>
#include <sstream>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;
using VH = mesh_t::VertexHandle;
using testing::HasSubstr;

// Four vertices, four outward faces and an edge count of 0; each face line starts with its number
// of corners. The volume is 1/6.
const char* tetrahedron_off = "OFF\n4 4 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";

TEST(TriMeshImporter, EqualVerticesBecomeASeparateMarkedComponent)
{
  mesh_t mesh;
  TriMeshImporter importer(mesh);
  importer.prepare();
  for (const OpenMesh::Vec3f& p : {OpenMesh::Vec3f(0, 0, 0), OpenMesh::Vec3f(1, 0, 0), OpenMesh::Vec3f(0, 1, 0)})
    importer.add_vertex(p);
  testing::internal::CaptureStderr();
  // An invalid handle does not mean the face is lost: it is kept aside until finish.
  EXPECT_FALSE(importer.add_face({VH(0), VH(1), VH(1)}).is_valid());
  importer.finish();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TriMeshImporter: Face has equal vertices\n"
            "naive insertion of 1 faces failed.\n"
            "could not fix face [0, 1, 1], adding as separate component.\n"
            "could not fix 1 faces.\n");
  ASSERT_EQ(mesh.n_faces(), 1u);
  // The three vertices added above stay, and the separate component brings three of its own.
  EXPECT_EQ(mesh.n_vertices(), 6u);
  const mesh_t::FaceHandle f(0);
  // The mark is set on the face and also on its vertices and edges, so later code can recognise
  // the repair from any of them.
  EXPECT_TRUE(mesh.status(f).fixed_nonmanifold());
  for (VH v : mesh.fv_range(f))
    EXPECT_TRUE(mesh.status(v).fixed_nonmanifold());
  for (mesh_t::EdgeHandle e : mesh.fe_range(f))
    EXPECT_TRUE(mesh.status(e).fixed_nonmanifold());
}

// An index outside the vertex list leaves nothing to build a corner from, so unlike a face with
// equal vertices this one is dropped for good. With three vertices, 3 is the first index past the
// end and -1 is an invalid handle.
TEST(TriMeshImporter, OutOfRangeIndicesDropTheFace)
{
  const std::vector<std::vector<VH>> bad = {{VH(0), VH(1), VH(3)}, {VH(-1), VH(1), VH(2)}};
  for (const auto& face : bad) {
    mesh_t mesh;
    TriMeshImporter importer(mesh);
    for (int k = 0; k < 3; ++k)
      importer.add_vertex(OpenMesh::Vec3d(k, k * k, 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(importer.add_face(face).is_valid());
    importer.finish();  // nothing kept aside, so nothing to report
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TriMeshImporter: Face contains invalid vertex index\n");
    EXPECT_EQ(mesh.n_faces(), 0u);
  }
}

TEST(TriMeshImporter, ThirdFaceOnAClosedEdgeGoesOnCopiesOfItsVertices)
{
  mesh_t mesh;
  TriMeshImporter importer(mesh);
  for (const OpenMesh::Vec3d& p : {OpenMesh::Vec3d(0, 0, 0), OpenMesh::Vec3d(1, 0, 0), OpenMesh::Vec3d(0, 1, 0),
                                   OpenMesh::Vec3d(0, 0, 1), OpenMesh::Vec3d(1, 1, 1)})
    importer.add_vertex(p);
  // These four faces close a tetrahedron on vertices 0 to 3, so each of its edges has a face on
  // both sides. Vertex 4 is still unused.
  for (const auto& f : {std::vector<VH>{VH(0), VH(2), VH(1)}, std::vector<VH>{VH(0), VH(1), VH(3)},
                        std::vector<VH>{VH(0), VH(3), VH(2)}, std::vector<VH>{VH(1), VH(2), VH(3)}})
    ASSERT_TRUE(importer.add_face(f).is_valid());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(importer.add_face({VH(0), VH(1), VH(4)}).is_valid());  // edge 0-1 is closed already
  importer.finish();
  // A count of 0 means the retry found a place for the face without making it a separate
  // component.
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("could not fix 0 faces.\n") != std::string::npos, true);
  ASSERT_EQ(mesh.n_faces(), 5u);
  EXPECT_EQ(mesh.n_vertices(), 7u);  // 0 and 1 duplicated as 5 and 6
  // The corners are now 4, 5 and 6 in some rotation: vertex 4 was free and is used as it is, while
  // 0 and 1 are replaced by copies.
  EXPECT_EQ(face_vertices(mesh, mesh_t::FaceHandle(4))[0].idx() >= 4, true);
  // The property links copies and originals in both directions, 0 to 5 and 5 to 0, so code can
  // find vertices that share a position.
  OpenMesh::VPropHandleT<std::vector<VH>> associated;
  ASSERT_TRUE(mesh.get_property_handle(associated, "associated vertices"));
  EXPECT_EQ(mesh.property(associated, VH(0)), std::vector<VH>{VH(5)});
  EXPECT_EQ(mesh.property(associated, VH(5)), std::vector<VH>{VH(0)});
  EXPECT_EQ(mesh.property(associated, VH(1)), std::vector<VH>{VH(6)});
  EXPECT_EQ(mesh.point(VH(6)), mesh.point(VH(1)));
}

// The fan from corner 0 of this arrowhead folds over its reflex corner 1:
// one of its two triangles would face down.
TEST(TriMeshImporter, ConcavePolygonsAreSplitInsideTheirOutline)
{
  mesh_t mesh;
  TriMeshImporter importer(mesh);
  for (const OpenMesh::Vec3d& p : {OpenMesh::Vec3d(4, 0, 0), OpenMesh::Vec3d(1, 1, 0), OpenMesh::Vec3d(0, 4, 0),
                                   OpenMesh::Vec3d(0, 0, 0)})
    importer.add_vertex(p);
  // One handle is returned although the quadrilateral becomes two faces. The split happens here,
  // without waiting for finish.
  EXPECT_TRUE(importer.add_face({VH(0), VH(1), VH(2), VH(3)}).is_valid());
  ASSERT_EQ(mesh.n_faces(), 2u);
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    // The z of the cross product is twice the signed area seen from above. A fan from corner 0
    // gives -8 for (0, 1, 2) and 16 for (0, 2, 3); splitting along 1-3 gives 4 and 4.
    EXPECT_GT(cross(t[1] - t[0], t[2] - t[0]).z(), 0) << f.idx();
  }
}

TEST(TriMeshImporter, ImportMeshReadsAFileWithoutClearing)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "t.off";
  std::ofstream(file) << tetrahedron_off;
  mesh_t mesh = test::unit_cube();
  EXPECT_TRUE(import_mesh(mesh, file.string()));
  // The tetrahedron's 4 faces are added to the cube's 12, so what the mesh held before is kept.
  EXPECT_EQ(mesh.n_faces(), 16u);
  EXPECT_FALSE(import_mesh(mesh, (file.parent_path() / "missing.off").string()));
}

TEST(ReadMesh, StlFilesAreWeldedIntoAClosedMesh)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "cube.stl";
  // STL stores three corners per triangle and no shared vertices: the 36 corners must be welded
  // back to 8 before the cube is closed.
  write_stl(file.string(), test::cube_triangles(), true);
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  read_mesh(errors, mesh, file.string(), 1e-8, 1e-4);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("produced manifold mesh with 12 faces and 8 vertices."));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(mesh.n_vertices(), 8u);
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  EXPECT_NEAR(mesh_volume(mesh), 1.0, 1e-6);
}

TEST(ReadMesh, StlVerticesFollowTheCornersAcrossSolids)
{
  // Two solids of one triangle each, sharing the edge (1,0,0)-(0,1,0): the
  // vertices come in the order their corners first appear in the file.
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "two.stl";
  std::ofstream(file) << "solid a\nfacet normal 0 0 1\nouter loop\n"
                         "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n"
                         "solid b\nfacet normal 0 0 1\nouter loop\n"
                         "vertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n";
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  read_mesh(errors, mesh, file.string(), 1e-8, 1e-4);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(errors.empty());
  const std::vector<vec_t<3>> expected = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  ASSERT_EQ(mesh.n_vertices(), expected.size());
  for (std::size_t v = 0; v < expected.size(); ++v)
    EXPECT_EQ(vertex_point(mesh, VH(int(v))), expected[v]) << v;
  ASSERT_EQ(mesh.n_faces(), 2u);
  // The second solid adds only one new point, (1, 1, 0), which becomes vertex 3. Its corners are
  // therefore 1, 3, 2, in the order the file gives them.
  const std::array<VH, 3> first = {VH(0), VH(1), VH(2)}, second = {VH(1), VH(3), VH(2)};
  EXPECT_EQ(face_vertices(mesh, mesh_t::FaceHandle(0)), first);
  EXPECT_EQ(face_vertices(mesh, mesh_t::FaceHandle(1)), second);
}

TEST(ReadMesh, OnlyTheExactStlExtensionsUseTheEngineReader)
{
  // One good cube, then a facet with a single corner: the engine's reader
  // stops there and says why; OpenMesh's reader says nothing of the kind.
  const quillon::test::TempFolder folder;
  write_stl((folder / "cube.STL").string(), test::cube_triangles(), false);
  std::ofstream(folder / "cube.STL", std::ios::app)
    << "solid bad\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nendloop\n";
  // Both files hold the same bytes, so a difference in the result can come only from the
  // extension. The names differ only in case, so the folder must be on a file system that tells
  // them apart.
  fs::copy_file(folder / "cube.STL", folder / "cube.Stl");
  struct {
    const char* name;
    bool engine;
  } cases[] = {{"cube.STL", true}, {"cube.Stl", false}};
  for (const auto& c : cases) {
    mesh_errors_t errors;
    mesh_t mesh;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // What the other reader makes of the broken tail is not the subject. A data_error is swallowed
    // so that the captures below are still ended and the messages can be searched.
    try {
      read_mesh(errors, mesh, (folder / c.name).string(), 1e-8, 1e-4);
    } catch (const data_error&) {
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    bool said = false;
    for (const auto& e : errors)
      said = said || e->message().find("expected a triangle, got 1 vertices") != std::string::npos;
    EXPECT_EQ(said, c.engine) << c.name;
    if (c.engine) {
      EXPECT_EQ(errors[0]->message(),
                "failed to parse " + (folder / c.name).string() + ": expected a triangle, got 1 vertices");
      // The cube read ahead of the bad facet is kept: the error is reported beside a usable mesh,
      // not instead of it.
      EXPECT_TRUE(test::is_closed_manifold(mesh));
    }
  }
}

TEST(ReadMesh, TruncatedBinaryIsReportedFirst)
{
  const quillon::test::TempFolder folder;
  const fs::path file = folder / "cut.stl";
  write_stl(file.string(), test::cube_triangles(), true);
  // A binary STL has 84 bytes of header and count, then 50 per triangle. This cuts the file to 641
  // bytes: 11 whole triangles and 7 bytes of the twelfth, while the count still says 12.
  fs::resize_file(file, 84 + 50 * 11 + 7);
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(read_mesh(errors, mesh, file.string(), 1e-8, 1e-4));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // Only the first error is pinned down, since the mesh now lacks a face and other reports may
  // follow.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0]->message(), "binary STL \"" + file.string() + "\" announces 12 triangles but holds 11");
  EXPECT_EQ(mesh.n_faces(), 11u);
}

// Points no slice can be computed from are reported as coordinate errors,
// not lost with their faces in silence; usable ones give none.
TEST(ReadMesh, UnusableCoordinatesAreReported)
{
  // The coordinate is passed as text so that values such as "nan" and "-inf" reach the file
  // unchanged. It belongs to the fourth corner, which three of the four facets repeat.
  const auto tetrahedron_stl = [](const std::string& x) {
    const std::string corners[4] = {"0 0 0", "1 0 0", "0 1 0", x + " 0 1"};
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::string text = "solid t\n";
    for (const auto& f : faces)
      text += "facet normal 0 0 0\nouter loop\nvertex " + corners[f[0]] + "\nvertex " + corners[f[1]] + "\nvertex " +
              corners[f[2]] + "\nendloop\nendfacet\n";
    return text + "endsolid t\n";
  };
  const std::string obj_head = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  const std::string obj_faces = "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
  // The extension in `name` picks the reader. `message` is the text expected from coordinate
  // errors alone, empty when there should be none.
  struct case_t {
    std::string name, text, message;
  };
  // Infinite corners compare equal and merge, so "-inf" counts once. 1e200 is a finite double
  // whose square overflows, while 1e90 can even be cubed. In OBJ the point is written once, and
  // 1e300 does not fit a float, so both bad values there count as one unreadable vertex.
  const std::vector<case_t> table = {
    {"ok.stl", tetrahedron_stl("0"), ""},
    {"far.stl", tetrahedron_stl("1e90"), ""},
    // NaN equals nothing, not even itself: its three corners stay three points.
    {"nan.stl", tetrahedron_stl("nan"), "vertices with a coordinate that is not a finite number: 3"},
    {"inf.stl", tetrahedron_stl("-inf"), "vertices with a coordinate that is not a finite number: 1"},
    {"huge.stl", tetrahedron_stl("1e200"), "coordinates too large to compute with"},
    {"ok.obj", obj_head + "v 0 0 1\n" + obj_faces, ""},
    {"nan.obj", obj_head + "v nan 0 1\n" + obj_faces, "vertices whose coordinates could not be read as finite numbers: 1"},
    {"huge.obj", obj_head + "v 1e300 0 1\n" + obj_faces,
     "vertices whose coordinates could not be read as finite numbers: 1"},
  };
  const quillon::test::TempFolder folder;
  for (const case_t& c : table) {
    std::ofstream(folder / c.name) << c.text;
    mesh_errors_t errors;
    mesh_t mesh;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    read_mesh(errors, mesh, (folder / c.name).string(), 1e-8, 1e-4);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Other kinds of error are skipped. Joining the texts means that a second coordinate report
    // would also break the comparison.
    std::string messages;
    for (const auto& e : errors)
      if (dynamic_cast<const coordinate_error_t*>(e.get()))
        messages += e->message();
    EXPECT_EQ(messages, c.message) << c.name;
  }
}

TEST(ReadMesh, StreamFormAndWriteMesh)
{
  // OpenMesh's OFF reader takes a stream with the header line of the last
  // file it opened: after this one, the tetrahedron would be read as NOFF.
  const quillon::test::TempFolder folder;
  const fs::path normals = folder / "normals.off";
  std::ofstream(normals) << "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n3 0 1 2\n";
  mesh_t triangle;
  // This read has to come before the stream read, and has to succeed, for the test to prove
  // anything: it leaves the NOFF header behind.
  ASSERT_TRUE(import_mesh(triangle, normals.string()));

  std::istringstream in(tetrahedron_off);
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  read_mesh(errors, mesh, in, "off", 1e-8, 1e-4);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  EXPECT_NEAR(mesh_volume(mesh), 1.0 / 6, 1e-12);

  mesh.request_vertex_colors();
  write_mesh((folder / "t.off").string(), mesh);
  mesh_t back;
  EXPECT_TRUE(import_mesh(back, (folder / "t.off").string()));
  EXPECT_EQ(back.n_faces(), 4u);
  // The folder "no" is not created, so the file cannot be opened for writing.
  const std::string bad = (folder / "no" / "t.off").string();
  try {
    write_mesh(bad, mesh);
    // Reached only if write_mesh returns without throwing.
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "write_mesh: failed to write mesh to file '" + bad + "'");
  }
}

// Meshes in OBJ: vertices and 1-based faces, one per line.
std::string obj_text(const std::vector<vec_t<3>>& points, const std::vector<std::vector<int>>& faces)
{
  std::ostringstream out;
  // Seventeen significant digits are enough to write a double and read the same value back.
  out.precision(17);
  for (const vec_t<3>& p : points)
    out << "v " << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
  for (const auto& f : faces) {
    out << 'f';
    for (int i : f)
      out << ' ' << i;
    out << '\n';
  }
  return out.str();
}

// A cube of the given side whose lowest corner is at (x, 0, 0). The order matters to box_faces:
// four corners around the bottom, then the four above them in the same order.
std::vector<vec_t<3>> box_points(double x, double side)
{
  std::vector<vec_t<3>> points;
  for (const vec_t<3>& p : {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(1, 1, 0), vec_t<3>(0, 1, 0),
                            vec_t<3>(0, 0, 1), vec_t<3>(1, 0, 1), vec_t<3>(1, 1, 1), vec_t<3>(0, 1, 1)})
    points.push_back(vec_t<3>(x, 0, 0) + side * p);
  return points;
}

// The outward faces of box_points, 1-based, shifted by `first` - 1.
std::vector<std::vector<int>> box_faces(int first = 1)
{
  // Wound counterclockwise seen from outside: {1, 3, 2} on the bottom faces down. With `first` at
  // 9 the indices move up by 8 and address a second box listed after the first.
  std::vector<std::vector<int>> faces = {{1, 3, 2}, {1, 4, 3}, {5, 6, 7}, {5, 7, 8}, {1, 2, 6}, {1, 6, 5},
                                         {2, 3, 7}, {2, 7, 6}, {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};
  for (auto& f : faces)
    for (int& i : f)
      i += first - 1;
  return faces;
}

// The left list is taken by value, so appending leaves the caller's lists untouched. Its faces
// stay in front.
std::vector<std::vector<int>> operator+(std::vector<std::vector<int>> a, const std::vector<std::vector<int>>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The messages of the dropped-face reports, in order.
std::vector<std::string> dropped_messages(const mesh_errors_t& errors)
{
  std::vector<std::string> out;
  for (const auto& e : errors)
    if (dynamic_cast<const dropped_faces_error_t*>(e.get()))
      out.push_back(e->message());
  return out;
}

// Reads a file with the console output discarded and returns the errors. Both captures are ended
// before returning, because gtest allows only one at a time for each stream.
mesh_errors_t read_quietly(mesh_t& mesh, const fs::path& file)
{
  mesh_errors_t errors;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  read_mesh(errors, mesh, file.string(), 1e-8, 1e-4);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return errors;
}

// Whatever the format, the same weld leaves out the same degenerate and
// repeated faces and says how many: an OBJ file that an STL file of the
// same triangles would lose faces of loses the same faces, and both report
// them. Faces only an indexed format can hold (an index past the vertex
// list, a corner twice) are reported too.
TEST(ReadMesh, EveryFormatDropsTheSameFacesAndSaysHowMany)
{
  // The start of each expected message; a case appends its own count, as in fewer + "12".
  const std::string fewer = "faces dropped with fewer than three distinct corners: ";
  const std::string repeats = "faces dropped as repeats of another face: ";
  const std::string past = "faces dropped with a corner index past the vertex list: ";
  const std::vector<vec_t<3>> box = box_points(0, 10);
  // The tiny box has sides of 1e-6 beside one reaching to 2e6. Its corners are expected to weld
  // together, so its 12 faces no longer have three distinct corners and only the large box is
  // left.
  std::vector<vec_t<3>> tiny_and_large = box_points(0, 1e-6);
  for (const vec_t<3>& p : box_points(1e6, 1e6))
    tiny_and_large.push_back(p);
  std::vector<std::vector<int>> open_box = box_faces();
  // Removes {4, 5, 8}. The case below puts {4, 5, 99} in its place, so 11 faces are kept and one
  // is reported.
  open_box.pop_back();
  const struct {
    const char* what;
    std::vector<vec_t<3>> points;
    std::vector<std::vector<int>> faces;
    std::size_t kept;
    std::vector<std::string> messages;
    bool as_stl = true;  // the same triangles can be written as STL
  } cases[] = {
    {"a closed box", box, box_faces(), 12, {}},
    {"a box on eight coincident points", std::vector<vec_t<3>>(8, vec_t<3>(1, 1, 1)), box_faces(), 0,
     {fewer + "12"}},
    {"every face twice", box, box_faces() + box_faces(), 12, {repeats + "12"}},
    {"one face again, reversed", box, box_faces() + std::vector<std::vector<int>>{{1, 2, 3}}, 12, {repeats + "1"}},
    {"a tiny box beside a large one", tiny_and_large, box_faces() + box_faces(9), 12, {fewer + "12"}},
    {"a corner index past the vertex list", box,
     open_box + std::vector<std::vector<int>>{{4, 5, 99}},
     11, {past + "1"}, false},
    {"faces of two corners and of a corner twice", box,
     box_faces() + std::vector<std::vector<int>>{{1, 2}, {1, 2, 2}, {2, 1, 2}}, 12, {fewer + "3"}, false},
  };
  const quillon::test::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder / "m.obj") << obj_text(c.points, c.faces);
    std::vector<fs::path> files = {folder / "m.obj"};
    // Building triangles reads three corners of each face and looks each one up in the points. The
    // cases marked false have an index of 99 or a face of two corners, so they must not get here.
    if (c.as_stl) {
      std::vector<triangle_t> triangles;
      for (const auto& f : c.faces)
        triangles.push_back({c.points[f[0] - 1], c.points[f[1] - 1], c.points[f[2] - 1]});
      write_stl((folder / "m.stl").string(), triangles, true);
      files.push_back(folder / "m.stl");
    }
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.filename().string());
      mesh_t mesh;
      const mesh_errors_t errors = read_quietly(mesh, file);
      EXPECT_EQ(dropped_messages(errors), c.messages);
      EXPECT_EQ(mesh.n_faces(), c.kept);
      // In the cases that keep 12 faces, these must be one whole box; the count alone would not
      // show that the right faces were dropped. The others keep 0 or 11 and cannot be closed.
      if (c.kept == 12) {
        EXPECT_TRUE(test::is_closed_manifold(mesh));
      }
    }
  }

  // OFF hands every face over as written.
  std::ostringstream off;
  // Eight vertices and 12 + 2 faces; the last two are the bad ones.
  off << "OFF\n8 14 0\n";
  for (const vec_t<3>& p : box)
    off << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
  // OFF counts vertices from 0, hence the - 1: index 100 becomes 99, far past the 8 vertices.
  for (const auto& f : box_faces() + std::vector<std::vector<int>>{{1, 2, 2}, {1, 2, 100}})
    off << "3 " << f[0] - 1 << ' ' << f[1] - 1 << ' ' << f[2] - 1 << '\n';
  std::ofstream(folder / "m.off") << off.str();
  mesh_t mesh;
  // The order is part of the check: the report on indices past the list comes before the one on
  // repeated corners.
  EXPECT_EQ(dropped_messages(read_quietly(mesh, folder / "m.off")), (std::vector<std::string>{past + "1", fewer + "1"}));
  EXPECT_EQ(mesh.n_faces(), 12u);
}

// The caps of a prism over a ten-pointed star, each one polygon: split as
// fans they would overlap and fold over, adding area the prism does not
// have.
TEST(ReadMesh, ConcavePolygonsStayInsideTheirOutline)
{
  const int n = 20;
  const double height = 10;
  std::vector<vec_t<3>> points;
  for (int z = 0; z < 2; ++z)
    for (int i = 0; i < n; ++i) {
      // Even points lie on the radius 10 and odd ones on 3, so the outline alternates between ten
      // tips and ten reflex corners.
      const double a = 2 * std::numbers::pi * i / n, r = i % 2 ? 3 : 10;
      points.emplace_back(r * std::cos(a), r * std::sin(a), z * height);
    }
  std::vector<std::vector<int>> faces(2);
  for (int i = 0; i < n; ++i) {
    // The bottom cap runs through the outline backwards, 20 down to 1, and the top forwards, 21 to
    // 40. Each cap edge is thus met in the opposite direction by a side face, which a closed
    // manifold needs.
    faces[0].push_back(n - i);   // the bottom cap, facing down
    faces[1].push_back(n + 1 + i);
    const int j = (i + 1) % n;
    // From point i to its neighbour along the bottom, then up and back along the top, so the side
    // faces outwards. The modulo joins the last side to the first point.
    faces.push_back({i + 1, j + 1, n + j + 1, n + i + 1});
  }
  double star_area = 0, side_area = 0;
  for (int i = 0; i < n; ++i) {
    const vec_t<3>& p = points[i];
    const vec_t<3>& q = points[(i + 1) % n];
    // The shoelace sum over the outline gives the star's area without any triangulation, so the
    // expected value does not depend on the splitting under test.
    star_area += (p.x() * q.y() - q.x() * p.y()) / 2;
    side_area += length(q - p) * height;
  }
  const quillon::test::TempFolder folder;
  std::ofstream(folder / "star.obj") << obj_text(points, faces);
  mesh_t mesh;
  const mesh_errors_t errors = read_quietly(mesh, folder / "star.obj");
  EXPECT_TRUE(errors.empty());
  // A polygon of n corners takes n - 2 triangles: 18 for each cap, plus 2 for each of the 20
  // sides, 76 in total.
  EXPECT_EQ(mesh.n_faces(), std::size_t(2 * (n - 2) + 2 * n));
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  // OpenMesh reads OBJ coordinates as floats.
  EXPECT_NEAR(mesh_area(mesh), 2 * star_area + side_area, 1e-3);
  // The area check above is what exposes a folded fan. Volume alone would miss it, because signed
  // triangles in a flat cap still add up to the star's area; here it confirms the orientation and
  // the height.
  EXPECT_NEAR(mesh_volume(mesh), star_area * height, 1e-3);
}

}  // namespace
}  // namespace kerfwork
