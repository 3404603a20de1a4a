// read_mesh on STL files gives exactly the same mesh as it always has: the
// same vertices and faces in the same order, the same half-edge connectivity
// and status bits, the same errors and the same log text. Each case is
// reduced to a digest of a full dump, recorded when the reading path was
// first made fast, so any change to what a loaded mesh looks like shows up
// here. The cases cover clean closed meshes (in file order and shuffled),
// flipped, duplicated and degenerate faces, non-manifold edges and vertices,
// cracks, near-duplicate corners, open and multi-part meshes, damaged files,
// unusual weld factors and an empty file. Faces the weld leaves out are
// reported with their counts (the cases that lose faces carry those lines;
// nothing else of them changed when the reports came).
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;

std::vector<triangle_t> torus_triangles(int nu, int nv)
{
  const auto at = [&](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % nu) / nu, v = 2 * std::numbers::pi * (j % nv) / nv;
    return vec_t<3>((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
  };
  std::vector<triangle_t> tris;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      tris.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      tris.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return tris;
}

// A fixed pseudo-random order.
std::vector<triangle_t> shuffled(std::vector<triangle_t> tris)
{
  std::uint64_t state = 12345;
  for (std::size_t i = tris.size(); i > 1; --i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::swap(tris[i - 1], tris[(state >> 33) % i]);
  }
  return tris;
}

triangle_t reversed(const triangle_t& t) { return {t[0], t[2], t[1]}; }

std::vector<triangle_t> operator+(std::vector<triangle_t> a, const std::vector<triangle_t>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string show(const vec_t<3>& p)
{
  char text[128];
  std::snprintf(text, sizeof text, "%a %a %a", p[0], p[1], p[2]);
  return text;
}

// Everything a caller can see of the loaded mesh, the errors and the log.
std::string dump(const std::string& file, double t1, double t2)
{
  std::ostringstream out, err, text;
  set_log_streams(&out, &err);
  mesh_errors_t errors;
  mesh_t mesh;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    read_mesh(errors, mesh, file, t1, t2);
  } catch (const std::exception& e) {
    text << "threw " << e.what() << '\n';
  }
  text << "stdout " << testing::internal::GetCapturedStdout() << '\n';
  text << "stderr " << testing::internal::GetCapturedStderr() << '\n';
  set_log_streams(nullptr, nullptr);
  // Names of the temporary folder vary from run to run.
  const auto local = [&](std::string s) {
    for (std::size_t at; (at = s.find(file)) != std::string::npos;)
      s.replace(at, file.size(), "FILE");
    return s;
  };
  text << "out " << local(out.str()) << "\nerr " << local(err.str()) << '\n';
  for (const auto& e : errors) {
    text << "error " << local(e->message());
    if (const auto* v = dynamic_cast<const nonmanifold_vertex_error_t*>(e.get()))
      text << ' ' << show(v->position);
    if (const auto* d = dynamic_cast<const nonmanifold_edge_error_t*>(e.get()))
      text << ' ' << show(d->a) << ' ' << show(d->b);
    text << '\n';
  }
  text << mesh.n_vertices() << ' ' << mesh.n_edges() << ' ' << mesh.n_faces() << '\n';
  for (mesh_t::VertexHandle v : mesh.all_vertices())
    text << 'v' << show(vertex_point(mesh, v)) << ' ' << mesh.halfedge_handle(v).idx() << ' '
         << mesh.status(v).bits() << '\n';
  for (mesh_t::HalfedgeHandle h : mesh.all_halfedges())
    text << 'h' << mesh.to_vertex_handle(h).idx() << ' ' << mesh.face_handle(h).idx() << ' '
         << mesh.next_halfedge_handle(h).idx() << ' ' << mesh.prev_halfedge_handle(h).idx() << ' '
         << mesh.status(h).bits() << '\n';
  for (mesh_t::EdgeHandle e : mesh.all_edges())
    text << 'e' << mesh.status(e).bits() << '\n';
  for (mesh_t::FaceHandle f : mesh.all_faces())
    text << 'f' << mesh.halfedge_handle(f).idx() << ' ' << mesh.status(f).bits() << '\n';
  return text.str();
}

std::string digest(const std::string& s)
{
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s)
    h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
  return hex;
}

struct load_case_t {
  const char* name;
  std::vector<triangle_t> triangles;
  bool binary = true;
  double t1 = 1e-8, t2 = 1e-4;
  std::uintmax_t cut_to = 0;  // file size after writing, when not 0
  const char* expected;
};

std::vector<load_case_t> load_cases()
{
  const std::vector<triangle_t> cube = test::cube_triangles();
  const std::vector<triangle_t> torus = torus_triangles(40, 20);
  const std::vector<triangle_t> sphere = mesh_triangles(test::icosphere(3));

  std::vector<triangle_t> flipped = sphere;
  for (std::size_t i = 0; i < flipped.size(); i += 7)
    flipped[i] = reversed(flipped[i]);

  std::vector<triangle_t> duplicated = cube;
  duplicated.push_back(cube[0]);
  duplicated.push_back(reversed(cube[3]));
  duplicated.push_back({cube[5][0], cube[5][1], cube[5][1]});  // degenerate

  // A fin of three extra triangles on one cube edge, and a second cube that
  // touches the first along an edge.
  const vec_t<3> p(1, 1, 0), q(1, 1, 1);
  const std::vector<triangle_t> fin = {{p, q, vec_t<3>(2, 0.5, 0.5)}, {q, p, vec_t<3>(0.5, 2, 0.5)}};
  const std::vector<triangle_t> edge_touch = cube + test::cube_triangles(vec_t<3>(1.5, 1.5, 0.5)) + fin;

  // Two tetrahedra meeting tip to tip: the second is the first reflected
  // through their common corner.
  std::vector<triangle_t> tips = test::tetrahedron_triangles(vec_t<3>(0, 0, 0), 1);
  for (std::size_t i = 0, n = tips.size(); i < n; ++i)
    tips.push_back({-1.0 * tips[i][0], -1.0 * tips[i][2], -1.0 * tips[i][1]});

  // A cube whose top is two triangles over a side split in two: cracks.
  std::vector<triangle_t> cracked;
  for (const triangle_t& t : mesh_triangles(test::grid_cube(2)))
    if (!(t[0][2] == 1 && t[1][2] == 1 && t[2][2] == 1))
      cracked.push_back(t);
  const vec_t<3> a(0, 0, 1), b(1, 0, 1), c(1, 1, 1), d(0, 1, 1);
  cracked.push_back({a, b, c});
  cracked.push_back({a, c, d});

  std::vector<triangle_t> near = cube;
  near[4][1][0] += 1e-12;

  std::vector<triangle_t> open;
  for (const triangle_t& t : sphere)
    if (t[0][2] + t[1][2] + t[2][2] > 0)
      open.push_back(t);

  std::vector<triangle_t> with_nan = cube;
  with_nan.push_back({vec_t<3>(0, 0, std::numeric_limits<double>::quiet_NaN()), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)});

  // A small detailed part far from one large triangle: most points crowd
  // into few cells of any grid sized by the whole extent.
  std::vector<triangle_t> crowded = {{vec_t<3>(1000, 0, 0), vec_t<3>(1000, 1, 0), vec_t<3>(1000, 0, 1)}};
  for (const triangle_t& t : torus_triangles(20, 10))
    crowded.push_back({1e-3 * t[0], 1e-3 * t[1], 1e-3 * t[2]});

  const std::vector<triangle_t> apart = cube + test::cube_triangles(vec_t<3>(5, 0, 0), 2);

  // The flipped, negative-weld and cracked cases name their edges of two
  // faces running one way "an edge between faces of opposite orientation"
  // (their meshes are those of the "a nonmanifold edge" days, byte for byte).
  return {
    {"torus", torus, true, 1e-8, 1e-4, 0, "a275c680deeab0ef"},
    {"torus_ascii", torus, false, 1e-8, 1e-4, 0, "de5025a5c2bb9803"},
    {"torus_shuffled", shuffled(torus), true, 1e-8, 1e-4, 0, "7292d27d2d4a1c42"},
    {"torus_no_weld", torus, true, 0.0, 0.0, 0, "a275c680deeab0ef"},
    {"torus_negative_weld", torus, true, -1.0, 1e-4, 0, "d4d45a0a319e91fd"},
    {"torus_coarse_weld", torus, true, 0.02, 1e-4, 0, "747bb2af45f6cebd"},
    {"sphere_flipped", flipped, true, 1e-8, 1e-4, 0, "8f2c3a43d9c0acd6"},
    {"sphere_shuffled", shuffled(sphere), true, 1e-8, 1e-4, 0, "5f3578c822a9c3dd"},
    {"duplicated", duplicated, true, 1e-8, 1e-4, 0, "fdf3f49f7a18b3bb"},
    {"edge_touch", edge_touch, true, 1e-8, 1e-4, 0, "85f9babec92eac45"},
    {"tips", tips, true, 1e-8, 1e-4, 0, "806510dce9a8b842"},
    {"cracked", cracked, true, 1e-8, 1e-4, 0, "9eae4050d2207ae6"},
    {"near", near, false, 1e-8, 1e-4, 0, "9a20521dc3225839"},
    {"open", open, true, 1e-8, 1e-4, 0, "d4bad23b4ed34a22"},
    // The NaN corner is reported as a coordinate error (the mesh is unchanged).
    {"with_nan", with_nan, true, 1e-8, 1e-4, 0, "89d3c6b11a19fc47"},
    {"apart", apart, true, 1e-8, 1e-4, 0, "f96696338011bc18"},
    {"crowded", crowded, true, 1e-8, 1e-4, 0, "4c55920b24e9d3c0"},
    {"truncated", torus, true, 1e-8, 1e-4, 84 + 50 * 1000 + 17, "906d8bedd4f9a56d"},
    {"collapsed", cube, true, 0.6, 1e-4, 0, "f6a15640a9faa3ae"},
    {"empty", {}, true, 1e-8, 1e-4, 0, "c354ceecd02d05b6"},
  };
}

TEST(ReadMeshIdentity, LoadedMeshesAreUnchanged)
{
  const quillon::test::TempFolder folder;
  for (const load_case_t& c : load_cases()) {
    const std::string file = (folder / (std::string(c.name) + ".stl")).string();
    write_stl(file, c.triangles, c.binary);
    if (c.cut_to)
      fs::resize_file(file, c.cut_to);
    const std::string text = dump(file, c.t1, c.t2);
    // A folder to keep each case's file and dump in, for comparing by hand.
    if (const char* keep = std::getenv("QUILLON_MESH_LOAD_DUMPS")) {
      std::ofstream(fs::path(keep) / (std::string(c.name) + ".txt")) << text;
      fs::copy_file(file, fs::path(keep) / (std::string(c.name) + ".stl"), fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(digest(text), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kerfwork
