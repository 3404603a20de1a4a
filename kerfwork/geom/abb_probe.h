#pragma once
// The steps of abb_tree_t<2, 1>::contains, for an inside test over the
// segments of several trees, or over some of a tree's segments: contains
// casts the probes from p to inside_probe_end(p, box, 0), (p, box, 1) … (box
// the tree's own, at most inside_probe_count of them) until one is clear, and
// answers by the parity of that probe's crossings. Which trees hold the
// segments changes neither the probes (given the box of them all) nor the
// answer.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"

#include <functional>

namespace kerfwork {

inline constexpr int inside_probe_count = 16;

// The end of probe `attempt` from p: beyond the upper corner of `box` first,
// then in well spread directions far enough to leave the box.
vec_t<2> inside_probe_end(const vec_t<2>& p, const box_t<2>& box, int attempt);

// Adds to `crossings` the segments of the tree that the probe p-end crosses,
// among those whose leaf index `keep` takes (all of them when it is empty);
// false when the probe meets one of them unclearly (through an end or along
// it), `crossings` then meaning nothing. One walk of the boxes the probe meets.
bool count_probe_crossings(const abb_tree_t<2, 1>& tree, const vec_t<2>& p, const vec_t<2>& end, int& crossings,
                           const std::function<bool(int)>& keep = {});

}  // namespace kerfwork
