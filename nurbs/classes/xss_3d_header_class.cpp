// NU_XSS_3D_HEADER: a surface/surface intersection as lists of curves,
// isolated points and curves of overlap. The surfaces are only named; the
// three lists are owned.

#include "nurbs/classes/header_slots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>

namespace {

using nu_header::addr;

// Entries 2 to 6 follow the order of the Members array, because walkCheck computes their numbers
// from the array position.
const char* const checkMessages[] = {
    "0: 7 (number of valid NU_XSS_3D_HEADER nu_check() messages)",
    "1: The NU_XSS_3D_HEADER object class record is corrupt.",
    "2: ->srfA is bad",
    "3: ->srfB is bad",
    "4: ->x_crvs is bad",
    "5: ->x_pts is bad",
    "6: ->x_crvs_ov is bad",
    "7: ->ftol < 0.0",
};
// Entries 1 to 5 follow the same member order, one number lower than in the check table, as there
// is no entry for the class record.
const char* const compareMessages[] = {
    "0: 6 (number of valid NU_XSS_3D_HEADER nu_compare() messages)",
    "1: different ->srfA values",
    "2: different ->srfB values",
    "3: different ->x_crvs values",
    "4: different ->x_xpts values",
    "5: different ->x_crvs_ov values",
    "6: different ->ftol values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// The members in message order.
struct Members {
  nu_ob* m[5];
};
Members members(const nu_xss_3d_header* h) { return {{h->srfA, h->srfB, h->x_crvs, h->x_pts, h->x_crvs_ov}}; }

int walkCheck(nu_xss_3d_header* h, nu_slot::Report& r)
{
  if (nu_check_class_rec(h->id, NU_OB_ID, "NU_XSS_3D_HEADER", static_cast<int>(sizeof(nu_xss_3d_header))) &&
      r.fail(1))
    return r.result();
  const Members m = members(h);
  // Member i is reported as message 2 + i, so a bad x_pts at i = 3 gives 5. Null members are
  // passed over, which lets a header without some of its lists pass.
  for (int i = 0; i < 5; ++i)
    if (m.m[i] && nu_check(m.m[i]) != 0 && r.fail(2 + i)) return r.result();
  if (h->ftol < 0.0 && r.fail(7)) return r.result();
  return r.result();
}

int compareHeader(nu_ob* a, nu_ob* b)
{
  const Members x = members(as<nu_xss_3d_header>(a)), y = members(as<nu_xss_3d_header>(b));
  // Member i yields message 1 + i: a difference in srfB at i = 1 returns 2, and one in x_crvs_ov
  // at i = 4 returns 5.
  for (int i = 0; i < 5; ++i)
    if (x.m[i] && nu_compare(x.m[i], y.m[i]) != 0) return 1 + i;
  // The tolerances are compared exactly, and only after the members have produced no difference.
  return as<nu_xss_3d_header>(a)->ftol != as<nu_xss_3d_header>(b)->ftol ? 6 : 0;
}

nu_ob* createHeader(int) { return nu_slot::newRecord<nu_xss_3d_header>(NU_XSS_3D_HEADER_ID); }

nu_ob* copyHeader(nu_ob* ob)
{
  nu_xss_3d_header* src = as<nu_xss_3d_header>(ob);
  nu_xss_3d_header* h = as<nu_xss_3d_header>(createHeader(NU_XSS_3D_HEADER_ID));
  h->ftol = src->ftol;
  h->srfA = src->srfA;
  h->srfB = src->srfB;
  // The lists are duplicated because each header deletes its own in deleteHeader. If they were
  // shared, deleting both headers would delete the same lists twice.
  h->x_crvs = nu_copy(src->x_crvs);
  h->x_pts = nu_copy(src->x_pts);
  h->x_crvs_ov = nu_copy(src->x_crvs_ov);
  return O(h);
}

// A list that cannot be deleted turns the result into -1, but the other lists and the record are
// still released. The caller must not use the header again, even after -1.
int deleteHeader(nu_ob** ob)
{
  nu_xss_3d_header* h = as<nu_xss_3d_header>(*ob);
  int result = 0;
  // The loop runs over the addresses of the members because nu_delete takes a pointer to the
  // object pointer.
  for (nu_ob** list : {&h->x_crvs, &h->x_pts, &h->x_crvs_ov})
    if (nu_delete(list) != 0) result = -1;
  nu_slot::freeRecord<nu_xss_3d_header>(ob);
  return result;
}

int printHeader(nu_ob* ob, int level)
{
  if (level <= 0) return 0;
  nu_xss_3d_header* h = as<nu_xss_3d_header>(ob);
  nu_printf("ssx header ponter:  0x%" PRIxPTR "\n", addr(h));
  nu_printf("->ftol              %g\n", h->ftol);
  nu_printf("->srfA              0x%" PRIxPTR "\n", addr(h->srfA));
  nu_printf("->srfB              0x%" PRIxPTR "\n", addr(h->srfB));
  nu_printf("->x_crvs            0x%" PRIxPTR "  ( %d curves )\n", addr(h->x_crvs), nu_count(h->x_crvs));
  nu_printf("->x_pts             0x%" PRIxPTR "  ( %d points )\n", addr(h->x_pts), nu_count(h->x_pts));
  nu_printf("->x_crvs_ov         0x%" PRIxPTR "  ( %d curves )\n", addr(h->x_crvs_ov), nu_count(h->x_crvs_ov));
  // Members are printed two levels lower, so level 2 passes 0 and level 3 passes 1. The loop
  // refers to an array inside the temporary returned by members, which keeps that temporary alive
  // until the loop ends.
  if (level >= 2)
    for (nu_ob* m : members(h).m) nu_print(m, level - 2);
  return 0;
}

// Counts the intersection curves only, not the points or the overlap curves. It covers the same
// list as indexCurve, so count and index belong together.
int countCurves(nu_ob* ob) { return as<nu_xss_3d_header>(ob)->x_crvs ? nu_count(as<nu_xss_3d_header>(ob)->x_crvs) : 0; }
// Passes i on unchanged, so the valid range is that of the list's own class. A header without
// curves returns null for any i.
nu_ob* indexCurve(nu_ob* ob, int i)
{
  return as<nu_xss_3d_header>(ob)->x_crvs ? nu_index(as<nu_xss_3d_header>(ob)->x_crvs, i) : nullptr;
}

// Sums the record and the three owned lists; missing lists add nothing and the surfaces are left
// out.
int sizeHeader(nu_ob* ob)
{
  nu_xss_3d_header* h = as<nu_xss_3d_header>(ob);
  int size = static_cast<int>(sizeof(nu_xss_3d_header));
  for (nu_ob* list : {h->x_crvs, h->x_pts, h->x_crvs_ov})
    if (list) size += nu_size(list);
  return size;
}

// Shows the owned lists but not the surfaces. One failure makes the result -1 while the remaining
// lists are still drawn.
int displayHeader(nu_ob* ob)
{
  nu_xss_3d_header* h = as<nu_xss_3d_header>(ob);
  int result = 0;
  for (nu_ob* list : {h->x_crvs, h->x_pts, h->x_crvs_ov})
    if (list && nu_display(list) != 0) result = -1;
  return result;
}

// Constant initialisation makes the slots available before any run-time start-up code. The index
// and count slots both work on x_crvs.
constinit nu_class_record record = []() constexpr {
  nu_class_record r =
      nu__class_record("NU_XSS_3D_HEADER", static_cast<int>(sizeof(nu_xss_3d_header)), &messages);
  r.check = nu_slot::checkSlot<nu_xss_3d_header, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_xss_3d_header, walkCheck>;
  r.compare = compareHeader;
  r.copy = copyHeader;
  r.create = createHeader;
  r.del = deleteHeader;
  r.print = printHeader;
  r.read = nu_header::noRead;
  r.write = nu_header::noWrite;
  r.index = indexCurve;
  r.count = countCurves;
  r.size_of = sizeHeader;
  r.display = displayHeader;
  return r;
}();

}  // namespace

// Stores the address of the static record, so the table and this file share one object and nothing
// has to be freed.
nu_class_record** nu__register_XSS_3D_HEADER_ID(nu_class_record** table)
{
  record.parent = NU_OB_ID;
  table[NU_XSS_3D_HEADER_ID] = &record;
  return table;
}
