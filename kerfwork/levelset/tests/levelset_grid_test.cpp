/*
 * Pins down the basic pieces the level set rests on: the mapping between points and cells, the
 * cell hash and containers, the value statistics, the sign rule and the random origin shift.
 * Expected values come from small tables or from a second computation written out in the test. The
 * random tests depend on the order in which generator outputs are drawn, so an extra or missing
 * draw makes them fail.
 */
#include "kerfwork/levelset/tests/levelset_test_support.h"

#include <climits>
#include <cmath>
#include <limits>

namespace kerfwork {
namespace {

using test::empty_field;

// Halves go towards plus infinity on both sides of zero: -1.5 becomes -1 and -2.5 becomes -2,
// where std::round would give -2 and -3. The spacing 0.5 and the whole-number origin are exact in
// binary, so the ties really are ties.
TEST(LevelsetGrid, CellOfRoundsHalvesUp)
{
  auto field = empty_field(0.5);
  field->origin = vec_t<3>(1, 2, 3);
  struct row {
    vec_t<3> offset;  // in units of the spacing
    cell_t cell;
  };
  for (const row& r : {row{{0, 0, 0}, {0, 0, 0}},
                       row{{0.5, 0.5, -0.5}, {1, 1, 0}},
                       row{{-1.5, 0, 0}, {-1, 0, 0}},
                       row{{0.49, -0.51, 2.2}, {0, -1, 2}},
                       row{{-2.5, 7.5, -0.49}, {-2, 8, 0}}}) {
    const vec_t<3> p = field->origin + 0.5 * r.offset;
    EXPECT_EQ(field->cell_of(p), r.cell) << r.offset;
    EXPECT_EQ(field->cell_of(field->cell_position(r.cell)), r.cell);
  }
}

TEST(LevelsetGrid, CellHashWrapsInUnsigned32Bits)
{
  const auto expected = [](long long i, long long j, long long k) {
    const unsigned long long m = 1ull << 32;
    // Brings a negative coordinate into [0, 2^32) first, because % keeps the sign of its left
    // operand: -1 becomes 2^32 - 1. The weighted sum then stays far below 2^64, so only the final
    // modulo wraps.
    const auto wrap = [&](long long v) { return (unsigned long long)((v % (long long)m + (long long)m) % (long long)m); };
    return std::size_t((131071ull * wrap(i) + 524287ull * wrap(j) + 8191ull * wrap(k)) % m);
  };
  for (const cell_t& c : {cell_t(0, 0, 0), cell_t(1, 2, 3), cell_t(-1, -1, -1), cell_t(INT_MAX, INT_MIN, -7),
                          cell_t(123456789, -987654321, INT_MAX)})
    EXPECT_EQ(cell_hash{}(c), expected(c[0], c[1], c[2])) << c;
  EXPECT_EQ(cell_hash{}(cell_t(1, 0, 0)), 131071u);
  EXPECT_EQ(cell_hash{}(cell_t(0, -1, 0)), std::size_t(4294967296ull - 524287ull));
}

TEST(LevelsetGrid, MapsStartWithEightBucketsAndLoadFactorOne)
{
  const cell_map_t map = make_cell_map();
  const cell_set_t set = make_cell_set();
  // A lower bound, since the standard containers may round a requested bucket count up.
  EXPECT_GE(map.bucket_count(), 8u);
  EXPECT_EQ(map.max_load_factor(), 1.0f);
  EXPECT_EQ(set.max_load_factor(), 1.0f);
}

TEST(LevelsetGrid, ValueRangeSkipsNaNAndCountsZeros)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  auto field = empty_field(1);
  // With nothing to count the range is inverted, and a field holding only NaN gives the same
  // answer.
  EXPECT_EQ(field->value_range(), std::make_pair(inf, -inf));
  EXPECT_EQ(field->count_zeros(), 0u);

  field->grid[{0, 0, 0}] = nan;
  EXPECT_EQ(field->value_range(), std::make_pair(inf, -inf));
  field->grid[{1, 0, 0}] = 2.5;
  field->grid[{2, 0, 0}] = 0;
  field->grid[{3, 0, 0}] = -0.5;
  field->grid[{4, 0, 0}] = nan;
  field->grid[{5, 0, 0}] = -0.0;
  EXPECT_EQ(field->value_range(), std::make_pair(-0.5, 2.5));
  // The zeros are 0 and -0.0, which compare equal.
  EXPECT_EQ(field->count_zeros(), 2u);
}

TEST(LevelsetGrid, SameSign)
{
  const double nan = std::nan("");
  struct row {
    double v;
    bool positive, not_positive;
  };
  // The only question is whether v > 0, so 0 and NaN both fall on the not-positive side. A NaN as
  // the reference sign acts like 0 or -1.
  for (const row& r : {row{1, true, false}, row{-1, false, true}, row{0, false, true}, row{nan, false, true},
                       row{surface_value, true, false}, row{-surface_value, false, true}}) {
    EXPECT_EQ(same_sign<1>(r.v), r.positive) << r.v;
    EXPECT_EQ(same_sign<-1>(r.v), r.not_positive) << r.v;
    EXPECT_EQ(same_sign(r.v, 1.0), r.positive) << r.v;
    EXPECT_EQ(same_sign(r.v, 0.0), r.not_positive) << r.v;
    EXPECT_EQ(same_sign(r.v, nan), r.not_positive) << r.v;
  }
}

// Each coordinate takes one raw 32-bit output: -r + (w / 2^32) * 2r.
TEST(LevelsetGrid, RandomPointInBallFollowsRawOutputs)
{
  const double r = 0.75;
  std::mt19937 raw(0u), generator(0u);
  for (int call = 0; call < 50; ++call) {
    vec_t<3> expected;
    for (;;) {
      for (int a = 0; a < 3; ++a) {
        double v;
        do
          v = -r + (raw() / 4294967296.0) * (2 * r);
        while (!(v < r));
        expected[a] = v;
      }
      // A point outside the ball discards all three coordinates, so the number of outputs used
      // differs from call to call.
      if (std::sqrt(dot(expected, expected)) <= r)
        break;
    }
    const vec_t<3> centre(1, -2, 3);
    const vec_t<3> p = random_point_in_ball(centre, r, generator);
    ASSERT_EQ(p, centre + expected) << "call " << call;
    ASSERT_LE(length(p - centre), r);
  }
  // Both consumed the same outputs.
  EXPECT_EQ(raw(), generator());
}

TEST(LevelsetGrid, OriginJitterIsSmallAndMovesOn)
{
  mesh_t mesh = test::octahedron();
  const double h = 0.1;
  testing::internal::CaptureStdout();
  // Both fields draw from the same process-wide generator, so the second gets a different shift.
  // For h = 0.1 the bound is about 0.00017.
  levelset_t a(mesh, h, true, -1), b(mesh, h, true, -1);
  testing::internal::GetCapturedStdout();
  EXPECT_LE(length(a.origin), 0.001 * std::sqrt(3.0) * h);
  EXPECT_LE(length(b.origin), 0.001 * std::sqrt(3.0) * h);
  EXPECT_NE(a.origin, b.origin);
  EXPECT_NE(a.origin, vec_t<3>(0, 0, 0));
}

}  // namespace
}  // namespace kerfwork
