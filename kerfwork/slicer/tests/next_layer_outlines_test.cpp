#include "kerfwork/slicer/next_layer_outlines.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/tests/stacked_joinery_support.h"

#include <gtest/gtest.h>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::square;
using test::part_with;
using test::stack_of;

const vec_t<3> yellow(1, 1, 0);

::testing::AssertionResult near_points(const poly_t& got, const poly_t& want)
{
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " points, want " << want.size();
  for (std::size_t i = 0; i < got.size(); ++i)
    if (length(got[i] - want[i]) > 1e-5)
      return ::testing::AssertionFailure() << "point " << i << ": " << got[i] << " want " << want[i];
  return ::testing::AssertionSuccess();
}

TEST(Outline, NextLayerInsideTheInsetRegion)
{
  // Lower part [0, 4]^2, inset by 0.15; the upper part well inside it.
  auto slices = stack_of({{square(0, 0, 4, 4)}, {square(1, 1, 3, 3)}});
  outline(slices, 0.15);
  const part_t& lower = *slices[0]->parts[0];
  ASSERT_EQ(lower.labels.size(), 1u);
  EXPECT_EQ(lower.label_colors[0], yellow);
  // Closed: from the upper polygon's last point round to it again.
  EXPECT_TRUE(near_points(lower.labels[0], {{1, 3}, {1, 1}, {3, 1}, {3, 3}, {1, 3}}));
  EXPECT_TRUE(slices[1]->parts[0]->labels.empty());  // the last slice gets none

  auto again = stack_of({{square(0, 0, 4, 4)}, {square(1, 1, 3, 3)}});
  outline(again, 0.15);
  EXPECT_EQ(again[0]->parts[0]->labels, lower.labels);  // the same jitter every run

  auto single = stack_of({{square(0, 0, 4, 4)}});
  outline(single, 0.15);
  EXPECT_TRUE(single[0]->parts[0]->labels.empty());
}

TEST(Outline, StretchesInsideOnly)
{
  // Across the inset edge x = 3.85: one open stroke for the stretch inside.
  auto crossing = stack_of({{square(0, 0, 4, 4)}, {}});
  crossing[1]->parts.push_back(part_with({{{6, 3}, {3, 3}, {3, 1}, {6, 1}}}));
  outline(crossing, 0.15);
  ASSERT_EQ(crossing[0]->parts[0]->labels.size(), 1u);
  EXPECT_TRUE(near_points(crossing[0]->parts[0]->labels[0], {{3.85, 3}, {3, 3}, {3, 1}, {3.85, 1}}));

  // Within d of the boundary: nothing.
  auto band = stack_of({{square(0, 0, 4, 4)}, {{{0.01, 0.01}, {3, 0.01}, {3, 0.1}}}});
  outline(band, 0.15);
  EXPECT_TRUE(band[0]->parts[0]->labels.empty());

  // One upper part over two lower ones marks both; one far away marks none.
  auto two = stack_of({{square(0, 0, 4, 4), square(5, 0, 9, 4)}, {square(1, 1, 8, 3), square(20, 20, 21, 21)}});
  outline(two, 0.15);
  EXPECT_FALSE(two[0]->parts[0]->labels.empty());
  EXPECT_EQ(two[0]->parts[1]->labels.size(), 1u);
}

}  // namespace
}  // namespace kerfwork::slicer
