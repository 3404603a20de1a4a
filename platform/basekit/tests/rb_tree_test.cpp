#include "platform/basekit/rb_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(RBTreeImpl, LowerBoundGivesTheFirstKeyNotBelowAndItsPredecessor)
{
  ze::RBTreeImpl<double, double> tree;
  tree.insert(0.0, 10.0);
  tree.insert(1.0, 11.0);
  tree.insert(2.5, 12.5);
  struct Case {
    double key;
    const double* atOrAbove;  // expected key, or null for none
    const double* before;
  };
  static const double k0 = 0.0, k1 = 1.0, k2 = 2.5;
  const Case cases[] = {
      {-1.0, &k0, nullptr}, {0.0, &k0, nullptr}, {0.5, &k1, &k0},
      {1.0, &k1, &k0},      {2.0, &k2, &k1},     {3.0, nullptr, &k2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto b = tree.lowerBound(c.key);
    ASSERT_EQ(b.atOrAbove != nullptr, c.atOrAbove != nullptr);
    ASSERT_EQ(b.before != nullptr, c.before != nullptr);
    if (c.atOrAbove) {
      EXPECT_EQ(b.atOrAbove->first, *c.atOrAbove);
      EXPECT_EQ(b.atOrAbove->second, *c.atOrAbove + 10);
    }
    if (c.before) {
      EXPECT_EQ(b.before->first, *c.before);
    }
  }
}

TEST(RBTreeImpl, InsertReplacesAndGetValuePtrKeepsValues)
{
  ze::RBTreeImpl<int, int> tree;
  tree.insert(3, 1);
  tree.insert(3, 2);
  EXPECT_EQ(tree.size(), 1u);
  EXPECT_EQ(*tree.getValuePtr(3), 2);
  EXPECT_EQ(*tree.getValuePtr(4), 0);
  EXPECT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree.find(5), nullptr);
}

}  // namespace
