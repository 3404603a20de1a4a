#include "kerfwork/slicer/part_checks.h"

#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::reversed;
using kerfwork::test::square;

std::shared_ptr<part_t> part_of(const polys_t& polys)
{
  auto part = std::make_shared<part_t>(4.0, 0.002);
  part->install_polygon(polys[0], {0, 0, 1}, 0);
  for (std::size_t i = 1; i < polys.size(); ++i)
    part->install_polygon(polys[i], {0, 1, 0}, 0);
  return part;
}

TEST(FilterSmallParts, MarksPartsAtOrBelowTheAreaByTheirOutline)
{
  const std::vector<std::shared_ptr<part_t>> parts = {
    part_of({square(0, 0, 0.5, 0.25)}),                                   // exactly 0.125
    part_of({square(0, 0, 0.5, 0.2500001)}),                               // just above
    part_of({square(0, 0, 1, 1), reversed(square(0.01, 0.01, 0.99, 0.99))}),  // a ring: its outline counts
    part_of({square(0, 0, 0.1, 0.1)}),
  };
  slice_t slice("", mat_t<3>::id(), 1, 0, parts);
  const polys_t before = parts[0]->polygons;
  EXPECT_EQ(filter_small_parts(slice, 0.125), 2);
  const bool marked[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(parts[i]->errors.size(), marked[i] ? 1u : 0u) << i;
    if (marked[i]) {
      EXPECT_EQ(parts[i]->errors[0]->message(), "part is smaller than filter area.");
    }
  }
  EXPECT_EQ(slice.parts.size(), 4u);
  EXPECT_EQ(parts[0]->polygons, before);
}

// The loop wound clockwise, as a hole.
poly_t clockwise(const poly_t& loop) { return signed_poly_area(loop) > 0 ? reversed(loop) : loop; }

TEST(DropCrumbs, TakesOutCrumbsOfHolesThatMeetTheOutline)
{
  // On a 4 x 4 plate, with crumbs of 0.01: slivers of a section whose tip
  // lies on the top edge or pokes through it go; a speck of a hole standing
  // clear of the outline, and a hole larger than a crumb whose corner touches
  // the bottom edge, stay.
  const poly_t tip_on_edge = clockwise({{2, 4}, {1.98, 3.6}, {2.02, 3.6}});       // 0.008
  const poly_t poking_through = clockwise({{1, 4.05}, {0.98, 3.7}, {1.02, 3.7}});  // 0.007
  const poly_t speck = clockwise(square(1, 1, 1.05, 1.05));                     // 0.0025
  const poly_t corner_on_edge = clockwise({{3, 0}, {3.3, 1}, {2.7, 1}});          // 0.3
  auto part = part_of({square(0, 0, 4, 4), tip_on_edge, speck, poking_through, corner_on_edge});
  std::vector<std::shared_ptr<slice_t>> slices = {
    std::make_shared<slice_t>("", mat_t<3>::id(), 1, 0, std::vector<std::shared_ptr<part_t>>{part})};
  EXPECT_EQ(drop_crumbs(slices, {0.01, 0}, 0, false).all(), 0);
  ASSERT_EQ(slices[0]->parts.size(), 1u);
  EXPECT_EQ(part->polygons, (polys_t{square(0, 0, 4, 4), speck, corner_on_edge}));
  EXPECT_EQ(part->colors.size(), 3u);
  EXPECT_EQ(part->gaps.size(), 3u);
}

// A speck of a hole beside a 4 x 4 plate is cut as a crumb of its own and
// goes; so does one in a bump of the right edge narrower than the part's
// point spacing (0.002), which the plans cut short, leaving the speck beside
// the cut. A speck well inside the plate, and a hole beside it larger than a
// crumb, stay. The oracle is the loops' places by hand.
TEST(DropCrumbs, TakesOutCrumbsOfHolesOutsideEveryOutlineAsCut)
{
  const poly_t plate = {{0, 0}, {4, 0}, {4, 1.9995}, {4.001, 2}, {4, 2.0005}, {4, 4}, {0, 4}};
  const poly_t beside = clockwise(square(4.1, 1, 4.105, 1.005));            // 0.000025
  const poly_t in_bump = clockwise(square(4.0002, 1.9999, 4.0006, 2.0001));  // 0.00000008
  const poly_t inside = clockwise(square(1, 1, 1.05, 1.05));                // 0.0025
  const poly_t large = clockwise(square(5, 0, 6, 1));                       // 1
  auto part = part_of({plate, beside, in_bump, inside, large});
  std::vector<std::shared_ptr<slice_t>> slices = {
    std::make_shared<slice_t>("", mat_t<3>::id(), 1, 0, std::vector<std::shared_ptr<part_t>>{part})};
  drop_crumbs(slices, {0.01, 0}, 0, false);
  ASSERT_EQ(slices[0]->parts.size(), 1u);
  EXPECT_EQ(part->polygons, (polys_t{plate, inside, large}));
  EXPECT_EQ(part->colors.size(), 3u);
  EXPECT_EQ(part->gaps.size(), 3u);
}

// The crumb a cut leaves is a piece of a part, not a part: a slot (a
// biscuit's, a dowel's, a notch) through a corner of a 4 x 4 plate leaves a
// corner of its own beside the plate in the same part; the floor takes it
// out of the part, with its hole, and a piece larger than a crumb but
// beside the part's largest piece no larger than the cut-off area; a sliver
// no disc of the floor's width fits in (a film's cross-section) goes
// whatever its area, as a part of its own or as a piece. The oracle is the
// pieces' area and width by hand.
TEST(DropCrumbs, TakesOutPiecesBelowTheFloorAndSliversNarrowerThanIt)
{
  const cut_floor_t floor{0.01, 0.05};
  const poly_t plate = square(0, 0, 4, 4), hole = clockwise(square(1, 1, 2, 2));
  const poly_t corner = square(4.1, 4.1, 4.18, 4.18);                   // 0.0064: a crumb
  const poly_t cut_off = square(4.1, 0, 4.4, 0.3);                      // 0.09, no crumb
  const poly_t sliver = square(0, 5, 10, 5.04), wide = square(0, 6, 10, 6.06);
  const poly_t corner_hole = clockwise(square(4.12, 4.12, 4.14, 4.14));
  auto part = part_of({plate, hole, corner, corner_hole, cut_off});
  auto alone = part_of({sliver});
  auto kept = part_of({wide});
  auto both = part_of({wide, sliver});
  std::vector<std::shared_ptr<slice_t>> slices = {std::make_shared<slice_t>(
    "", mat_t<3>::id(), 1, 0, std::vector<std::shared_ptr<part_t>>{part, alone, kept, both})};
  const dropped_pieces_t dropped = drop_crumbs(slices, floor, 0.1, false);
  EXPECT_EQ(dropped.crumbs, 2);  // the corner, and the piece cut off
  EXPECT_EQ(dropped.narrow, 2);  // the sliver alone and beside the wide strip
  ASSERT_EQ(slices[0]->parts.size(), 3u);
  EXPECT_EQ(part->polygons, (polys_t{plate, hole}));
  EXPECT_EQ(part->colors.size(), 2u);
  EXPECT_EQ(part->gaps.size(), 2u);
  EXPECT_EQ(kept->polygons, polys_t{wide});
  EXPECT_EQ(both->polygons, polys_t{wide});
  EXPECT_TRUE(narrower_than_floor({sliver}, floor));
  EXPECT_FALSE(narrower_than_floor({wide}, floor));
  EXPECT_TRUE(below_cut_floor({corner}, floor));
  EXPECT_FALSE(below_cut_floor({plate, hole}, floor));
}

// The floor holds against a piece as the plans cut it: a regular octagon of
// radius 0.5 (2 sqrt 2 r^2 = 0.707) whose sides (0.383) are shorter than the
// point spacing 0.508 is drawn as the square through every other corner
// (2 r^2 = 0.5), a crumb under a floor of 0.5625; with a spacing below its
// sides it is cut whole and stays. The oracle is the areas in closed form.
TEST(DropCrumbs, TakesOutPiecesThatThinningCutsBelowTheFloor)
{
  poly_t octagon;
  for (int k = 0; k < 8; ++k)
    octagon.push_back({0.5 * std::cos(M_PI * k / 4), 0.5 * std::sin(M_PI * k / 4)});
  ASSERT_NEAR(poly_area(octagon), 2 * std::sqrt(2.0) * 0.25, 1e-12);
  for (const double spacing : {0.508, 0.3}) {
    SCOPED_TRACE(spacing);
    auto part = std::make_shared<part_t>(4.0, spacing);
    part->install_polygon(octagon, {0, 0, 1}, 0);
    poly_t drawn = part->thinned(gap_polygon(octagon, 4.0, 0)[0]);
    drawn.pop_back();
    EXPECT_NEAR(poly_area(drawn), spacing > 0.383 ? 0.5 : 2 * std::sqrt(2.0) * 0.25, 1e-12);
    std::vector<std::shared_ptr<slice_t>> slices = {
      std::make_shared<slice_t>("", mat_t<3>::id(), 1, 0, std::vector<std::shared_ptr<part_t>>{part})};
    EXPECT_EQ(drop_crumbs(slices, {0.5625, 0}, 0, false).crumbs, spacing > 0.383 ? 1 : 0);
    EXPECT_EQ(slices[0]->parts.size(), spacing > 0.383 ? 0u : 1u);
  }
}

TEST(NeckWidth, IsTheKerfElseAHundredthOfTheStockButNoLessThanATool)
{
  struct width_case_t {
    double kerf, stock, width;
  };
  // 3 mm stock with no kerf: the tool's 0.002, not 0.00118.
  for (const width_case_t& c : {width_case_t{0, 3 / 25.4, 0.002}, width_case_t{0, 0.25, 0.0025},
                                width_case_t{0.005, 3 / 25.4, 0.005}, width_case_t{0.001, 0.25, 0.001}}) {
    auto props = test::slicer_props();
    props->set("kerf", c.kerf);
    props->set("stock_depth", c.stock);
    EXPECT_DOUBLE_EQ(neck_width(*props), c.width) << c.kerf << " " << c.stock;
  }
}

TEST(CheckPartThinness, FindsTheNeckOfADumbbell)
{
  // Two 2 x 2 squares joined by a neck 0.2 high and 1 long.
  const poly_t dumbbell = {{0, 0}, {2, 0}, {2, 0.9}, {3, 0.9}, {3, 0}, {5, 0},
                           {5, 2}, {3, 2}, {3, 1.1}, {2, 1.1}, {2, 2}, {0, 2}};
  auto part = part_of({dumbbell});
  check_part_thinness(*part, 0.25);
  ASSERT_EQ(part->errors.size(), 1u);
  const auto* thin = dynamic_cast<const thin_part_error_t*>(part->errors[0].get());
  ASSERT_NE(thin, nullptr);
  const box_t<2> at = bounding_box(thin->thin_regions);
  EXPECT_GE(at.min.x(), 1.5);
  EXPECT_LE(at.max.x(), 3.5);
  EXPECT_TRUE(box_t<2>({1.5, 0.8}, {3.5, 1.2}).contains(at));

  auto fat = part_of({square(0, 0, 2, 2)});
  check_part_thinness(*fat, 0.25);
  EXPECT_TRUE(fat->errors.empty());

  // Necks barely narrower than 2w fold over by a sliver: 0.48 high folds
  // 0.02 x 1 > w^2 / 10, 0.496 high only 0.004 x 1, which is ignored.
  for (const double neck : {0.48, 0.496}) {
    const double lo = 1 - neck / 2, hi = 1 + neck / 2;
    auto part = part_of({{{0, 0}, {2, 0}, {2, lo}, {3, lo}, {3, 0}, {5, 0}, {5, 2}, {3, 2}, {3, hi}, {2, hi}, {2, 2}, {0, 2}}});
    check_part_thinness(*part, 0.25);
    EXPECT_EQ(part->errors.size(), neck < 0.49 ? 1u : 0u) << neck;
  }
}

}  // namespace
}  // namespace kerfwork::slicer
