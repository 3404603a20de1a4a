// NU_CP_LIST (an open chain of points) and NU_CPL_LIST (a chain of point
// lists). Both own what they hold; the points move through the point class.

#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/list_slots.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using nu_slot::Move;
using nu_slot::Report;

// Fills the class records of NU_CP_LIST and NU_CPL_LIST, the second working on its members largely
// through the functions of the first and through ListSlots. The members are chained by the next
// and prev links inside each NU_CP_LIST, so a point list can stand in only one such chain at a
// time. In both classes the box is a cache: the box slot computes it when it is not valid, mirror
// and transform mark it stale, scale and translate move it. A point list's box has the list's own
// dimension, that of a NU_CPL_LIST has 3.
std::uintptr_t A(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const listCheck[] = {
    "0: 12 (number of valid NU_CP_LIST nu_check() messages)",
    "1: The NU_CP_LIST object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->n < 0",
    "4: ->n != number of cpoints in list",
    "5: ->cp1->prev is not NULL",
    "6: ->cpn->next is not NULL",
    "7: ->n is zero and ->cp1 is not NULL",
    "8: ->n is zero and ->cpn is not NULL",
    "9: ->box is incorrectly set",
    "10: ->n > 0 and ->cp1 is NULL",
    "11: ->n > 0 and ->cpn is NULL",
    "12: point with a non-finite coordinate",
};
const char* const listCompare[] = {
    "0: 5 (number of valid NU_CP_LIST nu_compare() messages)",
    "1: Different dimensions.",
    "2: Different number of points",
    "3: Points have different values",
    "4: NULL cpoint found",
    "5: Different bounding boxes",
};
const nu_message_tables listMessages = {listCheck, listCompare};

const char* const listsCheck[] = {
    "0: 9 (number of valid NU_CPL_LIST nu_check() messages)",
    "1: The NU_CPL_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->cpl1 != NULL",
    "4: ->n == 0 but ->cpln != NULL",
    "5: fewer than ->n NU_CP_LISTs in list",
    "6: there is a bad NU_CPOINT in the list",
    "7: ->cpl1->prev != NULL",
    "8: ->cpln->next != NULL",
    "9: the n-th NU_CP_LIST != ->cpln",
};
const char* const listsCompare[] = {
    "0: 4 (number of valid NU_CPL_LIST nu_compare() messages)",
    "1: Different values of ->n",
    "2: Different NU_CP_LISTS the NU_CPL_LISTs",
    "3: The first list has fewer than ->n NU_CP_LISTs",
    "4: The second list has fewer than ->n NU_CP_LISTs",
};
const nu_message_tables listsMessages = {listsCheck, listsCompare};

// ---- NU_CP_LIST ----

nu_mmbox* boxList(nu_ob* ob);

// The counts and end pointers are tested before the chain, and the chain before the coordinates,
// since each step follows pointers the earlier ones looked at. A true from r.fail ends the walk.
int walkListCheck(nu_cp_list* l, Report& r)
{
  if (nu_check_class_rec(l->id, NU_GOB_ID, "NU_CP_LIST", static_cast<int>(sizeof(nu_cp_list))) &&
      r.fail(1))
    return r.result();
  if (l->dim < 0 && r.fail(2)) return r.result();
  if (l->n < 0 && r.fail(3)) return r.result();
  if (l->n > 0) {
    if (!l->cp1 && r.fail(10)) return r.result();
    if (!l->cpn && r.fail(11)) return r.result();
    if (l->cp1 && l->cpn) {
      const nu_cpoint* p = l->cp1;
      bool chainOk = true;
      // Takes n - 1 steps, after which p must be cpn. With n = 3 and four points, p stops at the
      // third while cpn is the fourth. With two points the second turn finds p at cpn already and
      // clears chainOk. Both cases give message 4.
      for (int k = 1; k < l->n; ++k) {
        if (p == l->cpn || !p->next) {
          chainOk = false;
          break;
        }
        p = p->next;
      }
      if ((!chainOk || p != l->cpn) && r.fail(4)) return r.result();
      if (l->cp1->prev && r.fail(5)) return r.result();
      if (l->cpn->next && r.fail(6)) return r.result();
      // Only a chain known to hold n points may be walked without testing p for null.
      if (chainOk) {
        p = l->cp1;
        for (int k = 0; k < l->n; ++k, p = p->next)
          if (!nu_finite_values(p->P, l->dim)) {
            if (r.fail(12)) return r.result();
            // One bad point is enough, so message 12 is raised at most once for a list.
            break;
          }
      }
    }
  } else if (l->n == 0) {
    if (l->cp1 && r.fail(7)) return r.result();
    if (l->cpn && r.fail(8)) return r.result();
  }
  // The box is asked from boxList rather than read from l->box, so a check can allocate the box or
  // compute a stale one again.
  if (l->n >= 0 && nu_box_check(boxList(O(l)), l->dim) != 0) r.fail(9);
  return r.result();
}

int checkList(nu_ob* ob)
{
  Report r{ob, false};
  return walkListCheck(as<nu_cp_list>(ob), r);
}

int checkPrintList(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return walkListCheck(as<nu_cp_list>(ob), r);
}

int compareList(nu_ob* a, nu_ob* b)
{
  nu_cp_list* x = as<nu_cp_list>(a);
  nu_cp_list* y = as<nu_cp_list>(b);
  if (x->dim != y->dim) return 1;
  if (x->n != y->n) return 2;
  const nu_cpoint* p = x->cp1;
  const nu_cpoint* q = y->cp1;
  // The two chains are walked in step. When one ends before the other within the n points the
  // result is 4, and coordinates that differ give 3.
  for (int k = 0; k < x->n; ++k) {
    if (!p && !q) return 0;
    if (!p || !q) return 4;
    if (!nu_q_V_equal(p->P, q->P, x->dim)) return 3;
    p = p->next;
    q = q->next;
  }
  return 0;
}

nu_ob* createList(int)
{
  return nu_slot::newRecord<nu_cp_list>(NU_CP_LIST_ID);
}

// Besides freeing the points and the box, this takes the list out of its chain by joining its two
// neighbours. Only the neighbours' links are mended here, not the cpl1, cpln or n of a NU_CPL_LIST
// that holds the list.
int deleteList(nu_ob** ob)
{
  nu_cp_list* l = as<nu_cp_list>(*ob);
  nu_db_cpts(&l->cp1, l->dim);
  l->cpn = nullptr;
  if (l->next) l->next->prev = l->prev;
  if (l->prev) l->prev->next = l->next;
  l->next = l->prev = nullptr;
  nu_db_mmbox(&l->box, l->dim);
  nu_slot::freeRecord<nu_cp_list>(ob);
  return 0;
}

// Returns null for a negative count or a dimension below 1. Otherwise a list of the same size is
// built first and filled point by point; a source point without coordinates leaves its partner as
// built.
nu_ob* copyList(nu_ob* ob)
{
  nu_cp_list* src = as<nu_cp_list>(ob);
  if (src->n < 0 || src->dim <= 0) return nullptr;
  nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, src->n, src->dim);
  const nu_cpoint* s = src->cp1;
  for (nu_cpoint* d = l->cp1; d && s; d = d->next, s = s->next)
    if (s->P) nu_V_copy(s->P, d->P, src->dim);
  // The box goes along, so that the copy writes the same file as its source.
  if (src->box) nu_slot::setBox(&l->box, l->dim, src->box->min, src->box->max);
  return O(l);
}

int printList(nu_ob* ob, int level)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  nu_printf("cpl pointer: 0x%" PRIxPTR "\n", A(l));
  nu_printf("->next       0x%" PRIxPTR "\n", A(l->next));
  nu_printf("->prev       0x%" PRIxPTR "\n", A(l->prev));
  nu_printf("->dim        %d\n", l->dim);
  nu_printf("->n          %d\n", l->n);
  if (level == 1) return 0;
  if (l->box) nu_box_print(l->box, l->dim);
  const nu_cpoint* p = l->cp1;
  // Ends at n or at the end of the chain, whichever comes first, so a list with a wrong count can
  // still be printed.
  for (int k = 1; k <= l->n && p; ++k, p = p->next) {
    nu_printf("%3d: (", k);
    for (int i = 0; i < l->dim && p->P; ++i) nu_printf(" %g", p->P[i]);
    nu_printf(" )\n");
  }
  return 0;
}

int writeList(nu_ob* ob, void* stream)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  if (l->n < 0 || l->dim < 1) return -1;
  const nu_cpoint* p = l->cp1;
  // This first walk only looks for missing points, so that an incomplete list fails before a byte
  // is written. The second walk can then follow the chain without tests.
  for (int k = 0; k < l->n; ++k, p = p->next)
    if (!p || !p->P) return -1;
  const int header[2] = {l->n, l->dim};
  if (nu_fwrite_ints(header, 2, stream) != 2) return -1;
  p = l->cp1;
  for (int k = 0; k < l->n; ++k, p = p->next)
    if (nu_fwrite_doubles(p->P, l->dim, stream) != l->dim) return -1;
  return nu_box_write(l->box, l->dim, stream);
}

// The box of an object file, read once the owner ob is whole: missing, or
// of the owner's dimension (anything else is refused); one that is present
// is computed again from the owner.
bool readOwnBox(void* stream, nu_ob* ob, int dim, nu_mmbox** box)
{
  // A missing box is accepted and leaves *box null. On a refusal *box is not touched, and a box of
  // the wrong dimension is freed here because nobody owns it yet.
  int read = 0;
  nu_mmbox* b = nu_box_read(stream, &read);
  if (read < 0) return false;
  if (b && read != dim) {
    nu_db_mmbox(&b, read);
    return false;
  }
  *box = b;
  nu__box_rebuild_read(ob, box, dim);
  return true;
}

int readList(void* stream, nu_ob* ob)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  int header[2];
  // The count comes before the dimension, as writeList puts them. A list of no points is accepted,
  // a dimension below 1 is not.
  if (nu_fread_ints(header, 2, stream) != 2 || header[0] < 0 || header[1] < 1) return -1;
  l->dim = header[1];
  // Point by point: each is allocated only after its coordinates were read.
  std::vector<double> values;
  for (int k = 0; k < header[0]; ++k) {
    if (!nu__fread_double_array(values, l->dim, stream)) return -1;
    // l->n is not set in this function; the count is left to the append. After a failure the
    // points read so far are still in l.
    nu_cpl_app_pt(l, values.data());
  }
  return readOwnBox(stream, ob, l->dim, &l->box) ? 0 : -1;
}

nu_ob* nextList(nu_ob* ob) { return O(as<nu_cp_list>(ob)->next); }
nu_ob* prevList(nu_ob* ob) { return O(as<nu_cp_list>(ob)->prev); }
int countList(nu_ob* ob) { return as<nu_cp_list>(ob)->n; }
int dimList(nu_ob* ob) { return as<nu_cp_list>(ob)->dim; }

// The list counts 32 bytes and each point 12 plus 8 per coordinate: ten points of dimension 3 give
// 32 + 10 * 36 = 392, to which the box is added.
int sizeList(nu_ob* ob)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  long long size = 32 + static_cast<long long>(l->n) * (12 + 8LL * l->dim);
  return static_cast<int>(size + nu_box_size(l->box, l->dim));
}

// Returns null for a list without points or dimension, so callers must test the result. The box
// stays owned by the list and is computed only when it is not valid.
nu_mmbox* boxList(nu_ob* ob)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  if (l->n <= 0 || l->dim <= 0) return nullptr;
  if (!l->box) l->box = nu_bld_mmbox(l->dim);
  if (nu_q_box_valid(l->box)) return l->box;
  const nu_cpoint* p = l->cp1;
  bool first = true;
  for (int k = 0; k < l->n && p; ++k, p = p->next) nu_slot::grow(l->box, p->P, l->dim, first);
  return l->box;
}

int boxdelList(nu_ob* ob) { return nu_slot::markStale(as<nu_cp_list>(ob)->box); }

int boxGetList(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_cp_list>(ob)->box, as<nu_cp_list>(ob)->dim, min, max);
}

int boxSetList(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_cp_list>(ob)->box, as<nu_cp_list>(ob)->dim, min, max);
}

// Applies the move to every point: -1 when there was nothing to move or a
// point failed.
int moveEach(nu_cp_list* l, const Move& move)
{
  if (l->dim <= 0 || l->n <= 0 || !l->cp1) return -1;
  // A failing point sets the result but does not stop the walk, so the points after it are still
  // moved.
  int result = 0;
  nu_cpoint* p = l->cp1;
  for (int k = 0; k < l->n && p; ++k, p = p->next)
    if (!p->P || nu_slot::apply(p->P, l->dim, move) != 0) result = -1;
  return result;
}

int displayList(nu_ob* ob)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  // Showing an empty list succeeds, whereas moveEach would answer -1 for it.
  if (l->dim <= 0 || l->n <= 0 || !l->cp1) return 0;
  return moveEach(l, Move{Move::Display});
}

int mirrorList(nu_ob* ob, const double* point, const double* normal)
{
  int r = moveEach(as<nu_cp_list>(ob), Move{Move::Mirror, point, normal});
  boxdelList(ob);
  return r;
}

int transformList(nu_ob* ob, double** rows)
{
  Move m{Move::Transform};
  m.rows = rows;
  int r = moveEach(as<nu_cp_list>(ob), m);
  // The old box need not fit the transformed points, so it is marked stale and boxList computes it
  // when next asked.
  boxdelList(ob);
  return r;
}

int scaleList(nu_ob* ob, const double* point, double s)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  Move m{Move::Scale, point};
  m.factor = s;
  int r = moveEach(l, m);
  // The box follows only when every point was scaled, and a failure of either makes the result -1.
  // About 0 with s = 3, a range of 1 to 2 becomes 3 to 6.
  if (r == 0 && l->box && nu_tr_box_scl(l->box, point, s, l->dim) != 0) r = -1;
  return r;
}

int translateList(nu_ob* ob, const double* v)
{
  nu_cp_list* l = as<nu_cp_list>(ob);
  int r = moveEach(l, Move{Move::Translate, nullptr, v});
  if (r == 0 && l->box && nu_tr_box_trn(l->box, v, l->dim) != 0) r = -1;
  return r;
}

// ---- NU_CPL_LIST ----

int walkListsCheck(nu_cpl_list* l, Report& r)
{
  if (nu_check_class_rec(l->id, NU_GOB_ID, "NU_CPL_LIST", static_cast<int>(sizeof(nu_cpl_list))) &&
      r.fail(1))
    return r.result();
  if (l->n < 0) {
    r.fail(2);
    return r.result();
  }
  if (l->n == 0) {
    if (l->cpl1 && r.fail(3)) return r.result();
    if (l->cpln) r.fail(4);
    return r.result();
  }
  nu_cp_list* member = l->cpl1;
  nu_cp_list* last = nullptr;
  for (int k = 0; k < l->n; ++k) {
    if (!member) {
      r.fail(5);
      return r.result();
    }
    // One bad member raises message 6 whatever its own fault was; the member's own check code is
    // not passed on.
    if (nu_check(O(member)) != 0 && r.fail(6)) return r.result();
    last = member;
    member = member->next;
  }
  // n is at least 1 here and the loop met no null member, so cpl1 and last can both be followed.
  if (l->cpl1->prev && r.fail(7)) return r.result();
  if (last->next && r.fail(8)) return r.result();
  if (last != l->cpln) r.fail(9);
  return r.result();
}

int checkLists(nu_ob* ob)
{
  Report r{ob, false};
  return walkListsCheck(as<nu_cpl_list>(ob), r);
}

int checkPrintLists(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return walkListsCheck(as<nu_cpl_list>(ob), r);
}

nu_ob* createLists(int)
{
  return nu_slot::newRecord<nu_cpl_list>(NU_CPL_LIST_ID);
}

// What the list slots need to know of a list of point lists: a member
// whose copy fails is left out of the copy; the list's own bytes include
// its box.
struct PointListMembers {
  static int claimed(nu_ob* ob) { return as<nu_cpl_list>(ob)->n; }
  // Collects the members into an array, stopping at n or at the end of the chain. The result can
  // therefore be shorter than what claimed returns.
  static std::vector<nu_ob*> of(nu_ob* ob)
  {
    std::vector<nu_ob*> out;
    nu_cp_list* member = as<nu_cpl_list>(ob)->cpl1;
    for (int k = 0; k < as<nu_cpl_list>(ob)->n && member; ++k, member = member->next) out.push_back(O(member));
    return out;
  }
  static nu_ob* empty() { return createLists(NU_CPL_LIST_ID); }
  static bool append(nu_ob* list, nu_ob*, nu_ob* copy)
  {
    // The return value is true even when copy is null, so a member that could not be copied does
    // not count as a failure.
    if (copy) nu_cpll_app_cpl(as<nu_cpl_list>(list), as<nu_cp_list>(copy));
    return true;
  }
  static long long ownSize(nu_ob* ob) { return 20 + nu_box_size(as<nu_cpl_list>(ob)->box, 3); }
  static constexpr long long perMember = 0;
};
using Slots = ListSlots<PointListMembers>;

// Frees the box, then every list from cpl1 to the end of the chain, and last the record. The loop
// goes by the links and not by n.
int deleteLists(nu_ob** ob)
{
  nu_cpl_list* l = as<nu_cpl_list>(*ob);
  nu_db_mmbox(&l->box, 3);
  nu_cp_list* member = l->cpl1;
  // A list standing before cpl1 is not deleted, so its next must be cleared or it would point at
  // freed memory.
  if (member && member->prev) member->prev->next = nullptr;
  while (member) {
    // next is saved and the links are cleared before the delete, so that deleting this member does
    // not reach into its neighbours.
    nu_cp_list* next = member->next;
    member->next = member->prev = nullptr;
    nu_db_cpl(&member);
    member = next;
  }
  nu_slot::freeRecord<nu_cpl_list>(ob);
  return 0;
}

nu_ob* copyLists(nu_ob* ob)
{
  nu_cpl_list* src = as<nu_cpl_list>(ob);
  nu_cpl_list* l = as<nu_cpl_list>(Slots::copy(ob));
  // Slots::copy makes the copy and its members; the box is then taken over from the source,
  // allocated first if the copy has none.
  if (src->box) {
    if (!l->box) l->box = nu_bld_mmbox(3);
    nu_box_copy(src->box, l->box, 3);
  }
  return O(l);
}

int printLists(nu_ob* ob, int level)
{
  nu_cpl_list* l = as<nu_cpl_list>(ob);
  nu_printf("cpoint list list pointer: 0x%" PRIxPTR "\n", A(l));
  nu_printf("->n                %d\n", l->n);
  nu_printf("->cpl1             0x%" PRIxPTR "\n", A(l->cpl1));
  nu_printf("->cpln             0x%" PRIxPTR "\n", A(l->cpln));
  if (l->box) nu_box_print(l->box, 3);
  if (level == 1) return 0;
  return Slots::printMembers(ob, level);
}

int writeLists(nu_ob* ob, void* stream)
{
  if (Slots::writeMembers(ob, stream) != 0) return -1;
  return nu_box_write(as<nu_cpl_list>(ob)->box, 3, stream);
}

int readLists(void* stream, nu_ob* ob)
{
  nu_cpl_list* l = as<nu_cpl_list>(ob);
  // No count precedes the members: a 1 announces another list, a 0 ends them and any other value
  // is refused. Two lists are thus read as 1, list, 1, list, 0, followed by the box.
  for (;;) {
    int flag = 0;
    if (nu_fread_ints(&flag, 1, stream) != 1) return -1;
    if (flag == 0) break;
    if (flag != 1) return -1;
    nu_ob* member = nu__read_of_class(stream, NU_CP_LIST_ID);
    if (!member) return -1;
    nu_cpll_app_cpl(l, as<nu_cp_list>(member));
  }
  return readOwnBox(stream, ob, 3, &l->box) ? 0 : -1;
}

// Members may differ in dimension, and the largest one is reported: lists of dimension 2 and 3
// give 3. Without members the result is 0.
int dimLists(nu_ob* ob)
{
  int dim = 0;
  for (nu_ob* member : PointListMembers::of(ob)) dim = std::max(dim, as<nu_cp_list>(member)->dim);
  return dim;
}

// Joins the boxes of the members in the first three coordinates. Asking boxList for each member
// also brings that member's own box up to date.
nu_mmbox* boxLists(nu_ob* ob)
{
  nu_cpl_list* l = as<nu_cpl_list>(ob);
  if (!l->cpl1) return nullptr;
  if (!l->box) l->box = nu_bld_mmbox(3);
  if (nu_q_box_valid(l->box)) return l->box;
  bool any = false;
  for (nu_ob* member : PointListMembers::of(ob)) {
    nu_mmbox* b = boxList(member);
    // A member without points has no box and must not affect the joined one.
    if (!b) continue;
    int d = std::min(as<nu_cp_list>(member)->dim, 3);
    for (int i = 0; i < d; ++i) {
      // The first box is copied, not joined, because l->box holds no usable range yet. Ranges 1 to
      // 4 and 2 to 7 then give 1 to 7.
      l->box->min[i] = any ? std::min(l->box->min[i], b->min[i]) : b->min[i];
      l->box->max[i] = any ? std::max(l->box->max[i], b->max[i]) : b->max[i];
    }
    // When the first member has fewer than three coordinates, the rest are set to 0, so that later
    // members join a defined range. A flat list followed by one with a third coordinate from 4 to
    // 6 gives 0 to 6 there.
    for (int i = d; i < 3 && !any; ++i) l->box->min[i] = l->box->max[i] = 0;
    any = true;
  }
  return any ? l->box : nullptr;
}

int boxdelLists(nu_ob* ob) { return nu_slot::markStale(as<nu_cpl_list>(ob)->box); }

int boxGetLists(nu_ob* ob, double* min, double* max) { return nu_slot::getBox(as<nu_cpl_list>(ob)->box, 3, min, max); }

int boxSetLists(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_cpl_list>(ob)->box, 3, min, max);
}

int displayLists(nu_ob* ob) { return Slots::each(ob, displayList); }

int mirrorLists(nu_ob* ob, const double* point, const double* normal)
{
  // The members are mirrored through mirrorList, which marks their own boxes stale; the joined box
  // is marked separately below.
  int r = Slots::each(ob, [&](nu_ob* m) { return mirrorList(m, point, normal); });
  boxdelLists(ob);
  return r;
}

int transformLists(nu_ob* ob, double** rows)
{
  int r = Slots::each(ob, [&](nu_ob* m) { return transformList(m, rows); });
  boxdelLists(ob);
  return r;
}

int scaleLists(nu_ob* ob, const double* point, double s)
{
  nu_cpl_list* l = as<nu_cpl_list>(ob);
  int r = Slots::each(ob, [&](nu_ob* m) { return scaleList(m, point, s); });
  // Each member's box was handled by scaleList, so only the joined box is left to scale.
  if (l->box) nu_tr_box_scl(l->box, point, s, 3);
  return r;
}

int translateLists(nu_ob* ob, const double* v)
{
  nu_cpl_list* l = as<nu_cpl_list>(ob);
  int r = Slots::each(ob, [&](nu_ob* m) { return translateList(m, v); });
  if (l->box) nu_tr_box_trn(l->box, v, 3);
  return r;
}

constinit nu_class_record listRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_CP_LIST", static_cast<int>(sizeof(nu_cp_list)), &listMessages);
  r.check = checkList;
  r.check_print = checkPrintList;
  r.compare = compareList;
  r.copy = copyList;
  r.create = createList;
  r.del = deleteList;
  r.print = printList;
  r.read = readList;
  r.write = writeList;
  r.next = nextList;
  r.prev = prevList;
  r.count = countList;
  r.size_of = sizeList;
  r.display = displayList;
  r.box = boxList;
  r.boxdel = boxdelList;
  r.box_get = boxGetList;
  r.box_set = boxSetList;
  r.dim = dimList;
  r.mirror = mirrorList;
  r.scale = scaleList;
  r.transform = transformList;
  r.translate = translateList;
  return r;
}();

constinit nu_class_record listsRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_CPL_LIST", static_cast<int>(sizeof(nu_cpl_list)), &listsMessages);
  // Must come before the assignments below, so that they prevail wherever fill has set the same
  // slot.
  Slots::fill(r);
  r.check = checkLists;
  r.check_print = checkPrintLists;
  r.copy = copyLists;
  r.create = createLists;
  r.del = deleteLists;
  r.print = printLists;
  r.read = readLists;
  r.write = writeLists;
  r.display = displayLists;
  r.box = boxLists;
  r.boxdel = boxdelLists;
  r.box_get = boxGetLists;
  r.box_set = boxSetLists;
  r.dim = dimLists;
  r.mirror = mirrorLists;
  r.scale = scaleLists;
  r.transform = transformLists;
  r.translate = translateLists;
  return r;
}();

}  // namespace

nu_class_record** nu__register_CP_LIST_ID(nu_class_record** table)
{
  listRecord.parent = NU_GOB_ID;
  table[NU_CP_LIST_ID] = &listRecord;
  return table;
}

// Like listRecord above, listsRecord is static and its address goes into the table, which needs
// room at NU_CPL_LIST_ID and must not free the entry.
nu_class_record** nu__register_CPL_LIST_ID(nu_class_record** table)
{
  listsRecord.parent = NU_GOB_ID;
  table[NU_CPL_LIST_ID] = &listsRecord;
  return table;
}
