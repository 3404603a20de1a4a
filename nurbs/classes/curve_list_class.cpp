// NU_CRVS_LIST: a linear chain of nodes, each owning one curve.

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/list_slots.h"
#include "nurbs/core/member_moves.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/curves/curve_lists.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using nu_slot::Report;

std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Entries are found by message number, so their order must match the numbers passed to r.fail in
// walkCheck.
const char* const listCheck[] = {
    "0: 9 (number of valid NU_CRVS_LIST nu_check() messages)",
    "1: The NU_CRVS_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->crvs0 != NULL",
    "4: ->n == 0 but ->crvs != NULL",
    "5: fewer than ->n NU_CRVS in list",
    "6: there is a bad NU_CURVE in the list",
    "7: crvs0->prev != NULL",
    "8: the ->n - th NU_CRVS has ->next != NULL",
    "9: ->crvs is not in the list",
};
const char* const listCompare[] = {
    "0: 4 (number of valid NU_CRVS_LIST nu_compare() messages)",
    "1: Different values of ->n",
    "2: Different NU_CURVEs in lists/loops",
    "3: The first list has fewer than ->n NU_CRVS",
    "4: The second list has fewer than ->n NU_CRVS",
};
const nu_message_tables listMessages = {listCheck, listCompare};

// The first n nodes of the chain (fewer when it ends early).
std::vector<nu_crvs*> nodesOf(const nu_crvs_list* list)
{
  std::vector<nu_crvs*> out;
  // The bound by n also ends the walk on a chain that loops back on itself. A count of zero or
  // less gives no nodes.
  for (nu_crvs* c = list->crvs0; c && static_cast<int>(out.size()) < list->n; c = c->next) out.push_back(c);
  return out;
}

// A list with no positive count must have both pointers null. Otherwise the nodes are gathered
// once by nodesOf and the remaining tests run on that vector, so a short or looping chain cannot
// lead them astray.
int walkCheck(nu_crvs_list* list, Report& r)
{
  if (nu_check_class_rec(list->id, NU_GOB_ID, "NU_CRVS_LIST", static_cast<int>(sizeof(nu_crvs_list))) &&
      r.fail(1))
    return r.result();
  if (list->n < 0 && r.fail(2)) return r.result();
  if (list->n <= 0) {
    if (list->crvs0 && r.fail(3)) return r.result();
    if (list->crvs && r.fail(4)) return r.result();
    return r.result();
  }
  if (!list->crvs0 && r.fail(5)) return r.result();
  // Even if the report goes on, nothing can be walked without a first node.
  if (!list->crvs0) return r.result();
  if (list->crvs0->prev && r.fail(7)) return r.result();
  std::vector<nu_crvs*> nodes = nodesOf(list);
  for (nu_crvs* c : nodes)
    if (nu_check(O(c->crv)) != 0 && r.fail(6)) return r.result();
  if (static_cast<int>(nodes.size()) < list->n) {
    // The walk ends here whatever r.fail returns, because the tests below take the last gathered
    // node to be the n-th.
    r.fail(5);
    return r.result();
  }
  if (nodes.back()->next && r.fail(8)) return r.result();
  // A null ->crvs is accepted; a set one must be among the first n nodes.
  if (list->crvs && std::find(nodes.begin(), nodes.end(), list->crvs) == nodes.end()) r.fail(9);
  return r.result();
}

// What the list slots need to know of a curve list: every member's copy
// must succeed.
struct CurveMembers {
  // This is the count the list states, while of() gives the curves really reached; the two differ
  // when the chain ends early.
  static int claimed(nu_ob* ob) { return as<nu_crvs_list>(ob)->n; }
  static std::vector<nu_ob*> of(nu_ob* ob)
  {
    std::vector<nu_ob*> out;
    for (nu_crvs* c : nodesOf(as<nu_crvs_list>(ob))) out.push_back(O(c->crv));
    return out;
  }
  static nu_ob* empty() { return O(nu_bld_crvl(nullptr)); }
  static bool append(nu_ob* list, nu_ob*, nu_ob* copy)
  {
    if (!copy) return false;
    nu_crvl_app_crv(as<nu_crvs_list>(list), reinterpret_cast<nu_curve*>(copy));
    return true;
  }
  static long long ownSize(nu_ob*) { return static_cast<long long>(sizeof(nu_crvs_list)); }
  static constexpr long long perMember = static_cast<long long>(sizeof(void*));
};
using Slots = ListSlots<CurveMembers>;

nu_ob* createList(int id) { return nu_slot::newRecord<nu_crvs_list>(id); }

// The chain is released through the record, so it has to go before the record does.
int deleteList(nu_ob** ob)
{
  nu_crvs_list* list = as<nu_crvs_list>(*ob);
  nu_db_crvsl(&list->crvs0);
  nu_slot::freeRecord<nu_crvs_list>(ob);
  return 0;
}

int printList(nu_ob* ob, int level)
{
  nu_crvs_list* list = as<nu_crvs_list>(ob);
  nu_printf("curve list pointer: 0x%" PRIxPTR "\n", X(list));
  nu_printf("->n                 %d\n", list->n);
  nu_printf("->crvs0             0x%" PRIxPTR "\n", X(list->crvs0));
  nu_printf("->crvs              0x%" PRIxPTR "\n", X(list->crvs));
  if (level >= 2) Slots::printMembers(ob, level);
  return 0;
}

// Each curve follows a flag of 1 and a flag of 0 closes the list, so two curves read as 1, curve,
// 1, curve, 0. A stream that ends without the 0 fails, and curves read up to then remain in ob.
int readList(void* stream, nu_ob* ob)
{
  for (;;) {
    int flag = 0;
    if (nu_fread_ints(&flag, 1, stream) != 1) return -1;
    if (flag == 0) return 0;
    if (flag != 1) return -1;
    nu_ob* crv = nu__read_of_class(stream, NU_CURVE_ID);
    if (!crv) return -1;
    nu_crvl_app_crv(as<nu_crvs_list>(ob), reinterpret_cast<nu_curve*>(crv));
  }
}

// Curves of different dimensions may share a list; the largest counts, and an empty list gives 0.
int dimList(nu_ob* ob)
{
  int dim = 0;
  for (nu_ob* crv : CurveMembers::of(ob)) dim = std::max(dim, nu_dim(crv));
  return dim;
}

// Joins the curves' boxes coordinate by coordinate, and min and max need room for dimList(ob)
// values. Returns -1 when no curve yields a box.
int boxGetList(nu_ob* ob, double* min, double* max)
{
  const int dim = dimList(ob);
  if (dim <= 0) return -1;
  // The low limit starts above the high one, so the first coordinate reads as an empty range if no
  // curve contributes.
  min[0] = 1.0;
  max[0] = -1.0;
  int reached = 0;  // coordinates set so far
  std::vector<double> lo(static_cast<std::size_t>(dim)), hi(static_cast<std::size_t>(dim));
  for (nu_ob* crv : CurveMembers::of(ob)) {
    const int d = nu_dim(crv);
    // nu_box comes first so that the curve's box is brought up to date before its limits are
    // fetched. A curve without a usable box is passed over.
    if (d <= 0 || !nu_box(crv) || nu_box_get(crv, lo.data(), hi.data()) != 0) continue;
    for (int k = 0; k < d; ++k) {
      // A coordinate no earlier curve had is set, not joined, as its old content means nothing.
      // After a 2D curve with x in 0..1, a 3D one with x in -1..2 and z in 4..5 widens x to -1..2,
      // sets z to 4..5 and raises reached to 3.
      if (k >= reached) {
        min[k] = lo[k];
        max[k] = hi[k];
      } else {
        min[k] = std::min(min[k], lo[k]);
        max[k] = std::max(max[k], hi[k]);
      }
    }
    reached = std::max(reached, d);
  }
  return reached > 0 ? 0 : -1;
}

int displayList(nu_ob* ob) { return Slots::each(ob, nu_display); }

// The index runs modulo the chain the list has, not the count it claims.
nu_ob* indexList(nu_ob* ob, int n)
{
  std::vector<nu_ob*> curves = CurveMembers::of(ob);
  if (curves.empty()) return nullptr;
  const int count = static_cast<int>(curves.size());
  // In C++ the remainder takes the sign of n, hence the correction below. With three curves, n = 4
  // gives index 1, and n = -1 gives -1 and then 2, the last curve.
  int k = n % count;
  if (k < 0) k += count;
  return curves[static_cast<std::size_t>(k)];
}

constinit nu_class_record listRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_CRVS_LIST", static_cast<int>(sizeof(nu_crvs_list)), &listMessages);
  // The shared list slots go in first, so that the assignments after it have the last word on a
  // slot both of them set.
  Slots::fill(r);
  r.check = nu_slot::checkSlot<nu_crvs_list, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_crvs_list, walkCheck>;
  r.create = createList;
  r.del = deleteList;
  r.print = printList;
  r.read = readList;
  r.write = Slots::writeMembers;
  r.index = indexList;
  r.display = displayList;
  r.box_get = boxGetList;
  r.dim = dimList;
  MemberMoves<Slots>::fill(r);
  return r;
}();

}  // namespace

// The parent is filled in here, before the table receives the pointer to the static record.
nu_class_record** nu__register_CRVS_LIST_ID(nu_class_record** table)
{
  listRecord.parent = NU_GOB_ID;
  table[NU_CRVS_LIST_ID] = &listRecord;
  return table;
}
