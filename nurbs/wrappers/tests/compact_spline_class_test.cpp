/*
 * Takes one compact spline record through the kernel's generic calls: evaluation, box, check,
 * writing, reading, copying and deletion. The kernel spline it was built from serves as the
 * reference for evaluation, and the record itself as the reference for what is read back. A record
 * without a spline is then written and read as well.
 */
#include "nurbs/wrappers/compact_spline_class.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

namespace {

using CompactSplineClassTest = nurbs_test::KernelTest;

TEST_F(CompactSplineClassTest, ARecordTravelsThroughTheKernel)
{
  const auto fixture = nurbs_test::makeFixture("c", 3, 2, 1, nurbs_test::clampedKnots(3, {0.5, 1.5}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_ob* ob = nu_create(NU_COMPACT_SPLINE_ID);
  auto* rec = reinterpret_cast<nu_compact_spline_rec*>(ob);
  EXPECT_EQ(nu_copy(ob), nullptr);  // nothing to copy yet
  rec->compact = new zeNU::nuCompactSpline(bs);
  // The record holds a raw pointer, so its share in the reference count is taken by hand.
  rec->compact->ref();

  double domain[2];
  ASSERT_EQ(nu_domain(ob, domain), 0);
  EXPECT_EQ(domain[1], 2.0);
  // The dimension leaves out the weight, although the spline is rational.
  EXPECT_EQ(nu_dim(ob), 2);
  double P[2], Q[2];
  EXPECT_EQ(nu_eval1_0(0.7, ob, P), 0);
  nu_eval1_0(0.7, O(bs), Q);
  EXPECT_NEAR(P[0], Q[0], 1e-13);
  EXPECT_NEAR(P[1], Q[1], 1e-13);
  double min[2], max[2];
  EXPECT_EQ(nu_box_get(ob, min, max), 0);
  EXPECT_LE(min[0], max[0]);
  EXPECT_EQ(nu_check(ob), 0);

  nurbs_test::ByteStream bytes;
  ASSERT_EQ(nu_write(ob, bytes.stream()), 0);
  nu_ob* back = nu_read(bytes.stream());
  ASSERT_NE(back, nullptr);
  const zeNU::nuCompactSpline* c = reinterpret_cast<nu_compact_spline_rec*>(back)->compact;
  ASSERT_NE(c, nullptr);
  // Exact equality, outer knots included: degree 3 with three spans gives indices -3 to 6.
  for (int i = -3; i <= c->getSpans() + 3; ++i) EXPECT_EQ(c->knot(i), rec->compact->knot(i));
  for (int i = 0; i < c->getNumCVs(); ++i)
    for (int k = 0; k < c->getDimh(); ++k) EXPECT_EQ(c->CV(i)[k], rec->compact->CV(i)[k]);
  nu_ob* copy = nu_copy(back);
  ASSERT_NE(copy, nullptr);
  // The size must include the spline held and not just the record.
  EXPECT_GT(nu_size(copy), static_cast<int>(sizeof(nu_compact_spline_rec)));
  nu_delete(&copy);
  nu_delete(&back);
  nu_delete(&ob);
  nurbs_test::drop(bs);

  // An empty record writes and reads as empty.
  nurbs_test::ByteStream::bytes().clear();
  // The same stream is used again, so its position goes back to the start once the bytes are
  // cleared.
  bytes.rewind();
  nu_ob* empty = nu_create(NU_COMPACT_SPLINE_ID);
  ASSERT_EQ(nu_write(empty, bytes.stream()), 0);
  nu_ob* emptyBack = nu_read(bytes.stream());
  ASSERT_NE(emptyBack, nullptr);
  EXPECT_EQ(reinterpret_cast<nu_compact_spline_rec*>(emptyBack)->compact, nullptr);
  nu_delete(&emptyBack);
  nu_delete(&empty);
}

}  // namespace
