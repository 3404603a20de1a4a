#pragma once
// Helpers shared by the slots of the classes and by the records they build:
// check reporting, zeroed records from the memory hooks and their release,
// box slots of an owner-dimensioned box, and the point class's moves
// applied to one coordinate array.

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"

#include <cstring>

namespace nu_slot {

// A check walk either stops at the first failure (check) or prints every
// failure and goes on (check_print).
struct Report {
  nu_ob* ob;
  bool print;
  int indent = 0;
  int first = 0;
  // Records failure k; true when the walk stops here.
  bool fail(int k)
  {
    if (!first) first = k;
    if (print) nu_print_message(ob, k, indent);
    return !print;
  }
  int result() const { return print ? (first ? 100 : 0) : first; }
};

// The check and check_print slots of a class from its walk over the record
// type T (walk(T*, Report&) returning r.result()).
template <class T, int (*Walk)(T*, Report&)>
int checkSlot(nu_ob* ob)
{
  Report r{ob, false};
  return Walk(reinterpret_cast<T*>(ob), r);
}
template <class T, int (*Walk)(T*, Report&)>
int checkPrintSlot(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return Walk(reinterpret_cast<T*>(ob), r);
}

// A zeroed record of type T with its class identifier, from the memory
// hooks; and its release (the pointer cleared).
template <class T>
nu_ob* newRecord(int id)
{
  auto* record = static_cast<T*>(nu_al_mem(sizeof(T)));
  std::memset(record, 0, sizeof(T));
  record->id = id;
  return O(record);
}
template <class T>
void freeRecord(nu_ob** ob)
{
  void* block = *ob;
  nu_dal_mem(&block, sizeof(T));
  *ob = nullptr;
}

// A zeroed plain record of type T (one without a class identifier) from the
// memory hooks, null when they give no memory; and its release by its size
// (null accepted).
template <class T>
T* newPlainRecord()
{
  void* block = nu_al_mem(sizeof(T));
  if (block) std::memset(block, 0, sizeof(T));
  return static_cast<T*>(block);
}
template <class T>
void freePlainRecord(T* record)
{
  void* block = record;
  nu_dal_mem(&block, sizeof(T));
}

struct Move {
  enum Kind { Display, Mirror, Scale, Transform, Translate } kind;
  const double* point = nullptr;
  const double* vector = nullptr;
  double factor = 0;
  double** rows = nullptr;
};

// The point class's operation on the dim coordinates at P; its result.
int apply(double* P, int dim, const Move& move);

// Box slots (the owner's dimension passed in): stale marking (0), corner copies (-1 without a box) and
// setting (the box built when missing; -1 for dim <= 0).
int markStale(nu_mmbox* box);
int getBox(const nu_mmbox* box, int dim, double* min, double* max);
int setBox(nu_mmbox** box, int dim, const double* min, const double* max);
// Grows box by the point; the first point (first true) sets both corners.
void grow(nu_mmbox* box, const double* P, int dim, bool& first);

}  // namespace nu_slot
