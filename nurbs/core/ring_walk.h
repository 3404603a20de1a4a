#pragma once
// Walks over rings of kernel records linked through next and prev (shells
// of a part, parts of an assembly, splines of a curve): the members in
// order, appending, stepping and applying an operation to each.

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"

#include <vector>

namespace nu_ring {

// The members of a ring from first along next, until the walk returns to
// first; false when a link is missing (the ring is broken).
template <class T>
bool ringMembers(T* first, std::vector<T*>& out)
{
  out.clear();
  for (T* m = first; m;) {
    out.push_back(m);
    m = m->next;
    if (m == first) return true;
    // A ring longer than every record could be is a loop that misses first.
    if (out.size() > (1u << 20)) return false;
  }
  return first == nullptr;
}

template <class T>
std::vector<T*> members(T* first)
{
  std::vector<T*> out;
  ringMembers(first, out);
  return out;
}

// Links the member in before first (at the end of the ring).
template <class T>
void appendToRing(T*& first, T* m)
{
  if (!first) {
    first = m;
    m->next = m->prev = m;
    return;
  }
  T* last = first->prev;
  m->prev = last;
  m->next = first;
  last->next = m;
  first->prev = m;
}

// n steps along next (n > 0) or -n along prev from first; null at a
// missing link.
template <class T>
nu_ob* indexRing(T* first, int n)
{
  T* m = first;
  for (int k = 0; m && k < n; ++k) m = m->next;
  for (int k = 0; m && k < -n; ++k) m = m->prev;
  return O(m);
}

// Applies op to every member: -1 when there is none, the ring is broken or
// any failed.
template <class T, class Op>
int eachOf(T* first, Op op)
{
  std::vector<T*> all;
  if (!first || !ringMembers(first, all)) return -1;
  int result = 0;
  for (T* m : all)
    if (op(O(m)) != 0) result = -1;
  return result;
}

// Takes m out of its ring, joining its neighbours; when the owner's first
// member (first, may be null) is m it moves on to m's successor, or to null
// when m was alone.
template <class T>
void leaveRing(T* m, T** first)
{
  const bool alone = !m->next || m->next == m;
  if (first && *first == m) *first = alone ? nullptr : m->next;
  if (!alone) {
    m->next->prev = m->prev;
    m->prev->next = m->next;
  }
}

// Deletes every member of the ring from first (its links and owner cleared
// before its nu_delete); the caller's pointer is not changed.
template <class T>
void deleteMembers(T* first)
{
  std::vector<T*> all;
  ringMembers(first, all);
  for (T* m : all) {
    m->next = m->prev = nullptr;
    m->owner = nullptr;
    nu_ob* ob = O(m);
    nu_delete(&ob);
  }
}

// Unlinks a plain record (next/prev first, no class) from its ring and frees
// it by its size through the memory hooks; *record becomes null. Null
// accepted. The caller keeps any pointer to the ring's first member right.
template <class T>
void freeLinked(T** record)
{
  if (!record || !*record) return;
  T* r = *record;
  if (r->next && r->next != r) r->next->prev = r->prev;
  if (r->prev && r->prev != r) r->prev->next = r->next;
  void* block = r;
  nu_dal_mem(&block, sizeof(T));
  *record = nullptr;
}

}  // namespace nu_ring
