#pragma once
// Linking a record into a ring of records joined through next and prev.

namespace nu_ring {

// Links m before next (between prev and next, after prev alone, before
// next alone), or makes it a ring of one when both are null.
template <class T>
void linkBetween(T* m, T* next, T* prev)
{
  if (!next && !prev) {
    m->next = m->prev = m;
    return;
  }
  if (!next) next = prev->next ? prev->next : prev;
  if (!prev) prev = next->prev ? next->prev : next;
  m->next = next;
  m->prev = prev;
  next->prev = m;
  prev->next = m;
}

}  // namespace nu_ring
