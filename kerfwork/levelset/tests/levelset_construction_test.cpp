#include "kerfwork/base/error.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/levelset/tests/levelset_test_support.h"

#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kerfwork {
namespace {

using test::output_lines;

struct built_t {
  std::unique_ptr<levelset_t> field;
  std::vector<std::string> lines;
};

built_t build(mesh_t& mesh, double h, bool is_signed, double max_distance = -1)
{
  built_t b;
  b.lines = output_lines([&] { b.field = std::make_unique<levelset_t>(mesh, h, is_signed, max_distance); });
  return b;
}

// Every stored value against brute force: the exact distance to the nearest
// face, inside the band, never 0, negative exactly inside (signed).
void expect_exact_band(const mesh_t& mesh, const levelset_t& field, bool is_signed)
{
  int inside = 0;
  for (const auto& [c, value] : field.grid) {
    const vec_t<3> p = field.cell_position(c);
    const double d = test::brute_distance(mesh, p);
    ASSERT_NE(value, 0) << c;
    ASSERT_LT(std::abs(value), field.max_distance) << c;
    ASSERT_NEAR(std::abs(value), d, 1e-12) << c;
    if (d < 1e-12)
      continue;
    const bool expect_inside = is_signed && test::inside_convex(mesh, p);
    ASSERT_EQ(value < 0, expect_inside) << c << " value " << value;
    inside += expect_inside;
  }
  if (is_signed) {
    EXPECT_GT(inside, 0);
  }
}

// Every cell of the region closer than the band to a face is stored (the
// band of one connected surface is connected).
void expect_complete_band(const mesh_t& mesh, const levelset_t& field)
{
  const box_t<3> box = mesh_bounding_box(mesh);
  const cell_t lo = field.cell_of(box.min) - cell_t(3, 3, 3), hi = field.cell_of(box.max) + cell_t(3, 3, 3);
  for (int i = lo[0]; i <= hi[0]; ++i)
    for (int j = lo[1]; j <= hi[1]; ++j)
      for (int k = lo[2]; k <= hi[2]; ++k) {
        const double d = test::brute_distance(mesh, field.cell_position({i, j, k}));
        if (d < field.max_distance * (1 - 1e-9)) {
          ASSERT_TRUE(field.grid.count({i, j, k})) << cell_t(i, j, k) << " at distance " << d;
        }
      }
}

TEST(LevelsetConstruction, ValuesAreExactDistancesWithInsideSign)
{
  for (test::sampled_mesh_t& r : test::convex_fixtures()) {
    ASSERT_GT(mesh_volume(r.mesh), 0) << r.name;
    for (bool is_signed : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (is_signed ? " signed" : " unsigned"));
      const built_t b = build(r.mesh, r.h, is_signed, is_signed ? -1 : 2.5 * r.h);
      ASSERT_FALSE(b.field->grid.empty());
      expect_exact_band(r.mesh, *b.field, is_signed);
      expect_complete_band(r.mesh, *b.field);
    }
  }
}

TEST(LevelsetConstruction, WiderBandStillMatchesBruteForceInsideTest)
{
  // A wide band, so most signs come from cells away from the surface.
  mesh_t mesh = test::icosphere(1, 1.3, vec_t<3>(0.3, -0.2, 0.1));
  const built_t b = build(mesh, 0.15, true, 0.9);
  expect_exact_band(mesh, *b.field, true);
}

// A sphere with holes cut where faces lie near the given points, as an open
// scan has them.
mesh_t holed_sphere(std::initializer_list<vec_t<3>> holes, double hole_radius)
{
  const mesh_t sphere = test::icosphere(2, 1.3, vec_t<3>(0.3, -0.2, 0.1));
  face_list_t kept;
  for (mesh_t::FaceHandle f : sphere.faces()) {
    const triangle_t t = face_triangle(sphere, f);
    const vec_t<3> c = (t[0] + t[1] + t[2]) / 3.0;
    if (std::none_of(holes.begin(), holes.end(), [&](const vec_t<3>& h) { return length(c - h) < hole_radius; }))
      kept.push_back(f);
  }
  return std::move(*mesh_from_faces(sphere, kept));
}

TEST(LevelsetConstruction, OpenMeshMatchesBruteForceDistanceAndProbeSign)
{
  // On an open mesh the sign is the parity of the inside probe of the mesh's
  // tree: every stored cell must carry the sign that probe gives at it (also
  // where the flood carried a sign over from a neighbour), and the exact
  // distance. A wide band, so that many cells sit behind the holes.
  mesh_t mesh = holed_sphere({{1.6, -0.2, 0.1}, {0.3, 1.1, 0.1}, {-0.4, -0.9, 0.9}}, 0.6);
  ASSERT_GT(mesh.n_faces(), 200u);
  abb_tree_t<3, 2> tree;
  std::vector<triangle_t> triangles;
  for (mesh_t::FaceHandle f : mesh.faces())
    triangles.push_back(face_triangle(mesh, f));
  tree.init(triangles);
  for (double h : {0.15, 0.07}) {
    SCOPED_TRACE(h);
    const built_t b = build(mesh, h, true, 6 * h);
    int inside = 0, outside = 0;
    for (const auto& [c, value] : b.field->grid) {
      const vec_t<3> p = b.field->cell_position(c);
      ASSERT_NEAR(std::abs(value), test::brute_distance(mesh, p), 1e-12) << c;
      ASSERT_EQ(value < 0, tree.contains(p)) << c << " value " << value;
      (value < 0 ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
  }
}

TEST(LevelsetConstruction, SampleOnTheSurfaceStoresSmallestNormal)
{
  // With a fresh generator the first jitter is known, so a mesh corner can
  // be put exactly on a sample point.
  const double h = 0.25;
  std::mt19937 copy(0u);
  const vec_t<3> origin = random_point_in_ball(vec_t<3>(0, 0, 0), 0.001 * std::sqrt(3.0) * h, copy);
  const cell_t target(4, 0, 0);
  const vec_t<3> corner = origin + h * vec_t<3>(target[0], target[1], target[2]);
  for (bool is_signed : {true, false}) {
    mesh_t mesh = test::octahedron(corner - vec_t<3>(1, 0, 0), 1.0);
    ASSERT_EQ(vertex_point(mesh, mesh_t::VertexHandle(0)), corner);
    levelset_testing::reseed_jitter_generator();
    const built_t b = build(mesh, h, is_signed);
    ASSERT_EQ(b.field->origin, origin);
    ASSERT_TRUE(b.field->grid.count(target));
    EXPECT_EQ(std::abs(b.field->grid.at(target)), 2.2250738585072014e-308);
    if (!is_signed) {
      EXPECT_GT(b.field->grid.at(target), 0);
    }
  }
}

TEST(LevelsetConstruction, UnsignedFieldIsPositive)
{
  mesh_t mesh = test::icosphere(1);
  const built_t b = build(mesh, 0.2, false, 0.5);
  for (const auto& [c, value] : b.field->grid)
    ASSERT_GT(value, 0) << c;
}

TEST(LevelsetConstruction, EveryComponentGetsItsBand)
{
  struct row {
    const char* name;
    mesh_t mesh;
    vec_t<3> far_point;
  };
  std::vector<row> rows;
  {
    mesh_t two = test::icosphere(1);
    append_mesh(two, test::icosphere(1, 0.7, vec_t<3>(5, 1, 0)));
    rows.push_back({"two spheres", two, vec_t<3>(5, 1, 0.7)});
  }
  {
    mesh_t sphere_and_triangle = test::icosphere(1);
    const auto a = sphere_and_triangle.add_vertex({10, 0, 0});
    const auto b = sphere_and_triangle.add_vertex({11, 0, 0});
    const auto c = sphere_and_triangle.add_vertex({10, 1, 0});
    sphere_and_triangle.add_face(a, b, c);
    rows.push_back({"sphere and triangle", sphere_and_triangle, vec_t<3>(10.3, 0.3, 0)});
  }
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    const built_t b = build(r.mesh, 0.2, false);
    ASSERT_GE(b.lines.size(), 3u);
    EXPECT_EQ(b.lines[1], "geom/src/levelset-3d:293 found 2 connected components");
    EXPECT_TRUE(b.field->grid.count(b.field->cell_of(r.far_point)));
    EXPECT_TRUE(b.field->grid.count(b.field->cell_of(vec_t<3>(0, 0, 1))));
    expect_complete_band(r.mesh, *b.field);
  }
}

TEST(LevelsetConstruction, MeshWithoutFacesGivesEmptyField)
{
  mesh_t mesh;
  mesh.add_vertex({0, 0, 0});
  const built_t b = build(mesh, 0.1, true);
  EXPECT_TRUE(b.field->grid.empty());
  ASSERT_EQ(b.lines.size(), 3u);
  EXPECT_EQ(b.lines[1], "geom/src/levelset-3d:293 found 0 connected components");
  EXPECT_EQ(b.lines[2], "geom/src/levelset-3d:398 initialized level set, range (inf, -inf), cell diagonal: " +
                          test::num(std::sqrt(3.0) * 1.001 * 0.1));
}

TEST(LevelsetConstruction, MaxDistanceDefaultAndCheck)
{
  mesh_t mesh = test::octahedron();
  const double h = 0.2;
  EXPECT_EQ(build(mesh, h, false).field->max_distance, std::sqrt(3.0) * 1.001 * h);
  EXPECT_EQ(build(mesh, h, false, 0.5).field->max_distance, 0.5);

  for (double bad : {std::sqrt(3.0) * h, 0.0}) {
    levelset_testing::reseed_jitter_generator();
    ASSERT_FALSE(mesh.has_face_normals());
    try {
      output_lines([&] { levelset_t field(mesh, h, true, bad); });
      FAIL() << "no error for max_distance " << bad;
    } catch (const data_error& e) {
      EXPECT_NE(std::string(e.what()).find("condition = max_distance > sqrt(3.0)*grid_spacing"), std::string::npos)
        << e.what();
    }
    EXPECT_FALSE(mesh.has_face_normals());
    EXPECT_FALSE(mesh.has_vertex_normals());
    // The generator was not drawn from: the next field gets the first jitter.
    std::mt19937 fresh(0u);
    const vec_t<3> first = random_point_in_ball(vec_t<3>(0, 0, 0), 0.001 * std::sqrt(3.0) * h, fresh);
    EXPECT_EQ(build(mesh, h, false).field->origin, first);
  }
}

TEST(LevelsetConstruction, FailedCheckWritesOnlyTheFirstLine)
{
  mesh_t mesh = test::octahedron();
  testing::internal::CaptureStdout();
  EXPECT_THROW(levelset_t(mesh, 0.2, true, 0.1), data_error);
  std::istringstream out(testing::internal::GetCapturedStdout());
  std::string first, second;
  std::getline(out, first);
  std::getline(out, second);
  EXPECT_EQ(first, "geom/src/levelset-3d:251 initializing (signed) level set with mesh with 8 faces, "
                   "max_distance = 0.1");
  // The assertion's own report follows.
  EXPECT_NE(second.find("assertion failed, condition = max_distance > sqrt(3.0)*grid_spacing"), std::string::npos);
}

TEST(LevelsetConstruction, SignedFillKeepsCallersNormalRequests)
{
  mesh_t mesh = test::octahedron();
  mesh.request_vertex_normals();
  for (mesh_t::VertexHandle v : mesh.vertices())
    mesh.set_normal(v, {0, 0, 0});
  const built_t b = build(mesh, 0.2, true);
  EXPECT_FALSE(mesh.has_face_normals());
  ASSERT_TRUE(mesh.has_vertex_normals());
  for (mesh_t::VertexHandle v : mesh.vertices())
    EXPECT_NEAR(dot(to_vec(mesh.normal(v)), normalized(vertex_point(mesh, v))), 1.0, 1e-12);
  // One release gives the caller's request back.
  mesh.release_vertex_normals();
  EXPECT_FALSE(mesh.has_vertex_normals());
}

// A field built from a mesh given up is the field built from the mesh kept:
// the same cells with the same values in the same order, and the same
// progress lines; the given-up mesh ends empty. Closed and open, signed and
// unsigned, on the same jitter.
TEST(LevelsetConstruction, GivenUpMeshGivesTheSameField)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
    double h;
    bool is_signed;
  };
  const row_t rows[] = {
    {"closed, signed", test::icosphere(2), 0.1, true},
    {"open, signed", holed_sphere({vec_t<3>(1.6, -0.2, 0.1), vec_t<3>(0.3, 1.1, 0.1)}, 0.35), 0.08, true},
    {"open, unsigned", holed_sphere({vec_t<3>(1.6, -0.2, 0.1)}, 0.35), 0.08, false},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t kept = r.mesh, given = r.mesh;
    levelset_testing::reseed_jitter_generator();
    const built_t reference = build(kept, r.h, r.is_signed);
    levelset_testing::reseed_jitter_generator();
    std::unique_ptr<levelset_t> field;
    const std::vector<std::string> lines =
      output_lines([&] { field = std::make_unique<levelset_t>(std::move(given), r.h, r.is_signed, -1); });
    EXPECT_EQ(lines, reference.lines);
    EXPECT_EQ(given.n_vertices() + given.n_faces(), 0u);
    EXPECT_FALSE(given.has_face_normals() || given.has_vertex_normals());
    ASSERT_EQ(field->grid.size(), reference.field->grid.size());
    EXPECT_TRUE(field->origin == reference.field->origin);
    auto it = reference.field->grid.begin();
    int differences = 0;
    for (const auto& [c, value] : field->grid) {
      differences += !(c == it->first) || std::memcmp(&value, &it->second, sizeof value) != 0;
      ++it;
    }
    EXPECT_EQ(differences, 0);
  }
}

}  // namespace
}  // namespace kerfwork
