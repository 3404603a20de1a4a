/*
 * Checks the grid of records built over a surface's bi-spans, first its links and then its
 * release. Each record leads to its neighbours in u and v and names the surface node where its
 * bi-span starts. Records also hold patches and point rings, and a ring may be shared by two
 * neighbours while only one of them is marked as its owner. The release call takes a mode: 0 frees
 * the whole grid and nulls the caller's pointer, 1 empties the rings and 2 empties the patches,
 * both keeping the records.
 */
#include "nurbs/project/bispan_edge_records.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BispanGridTest = nurbs_test::KernelTest;

TEST_F(BispanGridTest, TheGridHasOneRecordPerBispanLinkedBothWays)
{
  struct Case {
    std::string name;
    std::vector<double> uinner, vinner;
    // Expected span starts: the domain start 0 and each distinct inner knot. The end 1 starts no
    // span, and the double knot 0.5 appears once.
    std::vector<double> ustarts, vstarts;
  };
  const std::vector<Case> cases = {
      {"one u span, three v spans", {}, {0.3, 0.7}, {0}, {0, 0.3, 0.7}},
      {"a double u knot is one break", {0.5, 0.5}, {0.3}, {0, 0.5}, {0, 0.3}},
      {"three by two", {0.2, 0.6}, {0.5}, {0, 0.2, 0.6}, {0, 0.5}},
  };
  for (const Case& c : cases) {
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
        c.name, 3, 2, 3, 0, nurbs_test::clamped(3, c.uinner, 0, 1), nurbs_test::clamped(2, c.vinner, 0, 1)));
    nu_bsxbi* grid = nu_bld_bsxbi(s);
    ASSERT_NE(grid, nullptr) << c.name;
    std::vector<double> us, vs;
    for (nu_bsxbi* column = grid; column; column = column->unext) us.push_back(*column->node->u);
    for (nu_bsxbi* row = grid; row; row = row->vnext) vs.push_back(*row->node->v);
    EXPECT_EQ(us, c.ustarts) << c.name;
    EXPECT_EQ(vs, c.vstarts) << c.name;
    std::size_t i = 0;
    for (nu_bsxbi* column = grid; column; column = column->unext, ++i) {
      std::size_t j = 0;
      for (nu_bsxbi* r = column; r; r = r->vnext, ++j) {
        EXPECT_EQ(*r->node->u, c.ustarts[i]) << c.name;
        EXPECT_EQ(*r->node->v, c.vstarts[j]) << c.name;
        // On the border the conditional compares r with itself and passes; the null checks on
        // uprev and vprev below cover that case.
        EXPECT_EQ(r->uprev ? r->uprev->unext : r, r) << c.name;
        EXPECT_EQ(r->vprev ? r->vprev->vnext : r, r) << c.name;
        // Stepping in u then v must reach the same record as v then u, which ties neighbouring
        // columns together.
        if (r->unext && r->vnext) {
          EXPECT_EQ(r->unext->vnext, r->vnext->unext) << c.name;
        }
        EXPECT_EQ(r->uprev == nullptr, i == 0) << c.name;
        EXPECT_EQ(r->vprev == nullptr, j == 0) << c.name;
        EXPECT_EQ(r->patch[0], nullptr);
        EXPECT_EQ(r->ring[0], nullptr);
      }
      // Catches a column that ends early, which the checks inside the loop would not notice.
      EXPECT_EQ(j, c.vstarts.size()) << c.name;
    }
    nu_db_bsxbi(0, &grid);
    EXPECT_EQ(grid, nullptr);
    nurbs_test::drop(s);
  }
  EXPECT_EQ(nu_bld_bsxbi(nullptr), nullptr);
}

TEST_F(BispanGridTest, ReleasingFreesEachSharedRingOnceAndEachPatch)
{
  const double P[3] = {0, 0, 0};
  for (int mode : {0, 1, 2}) {
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
        "grid", 2, 2, 3, 0, nurbs_test::clamped(2, {0.5}, 0, 1), nurbs_test::clamped(2, {0.5}, 0, 1)));
    nu_bsxbi* grid = nu_bld_bsxbi(s);
    ASSERT_NE(grid, nullptr);
    nu_bsxbi* right = grid->unext;
    ASSERT_NE(right, nullptr);
    // The edge between the two lower records: one ring of two points, owned
    // by the left record and borrowed by the right one.
    nu_ccxd* shared = nu_bld_ccxd(nullptr, nullptr, 0.1, 0.2, P, 3);
    nu_bld_ccxd(shared, shared, 0.3, 0.4, P, 3);
    // Both records point at the same ring, but only the left one gets an own flag, so a release
    // that ignored the flags would free it twice.
    grid->ring[1] = right->ring[3] = shared;
    grid->own[1] = 1;
    grid->vnext->ring[0] = nu_bld_ccxd(nullptr, nullptr, 0.5, 0.5, P, 3);
    grid->vnext->own[0] = 1;
    grid->patch[0] = nu_get_bi_Bez(3, 3, 0, 0, 3);
    right->patch[1] = nu_get_bi_Bez(2, 2, 0, 0, 3);
    nu_db_bsxbi(mode, &grid);
    if (mode == 0) {
      EXPECT_EQ(grid, nullptr);
    } else {
      ASSERT_NE(grid, nullptr);
      const bool ringsGone = mode == 1;
      EXPECT_EQ(grid->ring[1] == nullptr, ringsGone) << mode;
      // The borrowed pointer must be cleared together with the owner's, or it would be left
      // pointing at a freed ring.
      EXPECT_EQ(right->ring[3] == nullptr, ringsGone) << mode;
      EXPECT_EQ(grid->own[1] == 0, ringsGone) << mode;
      // Mode 1 has to leave the patches in place and mode 2 has to remove them, the reverse of the
      // rings.
      EXPECT_EQ(grid->patch[0] == nullptr, !ringsGone) << mode;
      EXPECT_EQ(right->patch[1] == nullptr, !ringsGone) << mode;
      // Emptied records take new contents and give them back in mode 0.
      nu_db_bsxbi(0, &grid);
    }
    nurbs_test::drop(s);
  }
}

}  // namespace
