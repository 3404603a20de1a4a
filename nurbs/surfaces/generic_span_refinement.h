#pragma once
// Generic span refinement: several parameter spans of the caller's, held
// in one record, are halved together level by level until every half
// passes its own test (or eight levels deep), and the halves of the last
// level are emitted in parameter order. The driver only decides when to
// split; each span object knows how to prepare, test, emit, split and free
// itself through its callback. All spans of a record are split at the same
// time, so a callback may read its siblings in the same record.
//
// Plain calls on the caller's thread; no state is kept between calls.
// Records come from the memory hooks.

struct nu_generic_span;

// The operations a span callback answers.
enum {
  NU_SPAN_EMIT = 0,     // deliver the finished span; the answer is ignored
  NU_SPAN_PREPARE = 1,  // compute what the test needs; the answer is ignored
  NU_SPAN_TEST = 2,     // non-zero when the span is good enough, 0 to halve it
  NU_SPAN_FREE = 3,     // free the span object
  NU_SPAN_SPLIT = 4,    // store new lower and upper halves through first and second
};

// callback(operation, record, index, first, second): the span object is
// record->span[index]; first and second are null except for NU_SPAN_SPLIT.
// Other operation codes answer 0.
using nu_span_fn = int (*)(int operation, nu_generic_span* record, int index, void** first, void** second);

// The first member of every span object.
struct nu_span_ob {
  nu_span_fn fn;
};

// n slots for span objects (each a caller record starting with its
// nu_span_fn). The slots live in the same block as the record.
struct nu_generic_span {
  int n;
  void** span;
};

// A record of n empty (null) slots from the memory hooks; null for n < 0.
nu_generic_span* nu_bld_generic_span(int n);

// Stores the span object in slot index: 0. An index below 0 or not below
// n prints "Invalid span number: <index> (<n> specified)" through the
// print hook, reports routine 7139, sub-code 1, category 904, severity 2
// to the error hook and returns 1 with the record unchanged; -1 for a null
// record.
int nu_set_span(nu_generic_span* record, int index, void* span);

// Prepares every span in index order, then refines the record from depth
// 0. The record's own spans are not emitted. A null record does nothing.
void nu_generic_span_span(nu_generic_span* record);

// One level: every span is split into a lower and an upper record (slot by
// slot) and both halves prepared; while no half of this level has failed
// and depth < 8 the halves are tested (lower first). When one failed, the
// lower record and then the upper are refined at depth + 1; otherwise the
// halves are emitted index by index, lower before upper. Every half is then
// freed (lower, then upper, index by index) with both records. So each span
// is halved at least once and at most nine times (2 to 512 pieces), and the
// emitted pieces come out in parameter order. Null slots are skipped.
void nu_generic_refine_span(int depth, nu_generic_span* record);

// Frees every span in index order and then the record; null does nothing.
void nu_generic_cleanup(nu_generic_span* record);
