#include "kerfwork/slicer/notched_fragments.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::reversed;
using kerfwork::test::same_cyclic;
using kerfwork::test::square;

// Two unit squares touching at (1, 1), traced as one loop that passes the
// corner twice, a hair apart: what the Booleans make of regions that touch at
// a point.
const poly_t figure_eight = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1 + 1e-10, 1 + 1e-10}, {0, 1}};

TEST(NotchedFragments, LoopsMeetingThemselvesAreCutApart)
{
  ASSERT_NEAR(signed_poly_area(figure_eight), 2, 1e-9);
  ASSERT_FALSE(poly_self_intersects(figure_eight));
  const polys_t cut = cut_touching_loops({figure_eight}, 1e-6);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(same_cyclic(cut[0], square(1, 1, 2, 2), 1e-9));
  EXPECT_TRUE(same_cyclic(cut[1], square(0, 0, 1, 1), 1e-9));
  // Each starts away from its cut point, so it can be told inside or outside
  // of the other.
  for (const poly_t& loop : cut)
    EXPECT_GT(length(loop[0] - vec_t<2>(1, 1)), 0.5);

  // A point lying on another edge of its loop is a touch too: an ear
  // (2, 2) (1.5, 2.5) (1, 2.5) whose way back runs on through (2, 2).
  const poly_t eared = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2 + 1e-10}, {1.5, 2.5}, {1, 2.5}, {3, 1.5}};
  const polys_t apart = cut_touching_loops({eared}, 1e-6);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_NEAR(signed_poly_area(apart[0]), 0.125, 1e-9);
  EXPECT_NEAR(signed_poly_area(apart[1]), 8.5, 1e-9);
  for (const poly_t& loop : apart)
    EXPECT_FALSE(poly_self_intersects(loop));

  // A zero-width spike out and back vanishes; loops that do not meet
  // themselves come back as they were.
  const poly_t spike = {{0, 0}, {1, 0}, {1, 0.5}, {3, 0.5}, {1 + 1e-10, 0.5}, {1, 1}, {0, 1}};
  const polys_t trimmed = cut_touching_loops({spike}, 1e-6);
  ASSERT_EQ(trimmed.size(), 1u);
  EXPECT_NEAR(signed_poly_area(trimmed[0]), 1, 1e-9);
  const polys_t ring = {square(0, 0, 3, 3), reversed(square(1, 1, 2, 2))};
  EXPECT_EQ(cut_touching_loops(ring, 1e-6), ring);
}

TEST(NotchedFragments, FragmentsLargestFirstWithoutCrumbs)
{
  // The figure eight, a ring with a crumb in its hole, and a sliver.
  const polys_t region = {figure_eight,
                          square(5, 0, 8, 3),
                          reversed(square(6, 1, 7, 2)),
                          square(6.4, 1.4, 6.5, 1.5),
                          square(10, 0, 10.01, 1)};
  const std::vector<polys_t> fragments = material_fragments(region, 0.02, 1e-6);
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_NEAR(signed_area(fragments[0]), 8, 1e-9);
  ASSERT_EQ(fragments[0].size(), 2u);  // the ring keeps its hole
  EXPECT_NEAR(signed_area(fragments[1]), 1, 1e-9);
  EXPECT_NEAR(signed_area(fragments[2]), 1, 1e-9);
  EXPECT_TRUE(material_fragments({square(0, 0, 0.1, 0.1)}, 0.02, 1e-6).empty());
}

}  // namespace
}  // namespace kerfwork::slicer
