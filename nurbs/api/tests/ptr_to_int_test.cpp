#include "nurbs/api/ptr_to_int.h"

#include <gtest/gtest.h>

namespace {

TEST(PtrToInt, IdentifiersStartAtTwoToTheThirtyAndNeverRepeat)
{
  int a = 1, b = 2;
  // This is the only test of the binary that generates identifiers.
  int first = nu_ptr_to_int_generate_id(&a);
  EXPECT_EQ(first, 1 << 30);
  int second = nu_ptr_to_int_generate_id(&b);
  EXPECT_EQ(second, (1 << 30) + 1);
  int again = nu_ptr_to_int_generate_id(&a);
  EXPECT_NE(again, first);
  EXPECT_EQ(nu_ptr_to_int_lookup_id(first), &a);
  EXPECT_EQ(nu_ptr_to_int_lookup_id(second), &b);
  EXPECT_EQ(nu_ptr_to_int_lookup_id(again), &a);
  EXPECT_EQ(nu_ptr_to_int_lookup_id(12345), nullptr);
  EXPECT_EQ(nu_ptr_to_int_lookup_id(12345), nullptr);
}

}  // namespace
