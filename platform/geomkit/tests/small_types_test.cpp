/*
 * Checks the parameters of a 2D polyline before and after they are made uniform, and setting,
 * growing and swapping a bit vector.
 */
#include "platform/geomkit/bit_vector.h"
#include "platform/geomkit/polyline2d.h"

#include <gtest/gtest.h>

namespace {

TEST(Polyline2d, ChordLengthUntilMadeUniform)
{
  zeGeom::Polyline2d line;
  for (const zeLinear::Point2& p : {zeLinear::Point2(0, 0), {3, 4}, {3, 5}}) line.appendVertex(p);
  ASSERT_EQ(line.numVertices(), 3);
  // The first chord is 5 long (3, 4, 5) and the second adds 1.
  EXPECT_EQ(line.getParam(1), 5);
  EXPECT_EQ(line.getParam(2), 6);
  line.makeUniform();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(line.getParam(i), i);
  EXPECT_EQ(line.getVertex(1), zeLinear::Point2(3, 4));
}

TEST(BitVector, SetsAndTestsBits)
{
  // Seventy bits are more than one 64-bit word can hold.
  zeGeom::BitVector bits(70);
  bits.setBit(0);
  bits.setBit(69);
  EXPECT_TRUE(bits.testBit(0) && bits.testBit(69));
  EXPECT_FALSE(bits.testBit(1) || bits.testBit(68));
  bits.resize(100);
  EXPECT_TRUE(bits.testBit(69));
  EXPECT_FALSE(bits.testBit(99)) << "new bits are clear";
  zeGeom::BitVector other;
  bits.swap(other);
  EXPECT_EQ(bits.size(), 0u);
  EXPECT_EQ(other.size(), 100u);
}

}  // namespace
