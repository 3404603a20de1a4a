/*
 * Checks the byte count charged for a compact spline against sizes worked out by hand, then checks
 * that an immutable wrapper around the same spline reports that count plus its own object size.
 */
#include "docmodel/core/kernel_txn_sizes.h"

#include "txnkit/manager.h"

#include "nurbs/wrappers/compact_spline.h"

#include <gtest/gtest.h>

namespace {

TEST(TxnSizesTest, CompactSplineEstimateAndItsWrapper)
{
  // A rational spline stores one more coordinate per point. The first case gives 8 * (1 + 2 * 15 +
  // 10) = 328 bytes, the second 8 * (4 + 2 * 14 + 10) = 336.
  const struct {
    int spans, degree, dimension;
    bool rational;
    std::uint32_t bytes;
  } cases[] = {
      {1, 3, 3, false, 8 * (1 + 2 * (3 + 4 * 3) + 10)},
      {4, 2, 3, true, 8 * (4 + 2 * (2 + 3 * 4) + 10)},
      {0, 1, 2, false, 8 * (0 + 2 * (1 + 2 * 2) + 10)},
  };
  voTXN::Manager m;
  // The manager is disabled because the wrappers here are built outside any transaction.
  m.enable(false);
  for (const auto& c : cases) {
    ze::Reference<zeNU::nuCompactSpline> spline(new zeNU::nuCompactSpline(c.spans, c.degree, 0, c.dimension, c.rational));
    EXPECT_EQ(voTXN::getSize(*spline), c.bytes);
    using Wrapper = voTXN::ImmutableReference<zeNU::nuCompactSpline>;
    ze::Reference<Wrapper> wrapper(new Wrapper(m, spline));
    EXPECT_EQ(wrapper->txnGetSize(), sizeof(Wrapper) + c.bytes);
  }
}

}  // namespace
