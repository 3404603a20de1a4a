#include "nurbs/wrappers/ring_repair.h"

#include "nurbs/core/brep_records.h"

#include <cstddef>

namespace zeNU {
namespace {

// The number of distinct members reachable from first along next: the
// length of the chain to a null link, or the members before the loop plus
// the loop's length (Brent's cycle detection, so a loop that misses first
// still ends the count).
template <class T>
std::size_t distinctMembers(T* first)
{
  std::size_t power = 1, loop = 1;
  T* tortoise = first;
  T* hare = first->next;
  while (hare && hare != tortoise) {
    if (power == loop) {
      tortoise = hare;
      power *= 2;
      loop = 0;
    }
    hare = hare->next;
    ++loop;
  }
  if (!hare) {
    std::size_t length = 0;
    for (T* m = first; m; m = m->next) ++length;
    return length;
  }
  tortoise = hare = first;
  for (std::size_t k = 0; k < loop; ++k) hare = hare->next;
  std::size_t lead = 0;
  for (; tortoise != hare; ++lead) {
    tortoise = tortoise->next;
    hare = hare->next;
  }
  return lead + loop;
}

// Links the distinct members from first into a ring in walk order and
// hands each to repair.
template <class T, class Repair>
void closeRing(T* first, Repair repair)
{
  if (!first) return;
  const std::size_t count = distinctMembers(first);
  T* m = first;
  for (std::size_t k = 0; k < count; ++k) {
    T* next = k + 1 == count ? first : m->next;
    m->next = next;
    next->prev = m;
    repair(m);
    m = next;
  }
}

}  // namespace

void nuPtrLoopFix(nu_boundary* b)
{
  if (b) closeRing(b->te0, [](nu_tedge*) {});
}

void nuPtrLoopFix(nu_face* f)
{
  if (f) closeRing(f->ob, [](nu_boundary* b) { nuPtrLoopFix(b); });
}

void nuPtrLoopFixFaceLoop(nu_face* f)
{
  closeRing(f, [](nu_face* face) { nuPtrLoopFix(face); });
}

void nuPtrLoopFix(nu_shell* s)
{
  if (s) nuPtrLoopFixFaceLoop(s->face);
}

}  // namespace zeNU
