#pragma once
// Joining two rings of records linked through next and prev.

namespace nu_ring {

// Links the ring starting at tail in after the last member of the ring
// starting at first (either may be null) and returns the joined ring's
// first member. Constant cost.
template <class T>
T* spliceRings(T* first, T* tail)
{
  if (!first) return tail;
  if (!tail) return first;
  T* lastA = first->prev;
  T* lastB = tail->prev;
  lastA->next = tail;
  tail->prev = lastA;
  lastB->next = first;
  first->prev = lastB;
  return first;
}

}  // namespace nu_ring
