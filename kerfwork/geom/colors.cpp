/*
 * Defines the colour list and two linear scans that compare a list's entries with one point.
 */
#include "kerfwork/geom/colors.h"

#include <algorithm>

namespace kerfwork {

const std::vector<vec_t<3>> all_colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                          {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};

std::vector<vec_t<3>> without_point(const std::vector<vec_t<3>>& list, const vec_t<3>& p)
{
  std::vector<vec_t<3>> kept;
  // Drops duplicates of p as well; when p is not in the list the result is a full copy.
  std::copy_if(list.begin(), list.end(), std::back_inserter(kept), [&](const vec_t<3>& v) { return v != p; });
  return kept;
}

bool list_contains(const vec_t<3>& p, const std::vector<vec_t<3>>& list)
{
  return std::find(list.begin(), list.end(), p) != list.end();
}

}  // namespace kerfwork
