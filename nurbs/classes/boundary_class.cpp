// NU_BOUNDARY: a closed ring of tedges in a face surface's parameter
// plane; outer boundaries run counter-clockwise, inner ones clockwise.

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>
#include <cstdint>
#include <vector>

namespace {

using nu_ring::eachOf;
using nu_ring::indexRing;
using nu_ring::members;
using nu_slot::Report;

std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The position of a text is the code that walkBoundaryCheck hands to Report::fail, so texts and
// codes must be changed together, along with the count in entry 0.
const char* const boundaryCheck[] = {
    "0: 15 (number of valid NU_BOUNDARY nu_check() messages)",
    "1: The NU_BOUNDARY object class record is corrupt.",
    "2: The boundary contains a bad tedge.",
    "3: The boundary has a tedge with a NULL tedge->prev.",
    "4: The boundary has a tedge with a NULL tedge->next.",
    "5: The boundary has a tedge with tedge->prev->next != tedge.",
    "6: The boundary has a tedge with tedge->next->prev != tedge.",
    "7: The boundary has a tedge with tedge->owner != boundary.",
    "8: The pedge's do not form a continuous curve.",
    "9: The boundary contains a NULL tedge.",
    "10: End of last pedge not equal to the start of first pedge.",
    "11: Outer boundary does not have counter-clockwise orientation",
    "12: Inner boundary does not have clockwise orientation",
    "13: ->btype has illegal value (!=0 and !=1)",
    "14: The tedges's 3D edges do not form a continuous curve.",
    "15: End of last tedge not equal to the start of first tedge.",
};
// Indexed in the same way by the result of compareBoundary.
const char* const boundaryCompare[] = {
    "0: 4 (number of valid NU_BOUNDARY nu_compare() messages)",
    "1: Different ->btype flags.",
    "2: Different numbers of tedges.",
    "3: Different tedges.",
    "4: Different parameter space boxes",
};
const nu_message_tables boundaryMessages = {boundaryCheck, boundaryCompare};

// Start (0) and end (1) of one tedge, in the parameter plane and in space. The values count only
// when ok is set, which takes all four evaluations.
struct Ends {
  double uv0[3] = {}, uv1[3] = {}, P0[4] = {}, P1[4] = {};
  bool ok = false;
};

// The start and end of a tedge's pedge and of the tedge in 3-D.
Ends endsOf(nu_tedge* te)
{
  Ends e;
  double d[2];
  // The pedge's domain supplies the parameters for the tedge as well, so both curves are read at
  // the same two values. Without a pedge or a domain, ok stays false and the continuity rules pass
  // over this tedge.
  if (!te->pedge || nu_domain(te->pedge, d) != 0) return e;
  e.ok = nu_eval1_0(d[0], te->pedge, e.uv0) >= 0 && nu_evalb1_0(d[1], te->pedge, e.uv1) >= 0 &&
         nu_eval1_0(d[0], O(te), e.P0) >= 0 && nu_evalb1_0(d[1], O(te), e.P1) >= 0;
  return e;
}

// The 3-D end of one tedge meets the start of the next: within the next
// tedge's e_tol (check), or equal (check_print).
bool joins(const Ends& a, const Ends& b, const nu_tedge* next, bool exact)
{
  if (exact) return nu_q_V_equal(a.P1, b.P0, 3) != 0;
  // The tolerance is squared to match a squared distance: an e_tol of 0.01 is passed as 0.0001.
  // The second test still accepts equal points when e_tol is 0.
  return nu_q_dist2(a.P1, b.P0, next->e_tol * next->e_tol, 3) != 0 || nu_q_V_equal(a.P1, b.P0, 3) != 0;
}

// Rule 4: the orientation against btype; 0 when it passes.
// Unclassified boundaries (-1) and closed loops of a closed curve (-2)
// have no orientation to keep yet.
int orientationRule(nu_boundary* b, int d, bool printing)
{
  if (b->btype == -1 || b->btype == -2) return 0;
  if (b->btype < -2 || b->btype > 1) return 13;
  // A direction of 0 means that no orientation was found. The setting for empty boundaries can
  // excuse that in a plain check, but not while printing.
  if (d == 0) {
    if (!printing && nu_o_check_empty_face_boundaries_allowed()) return 0;
    return b->btype != 0 ? 12 : 11;
  }
  // Here d is 1 for counter-clockwise and -1 for clockwise, so an inner boundary (btype 1) with d
  // = 1 gives 12.
  if (b->btype == 0) return d == 1 ? 0 : 11;
  if (b->btype == 1) return d == -1 ? 0 : 12;
  return 13;
}

// Serves both check and check_print. Where a rule is broken, the result of r.fail decides whether
// the walk stops or goes on to look for more, so each later step must cope with a ring already
// known to be broken.
int walkBoundaryCheck(nu_boundary* b, Report& r)
{
  if (nu_check_class_rec(b->id, NU_GOB_ID, "NU_BOUNDARY", static_cast<int>(sizeof(nu_boundary))) &&
      r.fail(1))
    return r.result();
  // Nothing further can be tested without a first tedge, so this ends the walk whatever r.fail
  // returns.
  if (!b->te0) {
    r.fail(9);
    return r.result();
  }
  std::vector<nu_tedge*> tes;
  // Follows next by hand so that a damaged ring can still be reported on. The walk ends at a null
  // link, on returning to te0, or after 2^20 tedges, which stops it when the links loop without
  // coming back to te0.
  for (nu_tedge* te = b->te0; te && tes.size() < (1u << 20);) {
    tes.push_back(te);
    te = te->next;
    if (te == b->te0) break;
  }
  Ends first, previous;
  for (std::size_t k = 0; k < tes.size(); ++k) {
    nu_tedge* te = tes[k];
    if (nu_check(O(te)) != 0 && r.fail(2)) return r.result();
    if (!te->prev && r.fail(3)) return r.result();
    if (!te->next && r.fail(4)) return r.result();
    if (te->prev && te->prev->next != te && r.fail(5)) return r.result();
    if (te->next && te->next->prev != te && r.fail(6)) return r.result();
    if (te->owner != b && r.fail(7)) return r.result();
    Ends e = endsOf(te);
    // The first ends are kept for the closing test after the loop. With three tedges the loop
    // compares 0 with 1 and 1 with 2, and the closing test compares 2 with 0; a single tedge is
    // tested against itself.
    if (k == 0) first = e;
    else if (e.ok && previous.ok) {
      if (!nu_q_V_equal(previous.uv1, e.uv0, 2) && r.fail(8)) return r.result();
      if (!joins(previous, e, te, r.print) && r.fail(14)) return r.result();
    }
    previous = e;
  }
  if (first.ok && previous.ok) {
    if (!nu_q_V_equal(previous.uv1, first.uv0, 2) && r.fail(10)) return r.result();
    if (!joins(previous, first, b->te0, r.print) && r.fail(15)) return r.result();
  }
  // Printing reports the result of one level and ignores the setting that permits bad
  // orientations.
  if (r.print) {
    const int k = orientationRule(b, nu_get_bnd_dir_n(b, 3), true);
    if (k) r.fail(k);
    return r.result();
  }
  if (nu_o_check_bad_boundary_orientation_allowed()) return r.result();
  int k = 0;
  // One level that agrees with btype is enough to pass. Only when all three disagree is the rule
  // broken, and the code from the last level is reported.
  for (int level : {0, 3, 6}) {
    k = orientationRule(b, nu_get_bnd_dir_n(b, level), false);
    if (!k) return r.result();
  }
  r.fail(k);
  return r.result();
}

int compareBoundary(nu_ob* a, nu_ob* b)
{
  if (as<nu_boundary>(a)->btype != as<nu_boundary>(b)->btype) return 1;
  // Tedges are paired by position from te0, so a ring A, B, C of different tedges does not match
  // the same loop begun at B. Owners and boxes play no part.
  std::vector<nu_tedge*> x = members(as<nu_boundary>(a)->te0), y = members(as<nu_boundary>(b)->te0);
  if (x.size() != y.size()) return 2;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (nu_compare(O(x[k]), O(y[k])) != 0) return 3;
  return 0;
}

nu_ob* createBoundary(int) { return nu_slot::newRecord<nu_boundary>(NU_BOUNDARY_ID); }

nu_ob* copyBoundary(nu_ob* ob)
{
  nu_boundary* src = as<nu_boundary>(ob);
  std::vector<nu_tedge*> tes;
  // The ring is collected before anything is built, so an empty or broken one fails with nothing
  // to undo.
  if (!src->te0 || !nu_ring::ringMembers(src->te0, tes)) return nullptr;
  nu_boundary* b = as<nu_boundary>(createBoundary(NU_BOUNDARY_ID));
  // The copy forms a ring of its own and is not attached to the source's face.
  b->next = b->prev = b;
  b->btype = src->btype;
  for (nu_tedge* te : tes) {
    nu_ob* copy = nu_copy(O(te));
    if (!copy) {
      // The tedges copied so far already hang on b, so deleting b releases them too.
      nu_ob* built = O(b);
      nu_delete(&built);
      return nullptr;
    }
    auto* c = reinterpret_cast<nu_tedge*>(copy);
    c->owner = b;
    nu_ring::appendToRing(b->te0, c);
  }
  if (src->box) nu_slot::setBox(&b->box, 2, src->box->min, src->box->max);
  return O(b);
}

// The record goes last because the steps before it still read its box, owner and tedges. Leaving
// the ring comes with the address of the face's ob pointer when there is an owner, and null
// otherwise.
int deleteBoundary(nu_ob** ob)
{
  nu_boundary* b = as<nu_boundary>(*ob);
  nu_db_mmbox(&b->box, 2);
  nu_ring::leaveRing(b, b->owner ? &b->owner->ob : nullptr);
  nu_ring::deleteMembers(b->te0);
  nu_slot::freeRecord<nu_boundary>(ob);
  return 0;
}

int printBoundary(nu_ob* ob, int level)
{
  nu_boundary* b = as<nu_boundary>(ob);
  std::vector<nu_tedge*> tes = members(b->te0);
  const int n = static_cast<int>(tes.size());
  nu_printf("->owner 0x%" PRIxPTR "  ->prev 0x%" PRIxPTR "  ->next 0x%" PRIxPTR "\n", X(b->owner),
            X(b->prev), X(b->next));
  nu_printf("->btype %d (%s", b->btype,
            b->btype == 0 ? "outer boundary)\n" : b->btype == 1 ? "inner boundary)\n" : "illegal value)\n");
  nu_printf("Boundary has %d boundary tedge%s", n, n == 1 ? ".\n" : "s.\n");
  // Below level 2 only the summary is printed. Above that the tedges get level - 2, so level 3
  // prints them at level 1; a tedge that fails sets the result to -1 but does not stop the others.
  if (level < 2) return 0;
  nu_box_print(b->box, 2);
  int result = 0;
  for (int k = 0; k < n; ++k) {
    nu_printf("\nBoundary Tedge %d of %d: ", k + 1, n);
    if (nu_print(O(tes[static_cast<std::size_t>(k)]), level - 2) != 0) result = -1;
  }
  return result;
}

int writeBoundary(nu_ob* ob, void* stream)
{
  nu_boundary* b = as<nu_boundary>(ob);
  std::vector<nu_tedge*> tes;
  // An empty or broken ring is refused before the first write. The order that follows (count,
  // tedges, btype, box) is the one readBoundary expects, so the two must change together.
  if (!nu_ring::ringMembers(b->te0, tes) || tes.empty()) return -1;
  const int n = static_cast<int>(tes.size());
  if (nu_fwrite_ints(&n, 1, stream) != 1) return -1;
  for (nu_tedge* te : tes)
    if (nu_write(O(te), stream) != 0) return -1;
  if (nu_fwrite_ints(&b->btype, 1, stream) != 1) return -1;
  return nu_box_write(b->box, 2, stream);
}

int readBoundary(void* stream, nu_ob* ob)
{
  nu_boundary* b = as<nu_boundary>(ob);
  b->next = b->prev = b;
  int n = 0;
  // A count of zero or less is rejected, in line with writeBoundary, which does not write an empty
  // ring.
  if (nu_fread_ints(&n, 1, stream) != 1 || n <= 0) return -1;
  for (int k = 0; k < n; ++k) {
    nu_ob* te = nu__read_of_class(stream, NU_TEDGE_ID);
    if (!te) return -1;
    auto* t = reinterpret_cast<nu_tedge*>(te);
    // Each tedge is attached as soon as it is read, so after a later failure the ones already read
    // are still reachable from ob.
    t->owner = b;
    nu_ring::appendToRing(b->te0, t);
  }
  if (nu_fread_ints(&b->btype, 1, stream) != 1) return -1;
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // A boundary lies in the parameter plane, so a stored box must have two dimensions; another one
  // is released with the dimension it was read with.
  if (dim < 0 || (box && dim != 2)) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  b->box = box;
  nu__box_rebuild_read(ob, &b->box, 2);
  return 0;
}

// Returns the stored box while it is valid, and otherwise rebuilds it from the boxes of the
// pedges, limited to the domain of the face's surface. Tedges without a usable pedge box are left
// out, and a tedge without an owner is given this one on the way.
nu_mmbox* boxBoundary(nu_ob* ob)
{
  nu_boundary* b = as<nu_boundary>(ob);
  if (!b->box) b->box = nu_bld_mmbox(2);
  if (nu_q_box_valid(b->box)) return b->box;
  bool first = true;
  for (nu_tedge* te : members(b->te0)) {
    if (!te->owner) te->owner = b;
    nu_mmbox* pb = te->pedge ? nu_box(te->pedge) : nullptr;
    if (!nu_q_box_valid(pb)) continue;
    if (first) nu_box_copy(pb, b->box, 2);
    else nu_box_box_join(b->box, pb, b->box, 2);
    first = false;
  }
  double d[4];
  // d holds the low corner in d[0], d[1] and the high corner in d[2], d[3]. If no pedge gave a
  // box, the whole domain is used; otherwise the box is cut back to it, so -0.1..0.8 on a domain
  // 0..1 becomes 0..0.8.
  if (b->owner && b->owner->srf && nu_domain(O(b->owner->srf), d) == 0) {
    if (first) {
      const double lo[2] = {d[0], d[1]}, hi[2] = {d[2], d[3]};
      nu_slot::setBox(&b->box, 2, lo, hi);
    } else {
      for (int k = 0; k < 2; ++k) {
        if (b->box->min[k] < d[k]) b->box->min[k] = d[k];
        if (b->box->max[k] > d[k + 2]) b->box->max[k] = d[k + 2];
      }
    }
  } else if (first) {
    // With neither pedge boxes nor a surface there is nothing to bound; the box is dropped and the
    // caller gets null.
    nu_db_mmbox(&b->box, 2);
  }
  return b->box;
}

// Only marks the box; the next boxBoundary call finds it invalid and builds it again.
int boxdelBoundary(nu_ob* ob) { return nu_slot::markStale(as<nu_boundary>(ob)->box); }
int boxGetBoundary(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_boundary>(ob)->box, 2, min, max);
}
int boxSetBoundary(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_boundary>(ob)->box, 2, min, max);
}

int dimBoundary(nu_ob* ob)
{
  nu_boundary* b = as<nu_boundary>(ob);
  // The face decides when there is one; a loose boundary asks its first tedge, and an empty one
  // gives -1.
  if (b->owner) return nu_dim(O(b->owner));
  return b->te0 ? nu_dim(O(b->te0)) : -1;
}

nu_ob* nextBoundary(nu_ob* ob) { return O(as<nu_boundary>(ob)->next); }
nu_ob* prevBoundary(nu_ob* ob) { return O(as<nu_boundary>(ob)->prev); }
nu_ob* ownerBoundary(nu_ob* ob) { return O(as<nu_boundary>(ob)->owner); }
nu_ob* indexBoundary(nu_ob* ob, int n) { return indexRing(as<nu_boundary>(ob)->te0, n); }
int countBoundary(nu_ob* ob) { return static_cast<int>(members(as<nu_boundary>(ob)->te0).size()); }
int sizeBoundary(nu_ob* ob)
{
  long long size = static_cast<long long>(sizeof(nu_boundary)) + nu_box_size(as<nu_boundary>(ob)->box, 2);
  for (nu_tedge* te : members(as<nu_boundary>(ob)->te0)) size += nu_size(O(te));
  return static_cast<int>(size);
}

int displayBoundary(nu_ob* ob)
{
  for (nu_tedge* te : members(as<nu_boundary>(ob)->te0)) nu_display(O(te));
  return 0;
}
// This and the next three slots pass the change on to the tedges and leave b->box alone, since
// that box lies in the parameter plane and not in space.
int mirrorBoundary(nu_ob* ob, const double* point, const double* normal)
{
  return eachOf(as<nu_boundary>(ob)->te0, [&](nu_ob* t) { return nu_mirror(t, point, normal); });
}
int scaleBoundary(nu_ob* ob, const double* point, double s)
{
  return eachOf(as<nu_boundary>(ob)->te0, [&](nu_ob* t) { return nu_scale(t, point, s); });
}
int transformBoundary(nu_ob* ob, double** rows)
{
  return eachOf(as<nu_boundary>(ob)->te0, [&](nu_ob* t) { return nu_transform(t, rows); });
}
int translateBoundary(nu_ob* ob, const double* v)
{
  return eachOf(as<nu_boundary>(ob)->te0, [&](nu_ob* t) { return nu_translate(t, v); });
}

// Built at compile time, so the record is complete before any dynamic initialisation runs. Slots
// not assigned here keep what nu__class_record put there.
constinit nu_class_record boundaryRecord = []() constexpr {
  nu_class_record r =
      nu__class_record("NU_BOUNDARY", static_cast<int>(sizeof(nu_boundary)), &boundaryMessages);
  r.check = nu_slot::checkSlot<nu_boundary, walkBoundaryCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_boundary, walkBoundaryCheck>;
  r.compare = compareBoundary;
  r.copy = copyBoundary;
  r.create = createBoundary;
  r.del = deleteBoundary;
  r.print = printBoundary;
  r.read = readBoundary;
  r.write = writeBoundary;
  r.next = nextBoundary;
  r.prev = prevBoundary;
  r.owner = ownerBoundary;
  r.index = indexBoundary;
  r.count = countBoundary;
  r.size_of = sizeBoundary;
  r.display = displayBoundary;
  r.box = boxBoundary;
  r.boxdel = boxdelBoundary;
  r.box_get = boxGetBoundary;
  r.box_set = boxSetBoundary;
  r.dim = dimBoundary;
  r.mirror = mirrorBoundary;
  r.scale = scaleBoundary;
  r.transform = transformBoundary;
  r.translate = translateBoundary;
  return r;
}();

}  // namespace

// The table stores the address of the static record, not a copy, and must have room for index
// NU_BOUNDARY_ID. The parent is set before the record is entered.
nu_class_record** nu__register_BOUNDARY_ID(nu_class_record** table)
{
  boundaryRecord.parent = NU_GOB_ID;
  table[NU_BOUNDARY_ID] = &boundaryRecord;
  return table;
}
