// NU_SRFS_LIST: the surface list class and its node builders. Every walk
// is bounded by the count the list claims.

#include "nurbs/core/surface_list.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/list_slots.h"
#include "nurbs/core/member_moves.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The numbers given to fail in runChecks are positions in this table, so an entry and its check
// must move together. Entry 0 holds the count of the messages after it.
const char* const checkMessages[] = {
    "0: 9 (number of valid NU_SRFS_LIST nu_check() messages)",
    "1: The NU_SRFS_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->srfs0 != NULL",
    "4: ->n == 0 but ->srfs != NULL",
    "5: fewer than ->n NU_SRFS in list",
    "6: there is a bad NU_SURFACE in the list",
    "7: srfs0->prev != NULL",
    "8: the last NU_SRFS structure has ->next != NULL",
    "9: ->srfs is not in the list",
};
const char* const compareMessages[] = {
    "0: 4 (number of valid NU_SRFS_LIST nu_compare() messages)",
    "1: Different values of ->n",
    "2: Different NU_SURFACEs in lists/loops",
    "3: The first list has fewer than ->n NU_SRFS",
    "4: The second list has fewer than ->n NU_SRFS",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// The first n nodes (fewer when the chain ends early).
std::vector<nu_srfs*> nodesOf(const nu_srfs_list* list)
{
  // Two limits end the walk: n stops it on a chain that loops, null on one that is too short. With
  // n == 5 and three linked nodes it returns three, and runChecks reads the shortfall from that
  // size.
  std::vector<nu_srfs*> nodes;
  nu_srfs* k = list->srfs0;
  for (int i = 0; i < list->n && k; ++i, k = k->next) nodes.push_back(k);
  return nodes;
}

// Shared by checkList and checkPrintList, which differ only in the Report they pass. Where a test
// is joined to fail by &&, a true return from fail ends the run and a false one lets the later
// tests go on.
int runChecks(nu_ob* ob, nu_slot::Report& r)
{
  nu_srfs_list* list = as<nu_srfs_list>(ob);
  if (nu_check_class_rec(list->id, NU_GOB_ID, "NU_SRFS_LIST", static_cast<int>(sizeof(nu_srfs_list))) &&
      r.fail(1))
    return r.result();
  if (list->n < 0) return r.fail(2), r.result();
  // An empty list is settled here, so everything below may count on n > 0.
  if (list->n == 0) {
    if (list->srfs0 && r.fail(3)) return r.result();
    if (list->srfs && r.fail(4)) return r.result();
    return r.result();
  }
  if (!list->srfs0) return r.fail(5), r.result();
  if (list->srfs0->prev && r.fail(7)) return r.result();
  std::vector<nu_srfs*> nodes = nodesOf(list);
  for (nu_srfs* k : nodes)
    if (k->srf && nu_check(O(k->srf)) != 0 && r.fail(6)) return r.result();
  // Ends the run whatever fail returns, since the next test is meant for the node at place n,
  // which a short chain lacks.
  if (static_cast<int>(nodes.size()) < list->n) return r.fail(5), r.result();
  // nodes cannot be empty here, because n > 0 and srfs0 is not null; back() relies on that.
  if (nodes.back()->next && r.fail(8)) return r.result();
  if (list->srfs && std::find(nodes.begin(), nodes.end(), list->srfs) == nodes.end() && r.fail(9))
    return r.result();
  return r.result();
}

int checkList(nu_ob* ob)
{
  nu_slot::Report r{ob, false};
  return runChecks(ob, r);
}

int checkPrintList(nu_ob* ob, int indent)
{
  nu_slot::Report r{ob, true, indent};
  return runChecks(ob, r);
}

// What the list slots need to know of a surface list: a node may hold no
// surface, and only a surface's failed copy fails the list's.
struct SurfaceMembers {
  static int claimed(nu_ob* ob) { return as<nu_srfs_list>(ob)->n; }
  // A node without a surface gives a null entry, so positions in the result match positions in the
  // chain.
  static std::vector<nu_ob*> of(nu_ob* ob)
  {
    std::vector<nu_ob*> out;
    for (nu_srfs* k : nodesOf(as<nu_srfs_list>(ob))) out.push_back(O(k->srf));
    return out;
  }
  static nu_ob* empty() { return O(nu_bld_srfl(nullptr)); }
  // A null copy of a real member is a failure. A null member with a null copy succeeds but adds no
  // node, as nu_srfl_app_srf ignores a null surface.
  static bool append(nu_ob* list, nu_ob* member, nu_ob* copy)
  {
    if (!copy && member) return false;
    nu_srfl_app_srf(as<nu_srfs_list>(list), reinterpret_cast<nu_surface*>(copy));
    return true;
  }
  static long long ownSize(nu_ob*) { return 16; }
  static constexpr long long perMember = 4;
};
using Slots = ListSlots<SurfaceMembers>;

nu_ob* createList(int)
{
  return nu_slot::newRecord<nu_srfs_list>(NU_SRFS_LIST_ID);
}

int deleteList(nu_ob** ob)
{
  nu_srfs_list* list = as<nu_srfs_list>(*ob);
  // The nodes are collected before any link is cleared, since this walk needs next.
  std::vector<nu_srfs*> nodes = nodesOf(list);
  // Cut the chain in front of srfs0 (a node pointing back to it).
  for (nu_srfs* k : nodes) k->next = k->prev = nullptr;
  // With both links null, nu_db_srfs writes to no neighbour that may already be freed.
  for (nu_srfs* k : nodes) nu_db_srfs(&k);
  nu_slot::freeRecord<nu_srfs_list>(ob);
  return 0;
}

int printList(nu_ob* ob, int level)
{
  nu_srfs_list* list = as<nu_srfs_list>(ob);
  nu_printf("surface list pointer: 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(list));
  nu_printf("->n                   %d\n", list->n);
  nu_printf("->srfs0               0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(list->srfs0));
  nu_printf("->srfs                0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(list->srfs));
  if (level <= 1) return 0;
  return Slots::printMembers(ob, level);
}

// The stream holds the flag 1 before each surface and 0 after the last: 1, surface, 1, surface, 0
// for two members. No count is read; n grows with each append. After a failure the surfaces read
// so far stay in the list.
int readList(void* stream, nu_ob* ob)
{
  nu_srfs_list* list = as<nu_srfs_list>(ob);
  for (;;) {
    int flag = 0;
    if (nu_fread_ints(&flag, 1, stream) != 1) return -1;
    if (flag == 0) return 0;
    if (flag != 1) return -1;
    // A member that does not read as a surface leaves the stream inside
    // its record: what follows is no flag, so the list is refused rather
    // than read on from there.
    nu_ob* s = nu__read_of_class(stream, NU_SURFACE_ID);
    if (!s) return -1;
    nu_srfl_app_srf(list, reinterpret_cast<nu_surface*>(s));
  }
}

int displayList(nu_ob* ob) { return Slots::each(ob, nu_display); }

// The largest dimension among the surfaces, or 0 when there are none, which boxGetList takes as a
// reason to refuse.
int dimList(nu_ob* ob)
{
  int dim = 0;
  for (nu_srfs* k : nodesOf(as<nu_srfs_list>(ob))) dim = std::max(dim, k->srf ? k->srf->dim : 0);
  return dim;
}

int boxGetList(nu_ob* ob, double* min, double* max)
{
  const int dim = dimList(ob);
  if (dim < 1) return -1;
  std::vector<double> lo(static_cast<std::size_t>(dim)), hi(lo.size());
  bool any = false;
  for (nu_srfs* k : nodesOf(as<nu_srfs_list>(ob))) {
    if (!k->srf) continue;
    const int d = k->srf->dim;
    std::vector<double> a(static_cast<std::size_t>(d)), b(a.size());
    // A surface that yields no box is passed over and does not fail the whole list.
    if (nu_box(O(k->srf)) == nullptr || nu_box_get(O(k->srf), a.data(), b.data()) != 0) continue;
    for (int i = 0; i < d; ++i) {
      lo[static_cast<std::size_t>(i)] = any ? std::min(lo[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) : a[static_cast<std::size_t>(i)];
      hi[static_cast<std::size_t>(i)] = any ? std::max(hi[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]) : b[static_cast<std::size_t>(i)];
    }
    any = true;
  }
  // Without a single box the result is -1 and the caller's arrays are left untouched.
  if (!any) return -1;
  // Either output may be null; one that is given must have room for dimList(ob) doubles.
  if (min) std::copy(lo.begin(), lo.end(), min);
  if (max) std::copy(hi.begin(), hi.end(), max);
  return 0;
}

// Built at compile time, so it is complete before any start-up code registers it. The assignments
// after Slots::fill have the last word on a slot that both set, so the order matters. The record
// is not const because registration still writes its parent.
constinit nu_class_record listRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_SRFS_LIST", static_cast<int>(sizeof(nu_srfs_list)), &messages);
  Slots::fill(r);
  r.check = checkList;
  r.check_print = checkPrintList;
  r.create = createList;
  r.del = deleteList;
  r.print = printList;
  r.read = readList;
  r.write = Slots::writeMembers;
  r.display = displayList;
  r.box_get = boxGetList;
  r.dim = dimList;
  MemberMoves<Slots>::fill(r);
  return r;
}();

}  // namespace

// Table must reach at least index NU_SRFS_LIST_ID. It receives the address of the static record,
// not a copy.
nu_class_record** nu__register_SRFS_LIST_ID(nu_class_record** table)
{
  listRecord.parent = NU_GOB_ID;
  table[NU_SRFS_LIST_ID] = &listRecord;
  return table;
}

nu_srfs* nu_bld_srfs(nu_srfs* next, nu_srfs* prev, nu_surface* srf)
{
  auto* node = static_cast<nu_srfs*>(nu_al_mem(sizeof(nu_srfs)));
  node->srf = srf;
  // One given neighbour is enough to insert into a chain: for A, B linked in that order, passing
  // only B as next finds A as prev, and the new node lands between them. With both null the node
  // stands alone; with both given they are taken as they are.
  if (next && !prev) prev = next->prev;
  if (prev && !next) next = prev->next;
  node->next = next;
  node->prev = prev;
  if (next) next->prev = node;
  if (prev) prev->next = node;
  return node;
}

// Only the chain and the node are dealt with here. The n, srfs0 and srfs of a list holding the
// node are not adjusted, so a caller that keeps the list must do that itself.
void nu_db_srfs(nu_srfs** node)
{
  if (!node || !*node) return;
  nu_srfs* k = *node;
  // The neighbours are joined to each other while the node's links can still be read, before its
  // memory goes.
  if (k->next) k->next->prev = k->prev;
  if (k->prev) k->prev->next = k->next;
  nu_db_srf(&k->srf);
  void* block = k;
  nu_dal_mem(&block, sizeof(nu_srfs));
  *node = nullptr;
}

void nu_db_srfl(nu_srfs_list** list)
{
  if (!list) return;
  auto* ob = O(*list);
  nu_delete(&ob);
  *list = nullptr;
}

void nu_srfl_app_srf(nu_srfs_list* list, nu_surface* srf)
{
  if (!list || !srf) return;
  if (!list->srfs0) {
    // The first node also becomes the current one; later appends leave srfs alone.
    list->srfs0 = list->srfs = nu_bld_srfs(nullptr, nullptr, srf);
    list->n = 1;
    return;
  }
  nu_srfs* last = list->srfs0;
  // Starts at 1 because srfs0 is already the first node: with n == 3 it moves at most twice.
  for (int i = 1; i < list->n && last->next; ++i) last = last->next;
  // Passing last->next keeps any nodes beyond the count linked behind the new one. With n == 2 and
  // a chain A, B, C the result is A, B, new, C with n == 3, so the new node falls within the
  // counted part.
  nu_bld_srfs(last->next, last, srf);
  ++list->n;
}

nu_srfs_list* nu_bld_srfl(nu_surface* srf)
{
  auto* list = reinterpret_cast<nu_srfs_list*>(nu_create(NU_SRFS_LIST_ID));
  nu_srfl_app_srf(list, srf);
  return list;
}
