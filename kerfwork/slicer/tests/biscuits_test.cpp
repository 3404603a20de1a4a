#include "kerfwork/slicer/biscuits.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "kerfwork/slicer/tests/stacked_joinery_support.h"

#include <gtest/gtest.h>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::reversed;
using kerfwork::test::same_cyclic;
using kerfwork::test::square;
using test::part_with;
using test::printed;
using test::slicer_props;
using test::stack_of;

const vec_t<3> green(0, 1, 0), blue(0, 0, 1);

::testing::AssertionResult near(const vec_t<2>& a, const vec_t<2>& b)
{
  if (length(a - b) < 1e-12)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

// Brute force: two edges of the loop that are not neighbours meet.
bool crosses_itself(const poly_t& loop)
{
  const auto turn = [](const vec_t<2>& o, const vec_t<2>& a, const vec_t<2>& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1)
        continue;
      const vec_t<2>&a = loop[i], &b = loop[(i + 1) % n], &c = loop[j], &e = loop[(j + 1) % n];
      if (turn(a, b, c) * turn(a, b, e) <= 0 && turn(c, e, a) * turn(c, e, b) <= 0)
        return true;
    }
  return false;
}

std::vector<std::shared_ptr<part_t>> run(const std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props,
                                         errors_t& errors)
{
  std::vector<std::shared_ptr<part_t>> biscuits;
  printed([&] { biscuits = add_biscuits(slices, errors, props); });
  return biscuits;
}

TEST(Biscuits, TwoStackedSquares)
{
  auto props = slicer_props();
  const double d = 0.045;
  auto slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  errors_t errors;
  const auto biscuits = run(slices, *props, errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(biscuits.size(), 2u);
  // Slice 0 joins along x: first the +x side of the box, then the -x side.
  const vec_t<2> spots[] = {{3.6, 2}, {0.4, 2}};
  for (int k = 0; k < 2; ++k) {
    const part_t& biscuit = *biscuits[k];
    EXPECT_EQ(biscuit.name, "L1P0-L2P0");
    ASSERT_EQ(biscuit.polygons.size(), 1u);
    EXPECT_EQ(biscuit.colors[0], blue);
    EXPECT_EQ(biscuit.gaps[0], 0.025);
    EXPECT_TRUE(same_cyclic(biscuit.polygons[0], biscuit_outline(spots[k], static_cast<float>(d / 2)), 1e-9));
    for (const auto& slice : slices) {
      const part_t& part = *slice->parts[0];
      ASSERT_EQ(part.polygons.size(), 3u);
      EXPECT_EQ(part.colors[1 + k], green);
      // A hole, clockwise (kerf 0: as wide as the biscuit).
      EXPECT_TRUE(same_cyclic(part.polygons[1 + k], reversed(square(spots[k].x() - d / 2, spots[k].y() - d / 2,
                                                                    spots[k].x() + d / 2, spots[k].y() + d / 2))));
      EXPECT_TRUE(near(part.joint_points[k], spots[k]));
    }
  }
  // Marks 1 and 2: one stroke along +y at the first, one along +x at the second.
  const part_t& lower = *slices[0]->parts[0];
  ASSERT_EQ(lower.labels.size(), 2u);
  EXPECT_TRUE(near(lower.labels[0][0], spots[0]));
  EXPECT_GT(lower.labels[0][1].y(), spots[0].y());
  EXPECT_TRUE(near(lower.labels[1][0], spots[1]));
  EXPECT_GT(lower.labels[1][1].x(), spots[1].x());
  EXPECT_EQ(lower.label_colors[0], vec_t<3>(0.6, 0.2, 1.0));

  // The same input gives the same result.
  auto again = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  errors_t more;
  const auto repeated = run(again, *props, more);
  EXPECT_EQ(repeated[1]->polygons, biscuits[1]->polygons);
  EXPECT_EQ(again[1]->parts[0]->labels, slices[1]->parts[0]->labels);
}

TEST(Biscuits, SidesNamesAndGroups)
{
  auto props = slicer_props();
  // Three layers: 0 -> 1 along x, 1 -> 2 along y.
  auto three = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  errors_t errors;
  EXPECT_EQ(run(three, *props, errors).size(), 4u);
  const auto& top = three[2]->parts[0]->joint_points;
  ASSERT_EQ(top.size(), 2u);
  EXPECT_TRUE(near(top[0], {2, 3.6}));
  EXPECT_TRUE(near(top[1], {2, 0.4}));

  // A single slice: nothing.
  auto single = stack_of({{square(0, 0, 4, 4)}});
  EXPECT_TRUE(run(single, *props, errors).empty());

  // The fourth part of the upper slice is the one over the first lower part.
  auto named = stack_of({{square(0, 0, 4, 4)},
                         {square(10, 0, 11, 1), square(12, 0, 13, 1), square(14, 0, 15, 1), square(0, 0, 4, 4)}});
  errors_t groups;
  const auto biscuits = run(named, *props, groups);
  ASSERT_FALSE(biscuits.empty());
  EXPECT_EQ(biscuits[0]->name, "L1P0-L2P3");
  // The three small parts are joined to nothing: the check reports it.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_NE(dynamic_cast<multiple_components_error_t*>(groups[0].get()), nullptr);
}

// A pair of slices whose biscuits would need more than the 255 numbers a
// mark can show keeps its biscuits and slots without marks, named once; the
// pair above still numbers its biscuits from 1.
TEST(Biscuits, APairBeyondTheMarkNumbersIsJoinedUnmarked)
{
  auto props = slicer_props();
  polys_t grid;
  for (int k = 0; k < 130; ++k)
    grid.push_back(square(10 * (k % 13), 10 * (k / 13), 10 * (k % 13) + 4, 10 * (k / 13) + 4));
  auto slices = stack_of({grid, grid, {square(0, 0, 4, 4)}});
  errors_t errors;
  EXPECT_EQ(run(slices, *props, errors).size(), 262u);
  std::vector<std::string> messages;
  for (const auto& error : errors)
    if (dynamic_cast<unmarked_biscuits_error_t*>(error.get()))
      messages.push_back(error->message());
  EXPECT_EQ(messages, std::vector<std::string>{"biscuit error: the 260 biscuits between slices 1 and 2 are cut without marks"});
  const auto strokes = [](const part_t& part) { return part.labels.size(); };
  for (const auto& part : slices[0]->parts)
    EXPECT_EQ(strokes(*part), 0u);
  // Marks 1 and 2, one stroke each, on both parts of the pair above.
  EXPECT_EQ(strokes(*slices[1]->parts[0]), 2u);
  EXPECT_EQ(strokes(*slices[1]->parts[1]), 0u);
  EXPECT_EQ(strokes(*slices[2]->parts[0]), 2u);
  for (const auto& part : slices[1]->parts)
    EXPECT_EQ(part->polygons.size(), part == slices[1]->parts[0] ? 5u : 3u);
}

// The square slot wider than the biscuit by the kerf: drawn so, and
// clockwise, as every hole, so that offsets (the kerf compensation of part
// making) move its edges into the slot rather than out of it. A tool's
// radius adds relief at its corners.
TEST(Biscuits, SlotsAreClockwiseHolesTheKerfWiderThanTheBiscuit)
{
  const double d = 0.045;
  struct Case {
    double kerf, tool;
    std::size_t corners;  // points of the slot
  };
  for (const Case& c : {Case{0, 0, 4}, Case{0.01, 0, 4}, Case{0.01, 0.02, 8}}) {
    auto props = slicer_props();
    props->set("kerf", c.kerf);
    props->set("tool_diameter", c.tool);
    auto slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
    errors_t errors;
    const auto biscuits = run(slices, *props, errors);
    ASSERT_EQ(biscuits.size(), 2u);
    for (const auto& slice : slices) {
      const part_t& part = *slice->parts[0];
      ASSERT_EQ(part.polygons.size(), 3u);
      for (std::size_t k = 1; k < 3; ++k) {
        const poly_t& slot = part.polygons[k];
        EXPECT_LT(signed_poly_area(slot), 0) << c.kerf << " " << c.tool;
        EXPECT_GE(slot.size(), c.corners);
        // The square D + kerf wide; relief corners reach beyond it.
        const box_t<2> box = bounding_box(polys_t{slot});
        const double side = d + c.kerf;
        if (c.tool == 0) {
          EXPECT_NEAR(box.dims().x(), side, 1e-12);
          EXPECT_NEAR(box.dims().y(), side, 1e-12);
        } else {
          EXPECT_GT(box.dims().x(), side);
          EXPECT_GT(-signed_poly_area(slot), side * side);
        }
      }
    }
    // The biscuit itself keeps the diameter.
    EXPECT_NEAR(biscuits[0]->box.dims().x(), d, 1e-6);
  }
}

// A tool relief never crosses the slot's own outline: a slot with room for
// two reliefs on a side keeps them apart, one with less has them merged into
// one outline, and one narrower than the tool (which cannot route it) stays
// sharp and is counted, once, in a narrow_slots_error_t.
TEST(Biscuits, ToolReliefNeverCrossesTheSlot)
{
  const double d = 0.045;
  struct Case {
    double kerf, tool;
    bool relieved;
  };
  // 1 mm and 3 mm tools with and without a 0.3 mm kerf, and reliefs apart.
  const double mm = 1 / 25.4;
  for (const Case& c : {Case{0, 0.02, true}, Case{0, 1 * mm, true}, Case{0.3 * mm, 1 * mm, true},
                        Case{0, 3 * mm, false}, Case{0.3 * mm, 3 * mm, false}}) {
    SCOPED_TRACE(::testing::Message() << "kerf " << c.kerf << " tool " << c.tool);
    auto props = slicer_props();
    props->set("kerf", c.kerf);
    props->set("tool_diameter", c.tool);
    auto slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
    errors_t errors;
    const auto biscuits = run(slices, *props, errors);
    ASSERT_EQ(biscuits.size(), 2u);
    const double side = d + c.kerf;
    for (const auto& slice : slices)
      for (std::size_t k = 1; k < 3; ++k) {
        const poly_t& slot = slice->parts[0]->polygons[k];
        EXPECT_FALSE(crosses_itself(slot));
        EXPECT_LT(signed_poly_area(slot), 0);
        const box_t<2> box = bounding_box(polys_t{slot});
        if (!c.relieved) {
          EXPECT_EQ(slot.size(), 4u);
          EXPECT_NEAR(box.dims().x(), side, 1e-12);
          continue;
        }
        // The square lies inside the relieved slot (its corners on it or
        // within), and nothing reaches farther than a tool's diameter out.
        const vec_t<2> centre = box.center();
        for (double sx : {-1.0, 1.0})
          for (double sy : {-1.0, 1.0}) {
            const vec_t<2> corner = centre + 0.5 * side * vec_t<2>(sx, sy);
            EXPECT_TRUE(point_inside_polygon(slot, corner) || point_polygon_distance(slot, corner) < 1e-9);
          }
        EXPECT_GT(box.dims().x(), side);
        EXPECT_LT(box.dims().x(), side + 2 * c.tool);
      }
    std::string narrow;
    for (const auto& error : errors)
      if (dynamic_cast<narrow_slots_error_t*>(error.get()))
        narrow += error->message();
    EXPECT_EQ(narrow, c.relieved ? ""
                                 : "4 of 4 biscuit slots are narrower than the tool and are cut without relief for it; "
                                   "larger biscuits (-- -biscuit_diameter) leave it room");
  }
}

TEST(FitBoxNear, TargetOrNearestRoom)
{
  const polys_t region = {square(0, 0, 4, 1)};
  vec_t<2> spot;
  ASSERT_TRUE(fit_box_near(region, {2, 0.5}, {0.1, 0.1}, spot));
  EXPECT_EQ(spot, vec_t<2>(2, 0.5));
  ASSERT_TRUE(fit_box_near(region, {6, 0.5}, {0.1, 0.1}, spot));  // outside: near its closest point
  EXPECT_TRUE(box_inside_polygons(region, box_t<2>(spot - vec_t<2>(0.1, 0.1), spot + vec_t<2>(0.1, 0.1))));
  EXPECT_GT(spot.x(), 3.5);
  EXPECT_FALSE(fit_box_near(region, {2, 0.5}, {1, 1}, spot));  // never fits
}

}  // namespace
}  // namespace kerfwork::slicer
