// NU_XCC_HEADER: the result of a curve/curve intersection within a
// tolerance. The curves are only named; the ring of points is owned.

#include "nurbs/classes/header_slots.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"

#include <cinttypes>
#include <cstring>

namespace {

using nu_header::addr;

// The position of a text is the number walkCheck passes to fail, and entry 0 states how many texts
// follow. Inserting a text in the middle shifts the later ones, so the numbers in walkCheck have
// to move with it.
const char* const checkMessages[] = {
    "0: 4 (number of valid NU_XCC_HEADER nu_check() messages)",
    "1: The NU_XCC_HEADER object class record is corrupt.",
    "2: ->crvA is NULL",
    "3: ->crvB is NULL",
    "4: ->ccxd0 is NULL",
};
// comparePoints and compareHeader return these positions as their result, with 0 kept for equal
// headers. Entries 10 to 16 must stay in the order of the two arrays in comparePoints, which
// computes their numbers instead of spelling them out.
const char* const compareMessages[] = {
    "0: 16 (number of valid NU_XCC_HEADER nu_compare() messages)",
    "1: different ->crvA curves",
    "2: different ->crvB curves",
    "3: The first header has more data points",
    "4: The second header has more data points",
    "5: different data point ->s values",
    "6: different data point ->t values",
    "7: different data point ->A values",
    "8: different data point ->B values",
    "9: different data point ->dist values",
    "10: different data point ->at_s_knot values",
    "11: different data point ->at_t_knot values",
    "12: different data point ->md_A_to_B values",
    "13: different data point ->md_B_to_A values",
    "14: different data point ->parallel values",
    "15: different data point ->from values",
    "16: different data point ->to values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// A bad condition calls fail, and a true answer from fail ends the walk; on false the walk goes on
// to the next test. This lets one walk serve both the check and the check_print slot of the class
// record.
int walkCheck(nu_xcc_header* h, nu_slot::Report& r)
{
  if (nu_check_class_rec(h->id, NU_OB_ID, "NU_XCC_HEADER", static_cast<int>(sizeof(nu_xcc_header))) &&
      r.fail(1))
    return r.result();
  if (!h->crvA && r.fail(2)) return r.result();
  if (!h->crvB && r.fail(3)) return r.result();
  // A header without points is reported too, so an empty ring does not pass this check.
  if (!h->ccxd0 && r.fail(4)) return r.result();
  return r.result();
}

// The first differing field of two points, as a compare message number.
int comparePoints(const nu_ccxd_eps* a, const nu_ccxd_eps* b)
{
  // Single numbers are passed by address as vectors of length one, so they go through the same
  // equality test as the points.
  if (!nu_q_V_equal(&a->s, &b->s, 1)) return 5;
  if (!nu_q_V_equal(&a->t, &b->t, 1)) return 6;
  if (!nu_q_V_equal(a->A, b->A, 3)) return 7;
  if (!nu_q_V_equal(a->B, b->B, 3)) return 8;
  if (!nu_q_V_equal(&a->dist, &b->dist, 1)) return 9;
  // Both arrays must list the fields in message order, because entry i yields message 10 + i. A
  // difference in parallel is found at i = 4 and returns 14; one in to is found at i = 6 and
  // returns 16.
  const int x[7] = {a->at_s_knot, a->at_t_knot, a->md_A_to_B, a->md_B_to_A, a->parallel, a->from, a->to};
  const int y[7] = {b->at_s_knot, b->at_t_knot, b->md_A_to_B, b->md_B_to_A, b->parallel, b->from, b->to};
  for (int i = 0; i < 7; ++i)
    if (x[i] != y[i]) return 10 + i;
  return 0;
}

// Points are paired by position, starting at the head of each ring. The same points in rings that
// start at different members therefore compare as different.
int compareHeader(nu_ob* a, nu_ob* b)
{
  nu_xcc_header* x = as<nu_xcc_header>(a);
  nu_xcc_header* y = as<nu_xcc_header>(b);
  if (nu_compare(x->crvA, y->crvA) != 0) return 1;
  if (nu_compare(x->crvB, y->crvB) != 0) return 2;
  // Rings of 3 and 2 points return 3 here without a look at any point. Once both length tests have
  // passed, nx bounds the walk through either ring.
  const int nx = nu_header::ringLength(x->ccxd0), ny = nu_header::ringLength(y->ccxd0);
  if (nx > ny) return 3;
  if (ny > nx) return 4;
  const nu_ccxd_eps* p = x->ccxd0;
  const nu_ccxd_eps* q = y->ccxd0;
  for (int i = 0; i < nx; ++i, p = p->next, q = q->next)
    if (int k = comparePoints(p, q)) return k;
  return 0;
}

// The class id argument is ignored, since this function makes one class of record only.
nu_ob* createHeader(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_xcc_header>(NU_XCC_HEADER_ID);
  as<nu_xcc_header>(ob)->eps = -1.0;
  return ob;
}

nu_ob* copyHeader(nu_ob* ob)
{
  nu_xcc_header* src = as<nu_xcc_header>(ob);
  nu_xcc_header* h = as<nu_xcc_header>(createHeader(NU_XCC_HEADER_ID));
  h->crvA = src->crvA;
  h->crvB = src->crvB;
  // Each header frees its own ring in deleteHeader, so the copy needs points of its own. The
  // curves can be shared by pointer because neither header frees them.
  h->ccxd0 = nu_header::copyRing(src->ccxd0);
  return O(h);
}

int deleteHeader(nu_ob** ob)
{
  // The ring is reachable only through the record, so it has to go before the record does.
  nu_db_ccxdl_eps(&as<nu_xcc_header>(*ob)->ccxd0);
  nu_slot::freeRecord<nu_xcc_header>(ob);
  return 0;
}

int printHeader(nu_ob* ob, int level)
{
  if (level <= 0) return 0;
  nu_xcc_header* h = as<nu_xcc_header>(ob);
  const int n = nu_header::ringLength(h->ccxd0);
  nu_printf("eps = %g  crvA = 0x%" PRIxPTR "  crvB = 0x%" PRIxPTR "  %d points.\n", h->eps,
            addr(h->crvA), addr(h->crvB), n);
  // Level 1 ends with the summary line. The point list also needs the curves, because the number
  // of coordinates to print is taken from crvA.
  if (!h->crvA || !h->crvB || level == 1) return 0;
  const int dim = nu_dim(h->crvA);
  const nu_ccxd_eps* p = h->ccxd0;
  for (int i = 0; i < n; ++i, p = p->next) {
    nu_printf("crvA(%10g) = %12g    crvB(%10g) = %12g    |A-B| = %10g\n", p->s, p->A[0], p->t, p->B[0],
              p->dist);
    // The first coordinate already stands on the line with the parameters. A dimension of 3 adds
    // two rows, a dimension of 1 adds none, and the cap at 3 keeps k within the coordinates of A
    // and B.
    for (int k = 1; k < dim && k < 3; ++k)
      nu_printf("                   %12g                       %12g\n", p->A[k], p->B[k]);
  }
  return 0;
}

int zeroCount(nu_ob*) { return 0; }

int sizeHeader(nu_ob* ob)
{
  // The size covers the record and its points. The two curves are left out because the header does
  // not own them.
  const auto count = static_cast<unsigned>(nu_header::ringLength(as<nu_xcc_header>(ob)->ccxd0));
  return static_cast<int>(sizeof(nu_xcc_header) + sizeof(nu_ccxd_eps) * count);
}

int displayHeader(nu_ob* ob)
{
  nu_xcc_header* h = as<nu_xcc_header>(ob);
  // Without crvA there is no dimension to set the drawer up with, so nothing is drawn and the
  // caller gets -1.
  if (!h->crvA || !h->crvB) return -1;
  nu_header::PointDrawer drawer(nu_dim(h->crvA));
  const nu_ccxd_eps* p = h->ccxd0;
  for (int i = nu_header::ringLength(p); i > 0; --i, p = p->next) {
    drawer.draw(p->A);
    // At distance 0 the two points coincide, and drawing A alone is enough.
    if (p->dist > 0) drawer.draw(p->B);
  }
  return 0;
}

// The record is filled in at compile time, so it is complete before any run-time initialisation
// can ask for it. It is not const because registration still writes its parent.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_XCC_HEADER", static_cast<int>(sizeof(nu_xcc_header)), &messages);
  r.check = nu_slot::checkSlot<nu_xcc_header, walkCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_xcc_header, walkCheck>;
  r.compare = compareHeader;
  r.copy = copyHeader;
  r.create = createHeader;
  r.del = deleteHeader;
  r.print = printHeader;
  r.read = nu_header::noRead;
  r.write = nu_header::noWrite;
  r.count = zeroCount;
  r.size_of = sizeHeader;
  r.display = displayHeader;
  return r;
}();

}  // namespace

nu_class_record** nu__register_XCC_HEADER_ID(nu_class_record** table)
{
  record.parent = NU_OB_ID;
  // The table keeps a pointer to the record itself, which has static storage and so outlives every
  // use of the table.
  table[NU_XCC_HEADER_ID] = &record;
  return table;
}
