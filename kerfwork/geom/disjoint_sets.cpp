#include "kerfwork/geom/disjoint_sets.h"

namespace kerfwork {

disjoint_sets_t::key_t disjoint_sets_t::find(key_t key)
{
  key_t root = key;
  for (auto it = parent_.find(root); it != parent_.end() && it->second != root; it = parent_.find(root))
    root = it->second;
  // Second walk: point every key on the path straight at the root.
  while (key != root) {
    key_t& up = parent_[key];
    key = up;
    up = root;
  }
  return root;
}

void disjoint_sets_t::join(key_t a, key_t b)
{
  const key_t ra = find(a), rb = find(b);
  if (ra == rb)
    return;
  const int rank_a = rank_[ra], rank_b = rank_[rb];
  if (rank_b > rank_a) {
    parent_[ra] = rb;
  } else {
    parent_[rb] = ra;
    if (rank_a == rank_b)
      ++rank_[ra];
  }
}

}  // namespace kerfwork
