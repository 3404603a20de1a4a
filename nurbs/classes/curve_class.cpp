// NU_CURVE: a ring of splines joined end to end, with its cached form and
// box, and the one-parameter protocol that picks the spline at junctions.

#include "nurbs/classes/spline_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using nu_ring::members;
using nu_ring::ringMembers;
using nu_slot::Report;

// PRIxPTR prints a uintptr_t, so pointers pass through this cast on their way to nu_printf.
std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The index of a string equals the number given to r.fail, and entry 0 carries the count, so a
// message is added at the end and the count changes with it.
const char* const curveCheck[] = {
    "0: 14 (number of valid NU_CURVE nu_check() messages)",
    "1: NU_CURVE object class record is corrupt.",
    "2: ->bs0 is NULL.",
    "3: ->nbs < 1.",
    "4: ->form < -2 or ->form > 2.",
    "5: ->bs0->prev is NULL.",
    "6: ->bs0->prev->next != ->bs0.",
    "7: Unable to determine curve's domain.",
    "8: ->bs0 is a corrupt bspline.",
    "9: ->bs0->prev is a corrupt bspline.",
    "10: ->bs is a corrupt bspline.",
    "11: ->dim != ->bs->dim.",
    "12: Neighboring bsplines not continuously parametrized.",
    "13: Curve does not contain a loop of ->nbs bsplines.",
    "14: ->bs does not point to a bspline in curve's loop.",
};
const char* const curveCompare[] = {
    "0: 9 (number of valid NU_CURVE nu_compare() messages)",
    "1: Different ->dim values.",
    "2: Different ->form values.",
    "3: Different ->nbs values.",
    "4: Curves have negative ->nbs values.",
    "5: Different ->bs0 bsplines.",
    "6: Different ->bs0->prev bsplines.",
    "7: Different -bs bsplines.",
    "8: Curves do not have loops of ->nbs bsplines.",
    "9: Curves have different bounding boxes",
};
const nu_message_tables curveMessages = {curveCheck, curveCompare};

// Reads the domain from the first and last node. On false, a and b keep the values they had, so
// callers either test the result or preset both.
bool splineDomain(const nu_spline* s, double* a, double* b)
{
  if (!s || !s->node0 || !s->noden || !s->node0->t || !s->noden->t) return false;
  *a = *s->node0->t;
  *b = *s->noden->t;
  return true;
}

// Fills domain with the start of the first spline and the end of the last, found as bs0->prev
// since the splines form a ring. Two splines on [0,1] and [1,3] give 0 and 3. Returns -1 for an
// empty curve, a negative form or a spline without end nodes, and leaves domain untouched then.
int domainCurve(nu_ob* ob, double* domain)
{
  nu_curve* crv = as<nu_curve>(ob);
  if (crv->nbs <= 0 || !crv->bs0 || nu_get_form_crv(crv) < 0) return -1;
  double a, b, c, d;
  if (!splineDomain(crv->bs0, &a, &b)) return -1;
  if (crv->nbs > 1 && (!crv->bs0->prev || !splineDomain(crv->bs0->prev, &c, &d))) return -1;
  domain[0] = a;
  domain[1] = crv->nbs > 1 ? d : b;
  return 0;
}

// Walks the ring by count and reports faults by number. A true result from r.fail ends the walk;
// after a false one the walk goes on, so the code behind each test has to cope with the fault just
// reported.
int walkCheck(nu_curve* crv, Report& r)
{
  if (nu_check_class_rec(crv->id, NU_POB1_ID, "NU_CURVE", static_cast<int>(sizeof(nu_curve))) &&
      r.fail(1))
    return r.result();
  if (!crv->bs0 && r.fail(2)) return r.result();
  if (crv->nbs < 1 && r.fail(3)) return r.result();
  if ((crv->form < -2 || crv->form > 2) && r.fail(4)) return r.result();
  // Without a first spline or a positive count there is no ring to walk, even when the report asks
  // to go on.
  if (!crv->bs0 || crv->nbs < 1) return r.result();
  if (!crv->bs0->prev && r.fail(5)) return r.result();
  if (crv->bs0->prev && crv->bs0->prev->next != crv->bs0 && r.fail(6)) return r.result();
  // Joins between splines are compared when there are at least two and the form is not negative;
  // domainCurve refuses a negative form as well.
  const bool continuity = crv->nbs >= 2 && nu_get_form_crv(crv) >= 0;
  double tol = 0;
  if (continuity) {
    double domain[2];
    if (domainCurve(O(crv), domain) != 0) {
      if (r.fail(7)) return r.result();
    } else {
      // The tolerance grows with the domain but is not scaled below a length of 1: a domain of
      // length 50 gives 50 * NU_tol_knot, one of length 0.1 gives NU_tol_knot itself.
      tol = NU_tol_knot * std::max(1.0, std::fabs(domain[1] - domain[0]));
    }
  }
  nu_spline* s = crv->bs0;
  bool current = false;
  for (int i = 0; i < crv->nbs; ++i, s = s->next) {
    // Meeting null or the first spline early means the ring is shorter than nbs. With nbs 3 and
    // two splines, s is back at bs0 when i is 2, which is message 13.
    if (!s || (i > 0 && s == crv->bs0)) {
      if (r.fail(13)) return r.result();
      break;
    }
    current = current || s == crv->bs;
    if (nu_check(O(s)) != 0) {
      // The first and last splines have messages of their own. In a ring of one, bs0 is also
      // bs0->prev, and the order of the tests makes that 8.
      const int k = s == crv->bs0 ? 8 : s == crv->bs0->prev ? 9 : 10;
      // Message 10 speaks of ->bs, so the pointer is moved to the spline at fault. Checking a
      // curve can therefore change its current spline.
      if (k == 10) crv->bs = s;
      if (r.fail(k)) return r.result();
    }
    if (nu_dim(O(s)) != crv->dim) {
      // Message 11 compares against ->bs, so it too is pointed at the culprit. The flag is set
      // along with it because the membership test above has already run for this spline.
      crv->bs = s;
      current = true;
      if (r.fail(11)) return r.result();
    }
    double a, b, pa, pb;
    // The start of this spline must meet the end of the one before it. The seam from last to first
    // is left out by i > 0, since a closed curve has different parameters there.
    if (continuity && i > 0 && splineDomain(s, &a, &b) && splineDomain(s->prev, &pa, &pb) &&
        std::fabs(a - pb) > tol && r.fail(12))
      return r.result();
  }
  // After nbs steps the walk must be back at the start; being elsewhere means the ring holds more
  // splines than nbs states.
  if (s != crv->bs0 && r.fail(13)) return r.result();
  if (crv->bs && !current && r.fail(14)) return r.result();
  return r.result();
}

// Returns 0 for equal curves, otherwise the number of the curveCompare message for the first
// difference found.
int compareCurve(nu_ob* a, nu_ob* b)
{
  nu_curve *x = as<nu_curve>(a), *y = as<nu_curve>(b);
  if (x->dim != y->dim) return 1;
  if (x->bs0 && y->bs0 && nu_get_form_crv(x) != nu_get_form_crv(y)) return 2;
  if (x->nbs != y->nbs) return 3;
  // The counts are known to be equal here, so testing one of them covers both.
  if (x->nbs < 0) return 4;
  nu_spline *p = x->bs0, *q = y->bs0;
  for (int i = 0; i < x->nbs; ++i, p = p->next, q = q->next) {
    if (!p || !q) return 8;
    if (nu_compare(O(p), O(q)) != 0) {
      // The position decides the message. A curve of one spline reports 5, because i == 0 is
      // tested before the last position.
      if (i == 0) return 5;
      if (i == x->nbs - 1) return 6;
      // Message 7 refers to ->bs, so both curves have it moved to the differing pair; a comparison
      // can change its operands in this way.
      x->bs = p;
      y->bs = q;
      return 7;
    }
  }
  return 0;
}

nu_ob* createCurve(int id)
{
  nu_ob* ob = nu_slot::newRecord<nu_curve>(id);
  // walkCheck accepts -2 as a form, while writeCurve refuses a curve still at -2 after its call to
  // nu_set_form_crv.
  as<nu_curve>(ob)->form = -2;
  return ob;
}

// Takes the ring apart and leaves the curve empty, with both pointers null and the count at 0, so
// no pointer to a released spline stays behind.
void deleteSplines(nu_curve* crv)
{
  for (nu_spline* s : members(crv->bs0)) {
    // The spline is made a ring of one before its release, so it no longer leads to neighbours
    // that may already be gone. The members were gathered before the loop, so relinking does not
    // disturb the walk.
    s->next = s->prev = s;
    nu_db_bs(&s);
  }
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
}

int deleteCurve(nu_ob** ob)
{
  nu_curve* crv = as<nu_curve>(*ob);
  // The box goes while the record still exists, because its release needs both crv->box and
  // crv->dim.
  nu_db_mmbox(&crv->box, crv->dim);
  deleteSplines(crv);
  nu_slot::freeRecord<nu_curve>(ob);
  return 0;
}

nu_ob* copyCurve(nu_ob* ob)
{
  nu_curve* src = as<nu_curve>(ob);
  // A curve without splines or with no positive dimension is not copied; the caller gets null.
  if (src->nbs <= 0 || src->dim <= 0) return nullptr;
  return O(nu_crv_copy(src, nullptr));
}

// Below level 2 just the record's fields are printed. From level 2 on the box and the splines
// follow, each spline one level lower, and a spline that fails to print does not stop the rest.
int printCurve(nu_ob* ob, int level)
{
  nu_curve* crv = as<nu_curve>(ob);
  nu_printf("curve pointer: 0x%" PRIxPTR "\n", X(crv));
  nu_printf("->dim          %d\n", crv->dim);
  nu_printf("->form         %d\n", crv->form);
  nu_printf("->nbs          %d\n", crv->nbs);
  nu_printf("->bs0          0x%" PRIxPTR "\n", X(crv->bs0));
  nu_printf("->bs           0x%" PRIxPTR "\n", X(crv->bs));
  if (level < 2) return 0;
  nu_box_print(crv->box, crv->dim);
  std::vector<nu_spline*> all;
  if (!ringMembers(crv->bs0, all)) return -1;
  int result = 0;
  for (nu_spline* s : all)
    if (nu_print(O(s), level - 1) != 0) result = -1;
  return result;
}

// The layout is dimension, form and count, then the splines in ring order, then the box. readCurve
// takes them in the same order, so the two change together.
int writeCurve(nu_ob* ob, void* stream)
{
  nu_curve* crv = as<nu_curve>(ob);
  // The form is settled before it is tested and written, so writing can alter the curve.
  nu_set_form_crv(crv);
  if (crv->dim <= 0 || crv->nbs < 0 || !crv->bs0 || crv->form < -1 || crv->form > 2) return -1;
  const int head[3] = {crv->dim, crv->form, crv->nbs};
  if (nu_fwrite_ints(head, 3, stream) != 3) return -1;
  nu_spline* s = crv->bs0;
  for (int i = 0; i < crv->nbs; ++i, s = s->next)
    if (!s || nu_write(O(s), stream) != 0) return -1;
  return nu_box_write(crv->box, crv->dim, stream);
}

int readCurve(void* stream, nu_ob* ob)
{
  nu_curve* crv = as<nu_curve>(ob);
  int head[3];
  if (nu_fread_ints(head, 3, stream) != 3) return -1;
  if (head[0] <= 0 || head[1] < -2 || head[1] > 2 || head[2] <= 0) return -1;
  crv->dim = head[0];
  crv->form = head[1];
  // Each spline is linked as soon as it is read and nbs counts along, so the count in the file
  // reserves no memory and ob holds a consistent ring if a later read fails.
  for (int i = 0; i < head[2]; ++i) {
    nu_ob* s = nu__read_of_class(stream, NU_SPLINE_ID);
    if (!s) return -1;
    auto* bs = reinterpret_cast<nu_spline*>(s);
    // The curve's dimension is only a number in the file until its splines
    // back it: one of another dimension is refused, so that nothing is ever
    // sized by a dimension no data holds.
    if (bs->dim != crv->dim) {
      nu_delete(&s);
      return -1;
    }
    nu_ring::appendToRing(crv->bs0, bs);
    ++crv->nbs;
  }
  crv->bs = crv->bs0;
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // The box is released with the dimension read beside it, since that is the size it was read
  // with, not the curve's.
  if (dim < 0 || (box && dim != crv->dim)) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  crv->box = box;
  nu__box_rebuild_read(ob, &crv->box, crv->dim);
  return 0;
}

// Returns the stored box while it is valid, otherwise joins the boxes of the splines. Splines on
// 0..2 and 1..5 in one coordinate give 0..5. The curve owns the result, so callers must not
// release it.
nu_mmbox* boxCurve(nu_ob* ob)
{
  nu_curve* crv = as<nu_curve>(ob);
  if (crv->dim <= 0) return nullptr;
  if (!crv->box) crv->box = nu_bld_mmbox(crv->dim);
  if (nu_q_box_valid(crv->box)) return crv->box;
  bool any = false;
  for (nu_spline* s : members(crv->bs0)) {
    nu_mmbox* b = nu_box(O(s));
    // A spline of another dimension is skipped because the join runs over crv->dim coordinates of
    // both boxes.
    if (!nu_q_box_valid(b) || s->dim != crv->dim) continue;
    if (!any) {
      // The first usable box replaces the stale limits instead of joining them; otherwise old
      // limits would keep the box too large.
      nu_slot::setBox(&crv->box, crv->dim, b->min, b->max);
      any = true;
    } else {
      nu_box_box_join(crv->box, b, crv->box, crv->dim);
    }
  }
  return any ? crv->box : nullptr;
}

int boxdelCurve(nu_ob* ob) { return nu_slot::markStale(as<nu_curve>(ob)->box); }
int boxGetCurve(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_curve>(ob)->box, as<nu_curve>(ob)->dim, min, max);
}
int boxSetCurve(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_curve>(ob)->box, as<nu_curve>(ob)->dim, min, max);
}
int dimCurve(nu_ob* ob) { return as<nu_curve>(ob)->dim; }
int displayCurve(nu_ob* ob) { return nu_ring::eachOf(as<nu_curve>(ob)->bs0, nu_display); }

// The box is marked stale whatever the result, since some splines may have moved before one
// failed. boxCurve joins it anew when next asked.
int mirrorCurve(nu_ob* ob, const double* point, const double* normal)
{
  const int r = nu_ring::eachOf(as<nu_curve>(ob)->bs0, [&](nu_ob* s) { return nu_mirror(s, point, normal); });
  boxdelCurve(ob);
  return r;
}
int transformCurve(nu_ob* ob, double** rows)
{
  const int r = nu_ring::eachOf(as<nu_curve>(ob)->bs0, [&](nu_ob* s) { return nu_transform(s, rows); });
  boxdelCurve(ob);
  return r;
}
// Unlike mirrorCurve, this carries the box along with the same point and factor, so it need not be
// joined again from the splines.
int scaleCurve(nu_ob* ob, const double* point, double f)
{
  const int r = nu_ring::eachOf(as<nu_curve>(ob)->bs0, [&](nu_ob* s) { return nu_scale(s, point, f); });
  if (as<nu_curve>(ob)->box) nu_tr_box_scl(as<nu_curve>(ob)->box, point, f, as<nu_curve>(ob)->dim);
  return r;
}
int translateCurve(nu_ob* ob, const double* v)
{
  const int r = nu_ring::eachOf(as<nu_curve>(ob)->bs0, [&](nu_ob* s) { return nu_translate(s, v); });
  if (as<nu_curve>(ob)->box) nu_tr_box_trn(as<nu_curve>(ob)->box, v, as<nu_curve>(ob)->dim);
  return r;
}

// Returns 0 outside the domain, 1 inside, 2 at an end or within eps inside it, and 3 within eps
// outside it. On [0,10] eps is 10 * NU_tol_knot: t = 5 gives 1, t = 0 gives 2 and t = -eps/2 gives
// 3. A form above 0 has no ends, so any t gives 1.
int activeCurve(nu_ob* ob, double t)
{
  if (nu_get_form_crv(as<nu_curve>(ob)) > 0) return 1;
  double d[2];
  if (domainCurve(ob, d) != 0) return 0;
  const double a = d[0], b = d[1], eps = std::fabs(b - a) * NU_tol_knot;
  if (t < a - eps || t > b + eps) return 0;
  if (t < a) return 3;
  if (t <= a + eps) return 2;
  if (t < b - eps) return 1;
  if (t <= b) return 2;
  return 3;
}

// The spline at t with the junction rule of the side; t may move to the
// other end of a closed curve.
nu_spline* chooseSpline(nu_curve* crv, double& t, int side, double t0, double t1, double eps, bool closed)
{
  // The first spline must exist; evalCurve makes sure of it through domainCurve before coming
  // here.
  nu_spline* first = crv->bs0;
  nu_spline* last = first->prev ? first->prev : first;
  double a = 0, b = 0;
  nu_spline* s = first;
  if (crv->nbs > 1) {
    splineDomain(first, &a, &b);
    double la = 0, lb = 0;
    splineDomain(last, &la, &lb);
    if (t < b) {
      s = first;
    } else if (t >= la) {
      s = last;
    } else if (crv->nbs == 2) {
      s = first;
    } else {
      // With three or more splines the search starts at the one used last, which keeps a run of
      // nearby parameters short. It stays strictly between first and last, as those two were ruled
      // out above.
      s = crv->bs && crv->bs != first ? crv->bs : first->next;
      // If the last evaluation ended on the last spline, the walk begins one before it, for its
      // stop conditions assume an interior start.
      if (s == last) s = last->prev;
      while (splineDomain(s, &a, &b) && t >= b && s->next != last) s = s->next;
      while (splineDomain(s, &a, &b) && t < a && s->prev != first) s = s->prev;
    }
  }
  // A lone spline has no neighbour to choose, and t is left as it is.
  if (crv->nbs == 1) return s;
  splineDomain(s, &a, &b);
  const double l = std::fabs(b - t), d = std::fabs(t - a);
  // From the left, a parameter at the start of a spline belongs to the one before. With splines on
  // [0,1] and [1,2], t = 1 first finds the second; d is 0, so side -1 steps back to the first. The
  // test d < l picks the nearer end when a spline is shorter than eps.
  if (side < 0 && d <= eps && d < l) {
    if (s != first)
      s = s->prev;
    else if (closed) {
      // At the seam of a closed curve the left side is the end of the last spline, so t must move
      // to t1 to lie in its domain.
      t = t1;
      s = last;
    }
  } else if (side >= 0 && l <= eps && l < d) {
    if (s != last) {
      double na, nb;
      if (splineDomain(s->next, &na, &nb) && std::fabs(t - na) <= eps) s = s->next;
    } else if (closed) {
      t = t0;
      s = first;
    }
  }
  return s;
}

// Evaluates on one spline of the ring and remembers it in crv->bs for the next search. Returns -1
// on failure, otherwise the spline's own nonzero result, or 1 when t lies at a join and 0 when it
// does not.
int evalCurve(double t, nu_ob* ob, int side, int n, double** derivs)
{
  nu_curve* crv = as<nu_curve>(ob);
  double d[2];
  if (domainCurve(ob, d) != 0) return -1;
  const double t0 = d[0], t1 = d[1], eps = std::fabs(t1 - t0) * NU_tol_knot;
  const bool closed = nu_get_form_crv(crv) > 0;
  // A closed curve takes any t: it is brought into the domain before a spline is sought.
  if (closed) nu_period_shift(t0, t1, &t);
  nu_spline* s = chooseSpline(crv, t, side, t0, t1, eps, closed);
  crv->bs = s;
  if (s->dim != crv->dim) return -1;  // outputs are sized for the curve
  const int r = nu_eval1_n(t, O(s), side, n, derivs);
  if (crv->nbs == 1 || r != 0) return r;
  double a = 0, b = 0;
  splineDomain(s, &a, &b);
  // The free ends of an open curve are no joins. For open splines on [0,1] and [1,2], t = 1 gives
  // 1 from either side, while t = 0 from the right gives 0.
  if (side < 0) return std::fabs(b - t) <= eps && !(s == crv->bs0->prev && !closed) ? 1 : 0;
  return std::fabs(t - a) <= eps && !(s == crv->bs0 && !closed) ? 1 : 0;
}

int spanCountCurve(nu_ob* ob)
{
  int count = 0;
  for (nu_spline* s : members(as<nu_curve>(ob)->bs0)) count += nu_span_count(O(s));
  return count;
}

// Neighbours share the value at their join, so each spline starts writing on the last value of the
// one before. For 0,1,2 and 2,3 the second write begins at index 2 and leaves 0,1,2,3, so 4 is
// returned.
int spanVectorCurve(nu_ob* ob, double* values)
{
  std::vector<nu_spline*> all = members(as<nu_curve>(ob)->bs0);
  if (all.empty()) return 0;
  int position = 0;
  for (nu_spline* s : all) {
    const int written = nu_span_vector(O(s), values + position);
    if (written < 1) return -1;
    position += written - 1;
  }
  return position + 1;
}

nu_ob* divideCurve(nu_ob* ob, double t) { return O(nu_crv_div(as<nu_curve>(ob), t)); }
nu_ob* indexCurve(nu_ob* ob, int n) { return nu_ring::indexRing(as<nu_curve>(ob)->bs0, n); }
int countCurve(nu_ob* ob) { return as<nu_curve>(ob)->nbs; }

int sizeCurve(nu_ob* ob)
{
  long long size = static_cast<long long>(sizeof(nu_curve)) + nu_box_size(as<nu_curve>(ob)->box, as<nu_curve>(ob)->dim);
  for (nu_spline* s : members(as<nu_curve>(ob)->bs0)) size += nu_size(O(s));
  return static_cast<int>(size);
}

// Built at compile time, so it is ready before any run-time initialisation. It is not const
// because registration fills in the parent.
constinit nu_class_record curveRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_CURVE", static_cast<int>(sizeof(nu_curve)), &curveMessages);
  r.check = nu_slot::checkSlot<nu_curve, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_curve, walkCheck>;
  r.compare = compareCurve;
  r.copy = copyCurve;
  r.create = createCurve;
  r.del = deleteCurve;
  r.print = printCurve;
  r.read = readCurve;
  r.write = writeCurve;
  r.index = indexCurve;
  r.count = countCurve;
  r.size_of = sizeCurve;
  r.display = displayCurve;
  r.box = boxCurve;
  r.boxdel = boxdelCurve;
  r.box_get = boxGetCurve;
  r.box_set = boxSetCurve;
  r.dim = dimCurve;
  r.mirror = mirrorCurve;
  r.scale = scaleCurve;
  r.transform = transformCurve;
  r.translate = translateCurve;
  r.domain = domainCurve;
  // domainCurve writes one pair of limits, which this number has to match.
  r.domain_dim = 1;
  r.active = activeCurve;
  r.point_on = nu__curve_point_on;
  r.close_point = nu__curve_close_point;
  r.eval1 = evalCurve;
  r.span_count = spanCountCurve;
  r.span_vector = spanVectorCurve;
  r.divide = divideCurve;
  return r;
}();

}  // namespace

// Hooks the record into its slot of the caller's table, which keeps a pointer to this static
// record rather than a copy, and returns the same table.
nu_class_record** nu__register_CURVE_ID(nu_class_record** table)
{
  curveRecord.parent = NU_POB1_ID;
  table[NU_CURVE_ID] = &curveRecord;
  return table;
}
