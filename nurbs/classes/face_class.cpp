// NU_FACE: a surface trimmed by a ring of boundaries, the first one outer.
// A face evaluates and measures like its surface.

#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/face_iso_curves.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"

#include <cinttypes>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

using nu_ring::indexRing;
using nu_ring::members;
using nu_slot::Report;

std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const faceCheck[] = {
    "0: 14 (number of valid NU_FACE nu_check() messages)",
    "1: The NU_FACE class record is corrupt",
    "2: The face has a bad boundary component",
    "3: The face has a boundary with a NULL ->prev.",
    "4: The face has a boundary with a NULL ->next.",
    "5: The face has a boundary with bnd->prev->next != bndt",
    "6: The face has a boundary with bnd->next->prev != bnd.",
    "7: The face has a boundary with boundary->owner != face.",
    "8: face->ob->btype != 0 (first boundary is not outer).",
    "9: Tne face has an inner boundary with ->btype != 1.",
    "10: The face has a NULL boundary component.",
    "11: The face has a bad ->srf",
    "12: ->flipnorm < 0 or ->flipnorm > 1",
    "13: ->ftype < 0",
    "14: face is not G1",
};
const char* const faceCompare[] = {
    "0: 6 (number of valid NU_FACE nu_compare() messages)",
    "1: different ->srf objects",
    "2: different numbers of boundary components",
    "3: different boundaries",
    "4: different ->flipnorm values",
    "5: different ->ftype values",
    "6: different ->box values",
};
const nu_message_tables faceMessages = {faceCheck, faceCompare};

// The face takes its dimension from the surface, so anything that needs it, such as releasing the
// box, must run while the surface is attached. Without one it is -1.
int faceDim(nu_face* f) { return f->srf ? nu_dim(O(f->srf)) : -1; }

// Checks the boundary ring first, then the surface, then the flags. As in the other class checks,
// a true r.fail ends the walk, and the numbers need not be met in ascending order.
int walkFaceCheck(nu_face* f, Report& r)
{
  if (nu_check_class_rec(f->id, NU_POB2_ID, "NU_FACE", static_cast<int>(sizeof(nu_face))) && r.fail(1))
    return r.result();
  if (!f->ob) {
    if (r.fail(10)) return r.result();
  } else {
    nu_boundary* b = f->ob;
    // The cap of 1048576 steps ends the walk on a damaged ring that never leads back to the first
    // boundary.
    for (std::size_t k = 0; k < (1u << 20); ++k) {
      if (nu_check(O(b)) != 0 && r.fail(2)) return r.result();
      if (!b->prev && r.fail(3)) return r.result();
      if (!b->next && r.fail(4)) return r.result();
      if (b->prev && b->prev->next != b && r.fail(5)) return r.result();
      if (b->next && b->next->prev != b && r.fail(6)) return r.result();
      if (b->owner != f && r.fail(7)) return r.result();
      // The place in the ring decides the expected btype: 0 for the first boundary, 1 for those
      // after it.
      if (k == 0 && b->btype != 0 && r.fail(8)) return r.result();
      if (k > 0 && b->btype != 1 && r.fail(9)) return r.result();
      b = b->next;
      if (!b) {
        if (r.fail(10)) return r.result();
        break;
      }
      if (b == f->ob) break;
    }
  }
  if ((!f->srf || nu_check(O(f->srf)) != 0) && r.fail(11)) return r.result();
  // The G1 test is made only when there is a surface to test.
  if (f->srf && !nu_q_G1(O(f)) && r.fail(14)) return r.result();
  if ((f->flipnorm < 0 || f->flipnorm > 1) && r.fail(12)) return r.result();
  if (f->ftype < 0 && r.fail(13)) return r.result();
  return r.result();
}

// Returns 0 for equal faces or the message number of the first difference. Boundaries are paired
// in ring order, so the same loops in another order count as different.
int compareFace(nu_ob* a, nu_ob* b)
{
  nu_face* x = as<nu_face>(a);
  nu_face* y = as<nu_face>(b);
  if (nu_compare(O(x->srf), O(y->srf)) != 0) return 1;
  std::vector<nu_boundary*> p = members(x->ob), q = members(y->ob);
  if (p.size() != q.size()) return 2;
  for (std::size_t k = 0; k < p.size(); ++k)
    if (nu_compare(O(p[k]), O(q[k])) != 0) return 3;
  if (x->flipnorm != y->flipnorm) return 4;
  if (x->ftype != y->ftype) return 5;
  return 0;
}

// The id argument is ignored and the record is given NU_FACE_ID. Each face also takes a fresh
// serial, copies included if they are created through this slot.
nu_ob* createFace(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_face>(NU_FACE_ID);
  reinterpret_cast<nu_face*>(ob)->serial = nu_next_serial();
  return ob;
}

nu_ob* copyFace(nu_ob* ob)
{
  nu_face* f = nu_face_copy(as<nu_face>(ob), 1);
  if (!f) return nullptr;
  // In the copy, a tedge without a twin gets gcon -1, whatever value nu_face_copy left there.
  for (nu_boundary* b : members(f->ob))
    for (nu_tedge* te : members(b->te0))
      if (!te->twin) te->gcon = -1;
  return O(f);
}

int deleteFace(nu_ob** ob)
{
  nu_face* f = as<nu_face>(*ob);
  // The face leaves its ring first, while its links still hold. The owner's head pointer is passed
  // along because it may point at this very face; without an owner there is none to adjust.
  nu_ring::leaveRing(f, f->owner ? &f->owner->face : nullptr);
  // This must come before the surface is deleted, because faceDim reads the dimension from it.
  nu_db_mmbox(&f->box, faceDim(f));
  nu_sub_str_clr(&f->sub);
  if (f->srf) {
    nu_ob* s = O(f->srf);
    nu_delete(&s);
  }
  nu_ring::deleteMembers(f->ob);
  nu_slot::freeRecord<nu_face>(ob);
  return 0;
}

// Below level 2 the links, flags and boundary count are printed. Above that the boundaries and the
// surface follow two levels lower, and one failed part turns the result into -1 without stopping
// the others.
int printFace(nu_ob* ob, int level)
{
  nu_face* f = as<nu_face>(ob);
  std::vector<nu_boundary*> bs = members(f->ob);
  const int n = static_cast<int>(bs.size());
  nu_printf("->owner 0x%" PRIxPTR "  ->prev 0x%" PRIxPTR "  ->next 0x%" PRIxPTR "\n", X(f->owner),
            X(f->prev), X(f->next));
  nu_printf("->flipnorm %d\n", f->flipnorm);
  nu_printf("->ftype %d\n", f->ftype);
  nu_printf("Face has %d boundary component%s", n, n == 1 ? ".\n" : "s.\n");
  if (level < 2) return 0;
  if (f->box) nu_box_print(f->box, faceDim(f));
  int result = 0;
  for (int k = 0; k < n; ++k) {
    nu_printf("\nFace Boundary %d of %d %s", k + 1, n, k == 0 ? "(outer): " : "(inner): ");
    if (nu_print(O(bs[static_cast<std::size_t>(k)]), level - 2) != 0) result = -1;
  }
  nu_printf("\nFace Surface: ");
  if (nu_print(O(f->srf), level - 2) != 0) result = -1;
  return result;
}

// The tedges of a face, boundaries in ring order, tedges in ring order.
std::vector<nu_tedge*> tedgesOf(nu_face* f)
{
  // writeFace numbers the tedges in this order and readFace resolves the numbers by it, so another
  // order would pair the wrong tedges in files already written.
  std::vector<nu_tedge*> out;
  for (nu_boundary* b : members(f->ob))
    for (nu_tedge* te : members(b->te0)) out.push_back(te);
  return out;
}

// The layout is a surface flag with the surface, each boundary behind a 1, a closing 0, the twin
// table with its count, the two flags and the box. readFace follows the same order.
int writeFace(nu_ob* ob, void* stream)
{
  nu_face* f = as<nu_face>(ob);
  std::vector<nu_boundary*> bs;
  // A broken or empty ring is refused before anything reaches the stream.
  if (!nu_ring::ringMembers(f->ob, bs) || bs.empty()) return -1;
  const int hasSurface = f->srf ? 1 : 0, one = 1, zero = 0;
  if (nu_fwrite_ints(&hasSurface, 1, stream) != 1) return -1;
  if (f->srf && nu_write(O(f->srf), stream) != 0) return -1;
  for (nu_boundary* b : bs)
    if (nu_fwrite_ints(&one, 1, stream) != 1 || nu_write(O(b), stream) != 0) return -1;
  if (nu_fwrite_ints(&zero, 1, stream) != 1) return -1;
  std::vector<nu_tedge*> tes = tedgesOf(f);
  std::unordered_map<const nu_tedge*, int> number;
  // Numbers start at 1 because 0 stands for no twin in the table.
  for (std::size_t k = 0; k < tes.size(); ++k) number[tes[k]] = static_cast<int>(k) + 1;
  std::vector<int> table;
  bool any = false;
  for (nu_tedge* te : tes) {
    // A twin on another face has no number in this file, so it is written as 0 and the link is not
    // kept.
    const bool inFace = te->twin && nu_face_of_te(te->twin) == f && number.count(te->twin);
    table.push_back(inFace ? number[te->twin] : 0);
    any = any || inFace;
  }
  // With no pair inside the face, a count of 0 replaces the table. With four tedges, the first and
  // third being twins, the count is 4 and the table 3,0,1,0.
  const int count = any ? static_cast<int>(table.size()) : 0;
  if (nu_fwrite_ints(&count, 1, stream) != 1) return -1;
  if (count && nu_fwrite_ints(table.data(), count, stream) != count) return -1;
  const int flags[2] = {f->flipnorm, f->ftype};
  if (nu_fwrite_ints(flags, 2, stream) != 2) return -1;
  return nu_box_write(f->box, faceDim(f), stream);
}

// Twins by number, 1-based; the table must pair tedges both ways and stay
// within the count, so a file cannot link a tedge to itself or leave one
// side of a pair pointing at a third tedge.
bool linkTwinTable(const std::vector<nu_tedge*>& tes, const std::vector<int>& table)
{
  // The first loop tests the whole table before the second sets any twin, so a refused table
  // leaves the tedges unlinked. 3,0,1,0 passes; 3,0,0,0 fails because the third entry does not
  // point back to 1. The table must be as long as the tedge list.
  const int n = static_cast<int>(tes.size());
  for (int i = 0; i < n; ++i) {
    const int k = table[static_cast<std::size_t>(i)];
    if (k < 0 || k > n || k == i + 1) return false;
    if (k && table[static_cast<std::size_t>(k - 1)] != i + 1) return false;
  }
  for (int i = 0; i < n; ++i)
    if (const int k = table[static_cast<std::size_t>(i)])
      tes[static_cast<std::size_t>(i)]->twin = tes[static_cast<std::size_t>(k - 1)];
  return true;
}

// Parts are attached to ob as soon as they are read, so after a failure the face still holds what
// was read and deleting it releases that too.
int readFace(void* stream, nu_ob* ob)
{
  nu_face* f = as<nu_face>(ob);
  // A face read alone is a ring of one, which ring walks such as boxdelFace rely on.
  f->next = f->prev = f;
  int flag = 0;
  if (nu_fread_ints(&flag, 1, stream) != 1 || (flag != 0 && flag != 1)) return -1;
  if (flag) {
    nu_ob* s = nu__read_of_class(stream, NU_SURFACE_ID);
    if (!s) return -1;
    f->srf = reinterpret_cast<nu_surface*>(s);
  }
  for (;;) {
    if (nu_fread_ints(&flag, 1, stream) != 1 || (flag != 0 && flag != 1)) return -1;
    if (!flag) break;
    nu_ob* b = nu__read_of_class(stream, NU_BOUNDARY_ID);
    if (!b) return -1;
    auto* bnd = reinterpret_cast<nu_boundary*>(b);
    // The owner is set before the boundary joins the ring; walkFaceCheck reports a boundary whose
    // owner is not its face.
    bnd->owner = f;
    nu_ring::appendToRing(f->ob, bnd);
  }
  // A face needs at least its outer boundary, as writeFace also demands.
  if (!f->ob) return -1;
  int n = 0;
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 0) return -1;
  if (n > 0) {
    std::vector<nu_tedge*> tes = tedgesOf(f);
    // The count must match before the table is read, so a claimed size
    // never allocates more than the face holds.
    if (static_cast<int>(tes.size()) != n) return -1;
    std::vector<int> table(static_cast<std::size_t>(n));
    if (nu_fread_ints(table.data(), n, stream) != n || !linkTwinTable(tes, table)) return -1;
  }
  int flags[2];
  if (nu_fread_ints(flags, 2, stream) != 2) return -1;
  f->flipnorm = flags[0];
  f->ftype = flags[1];
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // The box must have the surface's dimension. Without a surface faceDim is -1, which no box can
  // match, so a box is refused then.
  if (dim < 0 || (box && dim != faceDim(f))) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  f->box = box;
  nu__box_rebuild_read(ob, &f->box, faceDim(f));
  return 0;
}

// The face's box is that of its whole surface, untrimmed by the boundaries. The face keeps
// ownership of it.
nu_mmbox* boxFace(nu_ob* ob)
{
  nu_face* f = as<nu_face>(ob);
  const int dim = faceDim(f);
  // This also turns away a face without a surface, whose dimension is -1, so f->srf can be used
  // below.
  if (dim < 2) return nullptr;
  if (!f->box) f->box = nu_bld_mmbox(dim);
  // The surface's box is brought up to date first, so that a face whose
  // surface never computed one still gets a box.
  if (!nu_q_box_valid(f->box) && (!nu_box(O(f->srf)) || nu_box_get(O(f->srf), f->box->min, f->box->max) != 0))
    return nullptr;
  return f->box;
}

// Marks the boxes of the face and its surface stale, and goes on through the whole ring of faces
// it belongs to. The step cap ends the walk if the ring does not close.
int boxdelFace(nu_ob* ob)
{
  nu_face* start = as<nu_face>(ob);
  nu_face* f = start;
  for (std::size_t k = 0; f && k < (1u << 20); ++k) {
    nu_slot::markStale(f->box);
    if (f->srf) nu_boxdel(O(f->srf));
    f = f->next;
    if (f == start) break;
  }
  return 0;
}
int boxGetFace(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_face>(ob)->box, faceDim(as<nu_face>(ob)), min, max);
}
int boxSetFace(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_face>(ob)->box, faceDim(as<nu_face>(ob)), min, max);
}
int dimFace(nu_ob* ob) { return faceDim(as<nu_face>(ob)); }

// One part that fails to display sets the result to -1, but the rest is still shown.
int displayFace(nu_ob* ob)
{
  int result = 0;
  for (nu_boundary* b : members(as<nu_face>(ob)->ob))
    if (nu_display(O(b)) != 0) result = -1;
  if (nu_display_pob2(ob) != 0) result = -1;
  return result;
}

// The iso-curve of the surface at u (direction 1) or v cut to the face; an
// unsettled crossing gives null.
nu_ob* onetwoFace(nu_ob* ob, double value, int direction)
{
  nu_face* f = as<nu_face>(ob);
  int status = 0;
  nu_curve* crv = direction == 1 ? nu_crv_uface(value, f->srf, f->ob, &status)
                                 : nu_crv_vface(value, f->srf, f->ob, &status);
  // A nonzero status means the crossings were not settled, so the curve built so far is released.
  if (status) nu_db_crv(&crv);
  return O(crv);
}

// The surface, then each boundary, stopping at the first failure.
template <class Op>
int moveFace(nu_face* f, Op op)
{
  // A face without a surface fails here before a boundary has moved. A later failure leaves the
  // parts already handled in their new place.
  if (!f->srf || op(O(f->srf)) != 0) return -1;
  for (nu_boundary* b : members(f->ob))
    if (op(O(b)) != 0) return -1;
  return 0;
}

int mirrorFace(nu_ob* ob, const double* point, const double* normal)
{
  const int r = moveFace(as<nu_face>(ob), [&](nu_ob* m) { return nu_mirror(m, point, normal); });
  // Runs even after a failure, as the surface may have moved by then, and reaches the boxes of the
  // neighbouring faces in the ring too.
  boxdelFace(ob);
  return r;
}
int transformFace(nu_ob* ob, double** rows)
{
  const int r = moveFace(as<nu_face>(ob), [&](nu_ob* m) { return nu_transform(m, rows); });
  boxdelFace(ob);
  return r;
}
int scaleFace(nu_ob* ob, const double* point, double s)
{
  const int r = moveFace(as<nu_face>(ob), [&](nu_ob* m) { return nu_scale(m, point, s); });
  // The box follows by the same point and factor, so it need not be fetched again from the
  // surface.
  if (as<nu_face>(ob)->box) nu_tr_box_scl(as<nu_face>(ob)->box, point, s, faceDim(as<nu_face>(ob)));
  return r;
}
int translateFace(nu_ob* ob, const double* v)
{
  const int r = moveFace(as<nu_face>(ob), [&](nu_ob* m) { return nu_translate(m, v); });
  if (as<nu_face>(ob)->box) nu_tr_box_trn(as<nu_face>(ob)->box, v, faceDim(as<nu_face>(ob)));
  return r;
}

nu_ob* nextFace(nu_ob* ob) { return O(as<nu_face>(ob)->next); }
nu_ob* prevFace(nu_ob* ob) { return O(as<nu_face>(ob)->prev); }
nu_ob* ownerFace(nu_ob* ob) { return O(as<nu_face>(ob)->owner); }
nu_ob* indexFace(nu_ob* ob, int n) { return indexRing(as<nu_face>(ob)->ob, n); }
int countFace(nu_ob* ob) { return static_cast<int>(members(as<nu_face>(ob)->ob).size()); }
int sizeFace(nu_ob* ob)
{
  nu_face* f = as<nu_face>(ob);
  // Counts the record, box, boundaries and surface, but not the neighbours or the owner, which the
  // face merely points to. The sum is kept in a long long until the end.
  long long size = static_cast<long long>(sizeof(nu_face)) + nu_box_size(f->box, faceDim(f));
  for (nu_boundary* b : members(f->ob)) size += nu_size(O(b));
  if (f->srf) size += nu_size(O(f->srf));
  return static_cast<int>(size);
}

// Takes the box of the outer boundary, the first in the ring, and falls back on the surface's
// domain when that box is not valid. Both low limits are written before both high ones: a box of
// 0..2 by 1..3 gives 0,1,2,3.
int domainFace(nu_ob* ob, double* out)
{
  nu_face* f = as<nu_face>(ob);
  if (f->ob) {
    nu_mmbox* box = nu_box(O(f->ob));
    if (nu_q_box_valid(box)) {
      out[0] = box->min[0];
      out[1] = box->min[1];
      out[2] = box->max[0];
      out[3] = box->max[1];
      return 0;
    }
  }
  return f->srf ? nu_domain(O(f->srf), out) : -1;
}

// The surface alone answers, without regard to the boundaries, so a hit does not tell that the
// point lies within the trimmed part.
int pointOnFace(nu_ob* ob, const double* point, double tol, double* params)
{
  return as<nu_face>(ob)->srf ? nu_point_on(O(as<nu_face>(ob)->srf), point, tol, params) : -1;
}
int evalFace(double u, double v, nu_ob* ob, int quadrant, int n, double** out)
{
  return as<nu_face>(ob)->srf ? nu_eval2_n(u, v, O(as<nu_face>(ob)->srf), quadrant, n, out) : -1;
}
int spanCountFace(nu_ob* ob, int* nu, int* nv)
{
  return as<nu_face>(ob)->srf ? nu_span2_count(O(as<nu_face>(ob)->srf), nu, nv) : -1;
}
int spanVectorFace(nu_ob* ob, double* u, double* v)
{
  return as<nu_face>(ob)->srf ? nu_span2_vector(O(as<nu_face>(ob)->srf), u, v) : -1;
}

constinit nu_class_record faceRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_FACE", static_cast<int>(sizeof(nu_face)), &faceMessages);
  r.check = nu_slot::checkSlot<nu_face, walkFaceCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_face, walkFaceCheck>;
  r.compare = compareFace;
  r.copy = copyFace;
  r.create = createFace;
  r.del = deleteFace;
  r.print = printFace;
  r.read = readFace;
  r.write = writeFace;
  r.next = nextFace;
  r.prev = prevFace;
  r.owner = ownerFace;
  r.index = indexFace;
  r.count = countFace;
  r.size_of = sizeFace;
  r.display = displayFace;
  r.box = boxFace;
  r.boxdel = boxdelFace;
  r.box_get = boxGetFace;
  r.box_set = boxSetFace;
  r.dim = dimFace;
  r.mirror = mirrorFace;
  r.scale = scaleFace;
  r.transform = transformFace;
  r.translate = translateFace;
  // A face offers no nearest point, so the slot answers -1 instead of being left to the default.
  r.close_point = [](nu_ob*, const double*, double*) { return -1; };
  r.domain = domainFace;
  // domainFace writes two pairs of limits, so out needs room for four values.
  r.domain_dim = 2;
  r.point_on = pointOnFace;
  r.active = [](nu_ob*, double) { return -1; };
  r.eval2 = evalFace;
  r.span2_count = spanCountFace;
  r.span2_vector = spanVectorFace;
  r.onetwo = onetwoFace;
  return r;
}();

}  // namespace

// Null and records of another class are turned away with -1 before displayFace reads the record as
// a face.
int nu_display_face(nu_ob* face) { return face && face->id == NU_FACE_ID ? displayFace(face) : -1; }

nu_class_record** nu__register_FACE_ID(nu_class_record** table)
{
  // The parent is set before the record goes into the table, so a lookup through the table finds
  // it complete.
  faceRecord.parent = NU_POB2_ID;
  table[NU_FACE_ID] = &faceRecord;
  return table;
}
