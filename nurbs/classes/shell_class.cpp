// NU_SHELL: a ring of faces, open or closed. The object file restores the
// twin links between the faces' tedges by number.

#include "nurbs/brep/face_copy.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

using nu_ring::eachOf;
using nu_ring::indexRing;
using nu_ring::members;
using nu_slot::Report;

// Fills the class record of NU_SHELL, whose slots walk the ring of faces from s->face and pass
// most of the work to each face's own class. Writing and reading depend on one shared order, that
// of tedgesOf: the writer numbers the tedges in that order and stores a twin table, and the reader
// uses the table to link the tedges of the faces it has just read. While writing, the numbers are
// kept in the tedges' revedge fields, which writeShell saves and restores. The box is a cache that
// boxShell computes from the faces when it is not valid.
std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const shellCheck[] = {
    "0: 17 (number of valid NU_SHELL nu_check() messages)",
    "1: The NU_SHELL object class record is corrupt.",
    "2: The shell has a bad face.",
    "3: The shell has a face with a NULL ->prev.",
    "4: The shell has a face with a NULL ->next.",
    "5: The shell has a face with face->prev->next != face.",
    "6: The shell has a face with face->next->prev != face.",
    "7: The shell has a face with face->owner != shell.",
    "8: The shell's ->outer flag is < -1.",
    "9: The shell's ->outer flag is > 1",
    "10: The ->outer flag is > 0 and there are unpaired tedges.",
    "11: The ->outer flag is < 0 and there are unpaired tedges.",
    "12: The ->outer flag is 0 but there are no unpaired tedges.",
    "13: The shell's bounding box may be incorrectly set.",
    "14: The shell's faces have inconsistant normals.",
    "15: The shell has a face with a bad boundary.",
    "16: The shell has a boundary with a bad tedge.",
    "17: The shell has a bad face, but the problem is subtle.",
};
const char* const shellCompare[] = {
    "0: 4 (number of valid NU_SHELL nu_compare() messages)",
    "1: Shells have different ->outer flags",
    "2: Shells have different numbers of faces",
    "3: Shells have different faces",
    "4: Shells have different bounding boxes",
};
const nu_message_tables shellMessages = {shellCheck, shellCompare};

// The tedges of the shell: faces, boundaries and tedges in ring order.
std::vector<nu_tedge*> tedgesOf(nu_shell* s)
{
  // The position in this array plus one is the tedge's number in the object file. A change of the
  // order here must be matched in writeShellBody, or twins would be linked to the wrong tedges.
  std::vector<nu_tedge*> out;
  for (nu_face* f : members(s->face))
    for (nu_boundary* b : members(f->ob))
      for (nu_tedge* te : members(b->te0)) out.push_back(te);
  return out;
}

// Explains a face whose check reported a bad boundary (2): true when it
// stops the walk.
bool explainBadBoundary(nu_face* f, Report& r)
{
  bool explained = false;
  for (nu_boundary* b : members(f->ob)) {
    const int cb = nu_check(O(b));
    if (cb == 0) continue;
    // Only result 2 of a boundary leads on to its tedges; any other one is reported as a bad
    // boundary.
    if (cb != 2) {
      explained = true;
      if (r.fail(15)) return true;
      continue;
    }
    for (nu_tedge* te : members(b->te0)) {
      const int ct = nu_check(O(te));
      if (ct == 0) continue;
      explained = true;
      // Result 9 of a tedge is reported as inconsistent normals. If the walk goes on after that,
      // message 16 is raised for the same tedge as well.
      if (ct == 9 && r.fail(14)) return true;
      if (r.fail(16)) return true;
    }
  }
  // The face was called bad, yet no boundary or tedge below it gave a reason, which leaves message
  // 17.
  return !explained && r.fail(17);
}

int walkShellCheck(nu_shell* s, Report& r)
{
  if (nu_check_class_rec(s->id, NU_GOB_ID, "NU_SHELL", static_cast<int>(sizeof(nu_shell))) && r.fail(1))
    return r.result();
  const int n = nu_count(O(s));
  nu_face* f = reinterpret_cast<nu_face*>(nu_index(O(s), 0));
  bool unpaired = false;
  // The count bounds the walk, so broken next links cannot keep it going forever.
  for (int k = 0; k < n && f; ++k) {
    const int c = nu_check(O(f));
    if (c != 0) {
      // A face result of 2 points to its boundaries and is looked into further; other results are
      // reported as they are.
      if (c != 2) {
        if (r.fail(2)) return r.result();
      } else if (explainBadBoundary(f, r)) {
        return r.result();
      }
    }
    if (!f->prev && r.fail(3)) return r.result();
    if (!f->next && r.fail(4)) return r.result();
    if (f->prev && f->prev->next != f && r.fail(5)) return r.result();
    if (f->next && f->next->prev != f && r.fail(6)) return r.result();
    if (f->owner != s && r.fail(7)) return r.result();
    // A tedge counts as unpaired when it has an edge but no twin; one without an edge is passed
    // over. The flag gathers over all faces walked and is judged after the loop.
    for (nu_boundary* b : members(f->ob))
      for (nu_tedge* te : members(b->te0)) unpaired = unpaired || (te->edge && !te->twin);
    f = reinterpret_cast<nu_face*>(nu_next(O(f)));
  }
  // 2 marks a closed shell nested in another, -2 a void no shell contains.
  if (s->outer < -2 && r.fail(8)) return r.result();
  if (s->outer > 2 && r.fail(9)) return r.result();
  // A nonzero outer flag claims a closed shell, so one unpaired tedge contradicts it. With outer =
  // 0 the shell is open and must have at least one.
  if (s->outer > 0 && unpaired && r.fail(10)) return r.result();
  if (s->outer < 0 && unpaired && r.fail(11)) return r.result();
  if (s->outer == 0 && !unpaired && r.fail(12)) return r.result();
  if (nu_box_check(s->box, 3) != 0) r.fail(13);
  return r.result();
}

int compareShell(nu_ob* a, nu_ob* b)
{
  if (as<nu_shell>(a)->outer != as<nu_shell>(b)->outer) return 1;
  std::vector<nu_face*> x = members(as<nu_shell>(a)->face), y = members(as<nu_shell>(b)->face);
  if (x.size() != y.size()) return 2;
  // Faces are compared by position from s->face, so two rings with the same faces but another
  // starting face can differ.
  for (std::size_t k = 0; k < x.size(); ++k)
    if (nu_compare(O(x[k]), O(y[k])) != 0) return 3;
  return 0;
}

nu_ob* createShell(int) { return nu_slot::newRecord<nu_shell>(NU_SHELL_ID); }
nu_ob* copyShell(nu_ob* ob) { return O(nu_sh_copy(as<nu_shell>(ob))); }

int deleteShell(nu_ob** ob)
{
  nu_shell* s = as<nu_shell>(*ob);
  nu_db_mmbox(&s->box, 3);
  // The shell leaves its ring while its links are still there to mend the neighbours. The owner's
  // oshell is handed over too, when there is an owner.
  nu_ring::leaveRing(s, s->owner ? &s->owner->oshell : nullptr);
  nu_ring::deleteMembers(s->face);
  nu_slot::freeRecord<nu_shell>(ob);
  return 0;
}

int printShell(nu_ob* ob, int level)
{
  nu_shell* s = as<nu_shell>(ob);
  std::vector<nu_face*> faces = members(s->face);
  const int n = static_cast<int>(faces.size());
  nu_printf("->owner 0x%" PRIxPTR "  ->prev 0x%" PRIxPTR "  ->next 0x%" PRIxPTR "\n", X(s->owner),
            X(s->prev), X(s->next));
  nu_printf("->outer %d\n", s->outer);
  nu_printf("Shell has %d face%s", n, n == 1 ? ".\n" : "s.\n");
  if (level <= 1) return 0;
  if (s->box) nu_box_print(s->box, 3);
  int result = 0;
  for (int k = 0; k < n; ++k) {
    nu_printf("\nShell Face %d of %d: ", k + 1, n);
    // A face that fails to print does not stop the others; it only turns the result into -1.
    if (nu_print(O(faces[static_cast<std::size_t>(k)]), level - 2) != 0) result = -1;
  }
  return result;
}

// Writes a 1 before each face, a 0 after the last, the number of tedges, and then one twin number
// per tedge with 0 for none. It changes revedge and does not undo it, so it must be called through
// writeShell.
int writeShellBody(nu_shell* s, const std::vector<nu_face*>& faces, void* stream)
{
  const int one = 1, zero = 0;
  int number = 0;
  for (nu_face* f : faces) {
    if (nu_fwrite_ints(&one, 1, stream) != 1 || nu_write(O(f), stream) != 0) return -1;
    // Numbered after the face is written, so the face's own file holds the
    // plain revedge values.
    for (nu_boundary* b : members(f->ob))
      for (nu_tedge* te : members(b->te0)) te->revedge += 2 * ++number;
  }
  if (nu_fwrite_ints(&zero, 1, stream) != 1 || nu_fwrite_ints(&number, 1, stream) != 1) return -1;
  // This needs a second pass, because a twin can lie in a face that is numbered later.
  for (nu_tedge* te : tedgesOf(s)) {
    // The number sits above the lowest bit, so halving recovers it when the plain revedge is 0 or
    // 1: the third tedge with revedge 1 holds 1 + 2 * 3 = 7, and 7 / 2 = 3.
    const int twin = te->twin ? te->twin->revedge / 2 : 0;
    if (nu_fwrite_ints(&twin, 1, stream) != 1) return -1;
  }
  return 0;
}

int writeShell(nu_ob* ob, void* stream)
{
  nu_shell* s = as<nu_shell>(ob);
  std::vector<nu_face*> faces;
  std::vector<nu_tedge*> tes = tedgesOf(s);
  // The format holds at least one face and one tedge.
  if (!nu_ring::ringMembers(s->face, faces) || faces.empty() || tes.empty()) return -1;
  std::vector<int> saved;
  for (nu_tedge* te : tes) saved.push_back(te->revedge);
  int r = writeShellBody(s, faces, stream);
  // Restoring comes before the test of r, so that a failed write leaves the shell as it was.
  for (std::size_t k = 0; k < tes.size(); ++k) tes[k]->revedge = saved[k];
  if (r != 0) return -1;
  if (nu_fwrite_ints(&s->outer, 1, stream) != 1) return -1;
  return nu_box_write(s->box, 3, stream);
}

int readShell(void* stream, nu_ob* ob)
{
  nu_shell* s = as<nu_shell>(ob);
  // The shell starts as a ring of one, with both links on itself.
  s->next = s->prev = s;
  int flag = 0;
  // The first flag must be 1, so a shell without faces is refused, in line with writeShell.
  if (nu_fread_ints(&flag, 1, stream) != 1 || flag != 1) return -1;
  while (flag == 1) {
    nu_ob* fo = nu__read_of_class(stream, NU_FACE_ID);
    if (!fo) return -1;
    auto* f = reinterpret_cast<nu_face*>(fo);
    f->owner = s;
    nu_ring::appendToRing(s->face, f);
    if (nu_fread_ints(&flag, 1, stream) != 1 || (flag != 0 && flag != 1)) return -1;
  }
  std::vector<nu_tedge*> tes = tedgesOf(s);
  int n = 0;
  // The count is checked against the tedges read before the table is
  // allocated.
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 1 || n != static_cast<int>(tes.size())) return -1;
  std::vector<int> table(static_cast<std::size_t>(n));
  if (nu_fread_ints(table.data(), n, stream) != n) return -1;
  for (int i = 0; i < n; ++i) {
    const int k = table[static_cast<std::size_t>(i)];
    // A twin number must be 0 or lie in 1 to n, must not name its own tedge, and must be returned
    // by the twin. With n = 4, the table 2, 1, 4, 3 passes; 2, 3, 1, 0 fails at once, as the first
    // tedge names the second but the second names the third.
    if (k < 0 || k > n || k == i + 1 || (k && table[static_cast<std::size_t>(k - 1)] != i + 1)) return -1;
  }
  // Links are set only after the whole table has passed, so a refused table leaves none behind.
  for (int i = 0; i < n; ++i)
    if (const int k = table[static_cast<std::size_t>(i)])
      tes[static_cast<std::size_t>(i)]->twin = tes[static_cast<std::size_t>(k - 1)];
  if (nu_fread_ints(&s->outer, 1, stream) != 1 || s->outer < -2 || s->outer > 2) return -1;
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // The box still belongs to this function, so one of another dimension than 3 is freed before the
  // read fails.
  if (dim < 0 || (box && dim != 3)) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  s->box = box;
  nu__box_rebuild_read(ob, &s->box, 3);
  return 0;
}

// Returns the shell's own box, joined from the faces' boxes when it is not valid, or null when no
// face has a valid one.
nu_mmbox* boxShell(nu_ob* ob)
{
  nu_shell* s = as<nu_shell>(ob);
  if (!s->box) s->box = nu_bld_mmbox(3);
  if (nu_q_box_valid(s->box)) return s->box;
  bool first = true;
  for (nu_face* f : members(s->face)) {
    nu_mmbox* fb = nu_box(O(f));
    if (!nu_q_box_valid(fb)) continue;
    // The first valid face box is copied, since s->box holds nothing yet that could be joined.
    if (first) nu_box_copy(fb, s->box, 3);
    else nu_box_box_join(s->box, fb, s->box, 3);
    first = false;
  }
  // No face contributed, so the box is freed again rather than left without a range.
  if (first) {
    nu_db_mmbox(&s->box, 3);
    return nullptr;
  }
  return s->box;
}

int boxdelShell(nu_ob* ob) { return nu_slot::markStale(as<nu_shell>(ob)->box); }
// The first face answers for the shell; without faces the result is -1.
int dimShell(nu_ob* ob) { return as<nu_shell>(ob)->face ? nu_dim(O(as<nu_shell>(ob)->face)) : -1; }
int boxGetShell(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_shell>(ob)->box, dimShell(ob), min, max);
}
int boxSetShell(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_shell>(ob)->box, dimShell(ob), min, max);
}

nu_ob* nextShell(nu_ob* ob) { return O(as<nu_shell>(ob)->next); }
nu_ob* prevShell(nu_ob* ob) { return O(as<nu_shell>(ob)->prev); }
nu_ob* ownerShell(nu_ob* ob) { return O(as<nu_shell>(ob)->owner); }
nu_ob* indexShell(nu_ob* ob, int n) { return indexRing(as<nu_shell>(ob)->face, n); }
int countShell(nu_ob* ob) { return static_cast<int>(members(as<nu_shell>(ob)->face).size()); }
// The shell counts 28 bytes plus its box and the sizes of its faces: two faces of 500 bytes make
// 1028 before the box.
int sizeShell(nu_ob* ob)
{
  long long size = 28 + nu_box_size(as<nu_shell>(ob)->box, 3);
  for (nu_face* f : members(as<nu_shell>(ob)->face)) size += nu_size(O(f));
  return static_cast<int>(size);
}

int displayShell(nu_ob* ob) { return eachOf(as<nu_shell>(ob)->face, nu_display); }

template <class Op>
int eachFace(nu_shell* s, Op op)
{
  int result = 0;
  nu_face* f = s->face;
  // The walk ends at a null link or back at s->face. The limit of 2^20 = 1048576 steps ends it on
  // a ring that never returns to its start. op must not free the face, as f->next is read after
  // it.
  for (std::size_t k = 0; f && k < (1u << 20); ++k) {
    if (op(O(f)) != 0) result = -1;
    f = f->next;
    if (f == s->face) break;
  }
  return result;
}

int mirrorShell(nu_ob* ob, const double* point, const double* normal)
{
  const int r = eachFace(as<nu_shell>(ob), [&](nu_ob* f) { return nu_mirror(f, point, normal); });
  // The faces have moved, so the joined box is marked stale even when one of them failed.
  boxdelShell(ob);
  return r;
}
int transformShell(nu_ob* ob, double** rows)
{
  const int r = eachFace(as<nu_shell>(ob), [&](nu_ob* f) { return nu_transform(f, rows); });
  boxdelShell(ob);
  return r;
}
int scaleShell(nu_ob* ob, const double* point, double s)
{
  const int r = eachFace(as<nu_shell>(ob), [&](nu_ob* f) { return nu_scale(f, point, s); });
  // The box is scaled in place, which saves joining the faces' boxes again.
  if (as<nu_shell>(ob)->box) nu_tr_box_scl(as<nu_shell>(ob)->box, point, s, 3);
  return r;
}
int translateShell(nu_ob* ob, const double* v)
{
  const int r = eachFace(as<nu_shell>(ob), [&](nu_ob* f) { return nu_translate(f, v); });
  if (as<nu_shell>(ob)->box) nu_tr_box_trn(as<nu_shell>(ob)->box, v, 3);
  return r;
}

constinit nu_class_record shellRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_SHELL", static_cast<int>(sizeof(nu_shell)), &shellMessages);
  r.check = nu_slot::checkSlot<nu_shell, walkShellCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_shell, walkShellCheck>;
  r.compare = compareShell;
  r.copy = copyShell;
  r.create = createShell;
  r.del = deleteShell;
  r.print = printShell;
  r.read = readShell;
  r.write = writeShell;
  r.next = nextShell;
  r.prev = prevShell;
  r.owner = ownerShell;
  r.index = indexShell;
  r.count = countShell;
  r.size_of = sizeShell;
  r.display = displayShell;
  r.box = boxShell;
  r.boxdel = boxdelShell;
  r.box_get = boxGetShell;
  r.box_set = boxSetShell;
  r.dim = dimShell;
  r.mirror = mirrorShell;
  r.scale = scaleShell;
  r.transform = transformShell;
  r.translate = translateShell;
  return r;
}();

}  // namespace

// shellRecord is static, so the pointer put into the table stays valid for the whole run; the
// table needs room at NU_SHELL_ID.
nu_class_record** nu__register_SHELL_ID(nu_class_record** table)
{
  shellRecord.parent = NU_GOB_ID;
  table[NU_SHELL_ID] = &shellRecord;
  return table;
}
