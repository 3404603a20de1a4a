// NU_XCS_HEADER: the result of a curve/surface intersection within a
// tolerance. The curve and the surface are only named; the ring of points
// is owned.

#include "nurbs/classes/header_slots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"

#include <cinttypes>
#include <cmath>

namespace {

using nu_header::addr;

// walkCheck passes these positions to fail, so the order here and the numbers there belong
// together.
const char* const checkMessages[] = {
    "0: 5 (number of valid NU_XCS_HEADER nu_check() messages)",
    "1: The NU_XCS_HEADER object class record is corrupt.",
    "2: ->crv is bad",
    "3: ->srf is bad",
    "4: ->eps < 0.0",
    "5: |->C - ->S| != ->dist",
};
// Entries 4 to 17 come from comparePoints and the rest from compareHeader. Entries 9 to 17 are
// computed from an array position, so their order is tied to the arrays there.
const char* const compareMessages[] = {
    "0: 18 (number of valid NU_XCS_HEADER nu_compare() messages)",
    "1: different ->crv values",
    "2: different ->srf values",
    "3: different numbers of data points",
    "4: data points have different ->t values",
    "5: data points have different ->uv[0] values",
    "6: data points have different ->uv[1] values",
    "7: data points have different ->C values",
    "8: data points have different ->S values",
    "9: data points have different ->at_t_knot values",
    "10: data points have different ->at_u_knot values",
    "11: data points have different ->at_v_knot values",
    "12: data points have different ->md_C_to_su values",
    "13: data points have different ->md_C_to_su values",
    "14: data points have different ->md_S_to_C values",
    "15: data points have different ->parallel values",
    "16: data points have different ->from values",
    "17: data points have different ->to values",
    "18: different ->eps values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// Returns the square of the distance between two 3-D points. Callers compare it with squared
// values and so need no square root.
double distance2(const double* a, const double* b)
{
  double s = 0;
  for (int i = 0; i < 3; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

// Compares squares, so the sign of dist plays no part. With C = (0, 0, 0), S = (3, 4, 0) and dist
// = 5 both sides are 25 and the point passes; with dist = 4 the difference is 9 and the walk ends
// with false. An empty ring agrees trivially.
bool distancesAgree(const nu_xcs_header* h)
{
  const nu_csxd_eps* p = h->data;
  for (int i = nu_header::ringLength(p); i > 0; --i, p = p->next)
    if (std::fabs(distance2(p->C, p->S) - p->dist * p->dist) > NU_tol_mach) return false;
  return true;
}

int walkCheck(nu_xcs_header* h, nu_slot::Report& r)
{
  if (nu_check_class_rec(h->id, NU_OB_ID, "NU_XCS_HEADER", static_cast<int>(sizeof(nu_xcs_header))) &&
      r.fail(1))
    return r.result();
  // A missing curve or surface is accepted; only one that is present is handed on to its own class
  // check.
  if (h->crv && nu_check(h->crv) != 0 && r.fail(2)) return r.result();
  if (h->srf && nu_check(h->srf) != 0 && r.fail(3)) return r.result();
  if (h->eps < 0.0 && r.fail(4)) return r.result();
  // This test walks the whole ring, so it comes after the tests that look at single members. It
  // reports at most one failure, however many points disagree.
  if (!distancesAgree(h) && r.fail(5)) return r.result();
  return r.result();
}

// Returns the message number of the first difference, or 0. Parameters are compared with an
// absolute knot tolerance and points by squared distance, so small numerical differences do not
// count, while the integer fields below must match exactly.
int comparePoints(const nu_csxd_eps* a, const nu_csxd_eps* b)
{
  if (std::fabs(a->t - b->t) > NU_tol_knot) return 4;
  if (std::fabs(a->uv[0] - b->uv[0]) > NU_tol_knot) return 5;
  if (std::fabs(a->uv[1] - b->uv[1]) > NU_tol_knot) return 6;
  // The limit has to be a squared tolerance, since distance2 returns a square.
  if (distance2(a->C, b->C) > NU_tol_dist2) return 7;
  if (distance2(a->S, b->S) > NU_tol_dist2) return 8;
  // Entry i yields message 9 + i, so both arrays must keep the message order. A difference in
  // md_C_to_sv is found at i = 4 and returns 13; one in to is found at i = 8 and returns 17.
  const int x[9] = {a->at_t_knot,  a->at_u_knot, a->at_v_knot, a->md_C_to_su, a->md_C_to_sv,
                    a->md_S_to_C, a->parallel,  a->from,      a->to};
  const int y[9] = {b->at_t_knot,  b->at_u_knot, b->at_v_knot, b->md_C_to_su, b->md_C_to_sv,
                    b->md_S_to_C, b->parallel,  b->from,      b->to};
  for (int i = 0; i < 9; ++i)
    if (x[i] != y[i]) return 9 + i;
  return 0;
}

int compareHeader(nu_ob* a, nu_ob* b)
{
  nu_xcs_header* x = as<nu_xcs_header>(a);
  nu_xcs_header* y = as<nu_xcs_header>(b);
  if (nu_compare(x->crv, y->crv) != 0) return 1;
  if (nu_compare(x->srf, y->srf) != 0) return 2;
  const int n = nu_header::ringLength(x->data);
  // One message covers both cases, whichever ring is longer. Equal lengths are needed below,
  // because n is taken from the first ring but bounds the walk through both.
  if (n != nu_header::ringLength(y->data)) return 3;
  const nu_csxd_eps* p = x->data;
  const nu_csxd_eps* q = y->data;
  for (int i = 0; i < n; ++i, p = p->next, q = q->next)
    if (int k = comparePoints(p, q)) return k;
  // The tolerance comes last and is compared exactly, so 18 means that everything tested before it
  // agreed.
  return x->eps != y->eps ? 18 : 0;
}

nu_ob* createHeader(int) { return nu_slot::newRecord<nu_xcs_header>(NU_XCS_HEADER_ID); }

nu_ob* copyHeader(nu_ob* ob)
{
  nu_xcs_header* src = as<nu_xcs_header>(ob);
  nu_xcs_header* h = as<nu_xcs_header>(createHeader(NU_XCS_HEADER_ID));
  h->eps = src->eps;
  h->crv = src->crv;
  h->srf = src->srf;
  // Curve and surface are shared by pointer, but the points are duplicated because deleteHeader
  // frees the ring of each header separately.
  h->data = nu_header::copyRing(src->data);
  return O(h);
}

int deleteHeader(nu_ob** ob)
{
  // Takes the address of the ring member inside the record, so the record must still exist at this
  // point.
  nu_db_csxdl_eps(&as<nu_xcs_header>(*ob)->data);
  nu_slot::freeRecord<nu_xcs_header>(ob);
  return 0;
}

const char* knotMark(int flag) { return flag ? "(knot)" : ""; }

// Shifts side by 2 to index the tables: -2 is the end of the curve, -1 below, 0 within and 1 above
// the surface. With to set, the texts also end the line. A value outside -2 to 1 prints nothing
// and keeps the index within the four entries.
void printSide(int side, bool to)
{
  static const char* const from[] = {"left end of curve", "below surface", "within surface", "above surface"};
  static const char* const upto[] = {"right end of curve.\n", "below surface.\n", "within surface.\n",
                                     "above surface.\n"};
  if (side >= -2 && side <= 1) nu_printf("%s", (to ? upto : from)[side + 2]);
}

int printHeader(nu_ob* ob, int level)
{
  if (level <= 0) return 0;
  nu_xcs_header* h = as<nu_xcs_header>(ob);
  const int n = nu_header::ringLength(h->data);
  nu_printf("eps = %g  crv = 0x%" PRIxPTR "  srf = 0x%" PRIxPTR "  %d intersection points.\n", h->eps,
            addr(h->crv), addr(h->srf), n);
  // Level 1 gives the summary only, level 2 adds the points, and level 3 adds the curve and the
  // surface.
  if (level < 2) return 0;
  const nu_csxd_eps* p = h->data;
  for (int i = 0; i < n; ++i, p = p->next) {
    nu_printf("\nC = crv(%g%s) = (%g  %g  %g)\n", p->t, knotMark(p->at_t_knot), p->C[0], p->C[1], p->C[2]);
    nu_printf("S = srf(%g%s  %g%s) = (%g  %g  %g)\n", p->uv[0], knotMark(p->at_u_knot), p->uv[1],
              knotMark(p->at_v_knot), p->S[0], p->S[1], p->S[2]);
    nu_printf("|C - S| = %g\n", p->dist);
    if (p->parallel) {
      nu_printf("The curve's tangent is perpidicular to ");
      nu_printf("the surface's normal.\n");
    }
    nu_printf("Curve is from ");
    // The two calls complete one sentence. For from = -1 and to = 0 it reads "Curve is from below
    // surface, to within surface."
    printSide(p->from, false);
    nu_printf(", to ");
    printSide(p->to, true);
  }
  if (level >= 3) {
    // The level drops by 2 for the nested objects, so a header printed at level 3 passes 1 to the
    // curve and the surface.
    nu_print(h->crv, level - 2);
    nu_print(h->srf, level - 2);
  }
  return 0;
}

// Fills the count slot and also gives sizeHeader and displayHeader their number of points.
int countPoints(nu_ob* ob) { return nu_header::ringLength(as<nu_xcs_header>(ob)->data); }

// Curve and surface are not part of the size, as the header only refers to them.
int sizeHeader(nu_ob* ob)
{
  return static_cast<int>(sizeof(nu_xcs_header) +
                          sizeof(nu_csxd_eps) * static_cast<unsigned>(countPoints(ob)));
}

// Every point C, S where apart, and the pieces of the curve that run
// within the surface between consecutive points.
int displayHeader(nu_ob* ob)
{
  nu_xcs_header* h = as<nu_xcs_header>(ob);
  nu_header::PointDrawer drawer(3);
  const nu_csxd_eps* p = h->data;
  for (int i = countPoints(ob); i > 0; --i, p = p->next) {
    drawer.draw(p->C);
    // C and S coincide at distance 0, so S gets a mark of its own only when the two are apart.
    if (p->dist > 0) drawer.draw(p->S);
    const nu_csxd_eps* q = p->next;
    // A piece is drawn when the curve leaves p within the surface and reaches q from within it.
    // The last test rejects the step from the final point back to the first, and a ring of one
    // point, where q is p itself. With p->t = 0.2 and q->t = 0.7 the span from 0.2 to 0.7 is
    // drawn.
    if (h->crv && p->to == 0 && q->from == 0 && q->t > p->t) {
      // The piece exists for this one display and is deleted straight after it; the header's own
      // curve stays in place.
      nu_ob* piece = nu_trim1(h->crv, p->t, q->t);
      nu_display(piece);
      nu_delete(&piece);
    }
  }
  return 0;
}

// Built at compile time, which avoids any dependence on the order of static initialisation. The
// parent is written later, when the class is registered.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_XCS_HEADER", static_cast<int>(sizeof(nu_xcs_header)), &messages);
  r.check = nu_slot::checkSlot<nu_xcs_header, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_xcs_header, walkCheck>;
  r.compare = compareHeader;
  r.copy = copyHeader;
  r.create = createHeader;
  r.del = deleteHeader;
  r.print = printHeader;
  r.read = nu_header::noRead;
  r.write = nu_header::noWrite;
  r.count = countPoints;
  r.size_of = sizeHeader;
  r.display = displayHeader;
  return r;
}();

}  // namespace

// Puts the record in the slot given by the class id and hands the same table back, so the table
// must already reach that far.
nu_class_record** nu__register_XCS_HEADER_ID(nu_class_record** table)
{
  record.parent = NU_OB_ID;
  table[NU_XCS_HEADER_ID] = &record;
  return table;
}
