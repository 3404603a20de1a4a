#pragma once
// kerfwork::max: the largest entry of a list of ints, as a reference into the
// list (the first of equal largest entries), so a caller can read or change
// it in place. An empty list fails the assertion "container.size()"
// (data_error). One pass over the list; nothing is allocated.

#include "kerfwork/base/assert.h"

#include <algorithm>
#include <vector>

namespace kerfwork {

inline const int& max(const std::vector<int>& container)
{
  KERFWORK_ASSERT(container.size());
  return *std::max_element(container.begin(), container.end());
}

inline int& max(std::vector<int>& container)
{
  return const_cast<int&>(max(static_cast<const std::vector<int>&>(container)));
}

}  // namespace kerfwork
