// Position codes of points in a bi-span cell.

#include "nurbs/project/bispan_cell_sides.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BispanCellSides, SidesByDistanceOrWithinATenthOfTheWidth)
{
  // The cell [1, 2] x [0, 4].
  const double cell[4] = {1, 2, 0, 4};
  struct Case {
    const char* what;
    double u, v;
    std::vector<int> on;  // sides counted as reached by distance
    // Expected codes: -2 for the lower side of a direction, 2 for the upper side, 0 for neither.
    int cu, cv;
  };
  // Distance flags may set both codes, as on the corner, but nearness alone sets just one. At
  // (1.06, 0.2) the relative distances are 0.06 / 1 and 0.2 / 4 = 0.05, so v wins; at u = 1.04 it
  // is 0.04 against 0.05 and u wins.
  const std::vector<Case> cases = {
      {"inside", 1.5, 2.0, {}, 0, 0},
      {"on the ua side", 1.0, 2.0, {0}, -2, 0},
      {"on a corner", 2.0, 4.0, {1, 3}, 2, 2},
      {"the ua side wins over ub", 1.5, 2.0, {0, 1}, -2, 0},
      {"a side by distance keeps the other direction free", 1.0, 0.1, {0}, -2, 0},
      {"just short of ub", 1.95, 2.0, {}, 2, 0},
      {"just past va", 1.5, 0.3, {}, 0, -2},
      {"just short of vb", 1.5, 3.7, {}, 0, 2},
      {"a tenth of the width away is near", 1.5, 3.6, {}, 0, 2},
      {"more than a tenth away is inside", 1.12, 2.0, {}, 0, 0},
      {"near u and v: the nearer relative to its width", 1.06, 0.2, {}, 0, -2},
      {"near u and v: u nearer", 1.04, 0.2, {}, -2, 0},
  };
  for (const Case& c : cases) {
    bool on[4] = {};
    for (int k : c.on) on[k] = true;
    const double uv[2] = {c.u, c.v};
    // No valid code is 9, so a code left unwritten fails the comparison.
    int codes[2] = {9, 9};
    nu_bsxbi_side_codes(uv, cell, on, codes);
    EXPECT_EQ(codes[0], c.cu) << c.what;
    EXPECT_EQ(codes[1], c.cv) << c.what;
  }
  // A cell without width in v has no near side there.
  const double flat[4] = {1, 2, 3, 3};
  // v = 3 lies exactly on both v sides, yet with zero width and no distance flag the code must
  // stay 0.
  const double uv[2] = {1.5, 3};
  const bool none[4] = {};
  int codes[2] = {9, 9};
  nu_bsxbi_side_codes(uv, flat, none, codes);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 0);
}

}  // namespace
