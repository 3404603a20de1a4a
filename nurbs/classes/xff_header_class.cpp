// NU_XFF_HEADER: a face/face intersection as two rings of new trimming
// edges, one per face. The faces are only named; the rings and their new
// edges are owned. The header cannot be copied or compared. Every edge
// operation goes through the generic layer, so the header answers whatever
// the edge class answers (nothing is drawn, sized or freed for an edge whose
// class has no such operation).

#include "nurbs/classes/header_slots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>

namespace {

using nu_header::addr;
using nu_header::ringLength;

// Positions match the numbers that walkCheck passes to fail.
const char* const checkMessages[] = {
    "0: 4 (number of valid NU_XFF_HEADER nu_check() messages)",
    "1: The NU_XFF_HEADER object class record is corrupt.",
    "2: ->fA is bad",
    "3: ->fB is bad",
    "4: ->ftol < 0.0",
};
// Only the count entry is present, because noCompare returns no message number.
const char* const compareMessages[] = {
    "0: 0 (number of valid NU_XFF_HEADER nu_compare() messages)",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// The class record is tested before the members, and each later test runs only if fail let the
// walk go on. The edges in the two rings are not examined here.
int walkCheck(nu_xff_header* h, nu_slot::Report& r)
{
  if (nu_check_class_rec(h->id, NU_OB_ID, "NU_XFF_HEADER", static_cast<int>(sizeof(nu_xff_header))) &&
      r.fail(1))
    return r.result();
  if (nu_check(h->fA) != 0 && r.fail(2)) return r.result();
  if (nu_check(h->fB) != 0 && r.fail(3)) return r.result();
  if (h->ftol < 0.0 && r.fail(4)) return r.result();
  return r.result();
}

// Answers -2 for every pair, even for a header compared with itself. The value lies outside the
// message numbers, which start at 0.
int noCompare(nu_ob*, nu_ob*) { return -2; }

nu_ob* createHeader(int) { return nu_slot::newRecord<nu_xff_header>(NU_XFF_HEADER_ID); }

// The two rings are released before the record that holds their heads. The faces are left alone
// because they belong to someone else.
int deleteHeader(nu_ob** ob)
{
  nu_xff_header* h = as<nu_xff_header>(*ob);
  nu_db_tedl(&h->nteAdp);
  nu_db_tedl(&h->nteBdp);
  nu_slot::freeRecord<nu_xff_header>(ob);
  return 0;
}

// Prints the members of one ring by count, since the links of a ring lead back to the start and
// never end in null. The header's level is passed in unchanged and lowered here for the edges.
void printEdgeRing(const nu_tedl* e, int level)
{
  for (int j = 0, n = ringLength(e); j < n; ++j, e = e->next) {
    nu_printf("->nteAdp %3d:     V_id0 = %4d     V_id1 = %4d\n", j, e->vid_start, e->vid_end);
    nu_printf("                  eonf0 = %4d     eonf1 = %4d\n", e->on_start, e->on_end);
    nu_printf("                ff_tan0 = %4d   ff_tan1 = %4d\n", e->kind_start, e->kind_end);
    nu_printf("                    lhs = %4d       rhs = %4d\n", e->side, e->side2);
    // Level 2 shows only the address of the new edge. From level 3 on the edge prints itself, at
    // level 1 for a header level of 3 and at level 2 for 4.
    if (level == 2)
      nu_printf("                ->te = 0x%" PRIxPTR "\n", addr(e->tedge));
    else
      nu_print(O(e->tedge), level - 2);
    // Pairs the old edge and parameter at each end with their labels, so that one loop can print
    // both ends in the same form.
    const struct {
      const char* name;
      const char* param;
      nu_tedge* old;
      double t;
    } ends[] = {{"ote0", "t0", e->te_start, e->t_start}, {"ote1", "t1", e->te_end, e->t_end}};
    for (const auto& end : ends) {
      nu_printf("%s: 0x%" PRIxPTR "\n", end.name, addr(end.old));
      // An end without an old edge has no parameter to show, so an empty line takes its place.
      if (!end.old) {
        nu_printf("\n");
        continue;
      }
      nu_printf("  (%s = %g)\n", end.param, end.t);
      // Old edges need one level more than the new edge: at header level 4 the new edge is printed
      // at level 2 and the old ones at level 1.
      if (level > 3) nu_print(O(end.old), level - 3);
    }
  }
}

int printHeader(nu_ob* ob, int level)
{
  if (level <= 0) return 0;
  const nu_xff_header* h = as<nu_xff_header>(ob);
  nu_printf("NU_FFXHP:  0x%" PRIxPTR "\n", addr(h));
  nu_printf("->fA       0x%" PRIxPTR "\n", addr(h->fA));
  nu_printf("->fB       0x%" PRIxPTR "\n", addr(h->fB));
  nu_printf("->ftol     %g\n", h->ftol);
  nu_printf("->nteAdp   0x%" PRIxPTR "\n", addr(h->nteAdp));
  nu_printf("->nteBdp   0x%" PRIxPTR "\n", addr(h->nteBdp));
  nu_printf("Number new face A tedges:  %d\n", ringLength(h->nteAdp));
  nu_printf("Number new face B tedges:  %d\n", ringLength(h->nteBdp));
  // Level 1 stops after the addresses and counts; the members of both rings follow from level 2.
  if (level >= 2) {
    nu_printf("\nList of NU_TEDLs in ->nteAdp\n");
    printEdgeRing(h->nteAdp, level);
    nu_printf("\nList of NU_TEDLs in ->nteBdp\n");
    printEdgeRing(h->nteBdp, level);
  }
  return 0;
}

// Adds up the record, each ring member and whatever size the edge class reports for the new edge.
// The faces are not included.
int sizeHeader(nu_ob* ob)
{
  const nu_xff_header* h = as<nu_xff_header>(ob);
  int size = static_cast<int>(sizeof(nu_xff_header));
  // The loop variable is a copy of each ring's head, so stepping it along the ring leaves the
  // header unchanged.
  for (const nu_tedl* e : {h->nteAdp, h->nteBdp})
    for (int n = ringLength(e); n > 0; --n, e = e->next)
      size += static_cast<int>(sizeof(nu_tedl)) + nu_size(O(e->tedge));
  return size;
}

// A failed edge sets the result to -1 but does not stop the loop, so the remaining edges are still
// displayed. Members without an edge are skipped and do not count as failures.
int displayHeader(nu_ob* ob)
{
  const nu_xff_header* h = as<nu_xff_header>(ob);
  int result = 0;
  for (const nu_tedl* e : {h->nteAdp, h->nteBdp})
    for (int n = ringLength(e); n > 0; --n, e = e->next)
      if (e->tedge && nu_display(O(e->tedge)) != 0) result = -1;
  return result;
}

// The copy and count slots are not assigned, so they keep what nu__class_record puts there.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_XFF_HEADER", static_cast<int>(sizeof(nu_xff_header)), &messages);
  r.check = nu_slot::checkSlot<nu_xff_header, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_xff_header, walkCheck>;
  r.compare = noCompare;
  r.create = createHeader;
  r.del = deleteHeader;
  r.print = printHeader;
  r.read = nu_header::noRead;
  r.write = nu_header::noWrite;
  r.size_of = sizeHeader;
  r.display = displayHeader;
  return r;
}();

}  // namespace

// The parent is set before the record is entered in the table, so a lookup finds it complete.
nu_class_record** nu__register_XFF_HEADER_ID(nu_class_record** table)
{
  record.parent = NU_OB_ID;
  table[NU_XFF_HEADER_ID] = &record;
  return table;
}
