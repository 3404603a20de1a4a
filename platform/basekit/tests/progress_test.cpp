#include "platform/basekit/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Progress, SubPhasesReportTheirShareOfTheWhole)
{
  std::vector<double> seen;
  zeUtil::Progress whole([&seen](double f) { seen.push_back(f); });
  zeUtil::Progress first, second;
  whole.subPhase(0.2, first);
  first.set(0.5);
  first.set(1.0);
  whole.subPhase(0.8, second);
  second.set(0.25);
  EXPECT_DOUBLE_EQ(second.get(), 0.25);
  const std::vector<double> expected = {0.1, 0.2, 0.4};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-12) << i;
  // A share beyond what is left is cut to it; fractions are clamped.
  zeUtil::Progress tail;
  whole.subPhase(5.0, tail);
  tail.set(2.0);
  EXPECT_DOUBLE_EQ(whole.get(), 1.0);
}

}  // namespace
