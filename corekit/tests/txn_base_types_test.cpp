/*
 * Checks that values written through voTXN::write come back equal through voTXN::read and take an
 * exact number of bytes. The round trip helper writes one value, takes the buffer from the writer,
 * and reads it into a start value the caller may choose. Fixing the sizes as well as the values
 * means that a change in the byte form fails here even if reading and writing still agree with
 * each other.
 */
#include "corekit/txn_base_types.h"
#include "corekit/txn_sizes.h"
#include "txnkit/manager.h"


#include <gtest/gtest.h>

namespace {

using namespace zeLinear;

// Writes `value`, checks the byte count, reads it into `start` and returns it.
template <class T>
T roundTrip(const T& value, std::size_t bytes, T start = T{})
{
  voTXN::Writer w;
  voTXN::write(w, value);
  EXPECT_EQ(w.size(), bytes) << typeid(T).name();
  std::unique_ptr<unsigned char[]> data;
  std::size_t length = 0;
  w.stealBuffer(data, length);
  voTXN::Reader r(data.get(), length);
  voTXN::read(r, start);
  // Nothing may be left over: a read that takes fewer bytes than the write produced would shift
  // every value stored after it.
  EXPECT_EQ(r.remaining(), 0u) << typeid(T).name();
  return start;
}

template <class T>
void expectRoundTrip(const T& value, std::size_t bytes, T start = T{})
{
  EXPECT_EQ(roundTrip(value, bytes, start), value) << typeid(T).name();
}

TEST(TxnBaseTypesTest, EveryTypeComesBackAsWrittenInItsByteForm)
{
  const Point p(1, -2, 3.5);
  const Normal n(0, 0, 2);
  const Vector v(4, 5, 6);
  expectRoundTrip<int>(-7, 4);
  // The set bit lies above the low 32, so a value cut to four bytes would come back as zero.
  expectRoundTrip<std::uint64_t>(1ull << 40, 8);
  expectRoundTrip<double>(0.25, 8);
  int local = 0;
  expectRoundTrip<int*>(&local, sizeof(int*));
  // The start value names another type, so a read that left it alone would fail the comparison.
  expectRoundTrip(ze::TypeInfo(typeid(Point)), sizeof(void*), ze::TypeInfo(typeid(int)));
  expectRoundTrip(p, 24);
  expectRoundTrip(Point2(1, 2), 16);
  expectRoundTrip(PointFlt(1, 2, 3), 12);
  expectRoundTrip(Point2Flt(1, 2), 8);
  expectRoundTrip(v, 24);
  expectRoundTrip(n, 24);
  expectRoundTrip(Line(p, n), 48);
  expectRoundTrip(ParamLine(p, v), 48);
  expectRoundTrip(Plane(p, n), 48);
  expectRoundTrip(ParamPlane(p, n, v, Vector(0, 1, 0)), 96);
  expectRoundTrip(AffineMatrix().rotateX(0.5).translate(1, 2, 3), 96);
  expectRoundTrip(Range3d(Point(0, 0, 0), p), 48);
  expectRoundTrip(Quaternion(0.1, 0.2, 0.3, 0.9), 32);
  expectRoundTrip(zeUtil::Color(0.1f, 0.2f, 0.3f, 0.4f), 16);
  expectRoundTrip(zeOS::Uuid(0x01234567u, 0x89abcdefu, 0xdeadbeefu, 0x00c0ffeeu), 16);
  expectRoundTrip(zeString::CString("cut"), 4 + 3);
  // Four bytes of length come first. The text takes five bytes in UTF-8, as "ä" needs two, and the
  // sixth is the one extra byte that even an empty IString has, unlike a CString.
  expectRoundTrip(zeString::IString("Säge"), 4 + 6);
}

TEST(TxnBaseTypesTest, EmptyStringsComeBackEmpty)
{
  // Both start from "old", so reading a zero-length text has to clear what the target held.
  EXPECT_TRUE(roundTrip(zeString::CString(), 4, zeString::CString("old")).isEmpty());
  EXPECT_TRUE(roundTrip(zeString::IString(), 4 + 1, zeString::IString("old")).isEmpty());
}

TEST(TxnBaseTypesTest, ARestoredNormalIsUnitLength)
{
  const Normal invalid;  // zero components, not marked unit length
  ASSERT_FALSE(invalid.isValid());
  EXPECT_TRUE(roundTrip(invalid, 24).isValid());
}

// No count is stored, only 3 bytes and two 4-byte floats, 11 in all. The reader must therefore ask
// for the same counts in the same order.
TEST(TxnBaseTypesTest, ArraysAreTheirElementBytes)
{
  const std::uint8_t bytes[3] = {1, 2, 3};
  const float floats[2] = {1.5f, -2.5f};
  voTXN::Writer w;
  voTXN::write(w, bytes, 3);
  voTXN::write(w, floats, 2);
  EXPECT_EQ(w.size(), 3u + 8u);
  std::unique_ptr<unsigned char[]> data;
  std::size_t length = 0;
  w.stealBuffer(data, length);
  voTXN::Reader r(data.get(), length);
  std::uint8_t b[3] = {};
  float f[2] = {};
  voTXN::read(r, b, 3);
  voTXN::read(r, f, 2);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(f[1], -2.5f);
}

}  // namespace
