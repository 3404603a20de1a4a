#include "kerfwork/base/error.h"
#include "kerfwork/levelset/tests/levelset_test_support.h"
#include "kerfwork/repair/hollow_thicken.h"
#include "testing/fnv_digest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <regex>
#include <tuple>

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

// Two hollow balls (walls 15..17 about their centres) side by side, a ball of
// radius 3 in the first one's cavity, sampled only within 2.5 of the level,
// so that the stored cells leave whole blocks out: inside the cavities,
// between the balls and around them.
std::unique_ptr<levelset_t> hollow_balls_field(const vec_t<3>& a, const vec_t<3>& b)
{
  auto field = test::empty_field(1);
  for (int i = -20; i <= 60; ++i)
    for (int j = -20; j <= 20; ++j)
      for (int k = -20; k <= 20; ++k) {
        const vec_t<3> p(i, j, k);
        const double ra = length(p - a), rb = length(p - b);
        const double v = std::min({std::abs(ra - 16) - 1, std::abs(rb - 16) - 1, ra - 3});
        if (std::abs(v) <= 2.5)
          field->grid[{i, j, k}] = v;
      }
  return field;
}

// Each triangle as its corners starting from the least, sorted.
std::vector<std::array<vec_t<3>, 3>> triangle_set(const mesh_t& mesh)
{
  std::vector<std::array<vec_t<3>, 3>> triangles;
  const auto less = [](const vec_t<3>& p, const vec_t<3>& q) {
    return std::tuple(p[0], p[1], p[2]) < std::tuple(q[0], q[1], q[2]);
  };
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    std::array<vec_t<3>, 3> corners = {t[0], t[1], t[2]};
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end(), less), corners.end());
    triangles.push_back(corners);
  }
  std::sort(triangles.begin(), triangles.end(), [&](const auto& x, const auto& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), less);
  });
  return triangles;
}

// The outer surface is the whole surface's shells around the outside, as
// they are there, and nothing else: both outer walls, neither cavity wall,
// not the ball in the cavity.
TEST(SurfaceExtraction, OuterSurfaceKeepsOnlyTheShellsAroundTheOutside)
{
  const vec_t<3> a(0, 0, 0), b(40, 0, 0);
  const auto field = hollow_balls_field(a, b);
  const mesh_ptr whole = extract(*field);
  mesh_ptr outer;
  const std::vector<std::string> lines = output_lines([&] { outer = field->extract_outer_surface(0); });
  ASSERT_EQ(face_components(*whole).size(), 5u);
  EXPECT_TRUE(test::is_closed_manifold(*outer));
  EXPECT_EQ(face_components(*outer).size(), 2u);
  EXPECT_GT(mesh_volume(*outer), 0);
  EXPECT_EQ(lines.back(), "geom/src/levelset-3d:438 extracted mesh with " + std::to_string(outer->n_faces()) +
                            " faces.");
  // The outer walls of the whole surface, picked by their radius.
  mesh_t walls = *whole;
  for (mesh_t::FaceHandle f : walls.faces()) {
    const vec_t<3> p = face_triangle(walls, f)[0];
    if (std::min(length(p - a), length(p - b)) < 16.5)
      walls.delete_face(f, true);
  }
  walls.garbage_collection();
  EXPECT_EQ(outer->n_vertices(), walls.n_vertices());
  EXPECT_TRUE(triangle_set(*outer) == triangle_set(walls));
}

// FNV-1a over the counts, the bits of every coordinate and every face's
// vertex indices, in order.
std::uint64_t mesh_digest(const mesh_t& mesh)
{
  quillon::test::Fnv1aDigest h;
  h.add(std::uint64_t(mesh.n_vertices()));
  h.add(std::uint64_t(mesh.n_faces()));
  for (VH v : mesh.vertices())
    for (int a = 0; a < 3; ++a)
      h.add(double(mesh.point(v)[a]));
  for (mesh_t::FaceHandle f : mesh.faces())
    for (VH v : mesh.fv_range(f))
      h.add(std::uint64_t(v.idx()));
  return h.value();
}

// Extraction may be made faster, never different: its meshes are pinned bit
// for bit, vertex and face order included, on a signed and an offset
// unsigned field of meshes, a field closed over missing cells, and a
// hand-made field with nested shells (whole and outer surface).
TEST(SurfaceExtraction, ResultsArePinned)
{
  mesh_t open = test::icosphere(2);
  for (mesh_t::FaceHandle f : open.faces())
    if (face_triangle(open, f)[0].z() > 0.7)
      open.delete_face(f, true);
  open.garbage_collection();
  const auto field_of = [](mesh_t mesh, double h, bool is_signed, double band, double offset) {
    levelset_testing::reseed_jitter_generator();
    std::unique_ptr<levelset_t> field;
    output_lines([&] {
      field = std::make_unique<levelset_t>(mesh, h, is_signed, band);
      field->offset(offset, false);
    });
    return field;
  };
  const auto balls = hollow_balls_field(vec_t<3>(0, 0, 0), vec_t<3>(40, 0, 0));
  struct row_t {
    const char* name;
    std::function<mesh_ptr()> extract;
    std::uint64_t digest;
  };
  const row_t rows[] = {
    {"signed icosphere", [&] { return extract(*field_of(test::icosphere(2), 0.1, true, -1, 0)); },
     0x2b7271f44b47bb06ull},
    {"offset boxes", [&] {
       return extract(*field_of(test::offset_boxes({vec_t<3>(1.3, 0.2, 0)}), 0.07, false, -1, -0.2));
     }, 0x95ad1a2b1ec9e9e7ull},
    {"open sphere, closed", [&] { return extract(*field_of(open, 0.05, true, 0.15, 0)); }, 0x9c2b3fcfafc5838cull},
    {"hollow balls", [&] { return extract(*balls); }, 0xbebe4c8052f96e1bull},
    {"hollow balls, outer", [&] {
       mesh_ptr mesh;
       output_lines([&] { mesh = balls->extract_outer_surface(0); });
       return mesh;
     }, 0xebf398b41c3909b9ull},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    const mesh_ptr mesh = r.extract();
    ASSERT_GT(mesh->n_faces(), 0u);
    EXPECT_EQ(mesh_digest(*mesh), r.digest) << std::hex << "0x" << mesh_digest(*mesh);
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
