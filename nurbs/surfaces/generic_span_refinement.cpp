// Generic span refinement by recursive halving (generic_span_refinement.h).

#include "nurbs/surfaces/generic_span_refinement.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"

#include <cstddef>

namespace {

// Levels below this one are tested; this one is emitted as it stands.
constexpr int kDeepest = 8;

// One block holds the record and its n slots. Allocation and release both take the size from here,
// so n must not change during a record's life.
std::size_t recordSize(int n) { return sizeof(nu_generic_span) + sizeof(void*) * static_cast<std::size_t>(n); }

// An empty slot or a null callback answers 0, which for NU_SPAN_TEST would mean "halve"; passes()
// therefore checks for the empty slot itself.
int callSpan(int operation, nu_generic_span* record, int index, void** first = nullptr, void** second = nullptr)
{
  void* span = record->span[index];
  if (!span) return 0;
  nu_span_fn fn = static_cast<nu_span_ob*>(span)->fn;
  return fn ? fn(operation, record, index, first, second) : 0;
}

// A half passes its test; an empty slot has nothing to refine.
bool passes(nu_generic_span* record, int index)
{
  return !record->span[index] || callSpan(NU_SPAN_TEST, record, index) != 0;
}

void freeSpans(nu_generic_span* record)
{
  for (int i = 0; i < record->n; ++i) {
    callSpan(NU_SPAN_FREE, record, i);
    record->span[i] = nullptr;
  }
}

void freeRecord(nu_generic_span* record)
{
  void* block = record;
  nu_dal_mem(&block, recordSize(record->n));
}

}  // namespace

nu_generic_span* nu_bld_generic_span(int n)
{
  if (n < 0) return nullptr;
  auto* record = static_cast<nu_generic_span*>(nu_al_mem(recordSize(n)));
  if (!record) return nullptr;
  record->n = n;
  // The slots start right behind the record, so freeing the record frees them too.
  record->span = reinterpret_cast<void**>(record + 1);
  for (int i = 0; i < n; ++i) record->span[i] = nullptr;
  return record;
}

int nu_set_span(nu_generic_span* record, int index, void* span)
{
  if (!record) return -1;
  if (index < 0 || index >= record->n) {
    nu_printf("Invalid span number: %d (%d specified)\n", index, record->n);
    int status = 0;
    nu_error(7139, 1, 904, 2, &status);
    return 1;
  }
  // The previous occupant is overwritten, not freed.
  record->span[index] = span;
  return 0;
}

void nu_generic_span_span(nu_generic_span* record)
{
  if (!record) return;
  for (int i = 0; i < record->n; ++i) callSpan(NU_SPAN_PREPARE, record, i);
  nu_generic_refine_span(0, record);
}

void nu_generic_refine_span(int depth, nu_generic_span* record)
{
  if (!record) return;
  const int n = record->n;
  nu_generic_span* lower = nu_bld_generic_span(n);
  nu_generic_span* upper = nu_bld_generic_span(n);
  if (!lower || !upper) {
    if (lower) freeRecord(lower);
    if (upper) freeRecord(upper);
    return;
  }
  bool halve = false;
  for (int i = 0; i < n; ++i) {
    // Slot i is split, prepared and tested before slot i + 1 is filled, so at that time a callback
    // finds only siblings of lower index in the half records. After a failed test the remaining
    // slots are still split and prepared, because the next level needs complete records.
    callSpan(NU_SPAN_SPLIT, record, i, &lower->span[i], &upper->span[i]);
    callSpan(NU_SPAN_PREPARE, lower, i);
    callSpan(NU_SPAN_PREPARE, upper, i);
    // At depth 8 no test runs, halve stays false and the halves are emitted, which ends the
    // recursion.
    if (!halve && depth < kDeepest)
      halve = !passes(lower, i) || !passes(upper, i);
  }
  if (halve) {
    nu_generic_refine_span(depth + 1, lower);
    nu_generic_refine_span(depth + 1, upper);
  } else {
    for (int i = 0; i < n; ++i) {
      callSpan(NU_SPAN_EMIT, lower, i);
      callSpan(NU_SPAN_EMIT, upper, i);
    }
  }
  // The halves are freed only after the recursion or emission that reads them. The record passed
  // in stays with its owner.
  for (int i = 0; i < n; ++i) {
    callSpan(NU_SPAN_FREE, lower, i);
    callSpan(NU_SPAN_FREE, upper, i);
  }
  freeRecord(lower);
  freeRecord(upper);
}

void nu_generic_cleanup(nu_generic_span* record)
{
  if (!record) return;
  freeSpans(record);
  freeRecord(record);
}
