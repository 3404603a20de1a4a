/*
 * Packs small box meshes from start to finish and checks the placed pieces, the sheets, the log
 * text and the errors. A test that packs takes the parameters from block_props, changes a few, and
 * constructs a tetris_t, which does all the work in its constructor. Results go through covered,
 * which reports overlaps while it collects the cells, and then are compared with a voxel set known
 * from the mesh. The last tests look at the lattice's placement and spacing, which decide what
 * those voxels are.
 */
#include "kerfwork/base/wheel_color.h"
#include "kerfwork/geom/cell_box.h"
#include "kerfwork/lattice/tests/voxel_fixtures.h"
#include "kerfwork/lattice/voxel_packing.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kerfwork::tetris {
namespace {

using test::block_mesh;
using test::box_mesh;
using test::covered;
using test::error_of;
using test::packing_props;

// A count of 0 takes the lattice spacing from stock_depth instead of dividing the mesh size, which
// gives the whole-number nodes 0 to 3 of block_mesh.
std::unique_ptr<prop_manager> block_props()
{
  auto props = packing_props();
  props->set("count", 0);
  return props;
}

// An instance stores an index into one particular list, so the list must be the one it was placed
// from: parts for the volume, flat_parts for a page.
std::vector<int> kinds_of(const part_list_t& parts, const std::vector<instance_t>& instances)
{
  std::vector<int> count(9, 0);
  for (const instance_t& instance : instances)
    ++count[std::size_t(parts[std::size_t(instance.part)]->kind)];
  return count;
}

// The packing's invariants: the voxels are covered without overlap, and the
// sheets hold exactly the pieces of the volume, each inside its sheet.
void expect_sound_packing(const tetris_t& packing, const node_set& voxels)
{
  // covered reports overlaps itself; the equality adds that no voxel is left out and no piece
  // sticks out.
  EXPECT_EQ(covered(packing.parts, packing.instances), voxels);
  std::vector<int> on_sheets(9, 0);
  for (const auto& page : packing.pages) {
    EXPECT_FALSE(page.empty());
    const cell_box_t box = cell_bounding_box(covered(packing.flat_parts, page));
    // Cells count from 0, so the last column is columns - 1. Both z bounds must be 0, as a sheet
    // is one layer.
    EXPECT_TRUE(box.min[0] >= 0 && box.min[1] >= 0 && box.min[2] == 0 && box.max[2] == 0);
    EXPECT_TRUE(box.max[0] < packing.columns && box.max[1] < packing.rows);
    const std::vector<int> kinds = kinds_of(packing.flat_parts, page);
    for (std::size_t k = 0; k < 9; ++k)
      on_sheets[k] += kinds[k];
  }
  // Volume and sheets index different lists, and a piece may be turned to lie flat, so kinds are
  // the common measure that shows no piece was lost or added.
  EXPECT_EQ(on_sheets, kinds_of(packing.parts, packing.instances));
}

TEST(VoxelPacking, BlockOfVoxelsIsPackedAndRepeats)
{
  // The faces at -0.4 and 3.4 enclose nodes 0 to 3 on each axis, hence 4 x 4 x 4 = 64 voxels.
  const node_set voxels = test::block({0, 0, 0}, {3, 3, 3});
  for (const char* order : {"bottom_up", "outside_in"}) {
    auto props = block_props();
    props->set("order", std::string(order));
    // The capture must exist before the packing is constructed, since the lines are logged during
    // construction. The text is read before the second packing adds its own.
    kerfwork::test::log_capture log;
    const tetris_t packing(block_mesh(), *props);
    const std::string text = log.text();
    // The line breaks on both sides make the whole line match, so 640 would not pass for 64.
    EXPECT_NE(text.find("\nregion size = 64\n"), std::string::npos) << text;
    EXPECT_NE(text.find("original parts = 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("transformed parts = 73\n"), std::string::npos) << text;
    EXPECT_NE(text.find("part count = " + std::to_string(packing.instances.size()) + "\n"), std::string::npos);
    EXPECT_NE(text.find("unfilled = 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pages = 1\n"), std::string::npos) << text;
    EXPECT_EQ(packing.parts.size(), 73u);
    EXPECT_EQ(packing.flat_parts.size(), 28u);
    // The pitch is depth + kerf = 1.002, and whole cells are counted: 48 / 1.002 = 47.9 gives 47
    // columns, 24 / 1.002 = 23.95 gives 23 rows.
    EXPECT_EQ(packing.columns, 47);
    EXPECT_EQ(packing.rows, 23);
    expect_sound_packing(packing, voxels);

    // Equal vectors mean the same pieces in the same order, so a choice that depended on chance or
    // on addresses would fail here.
    const tetris_t again(block_mesh(), *props);
    EXPECT_EQ(again.instances, packing.instances) << order;
    EXPECT_EQ(again.pages, packing.pages) << order;
  }
}

TEST(VoxelPacking, SmallSheetsTakeSeveralPages)
{
  auto props = block_props();
  props->set("stock_width", 6.0);
  props->set("stock_height", 5.0);
  const tetris_t packing(block_mesh(), *props);
  // 6 / 1.002 = 5.99 and 5 / 1.002 = 4.99 round down to 5 x 4 = 20 cells a sheet, far fewer than
  // the 64 voxels.
  EXPECT_EQ(packing.columns, 5);
  EXPECT_EQ(packing.rows, 4);
  EXPECT_GE(packing.pages.size(), 3u);
  expect_sound_packing(packing, test::block({0, 0, 0}, {3, 3, 3}));
}

TEST(VoxelPacking, MinimumCellCountChoosesThePieces)
{
  struct count_case {
    int min_voxel_count;
    std::size_t orientations;
    int largest_kind;
  };
  // The sizes are sums of the orientations per kind: 3 + 24 + 3 + 12 + 12 = 54 for four cells, 3 +
  // 12 more make 69, and 3 + 1 more make 73. A minimum of 0 acts like 1.
  for (const count_case& c : {count_case{4, 54, 4}, count_case{3, 69, 6}, count_case{0, 73, 8}}) {
    auto props = block_props();
    props->set("min_voxel_count", c.min_voxel_count);
    const tetris_t packing(block_mesh(), *props);
    EXPECT_EQ(packing.parts.size(), c.orientations) << c.min_voxel_count;
    int largest = 0;
    for (const auto& part : packing.parts)
      largest = std::max(largest, part->kind);
    EXPECT_EQ(largest, c.largest_kind);
    const std::vector<vec_t<3>> colors = packing.colors();
    ASSERT_EQ(colors.size(), packing.parts.size());
    // Orientations of one kind share a colour. The wheel is divided by the kinds in use, so a
    // minimum of 4 spreads five colours, not nine.
    for (std::size_t i = 0; i < colors.size(); ++i)
      EXPECT_EQ(colors[i], wheel_color(packing.parts[i]->kind, c.largest_kind + 1));
    // Without single cells some voxels may stay empty, never doubly covered.
    covered(packing.parts, packing.instances);
  }
}

TEST(VoxelPacking, EmptyRegionGivesNoPieceAndNoPage)
{
  auto props = block_props();
  // With both settings off no voxel is chosen. That is a valid empty result, not an error, and the
  // log still reports it.
  props->set("interior", false);
  props->set("surface", false);
  kerfwork::test::log_capture log;
  const tetris_t packing(block_mesh(), *props);
  EXPECT_TRUE(packing.instances.empty());
  EXPECT_TRUE(packing.pages.empty());
  EXPECT_NE(log.text().find("\nregion size = 0\n"), std::string::npos);
  EXPECT_NE(log.text().find("pages = 0\n"), std::string::npos);
}

TEST(VoxelPacking, SurfaceAndInteriorVoxels)
{
  // Nodes 0 ... 3 lie inside [-0.6, 3.6]; the surface runs through the
  // cells of -1 and 4.
  const mesh_t mesh = box_mesh({-0.6, -0.6, -0.6}, {3.6, 3.6, 3.6});
  struct region_case {
    bool interior, surface;
    node_set voxels;
  };
  // The shell has 6 x 6 x 6 - 4 x 4 x 4 = 152 voxels. On block_mesh the surface cells are
  // themselves interior nodes, so this larger box is needed to tell the settings apart.
  node_set shell = test::block({-1, -1, -1}, {4, 4, 4});
  for (const cell_t& c : test::block({0, 0, 0}, {3, 3, 3}))
    shell.erase(c);
  const region_case cases[] = {
      {true, false, test::block({0, 0, 0}, {3, 3, 3})},
      {false, true, shell},
      {true, true, test::block({-1, -1, -1}, {4, 4, 4})},
  };
  for (const region_case& c : cases) {
    auto props = block_props();
    props->set("interior", c.interior);
    props->set("surface", c.surface);
    const tetris_t packing(mesh, *props);
    EXPECT_EQ(covered(packing.parts, packing.instances), c.voxels) << c.interior << c.surface;
  }
}

TEST(VoxelPacking, NoPieceWithFiveCells)
{
  auto props = block_props();
  // No table shape has five cells, so the list of pieces is empty and the refusal comes from max,
  // whose message names container.size().
  props->set("min_voxel_count", 5);
  EXPECT_NE(error_of([&] { tetris_t(block_mesh(), *props); }).find("container.size()"), std::string::npos);
}

// Sizes that cannot be packed, or that would make a grid without bound, are
// refused before any result is given.
TEST(VoxelPacking, RefusedSizes)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A case changes fresh parameters through set; message is a part of the expected text, and what
  // names the case when it fails.
  struct refused_case {
    const char* what;
    std::function<void(prop_manager&)> set;
    std::string message;
  };
  // In the first case 3.5 / 1.002 leaves 3 whole columns, 3 x 1.002 = 3.006, while the straight
  // piece needs 4 x 1.002 = 4.008. In the last, the block's size 3.8 divided by -4 gives -0.95.
  const refused_case cases[] = {
      {"sheet narrower than the straight piece", [](prop_manager& p) { p.set("stock_width", 3.5); },
       "error: part size [4.008,4.008] doesn't fit within stock size [3.006,23.046]"},
      {"lattice spacing 0", [](prop_manager& p) { p.set("stock_depth", 0.0); },
       "voxel packing: the lattice spacing 0 is not positive and finite"},
      {"pitch 0",
       [](prop_manager& p) {
         // A count above 0 takes the spacing from the mesh, 3.8 / 4 = 0.95. Otherwise the depth of
         // 0 would be refused as a lattice spacing before the pitch is looked at.
         p.set("count", 4);
         p.set("stock_depth", 0.0);
         p.set("kerf", 0.0);
       },
       "voxel packing: the sheet pitch stock_depth + kerf = 0 is not positive and finite"},
      {"kerf not a number", [&](prop_manager& p) { p.get<double>("kerf") = nan; }, "is not positive and finite"},
      {"sheet of 10^12 cells", [](prop_manager& p) { p.set("stock_width", 1e12); }, "exceeds 10000000 cells"},
      {"unbounded sheet", [](prop_manager& p) { p.set("stock_height", std::numeric_limits<double>::infinity()); }, "exceeds 10000000 cells"},
      {"count beyond the node limit", [](prop_manager& p) { p.set("count", 100000000); },
       "grid resolution is too fine, exceeded 10000000 nodes"},
      {"negative count", [](prop_manager& p) { p.get<int>("count") = -4; }, "lattice spacing -0.95 "},
  };
  for (const refused_case& c : cases) {
    auto props = block_props();
    c.set(*props);
    // If nothing is thrown the text is "no error", which contains none of the messages, so a
    // missing refusal fails too.
    const std::string error = error_of([&] { tetris_t(block_mesh(), *props); });
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(VoxelPacking, RefusedMeshes)
{
  // The block without its top: every vertical ray crosses it once.
  mesh_t open = block_mesh();
  // OpenMesh needs the status attributes to delete a face. delete_face only marks it, so the loop
  // can go on, and garbage_collection then removes the marked faces.
  open.request_face_status();
  open.request_edge_status();
  open.request_vertex_status();
  for (const auto f : open.faces())
    if (std::all_of(open.fv_begin(f), open.fv_end(f), [&](auto v) { return open.point(v)[2] > 3; }))
      open.delete_face(f, false);
  open.garbage_collection();
  mesh_t not_finite = block_mesh();
  not_finite.set_point(*not_finite.vertices_begin(), mesh_t::Point(std::nan(""), 0, 0));
  mesh_t huge = block_mesh();
  // Both coordinates are finite, but their distance of 2e308 is beyond the largest double, about
  // 1.8e308, and becomes infinity.
  huge.set_point(*huge.vertices_begin(), mesh_t::Point(-1e308, 0, 0));
  huge.set_point(*std::next(huge.vertices_begin()), mesh_t::Point(1e308, 0, 0));
  struct mesh_case {
    const char* what;
    const mesh_t* mesh;
    int count;
    std::string message;
  };
  const mesh_t empty;
  // A count of 0 bypasses the mesh size, so the NaN corner has to be found on both routes. The
  // mesh without vertices has size 0, and 0 / 8 gives the refused spacing 0.
  const mesh_case cases[] = {
      {"open", &open, 0, "uneven number of intersections"},
      {"NaN corner, spacing from the stock", &not_finite, 0, "not finite"},
      {"NaN corner, spacing from the mesh", &not_finite, 8, "not finite"},
      {"box beyond double", &huge, 8, "lattice spacing inf"},
      {"no vertices", &empty, 8, "lattice spacing 0"},
  };
  for (const mesh_case& c : cases) {
    auto props = block_props();
    props->set("count", c.count);
    const std::string error = error_of([&] { tetris_t(*c.mesh, *props); });
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(VoxelPacking, LatticeFrameAndSpacing)
{
  auto props = packing_props();
  const frame_t identity = lattice_frame(*props);
  const vec_t<3> p(0.3, -2, 7);
  EXPECT_LT(length(identity.apply(p) - p), 1e-12);

  struct frame_case {
    vec_t<3> normal, up, k_axis, j_axis;
  };
  // k is the normal at length 1, and j is up without its part along k: (0, 1, 1) less (0, 0, 1)
  // leaves (0, 1, 0). In the third row nothing is left of up, and z x y = (-1, 0, 0) takes its
  // place.
  const frame_case cases[] = {
      {{2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},  // up made perpendicular
      {{0, 0, 2}, {0, 0, 5}, {0, 0, 1}, {-1, 0, 0}},  // up along the normal: z x y axis
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},  // no normal: x
  };
  for (const frame_case& c : cases) {
    props->set("plane_normal", c.normal);
    props->set("plane_up", c.up);
    props->set("offset", vec_t<3>(1, 2, 3));
    const frame_t frame = lattice_frame(*props);
    // The frame moves points as well as turning them, so the offset is added to the expected axis.
    EXPECT_LT(length(frame.apply({0, 0, 1}) - (c.k_axis + vec_t<3>(1, 2, 3))), 1e-12) << c.normal;
    EXPECT_LT(length(frame.apply({0, 1, 0}) - (c.j_axis + vec_t<3>(1, 2, 3))), 1e-12) << c.normal;
    EXPECT_LT(length(frame.inverse().apply(frame.apply(p)) - p), 1e-12) << c.normal;
  }

  props->set("count", 0);
  props->set("stock_depth", 0.75);
  EXPECT_EQ(lattice_crystal(*props, block_mesh()).spacing, 0.75);
  props->set("count", 8);
  // The longest side is divided by the count: 2 / 8 = 0.25. The origin stays 0 although offset is
  // still (1, 2, 3), because the offset belongs to the frame.
  EXPECT_EQ(lattice_crystal(*props, box_mesh({0, 0, 0}, {2, 1, 1})).spacing, 0.25);
  EXPECT_EQ(lattice_crystal(*props, box_mesh({0, 0, 0}, {2, 1, 1})).origin, vec_t<3>(0, 0, 0));
}

TEST(VoxelPacking, TurnedLatticeStacksAlongTheNormal)
{
  // A bar along x, stacked along x: its voxels line up along k.
  auto props = block_props();
  props->set("plane_normal", vec_t<3>(1, 0, 0));
  // The bar contains nodes 0 to 5 along x and only node 0 across, so six voxels in a row give a
  // dims entry of 5, on k.
  const tetris_t packing(box_mesh({-0.4, -0.4, -0.4}, {5.4, 0.4, 0.4}), *props);
  const cell_box_t box = cell_bounding_box(covered(packing.parts, packing.instances));
  EXPECT_EQ(box.dims(), cell_t(0, 0, 5));
}

}  // namespace
}  // namespace kerfwork::tetris
