#include "nurbs/wrappers/read_knot_sharing.h"

#include <cmath>
#include <cstddef>

namespace zeNU {

namespace {

// The first walk: joins each knot to its predecessor's run while the run
// stays within the degree. True when a knot was kept apart from an equal
// predecessor.
bool joinRuns(const std::vector<double>& values, int degree, int lastActive, std::vector<char>& sharesPrevious)
{
  bool keptApart = false;
  int run = 1;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (std::fabs(values[i] - values[i - 1]) > knotMergeGap) {
      run = 1;
      continue;
    }
    if (run + 1 <= degree && int(i) != lastActive) {
      sharesPrevious[i] = 1;
      ++run;
    } else {
      keptApart = true;
      run = 1;
    }
  }
  return keptApart;
}

// The second walk: lifts the knots kept apart above their predecessors.
void liftKeptApart(std::vector<double>& values, const std::vector<char>& sharesPrevious)
{
  const std::vector<double> read = values;
  double offset = 2 * knotMergeGap;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (sharesPrevious[i]) {
      values[i] = values[i - 1];
    } else if (std::fabs(read[i] - read[i - 1]) <= knotMergeGap) {
      values[i] = read[i - 1] + offset;
      offset += knotMergeGap;
    }
  }
}

}  // namespace

void shareReadKnots(std::vector<double>& values, int degree, int lastActive, std::vector<char>& sharesPrevious)
{
  sharesPrevious.assign(values.size(), 0);
  if (joinRuns(values, degree, lastActive, sharesPrevious)) liftKeptApart(values, sharesPrevious);
  // Shared knots hold one value: the first of their run.
  for (std::size_t i = 1; i < values.size(); ++i)
    if (sharesPrevious[i]) values[i] = values[i - 1];
}

}  // namespace zeNU
