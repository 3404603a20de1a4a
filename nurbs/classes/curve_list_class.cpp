// NU_CRVS_LIST: a linear chain of nodes, each owning one curve.

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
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

nu_crvs_list* L(nu_ob* ob) { return reinterpret_cast<nu_crvs_list*>(ob); }
std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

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
  for (nu_crvs* c = list->crvs0; c && static_cast<int>(out.size()) < list->n; c = c->next) out.push_back(c);
  return out;
}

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
  if (!list->crvs0) return r.result();
  if (list->crvs0->prev && r.fail(7)) return r.result();
  std::vector<nu_crvs*> nodes = nodesOf(list);
  for (nu_crvs* c : nodes)
    if (nu_check(O(c->crv)) != 0 && r.fail(6)) return r.result();
  if (static_cast<int>(nodes.size()) < list->n) {
    r.fail(5);
    return r.result();
  }
  if (nodes.back()->next && r.fail(8)) return r.result();
  if (list->crvs && std::find(nodes.begin(), nodes.end(), list->crvs) == nodes.end()) r.fail(9);
  return r.result();
}

int compareList(nu_ob* a, nu_ob* b)
{
  if (L(a)->n != L(b)->n) return 1;
  nu_crvs *x = L(a)->crvs0, *y = L(b)->crvs0;
  for (int i = 0; i < L(a)->n; ++i, x = x->next, y = y->next) {
    if (!x) return 3;
    if (!y) return 4;
    if (nu_compare(O(x->crv), O(y->crv)) != 0) return 2;
  }
  return 0;
}

nu_ob* createList(int id) { return nu_slot::newRecord<nu_crvs_list>(id); }

int deleteList(nu_ob** ob)
{
  nu_crvs_list* list = L(*ob);
  nu_db_crvsl(&list->crvs0);
  nu_slot::freeRecord<nu_crvs_list>(ob);
  return 0;
}

nu_ob* copyList(nu_ob* ob)
{
  nu_crvs_list* copy = nu_bld_crvl(nullptr);
  for (nu_crvs* c : nodesOf(L(ob))) {
    nu_ob* crv = nu_copy(O(c->crv));
    if (!crv) {
      nu_db_crvl(&copy);
      return nullptr;
    }
    nu_crvl_app_crv(copy, reinterpret_cast<nu_curve*>(crv));
  }
  return O(copy);
}

int printList(nu_ob* ob, int level)
{
  nu_crvs_list* list = L(ob);
  nu_printf("curve list pointer: 0x%" PRIxPTR "\n", X(list));
  nu_printf("->n                 %d\n", list->n);
  nu_printf("->crvs0             0x%" PRIxPTR "\n", X(list->crvs0));
  nu_printf("->crvs              0x%" PRIxPTR "\n", X(list->crvs));
  if (level >= 2)
    for (nu_crvs* c : nodesOf(list)) nu_print(O(c->crv), level - 2);
  return 0;
}

int writeList(nu_ob* ob, void* stream)
{
  const int one = 1, zero = 0;
  for (nu_crvs* c : nodesOf(L(ob)))
    if (nu_fwrite_ints(&one, 1, stream) != 1 || nu_write(O(c->crv), stream) != 0) return -1;
  return nu_fwrite_ints(&zero, 1, stream) == 1 ? 0 : -1;
}

int readList(void* stream, nu_ob* ob)
{
  for (;;) {
    int flag = 0;
    if (nu_fread_ints(&flag, 1, stream) != 1) return -1;
    if (flag == 0) return 0;
    if (flag != 1) return -1;
    nu_ob* crv = nu__read_of_class(stream, NU_CURVE_ID);
    if (!crv) return -1;
    nu_crvl_app_crv(L(ob), reinterpret_cast<nu_curve*>(crv));
  }
}

// Applies op to every curve: -1 when any failed.
template <class Op>
int eachCurve(nu_ob* ob, Op op)
{
  int result = 0;
  for (nu_crvs* c : nodesOf(L(ob)))
    if (op(O(c->crv)) != 0) result = -1;
  return result;
}

struct CurveWalk {
  template <class Op>
  static int each(nu_ob* ob, Op op)
  {
    return eachCurve(ob, op);
  }
};

int dimList(nu_ob* ob)
{
  int dim = 0;
  for (nu_crvs* c : nodesOf(L(ob))) dim = std::max(dim, nu_dim(O(c->crv)));
  return dim;
}

int boxGetList(nu_ob* ob, double* min, double* max)
{
  const int dim = dimList(ob);
  if (dim <= 0) return -1;
  min[0] = 1.0;
  max[0] = -1.0;
  int reached = 0;  // coordinates set so far
  std::vector<double> lo(static_cast<std::size_t>(dim)), hi(static_cast<std::size_t>(dim));
  for (nu_crvs* c : nodesOf(L(ob))) {
    const int d = nu_dim(O(c->crv));
    if (d <= 0 || !nu_box(O(c->crv)) || nu_box_get(O(c->crv), lo.data(), hi.data()) != 0) continue;
    for (int k = 0; k < d; ++k) {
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

int displayList(nu_ob* ob) { return eachCurve(ob, nu_display); }

nu_ob* indexList(nu_ob* ob, int n)
{
  std::vector<nu_crvs*> nodes = nodesOf(L(ob));
  if (nodes.empty()) return nullptr;
  const int count = static_cast<int>(nodes.size());
  int k = n % count;
  if (k < 0) k += count;
  return O(nodes[static_cast<std::size_t>(k)]->crv);
}

int countList(nu_ob* ob) { return L(ob)->n; }

int sizeList(nu_ob* ob)
{
  long long size = static_cast<long long>(sizeof(nu_crvs_list));
  for (nu_crvs* c : nodesOf(L(ob))) size += nu_size(O(c->crv)) + static_cast<long long>(sizeof(void*));
  return static_cast<int>(size);
}

constinit nu_class_record listRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_CRVS_LIST", static_cast<int>(sizeof(nu_crvs_list)), &listMessages);
  r.check = nu_slot::checkSlot<nu_crvs_list, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_crvs_list, walkCheck>;
  r.compare = compareList;
  r.copy = copyList;
  r.create = createList;
  r.del = deleteList;
  r.print = printList;
  r.read = readList;
  r.write = writeList;
  r.index = indexList;
  r.count = countList;
  r.size_of = sizeList;
  r.display = displayList;
  r.box_get = boxGetList;
  r.dim = dimList;
  r.mirror = MemberMoves<CurveWalk>::mirror;
  r.scale = MemberMoves<CurveWalk>::scale;
  r.transform = MemberMoves<CurveWalk>::transform;
  r.translate = MemberMoves<CurveWalk>::translate;
  return r;
}();

}  // namespace

nu_class_record** nu__register_CRVS_LIST_ID(nu_class_record** table)
{
  listRecord.parent = NU_GOB_ID;
  table[NU_CRVS_LIST_ID] = &listRecord;
  return table;
}
