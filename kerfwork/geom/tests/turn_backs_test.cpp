// Loops of no area leave a set, every other loop stays as it was; a loop's
// turn-backs leave it.

#include "kerfwork/geom/turn_backs.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

// A lens from (0, 0) to (length, 0) whose two sides, `points` corners each,
// bulge up and down by `half_width`, clockwise as a hole runs.
poly_t lens(double length, double half_width, int points)
{
  poly_t loop;
  for (int k = 0; k <= points + 1; ++k) {
    const double t = static_cast<double>(k) / (points + 1);
    loop.push_back({t * length, half_width * std::sin(M_PI * t)});
  }
  for (int k = points; k >= 1; --k) {
    const double t = (k + 0.37) / (points + 1.37);
    loop.push_back({t * length, -half_width * std::sin(M_PI * t)});
  }
  return reversed(loop);
}

TEST(TurnBacks, LoopsOfNoAreaLeaveTheSetAndTheOthersStayAsTheyWere)
{
  const double width = 1e-5;
  const poly_t outline = square(0, 0, 2, 1);
  // A corner stepping back a millionth along the side it came on: a turn-back
  // of a loop with area, which this leaves alone.
  const poly_t stepping = {{0, 0}, {2, 0}, {2 - 1e-6, 1e-7}, {2, 1}, {0, 1}};
  const struct {
    const char* what;
    poly_t loop;
    bool kept;
  } cases[] = {
    {"a sliver triangle, a hundred-thousandth high over its length 0.06",
     {{1.06, 0.4}, {1.0, 0.4 - 1.2e-6}, {1.0013, 0.4}}, false},
    {"a sliver lens of twenty corners, half as wide as the width", lens(0.5, width / 4, 10), false},
    {"two points", {{0.1, 0.1}, {0.2, 0.2}}, false},
    {"a triangle folded onto one line", {{0.1, 0.5}, {0.7, 0.5}, {0.4, 0.5}}, false},
    {"a lens ten times the width", lens(0.5, 5 * width, 10), true},
    {"a hole of a hundredth", reversed(square(0.5, 0.5, 0.51, 0.51)), true},
    {"a loop stepping back on itself", stepping, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const polys_t set = {outline, c.loop};
    const polys_t kept = without_loops_of_no_area(set, width);
    ASSERT_EQ(kept.size(), c.kept ? 2u : 1u);
    EXPECT_EQ(kept[0], outline);
    if (c.kept) {
      EXPECT_EQ(kept[1], c.loop);
    }
  }
}

TEST(TurnBacks, ASpikeOfNoWidthLeavesTheLoop)
{
  // The square's bottom side with a spike out to (1, -0.5) and back, the
  // return a hair aside.
  const poly_t spiked = {{0, 0}, {1, 0}, {1, -0.5}, {1 + 1e-9, 0}, {2, 0}, {2, 2}, {0, 2}};
  const poly_t clean = without_turn_backs(spiked, 1e-6);
  EXPECT_EQ(clean, (poly_t{{0, 0}, {1, 0}, {1 + 1e-9, 0}, {2, 0}, {2, 2}, {0, 2}}));
  EXPECT_DOUBLE_EQ(signed_poly_area(clean), 4);
  EXPECT_EQ(without_turn_backs(square(0, 0, 1, 1), 1e-6), square(0, 0, 1, 1));
}

TEST(TurnBacks, ASlitAHairWideLeavesTheLoopAndAnyOtherLoopStaysAsItIs)
{
  // The square's right side with a slot 3 wide, its end two corners a hair
  // apart; and corners closer than the width that turn back nowhere.
  const poly_t slit = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 1 + 2e-7}, {4, 1 + 2e-7}, {4, 2}, {0, 2}};
  EXPECT_EQ(without_spikes(slit, 1e-6), (poly_t{{0, 0}, {4, 0}, {4, 1}, {4, 1 + 2e-7}, {4, 2}, {0, 2}}));
  const poly_t close = {{0, 0}, {1, 0}, {1, 1e-7}, {1, 1}, {0, 1}};
  EXPECT_EQ(without_spikes(close, 1e-6), close);
  EXPECT_EQ(without_spikes(poly_t{{0, 0}, {1, 0}, {1, 1e-7}}, 1e-6), poly_t{});
}

// A corner a hair past its place, the loop then running back along the
// step to it: once the close points are one no spike is left, but the loop
// as it is turns back there, and only that corner goes.
TEST(TurnBacks, NoCornerAHairPastItsPlaceIsLeft)
{
  const struct {
    const char* what;
    poly_t loop;
    double width;
  } cases[] = {
    {"a corner past its place by a tenth of the width", {{0, 0}, {1, 0}, {1 + 1e-7, 0}, {1, 1}, {0, 1}}, 1e-6},
    // A panel of an impeller's IGES mesh (inches) as the tab kind outlines
    // it: its last corner lies 1.2e-5 past the one before, within the
    // mesh's rounding (the width), and the closing edge runs back along the
    // step 1.8e-6 aside.
    {"an impeller's panel",
     {{0, 0},
      {0.035731515747707693, 0},
      {0.035731515747707693, -0.0625},
      {0.22473151574770769, -0.0625},
      {0.22473151574770769, 0},
      {0.26046303149541539, 0},
      {-0.21927091176505953, 3.4314731482791228},
      {-2.8888387970933334, 6.1024930004370281},
      {-2.9841981476235548, 5.9834088994052861},
      {-2.9842040222630257, 5.983418868922719},
      {-2.7564843971938768, 5.4050416990666577}},
     1.1811023712158203e-05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poly_t kept = without_spikes(c.loop, c.width);
    EXPECT_EQ(kept.size() + 1, c.loop.size());
    // No more goes than the sliver the spike held.
    EXPECT_NEAR(signed_poly_area(kept), signed_poly_area(c.loop), c.width);
    kept.push_back(kept.front());
    EXPECT_EQ(turn_back_count(kept, c.width), 0u);
  }
}

}  // namespace
}  // namespace kerfwork
