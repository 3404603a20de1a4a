/*
 * Runs a table of knot vectors through shareReadKnots, which rewrites the values in place and
 * fills one flag per knot, and compares both results with the expected ones.
 */
#include "nurbs/wrappers/read_knot_sharing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReadKnotSharing, RunsJoinUpToTheDegreeAndOverlongRunsAreLifted)
{
  struct Case {
    const char* name;
    int degree;
    // Index of the knot that starts afresh even on a repeat: in the last case knot 3 reads 1 like
    // knot 2, yet gets flag 0 and 1 + 2e-9, and knot 4 then joins it.
    int lastActive;
    std::vector<double> read;
    // 1 where the knot joins its predecessor and takes its value, 0 where it stands alone.
    std::vector<char> shares;
    std::vector<double> values;
  };
  const double e = 1e-9;
  const Case cases[] = {
      {"clamped cubic: both end runs shared", 3, 4, {0, 0, 0, 1, 2, 2, 2}, {0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 1, 2, 2, 2}},
      {"5e-10 apart: one knot", 2, 4, {0, 0, 1, 1 + 5e-10, 2, 2}, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 2, 2}},
      {"2e-9 apart: two knots", 2, 4, {0, 0, 1, 1 + 2e-9, 2, 2}, {0, 1, 0, 0, 0, 1}, {0, 0, 1, 1 + 2e-9, 2, 2}},
      {"cubic run of four: the fourth lifted", 3, 7, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2},
       {0, 1, 1, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 1, 1 + 2 * e, 2, 2, 2}},
      {"linear run of three: lifted by 2e-9, then 3e-9", 1, 4, {0, 1, 1, 1, 2},
       {0, 0, 0, 0, 0}, {0, 1, 1 + 2 * e, 1 + 3 * e, 2}},
      {"a kept-apart knot's own run follows it", 2, 6, {0, 0, 1, 1, 1, 1, 2, 2},
       {0, 1, 0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 1 + 2 * e, 1 + 2 * e, 2, 2}},
      {"the last active knot never joins", 2, 3, {0, 0, 1, 1, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 1 + 2 * e, 1 + 2 * e}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values = c.read;
    std::vector<char> shares;
    zeNU::shareReadKnots(values, c.degree, c.lastActive, shares);
    EXPECT_EQ(shares, c.shares);
    ASSERT_EQ(values.size(), c.values.size());
    // The tolerance must stay far below 1e-9, or a missing lift or an unmerged 5e-10 gap would
    // pass.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-12) << i;
    // Lifted knots never fall below their predecessors.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]) << i;
  }
}

}  // namespace
