#pragma once
// kerfwork::disjoint_sets_t: union-find over integer keys (ints, or pointers
// converted with reinterpret_cast<std::intptr_t>), for grouping faces, edges
// and vertices.
//
// A key never seen before is a set of its own; nothing has to be added first.
// Parents and ranks live in two hash maps, so keys may be sparse. Costs are
// amortised nearly constant per call (path compression and union by rank).
// Not thread-safe: even find changes the maps.
#include <cstdint>
#include <unordered_map>

namespace kerfwork {

class disjoint_sets_t {
public:
  using key_t = std::intptr_t;

  // The representative of key's set; every key on the way from key to it is
  // pointed straight at it.
  key_t find(key_t key);

  // Links the sets of a and b: b's representative wins when its rank is
  // larger than that of a's, a's otherwise; the winner's rank grows by one when the
  // two ranks are equal and the sets differ. Joining a set with itself
  // changes nothing.
  void join(key_t a, key_t b);

private:
  std::unordered_map<key_t, key_t> parent_;
  std::unordered_map<key_t, int> rank_;
};

}  // namespace kerfwork
