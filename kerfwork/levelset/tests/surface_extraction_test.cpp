#include "kerfwork/base/error.h"
#include "kerfwork/levelset/tests/levelset_test_support.h"
#include "kerfwork/repair/hollow_thicken.h"

#include <regex>

namespace kerfwork {
namespace {

using test::output_lines;
using VH = mesh_t::VertexHandle;
using polylines_t = std::vector<std::vector<VH>>;

mesh_ptr extract(const levelset_t& field, double level = 0)
{
  mesh_ptr mesh;
  output_lines([&] { mesh = field.extract_surface(level); });
  return mesh;
}

// One cell at (0, 0, 0) with `centre`, its 26 neighbours with `around`.
std::unique_ptr<levelset_t> lone_cell(double centre, double around, double h = 1)
{
  auto field = test::empty_field(h);
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k)
        field->grid[{i, j, k}] = (i || j || k) ? around : centre;
  return field;
}

TEST(SurfaceExtraction, LoneNegativeCellGivesClosedOutwardSurface)
{
  auto field = lone_cell(-1, 1, 0.5);
  const mesh_ptr mesh = extract(*field);
  EXPECT_EQ(mesh->n_vertices(), 14u);
  EXPECT_EQ(mesh->n_faces(), 24u);
  EXPECT_TRUE(test::is_closed_manifold(*mesh));
  EXPECT_EQ(face_components(*mesh).size(), 1u);
  EXPECT_GT(mesh_volume(*mesh), 0);
  // The six edge vertices lie half-way to the neighbours.
  int on_axes = 0;
  for (VH v : mesh->vertices())
    on_axes += std::abs(length(vertex_point(*mesh, v)) - 0.25) < 1e-15;
  EXPECT_EQ(on_axes, 6);
}

TEST(SurfaceExtraction, NoCrossingGivesNoFaces)
{
  for (double value : {0.5, 0.0, -0.5}) {
    auto field = lone_cell(value, value);
    std::vector<std::string> lines;
    mesh_ptr mesh;
    lines = output_lines([&] { mesh = field->extract_surface(0); });
    EXPECT_EQ(mesh->n_faces(), 0u);
    EXPECT_EQ(lines.back(), "geom/src/levelset-3d:438 extracted mesh with 0 faces.");
  }
}

// A crossing that runs into a missing cell is closed over it, the missing
// cell (next to cells on both sides) counting as above the level; a stored
// NaN still leaves a hole.
TEST(SurfaceExtraction, MissingNeighbourIsClosedOverButNaNThrows)
{
  for (const cell_t& gone : {cell_t(1, 0, 0), cell_t(1, 1, 1), cell_t(-1, 1, 0)}) {
    SCOPED_TRACE(gone);
    auto field = lone_cell(-1, 1);
    field->grid.erase(gone);
    const mesh_ptr mesh = extract(*field);
    EXPECT_TRUE(test::is_closed_manifold(*mesh));
    EXPECT_EQ(face_components(*mesh).size(), 1u);
    EXPECT_GT(mesh_volume(*mesh), 0);

    field->grid[gone] = std::numeric_limits<double>::quiet_NaN();
    try {
      extract(*field);
      FAIL();
    } catch (const data_error& e) {
      EXPECT_NE(std::string(e.what()).find("condition = !mesh->is_boundary(ei)"), std::string::npos) << e.what();
    }
  }
}

// The signed field of an open mesh changes sign across its holes, out to the
// edge of the band: its surface is closed over the cells past the band, and
// hollowing and thickening, which extract such fields, give closed meshes.
TEST(SurfaceExtraction, OpenMeshGivesClosedSurface)
{
  mesh_t open = test::icosphere(2);
  for (mesh_t::FaceHandle f : open.faces()) {
    const triangle_t t = face_triangle(open, f);
    if (t[0].z() + t[1].z() + t[2].z() > 1.5 || t[0].x() + t[1].x() + t[2].x() > 2.4)
      open.delete_face(f, true);
  }
  open.garbage_collection();
  ASSERT_FALSE(test::is_closed_manifold(open));
  for (bool is_signed : {true, false}) {
    SCOPED_TRACE(is_signed);
    std::unique_ptr<levelset_t> field;
    test::output_lines([&] { field = std::make_unique<levelset_t>(open, 0.05, is_signed, 0.15); });
    const mesh_ptr mesh = extract(*field, is_signed ? 0 : 0.05);
    EXPECT_GT(mesh->n_faces(), 0u);
    EXPECT_TRUE(test::is_closed_manifold(*mesh));
  }
  mesh_t thick = open;
  test::output_lines([&] { thicken_mesh(thick, 0.1, 40); });
  EXPECT_TRUE(test::is_closed_manifold(thick));
  mesh_t hollowed = open;
  EXPECT_NO_THROW(test::output_lines([&] { hollow_mesh(hollowed, 0.1, 40); }));
}

// Two cells of one sign diagonal on a cube face, the rest of the other
// sign: the face is a saddle (case 10 for two positive cells in a negative
// field, case 5 for the reverse). Both cases draw two separate segments that
// cut off the corners above the level: two positive cells stay apart, two
// negative ones are joined across the face, and either surface is closed.
TEST(SurfaceExtraction, SaddleFacesKeepTheirCornersApart)
{
  for (double island : {1.0, -1.0}) {
    SCOPED_TRACE(island);
    auto field = test::empty_field(1);
    for (int i = -1; i <= 4; ++i)
      for (int j = -1; j <= 4; ++j)
        for (int k = -1; k <= 3; ++k)
          field->grid[{i, j, k}] = -island;
    field->grid[{1, 1, 1}] = island;
    field->grid[{2, 2, 1}] = island;
    const mesh_ptr mesh = extract(*field);
    EXPECT_TRUE(test::is_closed_manifold(*mesh));
    EXPECT_EQ(face_components(*mesh).size(), island > 0 ? 2u : 1u);
    // Each side faces towards increasing values.
    EXPECT_EQ(mesh_volume(*mesh) > 0, island < 0);
  }
}

TEST(SurfaceExtraction, JoinPolylines)
{
  const VH a(0), b(1), c(2), d(3), e(4);
  struct row {
    const char* name;
    polylines_t input;
    bool allow_reverse;
    polylines_t expected;
  };
  const std::vector<row> rows = {
    {"chain in order", {{a, b}, {b, c}, {c, a}}, false, {{a, b, c, a}}},
    {"later piece in front", {{b, c}, {d, e}, {a, b}}, false, {{a, b, c}, {d, e}}},
    {"restart after each join", {{a, b}, {c, d}, {b, c}}, false, {{a, b, c, d}}},
    {"reversed pieces stay apart", {{a, b}, {c, b}, {a, d}}, false, {{a, b}, {c, b}, {a, d}}},
    {"end meets end, reversed", {{a, b}, {c, b}}, true, {{a, b, c}}},
    {"start meets start, reversed", {{a, b}, {a, d}}, true, {{d, a, b}}},
    {"both ends", {{a, b}, {c, b}, {a, d}}, true, {{d, a, b, c}}},
    {"empty", {}, true, {}},
  };
  for (const row& r : rows)
    EXPECT_EQ(join_polylines(r.input, r.allow_reverse), r.expected) << r.name;
}

TEST(SurfaceExtraction, SignedFieldOfClosedMeshGivesClosedOutwardMesh)
{
  for (test::sampled_mesh_t& r : test::convex_fixtures()) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<levelset_t> field;
    output_lines([&] { field = std::make_unique<levelset_t>(r.mesh, r.h, true, -1); });
    const mesh_ptr mesh = extract(*field);
    ASSERT_GT(mesh->n_faces(), 100u);
    EXPECT_TRUE(test::is_closed_manifold(*mesh));
    EXPECT_EQ(face_components(*mesh).size(), 1u);
    EXPECT_NEAR(mesh_volume(*mesh), mesh_volume(r.mesh), 0.05 * mesh_volume(r.mesh));
    // Every face looks away from the negative side: a step along its normal
    // from its centre leaves the solid.
    for (mesh_t::FaceHandle f : mesh->faces()) {
      const triangle_t t = face_triangle(*mesh, f);
      const vec_t<3> centre = (t[0] + t[1] + t[2]) / 3.0, n = triangle_normal(t);
      if (triangle_area(t) < 1e-6 * r.h * r.h)
        continue;
      ASSERT_GT(test::brute_distance(r.mesh, centre + r.h * n) * (test::inside_convex(r.mesh, centre + r.h * n) ? -1 : 1),
                test::brute_distance(r.mesh, centre - r.h * n) * (test::inside_convex(r.mesh, centre - r.h * n) ? -1 : 1));
    }
  }
}

TEST(SurfaceExtraction, DebugColours)
{
  mesh_t mesh;
  mesh.request_vertex_colors();
  debug_color_vertices(mesh);  // nothing to colour
  for (int i = 0; i < 41; ++i)
    mesh.add_vertex({double(i), 0, 0});
  debug_color_vertices(mesh);
  EXPECT_EQ(mesh.color(VH(20)), mesh_t::Color(255, 0, 0));
  EXPECT_EQ(mesh.color(VH(21)), mesh_t::Color(0, 255, 0));
  EXPECT_EQ(mesh.color(VH(40)), mesh_t::Color(255, 0, 0));
}

// One small run through every operation: each line with its fixed number.
TEST(LevelsetProgress, LinesCarryTheirFixedNumbers)
{
  mesh_t mesh = test::octahedron();
  std::vector<std::string> lines = output_lines([&] {
    levelset_t field(mesh, 0.25, true, -1);
    field.offset(-0.1, false);
    cell_set_t inside = make_cell_set(), outside = make_cell_set();
    field.reinitialize_interface(0, inside, outside, false);
    field.extract_surface(0);
    field.smooth(0.5, 1);
  });
  const std::string md = test::num(std::sqrt(3.0) * 1.001 * 0.25), num = R"((?:[-0-9.e+]+|-?inf))",
                    range = R"(\()" + num + ", " + num + R"(\))";
  const std::vector<std::string> expected = {
    "geom/src/levelset-3d:251 initializing \\(signed\\) level set with mesh with 8 faces, max_distance = " + md,
    "geom/src/levelset-3d:293 found 1 connected components",
    "geom/src/levelset-3d:398 initialized level set, range " + range + ", cell diagonal: " + md,
    "geom/src/levelset-3d:680 found interface for iso 0, [0-9]+ inside, [0-9]+ outside, grid range: " + range +
      ", zeros: 0",
    "geom/src/levelset-3d:572 marching<1>, grid size [0-9]+, seed size [0-9]+ up to max distance " +
      test::num(std::sqrt(3.0) * 1.001 * 0.25 + 0.1) + " initial range " + range,
    "geom/src/levelset-3d:613 initial front size: [0-9]+",
    "geom/src/levelset-3d:668 marched up to " + test::num(std::sqrt(3.0) * 1.001 * 0.25 + 0.1) +
      " in [0-9]+ updates, now [0-9]+ distance values, range " + range,
    "geom/src/levelset-3d:809 discarded far field around 0.1, distance " + md + ": removed [0-9]+, keeping [0-9]+",
    "geom/src/levelset-3d:817 added -0.1 to distance field.",
    "geom/src/levelset-3d:747 reinitialized interface, [0-9]+ inside, [0-9]+ outside, grid range: " + range +
      ", zeros: [0-9]+",
    "geom/src/levelset-3d:425 extracting 0-isosurface",
    "geom/src/levelset-3d:438 extracted mesh with [0-9]+ faces.",
    "Smoothing iteration 0",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << lines[i] << "\n  against " << expected[i];
}

}  // namespace
}  // namespace kerfwork
