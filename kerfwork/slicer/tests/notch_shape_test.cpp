#include "kerfwork/slicer/notch_shape.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace kerfwork::slicer {
namespace {

constexpr double pi = std::numbers::pi;

notch_params_t params(double kerf, double tool, double dogbone_length, double dogbone_degrees)
{
  notch_params_t p;
  p.stock_depth = 0.25;
  p.kerf = kerf;
  p.tool_diameter = tool;
  p.dogbone_length = dogbone_length;
  p.dogbone_angle = dogbone_degrees * pi / 180;
  p.smooth_angle = 45 * pi / 180;
  return p;
}

// Notch along +y from bottom 1 to the edge at 2, in a part above y = 0.
poly_t notch_of(const notch_params_t& p, double top = 2) { return poly_notch(p, {0, 0}, {0, 1}, 1, top, 2, 2); }

TEST(NotchShape, SlotWithoutReliefs)
{
  for (const notch_params_t& p : {params(0.01, 0, 1, 45), params(0.01, 0.125, 0, 45)}) {
    const poly_t n = notch_of(p);
    ASSERT_EQ(n.size(), 8u);
    EXPECT_GT(signed_poly_area(n), 0);
    // Kerf compensation: bottom corners at bottom + K/2, (D - K) / 2 to each side.
    EXPECT_NEAR(n[0].x(), -0.12, 1e-15);
    EXPECT_NEAR(n[1].x(), 0.12, 1e-15);
    EXPECT_NEAR(n[0].y(), 1.005, 1e-15);
    // Cut with the kerf, the slot is as wide as the stock.
    EXPECT_NEAR(n[1].x() - n[0].x() + p.kerf, p.stock_depth, 1e-15);
  }
  // Kerf 0: half the stock on each side, the bottom where asked.
  const poly_t plain = notch_of(params(0, 0, 0, 45));
  EXPECT_EQ(plain[0], vec_t<2>(-0.125, 1));
  EXPECT_EQ(plain[1], vec_t<2>(0.125, 1));
  // A top below bottom + K/2 + K/10 is raised to it.
  const poly_t low = poly_notch(params(0.01, 0, 0, 45), {0, 0}, {0, 1}, 1, 0.5, 1, 1);
  EXPECT_NEAR(low[4].y(), 1.006, 1e-12);
  EXPECT_NEAR(low[5].y(), 1.006, 1e-12);
}

TEST(NotchShape, ReliefsRunThroughTheCorners)
{
  // The slot's bottom corners; reliefs of radius r = tool_diameter / 2.
  const vec_t<2> left(-0.12, 1.005), right(0.12, 1.005);
  const double r = 0.0625, s = r * std::numbers::sqrt2;
  struct Case {
    double degrees;
    // First, middle and last point of the left and of the right half circle.
    vec_t<2> left_arc[3], right_arc[3];
  };
  const Case cases[] = {
    // Sideways into the walls.
    {0, {left + vec_t<2>(0, 2 * r), left + vec_t<2>(-r, r), left}, {right, right + vec_t<2>(r, r), right + vec_t<2>(0, 2 * r)}},
    // Downward below the bottom.
    {90, {left, left + vec_t<2>(r, -r), left + vec_t<2>(2 * r, 0)}, {right + vec_t<2>(-2 * r, 0), right + vec_t<2>(-r, -r), right}},
    // Diagonal: from the wall through the corner to the bottom; any other
    // angle gives the same shape.
    {45, {left + vec_t<2>(0, s), left, left + vec_t<2>(s, 0)}, {right + vec_t<2>(-s, 0), right, right + vec_t<2>(0, s)}},
    {30, {left + vec_t<2>(0, s), left, left + vec_t<2>(s, 0)}, {right + vec_t<2>(-s, 0), right, right + vec_t<2>(0, s)}},
  };
  for (const Case& c : cases) {
    const poly_t n = notch_of(params(0.01, 0.125, 1, c.degrees));
    ASSERT_EQ(n.size(), 24u) << c.degrees;
    EXPECT_GT(signed_poly_area(n), 0) << c.degrees;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(length(n[4 * k] - c.left_arc[k]), 0, 1e-12) << c.degrees << " left " << k;
      EXPECT_NEAR(length(n[9 + 4 * k] - c.right_arc[k]), 0, 1e-12) << c.degrees << " right " << k;
    }
  }
}

TEST(NotchShape, FlareAndItsZeroCases)
{
  notch_params_t p = params(0, 0, 0, 45);
  p.smooth_factor = 0.5;
  const poly_t flared = poly_notch(p, {0, 0}, {0, 1}, 0, 2, 2, 2);
  ASSERT_EQ(flared.size(), 8u);
  // W = 0.125, S = 0.5 * 0.125 / tan 45; the mouth widens to W2 = 0.1875.
  EXPECT_NEAR(flared[2].y(), 2 - 0.0625, 1e-12);
  EXPECT_NEAR(flared[3].x(), 0.1875, 1e-12);
  EXPECT_NEAR(flared[3].y(), 2, 1e-12);

  // A zero factor with a zero angle, or a factor with a zero angle: no flare,
  // and still a notch.
  for (const double factor : {0.0, 0.5}) {
    p.smooth_factor = factor;
    p.smooth_angle = 0;
    const poly_t n = poly_notch(p, {0, 0}, {0, 1}, 0, 2, 2, 2);
    EXPECT_GT(signed_poly_area(n), 0) << factor;
    for (const vec_t<2>& q : n)
      EXPECT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y())) << factor;
  }

  try {
    poly_notch(params(0, 0, 0, 45), {0, 0}, {0, 0}, 0, 2, 2, 2);
    FAIL() << "degenerate axis accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = signed_poly_area(notch) > 0"), std::string::npos);
  }
}

// However small the angle, or whatever angle whose tangent is not positive,
// the notch reaches no farther than its top: a flare longer than the slot is
// cut off there at the width its line has reached (towards the slot's own
// width as the angle shrinks), and one of negative length is none (the mouth
// widens at the edge, as at an angle of 0, or of 5e-324 degrees, 0 radians).
TEST(NotchShape, AFlareLongerThanTheSlotEndsAtTheTop)
{
  notch_params_t p = params(0, 0, 0, 45);
  p.smooth_factor = 0.5;
  // W = 0.125 widening by 0.0625 over 0.0625 / tan(angle) from the bottom 0.
  const double top_width_1_degree = 0.125 + 0.0625 * 2 / (0.0625 / std::tan(pi / 180));
  const struct {
    double degrees, top_width;
  } cases[] = {
    {1, top_width_1_degree}, {1e-12, 0.125}, {1e-300, 0.125}, {5e-324, 0.1875},
    {135, 0.1875},           {180, 0.1875},  {1e300, -1},  // -1: between the slot's width and the mouth's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    p.smooth_angle = c.degrees * pi / 180;
    const poly_t n = poly_notch(p, {0, 0}, {0, 1}, 0, 2, 2, 2);
    EXPECT_GT(signed_poly_area(n), 0);
    double highest = -1, widest = 0;
    for (const vec_t<2>& q : n) {
      ASSERT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y()));
      highest = std::max(highest, q.y());
      if (q.y() == 2)
        widest = std::max(widest, std::abs(q.x()));
    }
    EXPECT_EQ(highest, 2);
    if (c.top_width > 0) {
      EXPECT_NEAR(widest, c.top_width, 1e-12);
    } else {
      EXPECT_GE(widest, 0.125);
      EXPECT_LE(widest, 0.1875);
    }
  }
}

TEST(NotchShape, AppendArc)
{
  poly_t arc;
  append_arc(arc, {1, 1}, {1, 0}, 8, pi);
  ASSERT_EQ(arc.size(), 9u);
  EXPECT_EQ(arc[0], vec_t<2>(2, 1));
  EXPECT_NEAR(length(arc[4] - vec_t<2>(1, 2)), 0, 1e-15);
  EXPECT_NEAR(length(arc[8] - vec_t<2>(0, 1)), 0, 1e-15);
}

}  // namespace
}  // namespace kerfwork::slicer
