/*
 * Pins down that O() and as<>() only change a pointer's type: the address stays the same and null
 * stays null.
 */
#include "nurbs/core/object.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// A record of the kernel's form: its class identifier first.
struct Record {
  int id;
  double value;
};

TEST(ObjectCasts, RecordAndObjectNameTheSameAddressBothWays)
{
  Record r{NU_POINT_ID, 2.5};
  nu_ob* ob = O(&r);
  EXPECT_EQ(static_cast<void*>(ob), static_cast<void*>(&r));
  EXPECT_EQ(ob->id, NU_POINT_ID);
  EXPECT_EQ(as<Record>(ob), &r);
  EXPECT_EQ(as<Record>(ob)->value, 2.5);

  const nu_ob* constant = ob;
  // Checked at compile time: a const object must give a pointer to const, so the cast cannot drop
  // it.
  static_assert(std::is_same_v<decltype(as<Record>(constant)), const Record*>);
  EXPECT_EQ(as<Record>(constant), &r);

  EXPECT_EQ(O(static_cast<Record*>(nullptr)), nullptr);
  EXPECT_EQ(as<Record>(static_cast<nu_ob*>(nullptr)), nullptr);
}

}  // namespace
