// NU_PART and NU_ASSEMBLY: rings of shells and rings of parts.

#include "nurbs/core/parts.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using nu_slot::Report;

// Turns a pointer into the integer type that PRIxPTR expects, so the print slots can show
// addresses in hexadecimal through nu_printf.
std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The position in the table is the message code: walkPartCheck passes 1, 2 or 3 to r.fail. Entry 0
// holds the number of messages after it, so adding one means raising that count too.
const char* const partCheck[] = {
    "0: 3 (number of valid NU_PART nu_check() messages)",
    "1: The NU_PART class record is corrupt",
    "2: The NU_PART has a bad shell",
    "3: The NU_PART has a shell with shell->owner != part",
};
// Indexed by comparePart's result: 1 for different shell counts, 2 for the first pair of shells
// that differs.
const char* const partCompare[] = {
    "0: 2 (number of valid NU_PART nu_compare() messages)",
    "1: Parts have different numbers of shells",
    "2: Parts have different shells",
};
const nu_message_tables partMessages = {partCheck, partCompare};

// Indexed by the code walkAssemblyCheck hands to r.fail, with the message count in entry 0 as in
// the part tables.
const char* const assyCheck[] = {
    "0: 3 (number of valid NU_ASSEMBLY nu_check() messages)",
    "1: The NU_ASSEMBLY object class record is corrupt.",
    "2: The NU_ASSEMBLY contains a bad part.",
    "3: The NU_ASSEMBLY has a bad bounding box.",
};
const char* const assyCompare[] = {
    "0: 3 (number of valid NU_ASSEMBLY nu_compare() messages)",
    "1: The NU_ASSEMBLYs have different numbers of parts",
    "2: The NU_ASSEMBLYs have different parts",
    "3: The NU_ASSEMBLYs have different bounding boxes.",
};
const nu_message_tables assyMessages = {assyCheck, assyCompare};

using nu_ring::appendToRing;
using nu_ring::eachOf;
using nu_ring::indexRing;
using nu_ring::members;
using nu_ring::ringMembers;

// ---- NU_PART ----

int walkPartCheck(nu_part* p, Report& r)
{
  // Both check slots share this walk. Each test calls r.fail only when it has found a problem, and
  // r.fail's return value decides whether the walk ends there or goes on to the next test.
  if (nu_check_class_rec(p->id, NU_GOB_ID, "NU_PART", static_cast<int>(sizeof(nu_part))) && r.fail(1))
    return r.result();
  for (nu_shell* s : members(p->oshell)) {
    if (nu_check(O(s)) != 0 && r.fail(2)) return r.result();
    // Ownership has to agree in both directions: a shell reached through the part's ring must name
    // that part as its owner, which nu_part_app_sh and nu_bld_part establish.
    if (s->owner != p && r.fail(3)) return r.result();
  }
  return r.result();
}

int checkPart(nu_ob* ob)
{
  Report r{ob, false};
  return walkPartCheck(as<nu_part>(ob), r);
}

int checkPrintPart(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return walkPartCheck(as<nu_part>(ob), r);
}

// Shells are compared pairwise in ring order, so the order matters: rings holding shells A, B and
// B, A give 2 when A and B differ. The links and owners of the parts themselves play no role.
int comparePart(nu_ob* a, nu_ob* b)
{
  std::vector<nu_shell*> x = members(as<nu_part>(a)->oshell), y = members(as<nu_part>(b)->oshell);
  if (x.size() != y.size()) return 1;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (nu_compare(O(x[k]), O(y[k])) != 0) return 2;
  return 0;
}

nu_ob* createPart(int)
{
  return nu_slot::newRecord<nu_part>(NU_PART_ID);
}

void deleteShells(nu_part* p)
{
  // members returns a vector of the shells, so the loop does not follow links of shells that are
  // already deleted.
  for (nu_shell* s : members(p->oshell)) {
    // The shell is detached before its deletion, leaving its delete slot no neighbour or owner to
    // update in a ring that is being torn down as a whole.
    s->next = s->prev = nullptr;
    s->owner = nullptr;
    nu_ob* ob = O(s);
    nu_delete(&ob);
  }
  p->oshell = nullptr;
}

// Deleting a part also takes it out of its assembly: first the owner's head pointer, then the
// neighbours' links, then the shells it owns, and the record last, because the earlier steps still
// read its fields.
int deletePart(nu_ob** ob)
{
  nu_part* p = as<nu_part>(*ob);
  // When the part is the ring's head, the head moves to the next part, or becomes null if the part
  // was alone and its next pointed to itself.
  if (p->owner && p->owner->part0 == p) p->owner->part0 = p->next != p ? p->next : nullptr;
  // With two parts p and q, q is both neighbours of p: these two lines set q->prev and q->next to
  // q, leaving a valid ring of one. A detached part has null links and skips both.
  if (p->next && p->next != p) p->next->prev = p->prev;
  if (p->prev && p->prev != p) p->prev->next = p->next;
  deleteShells(p);
  nu_slot::freeRecord<nu_part>(ob);
  return 0;
}

nu_ob* copyPart(nu_ob* ob)
{
  nu_part* p = as<nu_part>(createPart(NU_PART_ID));
  // The copy starts as a ring of its own with no place in the source's ring, so a caller can
  // append it to any assembly, as copyAssembly does.
  p->next = p->prev = p;
  for (nu_shell* s : members(as<nu_part>(ob)->oshell)) {
    nu_ob* copy = nu_copy(O(s));
    if (!copy) {
      // The partial copy already owns the shells appended so far, so deleting it releases them as
      // well.
      nu_ob* built = O(p);
      nu_delete(&built);
      return nullptr;
    }
    nu_part_app_sh(p, reinterpret_cast<nu_shell*>(copy));
  }
  return O(p);
}

// Levels 0 and 1 print only the part's own fields. From level 2 the shells follow with the level
// lowered by 2, so level 3 prints them at level 1.
int printPart(nu_ob* ob, int level)
{
  nu_part* p = as<nu_part>(ob);
  std::vector<nu_shell*> shells = members(p->oshell);
  nu_printf("part pointer: 0x%" PRIxPTR "\n", X(p));
  nu_printf("->next        0x%" PRIxPTR "\n", X(p->next));
  nu_printf("->prev        0x%" PRIxPTR "\n", X(p->prev));
  nu_printf("->owner       0x%" PRIxPTR "\n", X(p->owner));
  nu_printf("->oshell      0x%" PRIxPTR "\n", X(p->oshell));
  nu_printf("Part has %d shell(s)\n", static_cast<int>(shells.size()));
  if (level >= 2)
    for (nu_shell* s : shells) nu_print(O(s), level - 2);
  return 0;
}

int writePart(nu_ob* ob, void* stream)
{
  std::vector<nu_shell*> shells;
  // The ring is collected before anything is written: a ring that ringMembers rejects gives -1
  // with no count in the stream.
  if (!ringMembers(as<nu_part>(ob)->oshell, shells)) return -1;
  const int n = static_cast<int>(shells.size());
  // The count comes before the shells, and readPart relies on this order to know how many objects
  // to read.
  if (nu_fwrite_ints(&n, 1, stream) != 1) return -1;
  for (nu_shell* s : shells)
    if (nu_write(O(s), stream) != 0) return -1;
  return 0;
}

int readPart(void* stream, nu_ob* ob)
{
  nu_part* p = as<nu_part>(ob);
  // The stream carries no ring links, so the part is set up as a ring of one. readAssembly links
  // it to its neighbours afterwards.
  p->next = p->prev = p;
  int n = 0;
  // A negative count is refused as corrupt; zero is valid and gives a part without shells.
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 0) return -1;
  for (int k = 0; k < n; ++k) {
    nu_ob* shell = nu__read_of_class(stream, NU_SHELL_ID);
    // Shells read before the failure remain attached to the part, which owns them from the moment
    // they are appended.
    if (!shell) return -1;
    nu_part_app_sh(p, reinterpret_cast<nu_shell*>(shell));
  }
  return 0;
}

nu_ob* nextPart(nu_ob* ob) { return O(as<nu_part>(ob)->next); }
nu_ob* prevPart(nu_ob* ob) { return O(as<nu_part>(ob)->prev); }
nu_ob* ownerPart(nu_ob* ob) { return O(as<nu_part>(ob)->owner); }
nu_ob* indexPart(nu_ob* ob, int n) { return indexRing(as<nu_part>(ob)->oshell, n); }
int countPart(nu_ob* ob) { return static_cast<int>(members(as<nu_part>(ob)->oshell).size()); }

int sizePart(nu_ob* ob)
{
  // The sum runs in long long and is narrowed to int only on return, as the slot's result type
  // requires.
  long long size = static_cast<long long>(sizeof(nu_part));
  for (nu_shell* s : members(as<nu_part>(ob)->oshell)) size += nu_size(O(s));
  return static_cast<int>(size);
}

// Joins the boxes of all shells. The first shell must deliver a box, since it starts the union,
// and gives -1 otherwise; a later shell without one is left out. A part without shells returns 0
// and leaves min and max as they were.
int boxGetPart(nu_ob* ob, double* min, double* max)
{
  std::vector<nu_shell*> shells = members(as<nu_part>(ob)->oshell);
  if (shells.empty()) return 0;
  nu_mmbox box{};
  double lo[3], hi[3], slo[3], shi[3];
  // box only borrows the local arrays lo and hi, so joining into it needs no allocation and there
  // is nothing to free.
  box.min = lo;
  box.max = hi;
  if (nu_box_get(O(shells[0]), lo, hi) != 0) return -1;
  nu_mmbox shellBox{slo, shi};
  for (std::size_t k = 1; k < shells.size(); ++k)
    if (nu_box_get(O(shells[k]), slo, shi) == 0) nu_box_box_join(&box, &shellBox, &box, 3);
  return nu_slot::getBox(&box, 3, min, max);
}

// The first shell speaks for the whole part; without shells the dimension is 0.
int dimPart(nu_ob* ob) { return as<nu_part>(ob)->oshell ? nu_dim(O(as<nu_part>(ob)->oshell)) : 0; }

int displayPart(nu_ob* ob) { return eachOf(as<nu_part>(ob)->oshell, nu_display); }
// A part stores no box, so this and the other moving operations only pass the change to each shell
// and have nothing of their own to update.
int mirrorPart(nu_ob* ob, const double* point, const double* normal)
{
  return eachOf(as<nu_part>(ob)->oshell, [&](nu_ob* s) { return nu_mirror(s, point, normal); });
}
int scalePart(nu_ob* ob, const double* point, double s)
{
  return eachOf(as<nu_part>(ob)->oshell, [&](nu_ob* m) { return nu_scale(m, point, s); });
}
int transformPart(nu_ob* ob, double** rows)
{
  return eachOf(as<nu_part>(ob)->oshell, [&](nu_ob* m) { return nu_transform(m, rows); });
}
int translatePart(nu_ob* ob, const double* v)
{
  return eachOf(as<nu_part>(ob)->oshell, [&](nu_ob* m) { return nu_translate(m, v); });
}

// ---- NU_ASSEMBLY ----

nu_mmbox* boxAssembly(nu_ob* ob);

// Not a read-only walk: the box is fetched through boxAssembly, which may allocate it and fill it
// from the shells before it is tested.
int walkAssemblyCheck(nu_assembly* a, Report& r)
{
  if (nu_check_class_rec(a->id, NU_GOB_ID, "NU_ASSEMBLY", static_cast<int>(sizeof(nu_assembly))) &&
      r.fail(1))
    return r.result();
  for (nu_part* p : members(a->part0))
    if (nu_check(O(p)) != 0 && r.fail(2)) return r.result();
  // A box that no shell has filled yet is empty, not bad.
  nu_mmbox* box = boxAssembly(O(a));
  bool empty = box && box->min[0] == 1 && box->max[0] == -1;
  if (!empty && nu_box_check(box, 3) != 0) r.fail(3);
  return r.result();
}

int checkAssembly(nu_ob* ob)
{
  Report r{ob, false};
  return walkAssemblyCheck(as<nu_assembly>(ob), r);
}

int checkPrintAssembly(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return walkAssemblyCheck(as<nu_assembly>(ob), r);
}

// Parts are matched pairwise in ring order, with 1 for different counts and 2 at the first
// differing pair.
int compareAssembly(nu_ob* a, nu_ob* b)
{
  std::vector<nu_part*> x = members(as<nu_assembly>(a)->part0), y = members(as<nu_assembly>(b)->part0);
  if (x.size() != y.size()) return 1;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (nu_compare(O(x[k]), O(y[k])) != 0) return 2;
  return 0;
}

nu_ob* createAssembly(int)
{
  return nu_slot::newRecord<nu_assembly>(NU_ASSEMBLY_ID);
}

int deleteAssembly(nu_ob** ob)
{
  nu_assembly* a = as<nu_assembly>(*ob);
  for (nu_part* p : members(a->part0)) {
    // With links and owner cleared, deletePart skips its unlinking and never touches the head or
    // neighbours of the ring being destroyed.
    p->next = p->prev = nullptr;
    p->owner = nullptr;
    nu_ob* part = O(p);
    nu_delete(&part);
  }
  a->part0 = nullptr;
  // The assembly owns its box, which must go before the record that holds the only pointer to it.
  nu_db_mmbox(&a->box, 3);
  nu_slot::freeRecord<nu_assembly>(ob);
  return 0;
}

nu_ob* copyAssembly(nu_ob* ob)
{
  nu_assembly* src = as<nu_assembly>(ob);
  nu_assembly* a = as<nu_assembly>(createAssembly(NU_ASSEMBLY_ID));
  // The box values are copied into a box of the new assembly, so the two never share one. A source
  // without a box leaves the copy without one until boxAssembly builds it.
  if (src->box) nu_slot::setBox(&a->box, 3, src->box->min, src->box->max);
  for (nu_part* p : members(src->part0)) {
    nu_ob* copy = nu_copy(O(p));
    if (!copy) {
      // Deleting the partial assembly also deletes the part copies it already owns.
      nu_ob* built = O(a);
      nu_delete(&built);
      return nullptr;
    }
    nu_assy_app_part(a, as<nu_part>(copy));
  }
  return O(a);
}

// Each nesting step costs two levels: at level 4 the parts print at level 2 and their shells at
// level 0. Below 2 only the three pointers appear.
int printAssembly(nu_ob* ob, int level)
{
  nu_assembly* a = as<nu_assembly>(ob);
  nu_printf("assembly pointer: 0x%" PRIxPTR "\n", X(a));
  nu_printf("->part0           0x%" PRIxPTR "\n", X(a->part0));
  nu_printf("->box             0x%" PRIxPTR "\n", X(a->box));
  if (level < 2) return 0;
  nu_box_print(a->box, 3);
  std::vector<nu_part*> parts = members(a->part0);
  nu_printf("Assembly has %d parts.\n", static_cast<int>(parts.size()));
  for (nu_part* p : parts) nu_print(O(p), level - 2);
  return 0;
}

int writeAssembly(nu_ob* ob, void* stream)
{
  nu_assembly* a = as<nu_assembly>(ob);
  std::vector<nu_part*> parts;
  if (!ringMembers(a->part0, parts)) return -1;
  const int n = static_cast<int>(parts.size());
  if (nu_fwrite_ints(&n, 1, stream) != 1) return -1;
  for (nu_part* p : parts)
    if (nu_write(O(p), stream) != 0) return -1;
  // The box goes last, after the parts; readAssembly reads in the same order.
  return nu_box_write(a->box, 3, stream);
}

int readAssembly(void* stream, nu_ob* ob)
{
  nu_assembly* a = as<nu_assembly>(ob);
  int n = 0;
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 0) return -1;
  for (int k = 0; k < n; ++k) {
    nu_ob* part = nu__read_of_class(stream, NU_PART_ID);
    if (!part) return -1;
    nu_assy_app_part(a, as<nu_part>(part));
  }
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // A negative dim signals a failed read, and a box must be three-dimensional. A null box with a
  // non-negative dim passes, so an assembly may come without a stored box.
  if (dim < 0 || (box && dim != 3)) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  // The assembly takes ownership of the box only once it has been accepted; a rejected one is
  // freed above.
  a->box = box;
  nu__box_rebuild_read(ob, &a->box, 3);
  return 0;
}
nu_ob* indexAssembly(nu_ob* ob, int n) { return indexRing(as<nu_assembly>(ob)->part0, n); }
int countAssembly(nu_ob* ob) { return static_cast<int>(members(as<nu_assembly>(ob)->part0).size()); }

int sizeAssembly(nu_ob* ob)
{
  nu_assembly* a = as<nu_assembly>(ob);
  long long size = static_cast<long long>(sizeof(nu_assembly)) + nu_box_size(a->box, 3);
  for (nu_part* p : members(a->part0)) size += nu_size(O(p));
  return static_cast<int>(size);
}

// Builds the box on demand: allocates it at the first request and refills it whenever it is no
// longer valid. The assembly keeps ownership of the result. With no parts nu_set_box_assy changes
// nothing, so the box stays as it was.
nu_mmbox* boxAssembly(nu_ob* ob)
{
  nu_assembly* a = as<nu_assembly>(ob);
  if (!a->box) a->box = nu_bld_mmbox(3);
  if (!nu_q_box_valid(a->box)) nu_set_box_assy(a);
  return a->box;
}

// Only marks the box; the recomputation waits for the next boxAssembly call, so several changes in
// a row cost one rebuild.
int boxdelAssembly(nu_ob* ob) { return nu_slot::markStale(as<nu_assembly>(ob)->box); }
// Works on the stored box as it stands, without the allocation and refill that boxAssembly
// performs.
int boxGetAssembly(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_assembly>(ob)->box, 3, min, max);
}
int boxSetAssembly(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_assembly>(ob)->box, 3, min, max);
}
int dimAssembly(nu_ob*) { return 3; }

int displayAssembly(nu_ob* ob) { return eachOf(as<nu_assembly>(ob)->part0, nu_display); }
int mirrorAssembly(nu_ob* ob, const double* point, const double* normal)
{
  int r = eachOf(as<nu_assembly>(ob)->part0, [&](nu_ob* p) { return mirrorPart(p, point, normal); });
  // A mirrored axis-aligned box need not be axis-aligned, so the box is marked stale instead of
  // being moved along. The general transform below does the same.
  boxdelAssembly(ob);
  return r;
}
int transformAssembly(nu_ob* ob, double** rows)
{
  int r = eachOf(as<nu_assembly>(ob)->part0, [&](nu_ob* p) { return transformPart(p, rows); });
  boxdelAssembly(ob);
  return r;
}
int scaleAssembly(nu_ob* ob, const double* point, double s)
{
  int r = eachOf(as<nu_assembly>(ob)->part0, [&](nu_ob* p) { return scalePart(p, point, s); });
  // Uniform scaling about a point keeps a box axis-aligned, so the stored box is scaled directly
  // and needs no rebuild. translateAssembly moves its box for the same reason.
  if (as<nu_assembly>(ob)->box) nu_tr_box_scl(as<nu_assembly>(ob)->box, point, s, 3);
  return r;
}
int translateAssembly(nu_ob* ob, const double* v)
{
  int r = eachOf(as<nu_assembly>(ob)->part0, [&](nu_ob* p) { return translatePart(p, v); });
  if (as<nu_assembly>(ob)->box) nu_tr_box_trn(as<nu_assembly>(ob)->box, v, 3);
  return r;
}

// The record is built at compile time, so it is complete before any dynamic initialisation runs.
// Slots not assigned here keep what nu__class_record gave them.
constinit nu_class_record partRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_PART", static_cast<int>(sizeof(nu_part)), &partMessages);
  r.check = checkPart;
  r.check_print = checkPrintPart;
  r.compare = comparePart;
  r.copy = copyPart;
  r.create = createPart;
  r.del = deletePart;
  r.print = printPart;
  r.read = readPart;
  r.write = writePart;
  r.next = nextPart;
  r.prev = prevPart;
  r.owner = ownerPart;
  r.index = indexPart;
  r.count = countPart;
  r.size_of = sizePart;
  r.display = displayPart;
  r.box_get = boxGetPart;
  r.dim = dimPart;
  r.mirror = mirrorPart;
  r.scale = scalePart;
  r.transform = transformPart;
  r.translate = translatePart;
  return r;
}();

constinit nu_class_record assemblyRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_ASSEMBLY", static_cast<int>(sizeof(nu_assembly)), &assyMessages);
  r.check = checkAssembly;
  r.check_print = checkPrintAssembly;
  r.compare = compareAssembly;
  r.copy = copyAssembly;
  r.create = createAssembly;
  r.del = deleteAssembly;
  r.print = printAssembly;
  r.read = readAssembly;
  r.write = writeAssembly;
  r.index = indexAssembly;
  r.count = countAssembly;
  r.size_of = sizeAssembly;
  r.display = displayAssembly;
  r.box = boxAssembly;
  r.boxdel = boxdelAssembly;
  r.box_get = boxGetAssembly;
  r.box_set = boxSetAssembly;
  r.dim = dimAssembly;
  r.mirror = mirrorAssembly;
  r.scale = scaleAssembly;
  r.transform = transformAssembly;
  r.translate = translateAssembly;
  return r;
}();

}  // namespace

// Sets the parent and enters the record in the table under its class id. The table stores the
// address of this one static record, not a copy, and is returned to the caller.
nu_class_record** nu__register_PART_ID(nu_class_record** table)
{
  partRecord.parent = NU_GOB_ID;
  table[NU_PART_ID] = &partRecord;
  return table;
}

nu_class_record** nu__register_ASSEMBLY_ID(nu_class_record** table)
{
  assemblyRecord.parent = NU_GOB_ID;
  table[NU_ASSEMBLY_ID] = &assemblyRecord;
  return table;
}

// Given one neighbour, the other is taken from its links: in a ring A, B with prev = A, next
// becomes B and the part lands between them. If both are given they should be adjacent, as only
// their facing links are rewritten. The owner's part0 is not set here, so a part meant to be the
// head needs that done separately.
nu_part* nu_bld_part(nu_part* next, nu_part* prev, nu_assembly* owner, nu_shell* shells)
{
  nu_part* p = as<nu_part>(createPart(NU_PART_ID));
  if (!next && prev) next = prev->next;
  if (!prev && next) prev = next->prev;
  p->next = next ? next : p;
  p->prev = prev ? prev : p;
  if (next) next->prev = p;
  if (prev) prev->next = p;
  p->owner = owner;
  p->oshell = shells;
  for (nu_shell* s : members(shells)) s->owner = p;
  return p;
}

void nu_assy_app_part(nu_assembly* assembly, nu_part* part)
{
  if (!assembly || !part) return;
  appendToRing(assembly->part0, part);
  part->owner = assembly;
}

void nu_part_app_sh(nu_part* part, nu_shell* shell)
{
  if (!part || !shell) return;
  appendToRing(part->oshell, shell);
  shell->owner = part;
}

void nu_set_box_assy(nu_assembly* assembly)
{
  if (!assembly || !assembly->part0 || !assembly->box) return;
  // The first box found overwrites the old contents; joining it instead would keep stale extents
  // and the box could never shrink. Parts without a shell or a box are skipped and do not use up
  // this first turn.
  bool first = true;
  for (nu_part* p : members(assembly->part0)) {
    nu_mmbox* b = p->oshell ? nu_box(O(p->oshell)) : nullptr;
    if (!b) continue;
    if (first)
      nu_box_copy(b, assembly->box, 3);
    else
      nu_box_box_join(assembly->box, b, assembly->box, 3);
    first = false;
  }
}
