// NU_XSS_HEADER: a surface/surface intersection as segment data (curve
// segments, point segments, reference points). The surfaces are only named.
// The header cannot be copied; deleting it frees its three rings (with the
// segments' curves) and never the surfaces.

#include "nurbs/cci/working_records.h"
#include "nurbs/classes/header_slots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>

namespace {

using nu_header::addr;
using nu_header::ringLength;

// walkCheck reports most of these numbers itself; 6 to 9 come from checkCurveSegments.
const char* const checkMessages[] = {
    "0: 11 (number of valid NU_XSS_HEADER nu_check() messages)",
    "1: The NU_XSS_HEADER object class record is corrupt.",
    "2: ->srfA is bad",
    "3: ->srfB is bad",
    "4: ->eps < 0.0",
    "5: ->ftol < 0",
    "6: ->cseg0 loop is corrupt",
    "7: cseg loop has a bad 3D curve",
    "8: cseg loop has a bad ->pcrvA",
    "9: cseg loop has a bac ->pcrvB",
    "10: pseg loop is corrupt",
    "11: refpt loop is corrupt",
};
// Entries 8 to 18 belong to compareCurveSegment and 19 to 25 to compareReferencePoint. Entries 13
// to 18 are computed from an array position and must keep their order.
const char* const compareMessages[] = {
    "0: 25 (number of valid NU_XSS_HEADER nu_compare() messages)",
    "1: different ->srfA",
    "2: different ->srfB",
    "3: different ->eps",
    "4: different ->ftol",
    "5: different number of cseg's",
    "6: different number of pseg's",
    "7: different number of refpts's",
    "8: found csegs with different ->V_id0",
    "9: found csegs with different ->V_id1",
    "10: found csegs with different 3D curves",
    "11: found csegs with different ->pcrvA",
    "12: found csegs with different ->pcrvB",
    "13: found csegs with different ->tan0",
    "14: found csegs with different ->tan1",
    "15: found csegs with different ->lhsA",
    "16: found csegs with different ->rhsA",
    "17: found csegs with different ->lhsB",
    "18: found csegs with different ->rhsB",
    "19: found refpts with different ->V_id",
    "20: found refpts with different ->Va",
    "21: found refpts with different ->Vb",
    "22: found refpts with different ->pVa",
    "23: found refpts with different ->pVb",
    "24: found refpts with different ->dist",
    "25: found refpts with different ->ptype",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// The members of a ring in order; false (and the walk stopped) at the first
// member whose links do not agree with its neighbours. A ring whose links all
// agree cannot loop without returning to its first member.
template <class T, class Visit>
bool walkLinks(T* first, Visit visit)
{
  // An empty ring counts as well linked. A ring of one member passes when both of its links point
  // to itself.
  T* r = first;
  if (!r) return true;
  do {
    // The null tests come first because the neighbours are read through these links. If a leads to
    // b but b->prev is not a, the walk ends here, before a is visited.
    if (!r->next || !r->prev || r->next->prev != r || r->prev->next != r) return false;
    // A visitor that asks to stop also gives true, since the links were good so far. A caller that
    // must tell this from a complete walk needs a flag of its own, as in checkCurveSegments.
    if (!visit(r)) return true;
    r = r->next;
  } while (r != first);
  return true;
}

bool curveBad(nu_ob* crv) { return nu_check(crv) != 0; }
bool optionalCurveBad(nu_ob* crv) { return crv && curveBad(crv); }

// Walks the curve segments: their links, then each of their three curves.
bool checkCurveSegments(nu_xss_header* h, nu_slot::Report& r)
{
  bool stop = false;
  const bool linked = walkLinks(h->cseg0, [&](nu_xss_crvseg* c) {
    if (curveBad(c->crv) && (stop = r.fail(7))) return false;
    if (optionalCurveBad(c->pcrvA) && (stop = r.fail(8))) return false;
    if (optionalCurveBad(c->pcrvB) && (stop = r.fail(9))) return false;
    return true;
  });
  // Tested first because walkLinks also returns true when the visitor stopped it, which says
  // nothing about the rest of the ring.
  if (stop) return true;
  // Message 6 is raised only for broken links. If fail answers false, the check carries on with
  // the other rings.
  return !linked && r.fail(6);
}

int walkCheck(nu_xss_header* h, nu_slot::Report& r)
{
  if (nu_check_class_rec(h->id, NU_OB_ID, "NU_XSS_HEADER", static_cast<int>(sizeof(nu_xss_header))) &&
      r.fail(1))
    return r.result();
  if (nu_check(h->srfA) != 0 && r.fail(2)) return r.result();
  if (nu_check(h->srfB) != 0 && r.fail(3)) return r.result();
  if (h->eps < 0.0 && r.fail(4)) return r.result();
  if (h->ftol < 0.0 && r.fail(5)) return r.result();
  if (checkCurveSegments(h, r)) return r.result();
  // Point segments and reference points are checked for their links only, so this visitor accepts
  // every member and the walk ends at the first member or at a bad link.
  auto any = [](auto*) { return true; };
  if (!walkLinks(h->pseg0, any) && r.fail(10)) return r.result();
  if (!walkLinks(h->refpt0, any) && r.fail(11)) return r.result();
  return r.result();
}

// Takes its arguments by value so that they have addresses to pass on, and treats each as a vector
// of length one.
bool sameRelative(double a, double b) { return nu_q_V_equal(&a, &b, 1) != 0; }

// Vertex numbers are compared before the curves, so cheap differences are found without comparing
// any geometry.
int compareCurveSegment(const nu_xss_crvseg* a, const nu_xss_crvseg* b)
{
  if (a->V_id0 != b->V_id0) return 8;
  if (a->V_id1 != b->V_id1) return 9;
  if (nu_compare(a->crv, b->crv) != 0) return 10;
  if (nu_compare(a->pcrvA, b->pcrvA) != 0) return 11;
  if (nu_compare(a->pcrvB, b->pcrvB) != 0) return 12;
  // Entry i yields message 13 + i. A difference in lhsA is found at i = 2 and returns 15; one in
  // rhsB is found at i = 5 and returns 18.
  const int x[] = {a->tan0, a->tan1, a->lhsA, a->rhsA, a->lhsB, a->rhsB};
  const int y[] = {b->tan0, b->tan1, b->lhsA, b->rhsA, b->lhsB, b->rhsB};
  for (int i = 0; i < 6; ++i)
    if (x[i] != y[i]) return 13 + i;
  return 0;
}

int compareReferencePoint(const nu_xss_refpt* a, const nu_xss_refpt* b)
{
  if (a->V_id != b->V_id) return 19;
  if (!nu_q_V_equal(a->Va, b->Va, 3)) return 20;
  if (!nu_q_V_equal(a->Vb, b->Vb, 3)) return 21;
  // The parameter points have two coordinates, unlike the 3-D points above.
  if (!nu_q_V_equal(a->pVa, b->pVa, 2)) return 22;
  if (!nu_q_V_equal(a->pVb, b->pVb, 2)) return 23;
  if (!sameRelative(a->dist, b->dist)) return 24;
  return a->ptype != b->ptype ? 25 : 0;
}

// Compares two rings of equal length side by side; the first difference.
template <class T>
int compareRings(const T* a, const T* b, int (*compare)(const T*, const T*))
{
  // The length is taken from the first ring alone, so the caller must have established that both
  // are equally long. Members are paired by position from the two heads.
  for (int n = ringLength(a); n > 0; --n, a = a->next, b = b->next)
    if (int d = compare(a, b)) return d;
  return 0;
}

// Surfaces and tolerances come first, then the rings. Curve segments are compared in full before
// the other two rings are counted, so a segment difference such as 10 is returned even when the
// numbers of point segments differ as well.
int compareHeader(nu_ob* ob1, nu_ob* ob2)
{
  const nu_xss_header* a = as<nu_xss_header>(ob1);
  const nu_xss_header* b = as<nu_xss_header>(ob2);
  if (nu_compare(a->srfA, b->srfA) != 0) return 1;
  if (nu_compare(a->srfB, b->srfB) != 0) return 2;
  if (!sameRelative(a->eps, b->eps)) return 3;
  if (!sameRelative(a->ftol, b->ftol)) return 4;
  if (ringLength(a->cseg0) != ringLength(b->cseg0)) return 5;
  if (int d = compareRings(a->cseg0, b->cseg0, compareCurveSegment)) return d;
  // Point segments are compared by number only; their contents do not influence the result.
  if (ringLength(a->pseg0) != ringLength(b->pseg0)) return 6;
  if (ringLength(a->refpt0) != ringLength(b->refpt0)) return 7;
  return compareRings(a->refpt0, b->refpt0, compareReferencePoint);
}

nu_ob* createHeader(int) { return nu_slot::newRecord<nu_xss_header>(NU_XSS_HEADER_ID); }

int deleteHeader(nu_ob** ob)
{
  // Frees what hangs on the header while the header can still be read; the record itself follows
  // in the next step.
  nu_db_Hsegs_contents(as<nu_xss_header>(*ob));
  nu_slot::freeRecord<nu_xss_header>(ob);
  return 0;
}

int printSegments(const nu_xss_header* h, int level)
{
  int result = nu_print(h->srfA, level - 1) != 0 ? -1 : 0;
  nu_printf("\nSurface B\n");
  nu_print(h->srfB, level - 1);
  const int n = ringLength(h->cseg0);
  const nu_xss_crvseg* c = h->cseg0;
  for (int i = 0; i < n; ++i, c = c->next) {
    nu_printf("\nCurve segment %d:\n", i);
    nu_print(c->crv, level - 1);
  }
  c = h->cseg0;
  for (int i = 0; i < n; ++i, c = c->next) {
    nu_printf("\nCurve segment %d:\n", i);
    nu_printf("3D curve:\n");
    nu_print(c->crv, level - 1);
    nu_printf("srfA parameter space curve:\n");
    nu_print(c->pcrvA, level - 1);
    nu_printf("srfB parameter space curve:\n");
    nu_print(c->pcrvB, level - 1);
  }
  const nu_xss_refpt* p = h->refpt0;
  // k counts down from the ring length, so length minus k numbers the points upwards. With 3
  // points, k = 3, 2, 1 prints 0, 1, 2.
  for (int k = ringLength(p); k > 0; --k, p = p->next) {
    nu_printf("\nReferenct Point %d:\n", ringLength(h->refpt0) - k);
    nu_printf("  Va = ( %g  %g  %g )\n", p->Va[0], p->Va[1], p->Va[2]);
    nu_printf("  Vb = ( %g  %g  %g )\n", p->Vb[0], p->Vb[1], p->Vb[2]);
    nu_printf("  |Va - Vb| = %g   ptype = %d\n", p->dist, p->ptype);
  }
  return result;
}

int printHeader(nu_ob* ob, int level)
{
  if (level <= 0) return 0;
  const nu_xss_header* h = as<nu_xss_header>(ob);
  nu_printf("NU_XSS_SEGSHP:    0x%" PRIxPTR "\n", addr(h));
  nu_printf("->srfA            0x%" PRIxPTR "\n", addr(h->srfA));
  nu_printf("->srfB            0x%" PRIxPTR "\n", addr(h->srfB));
  nu_printf("->eps             %g\n", h->eps);
  nu_printf("->ftol            %g\n", h->ftol);
  nu_printf("->pseg0           0x%" PRIxPTR "\n", addr(h->pseg0));
  nu_printf("->cseg0           0x%" PRIxPTR "\n", addr(h->cseg0));
  nu_printf("->refpt0          0x%" PRIxPTR "\n", addr(h->refpt0));
  nu_printf("Number of psegs:  %d\n", ringLength(h->pseg0));
  nu_printf("Number of csegs:  %d\n", ringLength(h->cseg0));
  nu_printf("Number of refpts: %d\n", ringLength(h->refpt0));
  // The summary alone always returns 0. From level 2 on the result is that of printSegments.
  return level >= 2 ? printSegments(h, level) : 0;
}

// Point segments and reference points are not counted, which makes this the bound for indexCurve.
int countCurves(nu_ob* ob) { return ringLength(as<nu_xss_header>(ob)->cseg0); }

// The 3-D curve of segment i; a negative i walks backwards from the first
// (-1 the last). Null outside -count … count - 1.
nu_ob* indexCurve(nu_ob* ob, int i)
{
  const nu_xss_crvseg* c = as<nu_xss_header>(ob)->cseg0;
  const int n = ringLength(c);
  // With n = 3 the accepted range is -3 to 2. For an empty ring every i is refused here, so the
  // null head is never followed.
  if (i >= n || i < -n) return nullptr;
  // At most one of these loops runs. For n = 3, i = 2 takes two steps forward to the last segment,
  // and i = -3 takes three steps back, which ends at the first. The result is the header's own
  // curve, so the caller must not delete it.
  for (; i > 0; --i) c = c->next;
  for (; i < 0; ++i) c = c->prev;
  return c->crv;
}

// Each curve segment adds its record and its three curves, and each point segment adds the ring
// that hangs on it. The surfaces are not part of the sum.
int sizeHeader(nu_ob* ob)
{
  const nu_xss_header* h = as<nu_xss_header>(ob);
  int size = static_cast<int>(sizeof(nu_xss_header));
  const nu_xss_crvseg* c = h->cseg0;
  for (int n = ringLength(c); n > 0; --n, c = c->next)
    size += static_cast<int>(sizeof(nu_xss_crvseg)) + nu_size(c->crv) + nu_size(c->pcrvA) + nu_size(c->pcrvB);
  const nu_xss_ptseg* s = h->pseg0;
  for (int n = ringLength(s); n > 0; --n, s = s->next)
    size += static_cast<int>(sizeof(nu_xss_ptseg) + sizeof(nu_xssd) * ringLength(s->xssd0));
  return size + static_cast<int>(sizeof(nu_xss_refpt)) * ringLength(h->refpt0);
}

int displayHeader(nu_ob* ob)
{
  const nu_xss_header* h = as<nu_xss_header>(ob);
  int result = 0;
  {
    nu_header::PointDrawer drawer(3);
    const nu_xss_refpt* p = h->refpt0;
    for (int n = ringLength(p); n > 0; --n, p = p->next) {
      // Each reference point has one position per surface, and a single mark is drawn halfway
      // between them. Va = (0, 0, 0) and Vb = (0, 0, 2) give (0, 0, 1).
      const double mid[3] = {(p->Va[0] + p->Vb[0]) / 2, (p->Va[1] + p->Vb[1]) / 2, (p->Va[2] + p->Vb[2]) / 2};
      if (drawer.draw(mid) != 0) result = -1;
    }
  }
  const nu_xss_crvseg* c = h->cseg0;
  // Only the 3-D curve of each segment is shown, not its parameter space curves. A failure is
  // remembered in result while the loop goes on.
  for (int n = ringLength(c); n > 0; --n, c = c->next)
    if (nu_display(c->crv) != 0) result = -1;
  return result;
}

// The copy slot is not assigned and keeps what nu__class_record puts there. The other slots are
// fixed at compile time.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_XSS_HEADER", static_cast<int>(sizeof(nu_xss_header)), &messages);
  r.check = nu_slot::checkSlot<nu_xss_header, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_xss_header, walkCheck>;
  r.compare = compareHeader;
  r.create = createHeader;
  r.del = deleteHeader;
  r.print = printHeader;
  r.read = nu_header::noRead;
  r.write = nu_header::noWrite;
  r.index = indexCurve;
  r.count = countCurves;
  r.size_of = sizeHeader;
  r.display = displayHeader;
  return r;
}();

}  // namespace

nu_class_record** nu__register_XSS_HEADER_ID(nu_class_record** table)
{
  // The parent is the one field written at run time. Registering again writes the same values, so
  // a repeated call changes nothing.
  record.parent = NU_OB_ID;
  table[NU_XSS_HEADER_ID] = &record;
  return table;
}
