// NU_LIST: link operations and the class slots.

#include "nurbs/core/object_list.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/list_slots.h"
#include "nurbs/core/member_moves.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/slot_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The index of each text is the code checkList returns, so table and function must change
// together; entry 0 gives the number of codes.
const char* const checkMessages[] = {
    "0: 12 (number of valid NU_LIST nu_check() messages)",
    "1: The NU_LIST object class record is corrupt.",
    "2: The NU_LIST has a negative length.",
    "3: An empty NU_LIST has a first link.",
    "4: An empty NU_LIST has a current link.",
    "5: The NU_LIST has no first link.",
    "6: The NU_LIST holds a bad object.",
    "7: A NU_LIST link has a NULL ->next pointer.",
    "8: A NU_LIST link has a NULL ->prev pointer.",
    "9: A NU_LIST link's ->next->prev is not the link.",
    "10: A NU_LIST link's ->prev->next is not the link.",
    "11: The NU_LIST length differs from its number of links.",
    "12: The NU_LIST current link is not in the list.",
};
const char* const compareMessages[] = {
    "0: 2 (number of valid NU_LIST nu_compare() messages)",
    "1: The NU_LISTs have different lengths.",
    "2: The NU_LISTs hold different objects.",
};
const nu_message_tables messages = {checkMessages, compareMessages};

nu_ob* createList(int)
{
  return nu_slot::newRecord<nu_list>(NU_LIST_ID);
}

// The current link is reset to the first one because nu_del_link needs a current link to work on.
// The count is taken beforehand, as every removal lowers length. Links still counted afterwards
// give -1, but the box and the record are freed all the same.
int deleteList(nu_ob** ob)
{
  nu_list* list = as<nu_list>(*ob);
  list->link = list->link0;
  int count = list->length;
  for (int i = 0; i < count; ++i) nu_del_link(list);
  int result = list->length > 0 ? -1 : 0;
  nu_db_mmbox(&list->box, list->dim);
  list->id = 0;
  nu_slot::freeRecord<nu_list>(ob);
  return result;
}

// Walks the ring once and returns the index of the first message that applies. Both neighbours are
// tested for null before their back pointers are read. With length 2 and three links the walk
// stops at the third with 11; with length 4 and three links it closes at 3 and also gives 11.
int checkList(nu_ob* ob)
{
  nu_list* list = as<nu_list>(ob);
  if (nu_check_class_rec(list->id, NU_GOB_ID, "NU_LIST", static_cast<int>(sizeof(nu_list)))) return 1;
  if (list->length < 0) return 2;
  if (list->length == 0) return list->link0 ? 3 : (list->link ? 4 : 0);
  if (!list->link0) return 5;
  int count = 0;
  // A list without a current link is valid, so there is nothing to meet on the walk.
  bool currentMet = !list->link;
  nu_link* k = list->link0;
  do {
    if (k->object && nu_check(k->object) != 0) return 6;
    if (!k->next) return 7;
    if (!k->prev) return 8;
    if (k->next->prev != k) return 9;
    if (k->prev->next != k) return 10;
    if (k == list->link) currentMet = true;
    k = k->next;
    // A ring longer than the claimed length cannot be its own.
    if (++count > list->length) return 11;
  } while (k != list->link0);
  if (count != list->length) return 11;
  return currentMet ? 0 : 12;
}

int checkPrintList(nu_ob* ob, int indent)
{
  int r = checkList(ob);
  if (r == 0) return 0;
  nu_print_message(ob, r, indent);
  return 100;
}

// What the list slots need to know of the general list: its links make a
// ring, and the copy owns a copy of every object, a failed one as a null
// object.
struct ObjectMembers {
  static int claimed(nu_ob* ob) { return as<nu_list>(ob)->length; }
  // Stops at length or at a null link, so a damaged ring cannot make it run on.
  static std::vector<nu_ob*> of(nu_ob* ob)
  {
    std::vector<nu_ob*> out;
    nu_link* k = as<nu_list>(ob)->link0;
    for (int i = 0; i < as<nu_list>(ob)->length && k; ++i, k = k->next) out.push_back(k->object);
    return out;
  }
  static nu_ob* empty() { return nu_create(NU_LIST_ID); }
  static bool append(nu_ob* list, nu_ob*, nu_ob* copy)
  {
    nu_add_link(as<nu_list>(list), copy, 1);
    return true;
  }
  static long long ownSize(nu_ob*) { return static_cast<long long>(sizeof(nu_list)); }
  static constexpr long long perMember = static_cast<long long>(sizeof(nu_link));
};
using Slots = ListSlots<ObjectMembers>;

int printList(nu_ob* ob, int level)
{
  nu_list* list = as<nu_list>(ob);
  if (level == 0) return 0;
  nu_printf("The list has %d links and dimension %d.\n", list->length, list->dim);
  if (level < 2) return 0;
  nu_link* k = list->link0;
  for (int i = 0; i < list->length; ++i, k = k->next) {
    nu_printf("List %d ", i);
    nu_print(k->object, level - 1);
  }
  return 0;
}

// The stream holds only the count and the objects: dim grows again in nu_add_link, every object
// read is owned, and the last one ends up current. A failure part way leaves the links made so far
// on ob.
int readList(void* stream, nu_ob* ob)
{
  nu_list* list = as<nu_list>(ob);
  int n = 0;
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 0) return -1;
  // Each object is read before its link exists: the count costs nothing
  // that the bytes do not back.
  for (int i = 0; i < n; ++i) {
    nu_ob* object = nu_read(stream);
    if (!object) return -1;
    nu_add_link(list, object, 1);
  }
  return 0;
}

// A missing link or object fails the write after the count and earlier objects have already gone
// out.
int writeList(nu_ob* ob, void* stream)
{
  nu_list* list = as<nu_list>(ob);
  if (list->length < 0 || nu_fwrite_ints(&list->length, 1, stream) != 1) return -1;
  nu_link* k = list->link0;
  for (int i = 0; i < list->length; ++i, k = k->next)
    if (!k || !k->object || nu_write(k->object, stream) != 0) return -1;
  return 0;
}

// A valid box is returned as it stands; otherwise it is rebuilt from the objects, skipping those
// without a valid box. Null when no object supplies one.
nu_mmbox* boxList(nu_ob* ob)
{
  nu_list* list = as<nu_list>(ob);
  if (list->dim < 1) return nullptr;
  if (nu_q_box_valid(list->box)) return list->box;
  // An existing but stale box must not be joined with, so the first usable object overwrites it
  // and only later ones extend it.
  bool any = false;
  nu_link* k = list->link0;
  for (int i = 0; i < list->length; ++i, k = k->next) {
    nu_mmbox* b = nu_box(k->object);
    if (!nu_q_box_valid(b)) continue;
    if (!list->box) list->box = nu_bld_mmbox(list->dim);
    int d = std::min(list->dim, nu_dim(k->object));
    if (!any) {
      nu_box_copy(b, list->box, d);
    } else {
      nu_box_box_join(list->box, b, list->box, d);
    }
    any = true;
  }
  return any ? list->box : nullptr;
}

// Keeps the allocation and turns the first axis inside out (min 1, max -1), which makes boxList
// compute the box again.
int boxdelList(nu_ob* ob)
{
  nu_list* list = as<nu_list>(ob);
  if (list->box) {
    list->box->min[0] = 1.0;
    list->box->max[0] = -1.0;
  }
  return 0;
}

// This is the dimension of the first object, whereas list->dim is the largest one: a 2-D object
// followed by a 3-D one gives 2 here and 3 there.
int dimList(nu_ob* ob)
{
  nu_list* list = as<nu_list>(ob);
  return list->link0 ? nu_dim(list->link0->object) : 0;
}

// Copies the stored box without rebuilding it, so a stale box comes out stale. Either corner may
// be null.
int boxGetList(nu_ob* ob, double* min, double* max)
{
  nu_list* list = as<nu_list>(ob);
  if (!list->box) return -1;
  int d = nu_dim(ob);
  if (min) std::copy(list->box->min, list->box->min + d, min);
  if (max) std::copy(list->box->max, list->box->max + d, max);
  return 0;
}

int boxSetList(nu_ob* ob, const double* min, const double* max)
{
  nu_list* list = as<nu_list>(ob);
  int d = nu_dim(ob);
  if (!list->box) list->box = nu_bld_mmbox(std::max(d, list->dim));
  if (!list->box) return -1;
  if (min) std::copy(min, min + d, list->box->min);
  if (max) std::copy(max, max + d, list->box->max);
  return 0;
}

int displayList(nu_ob* ob) { return Slots::each(ob, nu_display); }

// Applies op to every object, first replacing objects the list does not
// own by owned copies.
template <class Op>
int eachOwned(nu_ob* ob, Op op)
{
  nu_list* list = as<nu_list>(ob);
  nu_link* k = list->link0;
  int result = 0;
  for (int i = 0; i < list->length; ++i, k = k->next) {
    // The original stays untouched with its owner; from here on the link owns the copy, so
    // nu_del_link will delete it.
    if (!k->owned && k->object) {
      k->object = nu_copy(k->object);
      k->owned = 1;
    }
    if (op(k->object) != 0) result = -1;
  }
  // Marked stale even when an op failed, since the other objects may have moved.
  boxdelList(ob);
  return result;
}

struct OwnedWalk {
  template <class Op>
  static int each(nu_ob* ob, Op op)
  {
    return eachOwned(ob, op);
  }
};

// The general list slots are filled in first, so the assignments after them take precedence over
// whatever Slots::fill put there.
constexpr nu_class_record listRecord()
{
  nu_class_record r = nu__class_record("NU_LIST", static_cast<int>(sizeof(nu_list)), &messages);
  Slots::fill(r);
  r.check = checkList;
  r.check_print = checkPrintList;
  r.create = createList;
  r.del = deleteList;
  r.print = printList;
  r.read = readList;
  r.write = writeList;
  r.display = displayList;
  r.box = boxList;
  r.boxdel = boxdelList;
  r.box_get = boxGetList;
  r.box_set = boxSetList;
  r.dim = dimList;
  MemberMoves<OwnedWalk>::fill(r);
  return r;
}

// Constant initialisation makes the record usable before any dynamic initialiser runs. It is not
// const because registration writes its parent.
constinit nu_class_record record = listRecord();

}  // namespace

nu_class_record** nu__register_LIST_ID(nu_class_record** table)
{
  record.parent = NU_GOB_ID;
  table[NU_LIST_ID] = &record;
  return table;
}

// In a ring A, B with A current, adding X gives A, X, B with X current, so repeated calls keep the
// order of adding. The first link of a non-empty list stays first.
nu_link* nu_add_link(nu_list* list, nu_ob* object, int owned)
{
  if (!list) return nullptr;
  list->dim = std::max(list->dim, nu_dim(object));
  auto* k = static_cast<nu_link*>(nu_al_mem(sizeof(nu_link)));
  k->object = object;
  k->owned = owned & 1;
  if (!list->link0) {
    k->next = k->prev = k;
    list->link0 = k;
  } else {
    nu_link* after = list->link ? list->link : list->link0->prev;
    k->prev = after;
    k->next = after->next;
    // The old successor is reached through after->next, so its back pointer must be set before
    // after->next is replaced.
    after->next->prev = k;
    after->next = k;
  }
  ++list->length;
  list->link = k;
  return k;
}

int nu_del_link(nu_list* list)
{
  if (!list) return -1;
  nu_link* k = list->link;
  if (!k) return list->length == 0 ? 0 : -1;
  int result = 0;
  if (k->owned && k->object) {
    nu_delete(&k->object);
  }
  // The successor is taken while k is still linked; a link that is its own successor was the last
  // one. Deleting C from A, B, C makes A current, and deleting the first link moves link0 on to
  // its successor.
  list->link = k->next != k ? k->next : nullptr;
  if (list->link0 == k) list->link0 = list->link;
  k->prev->next = k->next;
  k->next->prev = k->prev;
  void* block = k;
  nu_dal_mem(&block, sizeof(nu_link));
  if (--list->length == 0) list->link0 = list->link = nullptr;
  return result;
}

// The ring has no end mark: after the last object the first comes again, so a caller that wants
// one pass must count up to length.
nu_ob* nu_ob_list(nu_list* list)
{
  if (!list || list->length == 0 || !list->link) return nullptr;
  nu_ob* object = list->link->object;
  list->link = list->link->next;
  return object;
}
