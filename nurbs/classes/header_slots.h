#pragma once
// Helpers shared by the slots of the intersection result headers.

#include "nurbs/core/object.h"
#include "nurbs/core/ring_records.h"

#include <cstdint>

namespace nu_header {

// A pointer as the kernel's print lines show it.
inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// A point object of dim coordinates built for drawing result points, and
// its release.
struct PointDrawer {
  explicit PointDrawer(int dim);
  ~PointDrawer();
  PointDrawer(const PointDrawer&) = delete;
  PointDrawer& operator=(const PointDrawer&) = delete;
  // Displays the first dim coordinates of X; the display result.
  int draw(const double* X);

  nu_ob* point = nullptr;
  int dim = 0;
};

// Headers cannot be stored in object files: read and write answer -2.
int noRead(void* stream, nu_ob* ob);
int noWrite(nu_ob* ob, void* stream);

// Copies a ring of records of type T (first two words next and prev, the
// rest plain values) in ring order; null for an empty ring.
template <class T>
T* copyRing(const T* first)
{
  T* head = nullptr;
  T* last = nullptr;
  const T* r = first;
  if (!r) return nullptr;
  do {
    auto* d = static_cast<T*>(nu_al_loop(nullptr, last, sizeof(T)));
    T* next = d->next;
    T* prev = d->prev;
    *d = *r;
    d->next = next;
    d->prev = prev;
    last = d;
    if (!head) head = last;
    r = r->next;
  } while (r && r != first);
  return head;
}

// The number of records of a ring (0 for null).
template <class T>
int ringLength(const T* first)
{
  int n = 0;
  const T* r = first;
  if (!r) return 0;
  do {
    ++n;
    r = r->next;
  } while (r && r != first);
  return n;
}

}  // namespace nu_header
