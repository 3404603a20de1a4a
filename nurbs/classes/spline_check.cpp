// Consistency check and comparison of splines. Every walk along the node
// chain is bounded by the counts the record claims, so a corrupted chain
// (a cycle, a missing link) is reported, never followed forever.

#include "nurbs/classes/spline_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Tests a spline record against numbered rules and compares two splines, with each result being an
// index into one of the message tables below. runChecks goes from the record to the chain, then to
// knots and weights, then to form and type, because each stage dereferences what the one before it
// established. A report callback receives each broken rule and decides whether to go on:
// nu__spline_check stops at the first, nu__spline_check_print prints and continues where that is
// possible. The spline's node and ctype fields are changed for a moment and put back, so a check
// must not run while another thread uses the same spline.
const char* const checkMessages[] = {
    "0: 32 (number of valid NU_SPLINE nu_check() messages)",
    "1: The NU_SPLINE object class record is corrupt.",
    "2: NULL ->node pointer",
    "3: NULL ->noden pointer",
    "4: dimension < 1",
    "5: degree < 1",
    "6: illegal number of spans",
    "7: illegal ->rat flag",
    "8: illegal ->form flag",
    "9: illegal ->ctype flag",
    "10: too few nodes to the left of ->node0",
    "11: too many nodes to the left of ->node0",
    "12: NULL ->node0->next pointer",
    "13: too few nodes to the right of ->node0",
    "14: ->noden incorrectly set",
    "15: too few nodes to the right of ->noden",
    "16: too many nodes to the right of ->noden",
    "17: illegal ->node pointer",
    "18: node has a NULL ->t pointer",
    "19: *bs->noden->t <= *bs->node0->t",
    "20: knot with multiplicity > degree",
    "21: knots descending or too close together",
    "22: node has NULL ->Pw pointer",
    "23: illegal non-positive weight",
    "24: non-positive denominator at ->node0->t",
    "25: non-positive denominator at ->noden->t",
    "26: non-positive denominator",
    "27: an incorrect ->form flag",
    "28: ->ctype = NU_POWER.. or NU_BEZIER.. but not a Bezier",
    "29: ->ctype = NU_C2_CUBIC but spline is not a cubic",
    "30: ->ctype != an allowed curve or spline type",
    "31: bspline is not G1 and has degree >= 2",
    "32: control point with a non-finite coordinate",
};

// nu__spline_compare returns these indices, with 0 meaning that no difference was found.
const char* const compareMessages[] = {
    "0: 12 (number of valid NU_SPLINE nu_compare() messages)",
    "1: Different dimensions",
    "2: Different ->ctype flags",
    "3: Different ->form flags",
    "4: Different degrees",
    "5: Different number of spans",
    "6: Different ->rat flags",
    "7: Different domains",
    "8: Different knot values",
    "9: Different knot multiplicities",
    "10: Corrupt knot vector found",
    "11: Different control points",
    "12: Different bounding boxes",
};

// Shared by the whole program, not kept per spline: switching it off drops rule 31 from both the
// quiet and the printing check.
int g1Check = 1;

// Reports a failing rule; returns true when checking should stop.
using Report = std::function<bool(int)>;

// Rules 2 to 4: the record's fields and the shape of its chain. False when
// the chain cannot be walked safely.
bool checkStructure(nu_spline* bs, const Report& report, bool& stop)
{
  // Ends the stage whatever the report answers, because the steps that follow would use a null
  // pointer or a meaningless count. Rules written as a condition with "stop = report" let the
  // checking go on when the report returns false.
  auto fail = [&](int rule) {
    stop = report(rule);
    return false;
  };
  bool ok = true;
  if (!bs->node0) return fail(2);
  if (!bs->noden) return fail(3);
  if (bs->dim < 1 && (stop = report(4))) return false;
  if (bs->m < 1) return fail(5);
  if (bs->n < 1) return fail(6);
  if ((bs->rat < -1 || bs->rat > 1) && (stop = report(7))) return false;
  if ((bs->form < -2 || bs->form > 2) && (stop = report(8))) return false;
  if ((bs->ctype < 0 || bs->ctype > 255) && (stop = report(9))) return false;
  if (stop) return false;

  int m = bs->m, n = bs->n;
  int before = 0;
  // A degree m chain needs m - 1 nodes left of node0. Counting goes one further, up to m, so that
  // a surplus shows while a cycle still ends the loop: for m = 3 two nodes are right, and a count
  // of three means too many.
  for (const nu_cnode* c = bs->node0->prev; c && before < m; c = c->prev) ++before;
  if (before < m - 1) return fail(10);
  if (before > m - 1) return fail(11);
  if (!bs->node0->next) return fail(12);
  const nu_cnode* c = bs->node0;
  // One step per span, so n steps from node0 must land exactly on noden.
  for (int i = 0; i < n; ++i) {
    c = c->next;
    if (!c) return fail(13);
  }
  if (c != bs->noden) return fail(14);
  int after = 0;
  for (const nu_cnode* d = bs->noden->next; d && after < m; d = d->next) ++after;
  if (after < m - 1) return fail(15);
  if (after > m - 1) return fail(16);

  const nu_cnode* first = nu_cnd_bs_left_of(bs);
  // A null node pointer is accepted; one that is set must belong to this chain.
  bool nodeFound = !bs->node;
  for (const nu_cnode* d = first; d; d = d->next) {
    if (d == bs->node) nodeFound = true;
    if (!d->t) return fail(18);
  }
  if (!nodeFound && (stop = report(17))) return false;
  // A NaN knot passes this comparison and is caught later by the finite test of rule 21.
  if (*bs->noden->t - *bs->node0->t <= 0.0 && (stop = report(19))) return false;
  return ok && !stop;
}

// Filled for homogeneous splines (rat -1) only. start and end tell that the end knot has full
// multiplicity m, and badWeight is the first node where such a knot has a non-positive weight.
struct Clamps {
  bool start = false, end = false;
  const nu_cnode* badWeight = nullptr;
};

// Rules 5 to 7: runs of knots, control points and weights. A knot that is
// not finite cannot be ordered (rule 21), a weight that is not finite is not
// a positive one (rule 23), a coordinate that is not finite has rule 32.
bool checkKnotsAndWeights(nu_spline* bs, const Report& report, bool& stop)
{
  const nu_cnode* first = nu_cnd_bs_left_of(bs);
  const nu_cnode* last = first;
  while (last->next) last = last->next;
  Clamps clamps;
  int d = bs->dim;
  for (const nu_cnode* c = first; c;) {
    int run = 0;
    // The nodes of one multiple knot share a single t pointer, so a run is a knot with its
    // multiplicity and end is its last node.
    const nu_cnode* end = nu_bs_run_end(c, &run);
    if (run > bs->m) {
      stop = report(20);
      return false;
    }
    // Written as a negated "greater than" so that a NaN in the next knot fails as well. The finite
    // test is still needed for the last knot, which has no successor.
    if (!std::isfinite(*c->t) || (end->next && !(*end->next->t > *c->t + NU_tol_knot))) {
      stop = report(21);
      return false;
    }
    // At a knot of multiplicity m the curve passes through the control point of the run's last
    // node, so that weight is the denominator there. For a cubic, three equal knots ending at
    // node0 make node0->Pw the start point. Pw may still be null here, since rule 22 comes later.
    if (bs->rat == -1 && run == bs->m && !clamps.badWeight) {
      if (end == bs->node0) clamps.start = true;
      if (end == last) clamps.end = true;
      if (end->Pw && end->Pw[d] <= 0.0) clamps.badWeight = end;
    }
    c = end->next;
  }
  const nu_cnode* c = bs->node0;
  // The n + m control points sit on the nodes from node0 to the end of the chain: 4 for a cubic
  // with one span.
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next)
    if (!c->Pw) {
      stop = report(22);
      return false;
    }
  c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) {
    if (!nu_finite_values(c->Pw, d)) {
      stop = report(32);
      return false;
    }
    // The weight follows the d coordinates at index d. Testing it for NaN here matters because a
    // NaN would slip through the "<= 0.0" tests.
    if ((bs->rat == 1 || bs->rat == -1) && !std::isfinite(c->Pw[d])) {
      stop = report(23);
      return false;
    }
  }
  // With rat 1 every weight must be positive. With rat -1 a control weight may be zero or negative
  // as long as the denominators tested below stay positive.
  if (bs->rat == 1) {
    c = bs->node0;
    for (int i = 0; i < bs->n + bs->m; ++i, c = c->next)
      if (c->Pw[d] <= 0.0 && (stop = report(23))) return false;
  } else if (bs->rat == -1) {
    if (clamps.badWeight) {
      stop = report(26);
      return !stop;
    }
    // The evaluator is told the span through bs->node, so the field is borrowed and restored after
    // both ends are done.
    nu_cnode* saved = bs->node;
    double w[8];
    double* out[1] = {w};
    // w takes d coordinates and the denominator, so the end evaluation runs for dimensions up to
    // 7.
    if (d + 1 <= 8) {
      // A clamped end had its denominator read straight from the control point in the knot loop;
      // only an unclamped end needs evaluating.
      if (!clamps.start) {
        bs->node = bs->node0;
        if (nu_eval_hspan_n(*bs->node0->t, 0, bs, out) == 0 && w[d] <= 0.0) stop = report(24);
      }
      if (!stop && !clamps.end) {
        // The last span starts at the node before noden.
        bs->node = bs->noden->prev;
        if (nu_eval_hspan_n(*bs->noden->t, 0, bs, out) == 0 && w[d] <= 0.0) stop = report(25);
      }
    }
    bs->node = saved;
  }
  return !stop;
}

// Rules 8 to 10: form, type and tangent continuity.
void checkFormAndType(nu_spline* bs, const Report& report, bool& stop, bool strictForm)
{
  // Form -2 means not known, so there is nothing to compare.
  if (bs->form >= -1) {
    int f = nu_q_bsp(bs, NU_tol_knot, NU_tol_dist);
    // For degree 1 the quiet check takes closed (1) and periodic (2) as equal: a stored 1 with a
    // computed 2 passes there, but gives rule 27 when printing.
    bool ok = !strictForm && f >= 1 && bs->m == 1 ? (bs->form == 1 || bs->form == 2)
                                                    : bs->form == f;
    if (!ok && (stop = report(27))) return;
  }
  int type = bs->ctype;
  if (type >= 0 && type <= 5) {
  } else if (type == NU_C2_CUBIC) {
    if (bs->m != 3 && (stop = report(29))) return;
  } else if (type >= NU_POWER && type <= NU_BEZIER01) {
    // The type is cleared while nu_q_Bez runs and is put back before the report, so the callback
    // sees the record unchanged.
    bs->ctype = 0;
    int bezier = nu_q_Bez(bs);
    bs->ctype = type;
    if (!bezier && (stop = report(28))) return;
  } else if ((stop = report(30))) {
    return;
  }
  if (bs->m >= 2 && g1Check && !nu_q_G1(O(bs))) stop = report(31);
}

// The return value is 0 on every path; results reach the caller through report alone.
int runChecks(nu_spline* bs, const Report& report, bool strictForm)
{
  bool stop = false;
  if (nu_check_class_rec(bs->id, NU_POB1_ID, "NU_SPLINE", static_cast<int>(sizeof(nu_spline))) &&
      (stop = report(1)))
    return 0;
  if (!checkStructure(bs, report, stop) || stop) return 0;
  if (!checkKnotsAndWeights(bs, report, stop) || stop) return 0;
  checkFormAndType(bs, report, stop, strictForm);
  return 0;
}

}  // namespace

const nu_message_tables nu__spline_messages = {checkMessages, compareMessages};

void nu_o_check_bs_G1_off() { g1Check = 0; }
void nu_o_check_bs_G1_on() { g1Check = 1; }

// Returns the number of the first broken rule, or 0.
int nu__spline_check(nu_ob* ob)
{
  int first = 0;
  runChecks(reinterpret_cast<nu_spline*>(ob), [&](int rule) {
    first = rule;
    return true;
  }, false);
  return first;
}

// Returns 100 when at least one rule was reported, otherwise 0. Its form test is the strict one.
int nu__spline_check_print(nu_ob* ob, int indent)
{
  bool any = false;
  runChecks(reinterpret_cast<nu_spline*>(ob), [&](int rule) {
    any = true;
    nu_print_message(ob, rule, indent);
    return false;
  }, true);
  return any ? 100 : 0;
}

// Returns the first difference found. The order matters: equal dim, m, n and rat are what let the
// later loops walk both chains with a's counts and a's point width.
int nu__spline_compare(nu_ob* oa, nu_ob* ob)
{
  auto* a = reinterpret_cast<nu_spline*>(oa);
  auto* b = reinterpret_cast<nu_spline*>(ob);
  if (a->dim != b->dim) return 1;
  if (a->ctype != b->ctype) return 2;
  if (nu_get_form_bs(a) != nu_get_form_bs(b)) return 3;
  if (a->m != b->m) return 4;
  if (a->n != b->n) return 5;
  if (a->rat != b->rat) return 6;
  if (!a->node0 || !a->noden || !b->node0 || !b->noden || !a->node0->t || !a->noden->t ||
      !b->node0->t || !b->noden->t)
    return 10;

  double la = *a->noden->t - *a->node0->t, lb = *b->noden->t - *b->node0->t;
  // The knot tolerance scales with the longer domain: for lengths 2 and 10 it is ten times
  // NU_tol_knot.
  double c = NU_tol_knot * std::fabs(std::max(la, lb));
  // Only lengths are compared here. Domains 0..1 and 5..6 pass, and the shift then shows up as
  // differing knots, code 8.
  if (std::fabs(la - lb) > c) return 7;

  const nu_cnode* ka = nu_cnd_bs_left_of(a);
  const nu_cnode* kb = nu_cnd_bs_left_of(b);
  for (int i = 0; i < a->n + 2 * a->m - 1; ++i, ka = ka->next, kb = kb->next) {
    if (!ka || !kb || !ka->t || !kb->t) return 10;
    if (std::fabs(*ka->t - *kb->t) > c) return 8;
    bool runA = ka->next && ka->next->t == ka->t;
    bool runB = kb->next && kb->next->t == kb->t;
    if (runA && !runB) return 9;
  }

  double scale = 1.0;
  if (nu_q_box_valid(a->box))
    scale = nu_v_dist2(a->box->min, a->box->max, a->dim);
  else if (nu_q_box_valid(b->box))
    scale = nu_v_dist2(b->box->min, b->box->max, b->dim);
  // The tolerance grows with the extent of a's box, or of b's if a has no valid one, and never
  // falls below NU_tol_mach.
  double tol = std::max(scale, 1.0) * NU_tol_mach;
  int width = nu_bs_width(a);
  const nu_cnode* pa = a->node0;
  const nu_cnode* pb = b->node0;
  for (int i = 0; i < a->n + a->m; ++i, pa = pa->next, pb = pb->next) {
    if (!pa || !pb || !pa->Pw || !pb->Pw) return 11;
    if (!nu_q_dist2(pa->Pw, pb->Pw, tol, width)) return 11;
  }
  return 0;
}
