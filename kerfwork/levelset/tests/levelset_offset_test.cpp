/*
 * Exercises the operations that change an existing field: offsetting, finding and rescaling the
 * interface, redistancing, adding a constant and smoothing. The sphere tests compare results with
 * the known distance, length(p) - 1, or with a copy of the grid taken beforehand, while small
 * hand-made grids give values that can be checked by hand. Negative values lie inside the surface,
 * and progress text is captured so that some tests can check it too.
 */
#include "kerfwork/levelset/tests/levelset_test_support.h"

#include <cmath>

namespace kerfwork {
namespace {

using test::output_lines;

// A signed field of a fine unit icosphere.
std::unique_ptr<levelset_t> sphere_field(double h = 0.05)
{
  // Built once and shared by the calls, since only the spacing changes between them.
  static mesh_t mesh = test::icosphere(4);
  std::unique_ptr<levelset_t> field;
  output_lines([&] { field = std::make_unique<levelset_t>(mesh, h, true, -1); });
  return field;
}

TEST(LevelsetOffset, MovesTheZeroLevel)
{
  const double h = 0.05;
  // Measured: the extracted vertices lie within 0.096 h (outward) and 0.124 h
  // (inward) of the expected radius: first-order marching plus linear
  // interpolation along the grid edges.
  const double tolerance = 0.15 * h;
  // A positive d shrinks the surface: the zero level moves to radius 1 - d, so 0.2 gives 0.8 and
  // -0.2 gives 1.2.
  for (double d : {-0.2, 0.2}) {
    SCOPED_TRACE(d);
    auto field = sphere_field(h);
    mesh_ptr surface;
    output_lines([&] {
      field->offset(d, false);
      surface = field->extract_surface(0);
    });
    ASSERT_GT(surface->n_faces(), 1000u);
    EXPECT_TRUE(test::is_closed_manifold(*surface));
    EXPECT_GT(mesh_volume(*surface), 0);
    double worst = 0;
    for (mesh_t::VertexHandle v : surface->vertices())
      worst = std::max(worst, std::abs(length(vertex_point(*surface, v)) - (1 - d)));
    EXPECT_LT(worst, tolerance);

    // The band follows the new level.
    for (const auto& [c, value] : field->grid) {
      // A value beyond the band is accepted only next to the surface, where one of the 26
      // surrounding cells has the other sign. The cell itself is visited too but cannot match its
      // own opposite.
      if (!(std::abs(value) > field->max_distance))
        continue;
      bool across = false;
      for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
          for (int k = -1; k <= 1; ++k) {
            const auto it = field->grid.find(c + cell_t(a, b, k));
            across = across || (it != field->grid.end() && (it->second > 0) != (value > 0));
          }
      ASSERT_TRUE(across) << c << " " << value;
    }
  }
}

TEST(LevelsetOffset, ZeroOffsetDoesNothing)
{
  auto field = sphere_field(0.1);
  const cell_map_t before = field->grid;
  // No output at all means that a zero offset does not even report progress.
  EXPECT_TRUE(output_lines([&] { field->offset(0, false); }).empty());
  EXPECT_EQ(field->grid, before);
}

TEST(LevelsetOffset, InterfaceOfUnsignedFieldIsAllOutside)
{
  static mesh_t mesh = test::icosphere(2);
  std::unique_ptr<levelset_t> field;
  output_lines([&] { field = std::make_unique<levelset_t>(mesh, 0.1, false, -1); });
  cell_set_t inside = make_cell_set(), outside = make_cell_set();
  const auto lines = output_lines([&] { field->find_interface(0, inside, outside); });
  EXPECT_TRUE(inside.empty());
  // All values are positive, so there is no crossing to find, yet every stored cell is reported as
  // outside.
  EXPECT_EQ(outside.size(), field->grid.size());
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the range unchecked.
  EXPECT_EQ(lines[0].rfind("geom/src/levelset-3d:680 found interface for iso 0, 0 inside, " +
                             std::to_string(outside.size()) + " outside, grid range: (",
                           0),
            0u)
    << lines[0];
}

TEST(LevelsetOffset, ReinitializeInterfaceRescalesBothSidesOfEveryCrossing)
{
  auto field = test::empty_field(1);
  // The sign changes only between (0, 0, 0) and (1, 0, 0), from -1 to 1 over a spacing of 1. Both
  // values are divided by that slope of 2, giving -0.5 and 0.5, while 3 and -3 touch no crossing.
  field->grid = {{{0, 0, 0}, -1}, {{1, 0, 0}, 1}, {{2, 0, 0}, 3}, {{0, 1, 0}, -3}};
  cell_set_t inside = make_cell_set(), outside = make_cell_set();
  const auto lines = output_lines([&] { field->reinitialize_interface(0, inside, outside, true); });
  EXPECT_EQ(inside, cell_set_t({{0, 0, 0}}));
  EXPECT_EQ(outside, cell_set_t({{1, 0, 0}}));
  // Gradient 2 on both sides of the crossing; the rest stays.
  EXPECT_EQ(field->grid.at({1, 0, 0}), 0.5);
  EXPECT_EQ(field->grid.at({0, 0, 0}), -0.5);
  EXPECT_EQ(field->grid.at({2, 0, 0}), 3);
  EXPECT_EQ(field->grid.at({0, 1, 0}), -3);
  EXPECT_EQ(lines, std::vector<std::string>{"geom/src/levelset-3d:747 reinitialized interface, 1 inside, 1 outside, "
                                            "grid range: (-3, 3), zeros: 0"});
}

TEST(LevelsetOffset, RedistanceRestoresDistances)
{
  auto field = sphere_field(0.1);
  // Scaling keeps every sign but makes the slope 3, so the values stop being distances while the
  // surface stays in place.
  for (auto& [c, v] : field->grid)
    v *= 3;
  output_lines([&] { field->redistance(0.4, true); });
  for (const auto& [c, v] : field->grid)
    ASSERT_NEAR(v, length(field->cell_position(c)) - 1, 0.08) << c;
}

TEST(LevelsetOffset, LowGradientCells)
{
  // Half a unit gradient along x, negative for x < 0.
  auto field = test::empty_field(1);
  for (int i = -3; i <= 3; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k)
        field->grid[{i, j, k}] = 0.5 * i + 0.25;
  cell_set_t steep = make_cell_set(), flat = make_cell_set(), none = make_cell_set();
  // The slope is 0.5, so a threshold of 0.4 finds nothing and 0.6 finds the negative cells that
  // have all their neighbours. (-3, 0, 0) is left out because (-4, 0, 0) is not stored.
  field->low_gradient_cells(0.4, steep);
  field->low_gradient_cells(0.6, flat);
  field->low_gradient_cells(0, none);
  EXPECT_TRUE(steep.empty());
  // Only (i, 0, 0) has all six neighbours; negative for i <= -1.
  EXPECT_EQ(flat, cell_set_t({{-1, 0, 0}, {-2, 0, 0}}));
  EXPECT_TRUE(none.empty());
}

TEST(LevelsetOffset, AddToFieldIsUndoneByItsNegative)
{
  auto field = sphere_field(0.1);
  const cell_map_t before = field->grid;
  output_lines([&] {
    field->add_to_field(1.5);
    field->add_to_field(-1.5);
  });
  // Near 1.5 adding rounds by at most about 1.1e-16, so the values come back almost, but not
  // always exactly, the same.
  for (const auto& [c, v] : before)
    ASSERT_NEAR(field->grid.at(c), v, 4e-16) << c;
}

TEST(LevelsetOffset, SmoothWithWeightZeroChangesNothing)
{
  auto field = sphere_field(0.1);
  field->grid[{100, 100, 100}] = 3.0;  // no stored face neighbour
  const cell_map_t before = field->grid;
  const auto lines = output_lines([&] { field->smooth(0, 3); });
  EXPECT_EQ(lines, (std::vector<std::string>{"Smoothing iteration 0", "Smoothing iteration 1", "Smoothing iteration 2"}));
  // Exact equality also rules out NaN, for instance from averaging over no neighbours at the lone
  // cell.
  EXPECT_EQ(field->grid, before);
  output_lines([&] { field->smooth(0.5, 1); });
  // With a real weight the lone cell still has nothing to be averaged with, so it keeps its value.
  EXPECT_EQ(field->grid.at({100, 100, 100}), 3.0);
}

}  // namespace
}  // namespace kerfwork
