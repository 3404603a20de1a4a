#pragma once
// The six plotting colours and the two exact-equality list helpers that build
// colour filters for part printing.
//
// all_colors: red, green, blue, yellow, magenta, cyan, in that order, built once
// when the library is loaded. Comparisons are exact; nothing throws.

#include "kerfwork/base/vec.h"

#include <vector>

namespace kerfwork {

extern const std::vector<vec_t<3>> all_colors;

// The entries of `list` that differ from p in some component, in their order.
std::vector<vec_t<3>> without_point(const std::vector<vec_t<3>>& list, const vec_t<3>& p);

// True when some entry equals p exactly.
bool list_contains(const vec_t<3>& p, const std::vector<vec_t<3>>& list);

}  // namespace kerfwork
