// NU_PLATE: the object-model slots of a plate (life cycle, check, compare,
// size, display) and its class record. The plate keeps no box of its own;
// its moves, box corners and file fields live beside this file.

#include "nurbs/classes/plate_class.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <cstring>

namespace {

// Gives the generic object layer its operations on a plate and gathers them in one class record,
// which registration puts in the class table. A plate is a frame of three points, a thickness, a
// shift, an array of boundary components and, at times, a NURBS representation. Check and compare
// walk these in a fixed order and report findings by message number. Copy, delete and free share
// one rule: the byte size of the boundary array comes from boundary_count, so count and array must
// change together.
const char* const checkMessages[] = {
    "0: 8 (number of valid NU_PLATE nu_check() messages)",
    "1: The NU_PLATE object class record is corrupt.",
    "2: (->P10 - ->P00) and (->P01 - ->P00) are not orthoganal",
    "3: ->thickness <= 0.0",
    "4: ->boundary_count <= 0",
    "5: ->boundary[] array has a NULL boundary",
    "6: ->boundary[] array has a bad boundary component",
    "7: ->nurbs_representation is bad",
    "8: a frame point, ->thickness, ->shift or a boundary point is not finite",
};
const char* const compareMessages[] = {
    "0: 8 (number of valid NU_PLATE nu_compare() messages)",
    "1: Different P00",
    "2: Different P01",
    "3: Different P10",
    "4: Different thickness",
    "5: Different boundary_count",
    "6: Unable to compare boundaries",
    "7: Different boundary components",
    "8: Different shift",
};
// Each text sits at the index of the code it explains, and entry 0 states how many there are. A
// new code needs its text in order and a new count.
const nu_message_tables messages = {checkMessages, compareMessages};

// Used both to allocate and to free the array, so boundary_count must still hold its
// allocation-time value when the block is given back.
std::size_t arrayBytes(const nu_plate* p)
{
  return static_cast<std::size_t>(p->boundary_count) * sizeof(nu_plate_boundary*);
}

// --- check --------------------------------------------------------------

bool frameOrthogonal(const nu_plate* p)
{
  double E1[3], E2[3], cross[3];
  nu_V_AmB(p->P10, p->P00, E1, 3);
  nu_V_AmB(p->P01, p->P00, E2, 3);
  // Edges without a usable cross product count as not orthogonal and leave before the division by
  // their lengths.
  if (nu_V_AxB_ok(E1, E2, cross) != 0) return false;
  const double dot = nu_v_dot(E1, E2, 3);
  // Squared cosine of the angle between the edges, so their lengths do not matter: (2, 0, 0) and
  // (1, 1, 0) give 2 * 2 / (4 * 2) = 0.5, a right angle gives 0.
  return dot * dot / (nu_v_len2(E1, 3) * nu_v_len2(E2, 3)) <= NU_tol_ortho2;
}

// Stricter than the file reader: a 0 type, which ends an open chain there, is refused here even as
// the last entry, so an open component is reported with code 6.
bool soundComponent(const nu_plate_boundary* c)
{
  if (c->n < 2 || !c->types || !c->points) return false;
  for (int k = 0; k < c->n; ++k)
    if (c->types[k] == 0 || c->types[k] > 2) return false;
  return true;
}

int checkWalk(nu_plate* p, nu_slot::Report& r)
{
  // With a bad class record the walk ends whatever fail() answers. For the later codes a false
  // from fail() lets the walk go on to the next test.
  if (nu_check_class_rec(p->id, NU_GOB_ID, "NU_PLATE", static_cast<int>(sizeof(nu_plate))))
    return r.fail(1) ? 1 : r.result();
  if (!frameOrthogonal(p) && r.fail(2)) return 2;
  // Written as a negation so that a NaN thickness fails too; an infinite one passes here and is
  // caught by the finite test.
  if (!(p->thickness > 0) && r.fail(3)) return 3;
  if (p->boundary_count <= 0 && r.fail(4)) return 4;
  // Findings are collected over all components before any is reported, so 5 comes before 6
  // whatever the index: a bad component 0 and a missing component 1 give 5 first.
  bool missing = false, bad = false;
  for (int i = 0; i < p->boundary_count; ++i) {
    const nu_plate_boundary* c = nu_get_plate_boundary_component(p, i);
    if (!c)
      missing = true;  // nothing further to test in it
    else if (!soundComponent(c))
      bad = true;
  }
  if (missing && r.fail(5)) return 5;
  if (bad && r.fail(6)) return 6;
  bool finite = nu_finite_values(p->P00, 3) && nu_finite_values(p->P10, 3) &&
                nu_finite_values(p->P01, 3) && std::isfinite(p->thickness) && std::isfinite(p->shift);
  for (int i = 0; i < p->boundary_count && finite; ++i) {
    const nu_plate_boundary* c = nu_get_plate_boundary_component(p, i);
    // The point count is derived from the types, so only a component with sound types has its
    // coordinates read.
    if (c && soundComponent(c))
      finite = nu_finite_values(c->points, static_cast<int>(2 * nu_get_plate_boundary_point_count(c)));
  }
  if (!finite && r.fail(8)) return 8;
  if (p->nurbs_representation && nu_check(p->nurbs_representation) != 0 && r.fail(7)) return 7;
  return r.result();
}

// --- compare ------------------------------------------------------------

bool comparable(const nu_plate_boundary* c)
{
  // The null tests must precede the point count, which walks the types.
  return c && c->n >= 2 && c->types && c->points && nu_get_plate_boundary_point_count(c) >= 3;
}

bool sameComponent(const nu_plate_boundary* a, const nu_plate_boundary* b)
{
  if (a->n != b->n || std::memcmp(a->types, b->types, static_cast<std::size_t>(a->n)) != 0)
    return false;
  // Equal types give equal point counts, so the count of one component bounds the walk over both.
  const long long count = nu_get_plate_boundary_point_count(a);
  for (long long k = 0; k < count; ++k)
    if (!nu_q_V_equal(a->points + 2 * k, b->points + 2 * k, 2)) return false;
  return true;
}

// 0 equal, 6 not comparable, 7 different (the counts already agree).
int compareBoundaries(const nu_plate* a, const nu_plate* b)
{
  // Two plates without boundaries therefore answer 6, not 0.
  if (a->boundary_count <= 0 || !a->boundary || !b->boundary) return 6;
  // A missing component leaves nothing to compare, as do too few points.
  for (int i = a->boundary_count - 1; i >= 0; --i)
    if (!comparable(a->boundary[i]) || !comparable(b->boundary[i])) return 6;
  // Starts only after every pair has passed comparable(), so 6 outranks 7 and no null array
  // reaches memcmp.
  for (int i = 0; i < a->boundary_count; ++i)
    if (!sameComponent(a->boundary[i], b->boundary[i])) return 7;
  return 0;
}

int comparePlate(nu_ob* oa, nu_ob* ob)
{
  const nu_plate* a = as<nu_plate>(oa);
  const nu_plate* b = as<nu_plate>(ob);
  if (!nu_q_V_equal(a->P00, b->P00, 3)) return 1;
  if (!nu_q_V_equal(a->P01, b->P01, 3)) return 2;
  if (!nu_q_V_equal(a->P10, b->P10, 3)) return 3;
  if (!nu_q_V_equal(&a->thickness, &b->thickness, 1)) return 4;
  if (a->boundary_count != b->boundary_count) return 5;
  if (int boundaries = compareBoundaries(a, b)) return boundaries;
  // Tested last: 8 means that frame, thickness and boundaries all agreed. The representation takes
  // no part, which suits copies, as they are made without one.
  if (!nu_q_V_equal(&a->shift, &b->shift, 1)) return 8;
  return 0;
}

// --- life cycle ---------------------------------------------------------

nu_ob* createPlate(int) { return nu_slot::newRecord<nu_plate>(NU_PLATE_ID); }

nu_ob* copyPlate(nu_ob* ob)
{
  const nu_plate* src = as<nu_plate>(ob);
  nu_ob* out = createPlate(NU_PLATE_ID);
  nu_plate* p = as<nu_plate>(out);
  nu_V_copy(src->P00, p->P00, 3);
  nu_V_copy(src->P10, p->P10, 3);
  nu_V_copy(src->P01, p->P01, 3);
  p->shift = src->shift;
  p->thickness = src->thickness;
  if (src->boundary_count <= 0 || !src->boundary) return out;
  // The representation stays with the source.
  p->boundary_count = src->boundary_count;
  // arrayBytes reads the count of the new plate, so that count has to be set first.
  p->boundary = static_cast<nu_plate_boundary**>(nu_al_mem(arrayBytes(p)));
  for (int i = 0; i < p->boundary_count; ++i)
    p->boundary[i] = nu__copy_plate_boundary(src->boundary[i]);
  return out;
}

int deletePlate(nu_ob** ob)
{
  nu_plate* p = as<nu_plate>(*ob);
  nu_delete(&p->nurbs_representation);
  // Needs the record still alive, so it runs before freeRecord.
  nu__plate_free_boundaries(p);
  nu_slot::freeRecord<nu_plate>(ob);
  return 0;
}

// --- size and display ---------------------------------------------------

int sizePlate(nu_ob* ob)
{
  const nu_plate* p = as<nu_plate>(ob);
  long long bytes = sizeof(nu_plate);
  if (p->boundary) {
    bytes += static_cast<long long>(arrayBytes(p));
    for (int i = 0; i < p->boundary_count; ++i) {
      const nu_plate_boundary* c = p->boundary[i];
      if (!c) continue;
      bytes += sizeof(nu_plate_boundary);
      if (c->types) bytes += c->n;
      // Two doubles per point: four line segments, types 1 1 1 1, have 4 points and add 4 bytes of
      // types and 64 of points.
      if (c->points) bytes += 16 * nu_get_plate_boundary_point_count(c);
    }
  }
  const int representation = p->nurbs_representation ? nu_size(p->nurbs_representation) : 0;
  if (representation > 0) bytes += representation;
  return static_cast<int>(bytes);
}

int displayPlate(nu_ob* ob)
{
  const nu_plate* p = as<nu_plate>(ob);
  // The representation stands for the whole plate when there is one; the boundary curves are drawn
  // only without it.
  if (p->nurbs_representation) return nu_display(p->nurbs_representation) == 0 ? 0 : -1;
  int result = 0;
  for (int i = 0; i < p->boundary_count; ++i) {
    nu_curve* crv = nu_get_plate_boundary_curve(p, i);
    // A failure is remembered but does not stop the loop, so the remaining boundaries are still
    // shown.
    if (!crv || nu_display(O(crv)) != 0) result = -1;
    nu_db_crv(&crv);
  }
  return result;
}

int noBoxdel(nu_ob*) { return 0; }
int dimPlate(nu_ob*) { return 3; }

// Built at compile time, so it is complete before any run-time initialiser could use it. It is not
// const because registration still writes the parent.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_PLATE", static_cast<int>(sizeof(nu_plate)), &messages);
  r.check = nu_slot::checkSlot<nu_plate, checkWalk>;
  r.check_print = nu_slot::checkPrintSlot<nu_plate, checkWalk>;
  r.compare = comparePlate;
  r.copy = copyPlate;
  r.create = createPlate;
  r.del = deletePlate;
  r.print = nu__plate_print;
  r.read = nu__plate_read;
  r.write = nu__plate_write;
  r.size_of = sizePlate;
  r.display = displayPlate;
  r.boxdel = noBoxdel;
  r.box_get = nu__plate_box_get;
  r.dim = dimPlate;
  r.mirror = nu__plate_mirror;
  r.scale = nu__plate_scale;
  r.transform = nu__plate_transform;
  r.translate = nu__plate_translate;
  return r;
}();

}  // namespace

void nu__plate_free_boundaries(nu_plate* p)
{
  if (p->boundary) {
    for (int i = p->boundary_count - 1; i >= 0; --i) nu_db_plate_boundary(&p->boundary[i]);
    void* block = p->boundary;
    // The size is worked out from boundary_count, so the count may be cleared only after this
    // call.
    nu_dal_mem(&block, arrayBytes(p));
  }
  // With both fields cleared a second call does nothing, and the reader can attach a new array.
  p->boundary = nullptr;
  p->boundary_count = 0;
}

nu_class_record** nu__register_PLATE_ID(nu_class_record** table)
{
  record.parent = NU_GOB_ID;
  table[NU_PLATE_ID] = &record;
  return table;
}
