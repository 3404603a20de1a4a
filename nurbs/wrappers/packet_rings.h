#pragma once
// The members of a ring of kernel records (linked through next) as the
// packet writer and reader walk it: from first along next, ending back at
// first, at a missing link, or where the walk would repeat a member, so a
// corrupt ring cannot make the walk run on. Linear in the members.

#include "platform/basekit/containers.h"

namespace zeNU {

enum class RingEnd { Closed, Open, Looped };

template <class T>
RingEnd ringMembers(T* first, ze::vector<T*>& members)
{
  members.clear();
  ze::hash_set<const T*> seen;
  for (T* m = first; m; m = m->next) {
    if (!seen.insert(m).second) return m == first ? RingEnd::Closed : RingEnd::Looped;
    members.push_back(m);
  }
  return RingEnd::Open;
}

}  // namespace zeNU
