#include "nurbs/ssi/singular_points.h"

#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using SingularPointsTest = nurbs_test::KernelTest;

// Links between a and b in both directions.
void expectLinked(nu_xss_sing_pt* a, nu_xss_sing_pt* b)
{
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
}

TEST_F(SingularPointsTest, RecordsLinkBetweenNeighboursAndUnlinkOnRelease)
{
  nu_xss_sing_pt* first = nu_bld_xss_sing_pt(nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, 0);
  EXPECT_EQ(first->next, nullptr);
  nu_xss_sing_pt* last = nu_bld_xss_sing_pt(first, nullptr);
  nu_xss_sing_pt* middle = nu_bld_xss_sing_pt(first, last);
  ASSERT_NE(middle, nullptr);
  expectLinked(first, middle);
  expectLinked(middle, last);
  EXPECT_EQ(nu_bld_xss_sing_pt(middle, first), nullptr) << "prev and next are not neighbours";

  EXPECT_EQ(nu_db_xss_sing_pt(&middle), 0);
  EXPECT_EQ(middle, nullptr);
  expectLinked(first, last);
  nu_xss_sing_pt* none = nullptr;
  EXPECT_EQ(nu_db_xss_sing_pt(&none), 1);
  EXPECT_EQ(nu_db_xss_sing_pt(nullptr), 1);

  nu_xss_sing_pt* held = last;  // the list is freed from its first record
  nu_db_xss_sing_pt_lst(&held);
  EXPECT_EQ(held, nullptr);
  nu_db_xss_sing_pt_lst(&held);
  nu_db_xss_sing_pt_lst(nullptr);
}

}  // namespace
