// Consistency check and comparison of surfaces. Every walk over the grid is
// bounded by the counts the record claims, so a corrupted grid (a cycle, a
// missing link) is reported, never followed forever.

#include "nurbs/classes/surface_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_grid.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Validates a surface's record, node grid and geometry, and compares two surfaces. runChecks goes
// from the record to the fields, the two border lists, the inner rows, the control points and last
// the geometry, and each pass relies on the links proved by those before it. All of them share one
// Report: fail(k) notes rule k and answers whether to stop, so a failing rule may let the walk
// continue. Where going on would follow a broken grid, the passes stop whatever fail answers. The
// number given to fail is the index of its message in this table.
const char* const checkMessages[] = {
    "0: 59 (number of valid NU_SURFACE nu_check() messages)",
    "1: The NU_SURFACE object class record is corrupt.",
    "2: ->node0 is NULL.",
    "3: ->noden is NULL.",
    "4: ->dim < 1.",
    "5: ->mu < 1.",
    "6: ->mv < 1.",
    "7: ->nu < 1.",
    "8: ->nv < 1.",
    "9: ->ratu < -1 or ->ratu > 1.",
    "10: ->ratv < -1 or ->ratv > 1.",
    "11: ->formu < 0 or ->formu > 2.",
    "12: ->formv < 0 or ->formv > 2.",
    "13: ->stype < 0 or ->stype > 255.",
    "14: ->poleu < 0 or ->poleu > 3.",
    "15: ->polev < 0 or ->polev > 3.",
    "16: Too few u nodes to the left of node0.",
    "17: Too many u nodes to the left of node0.",
    "18: Too few v nodes below node0.",
    "19: Too many v nodes below node0.",
    "20: Nodes below and left of node0 are a cartesian array.",
    "21: ->node0->u is NULL.",
    "22: ->noden->u is NULL.",
    "23: *->noden->u <= *->node0->u.",
    "24: node in bottom row has non-NULL ->vprev.",
    "25: node in bottom row has NULL ->u.",
    "26: node in bottom row has ->v != ->node0->v.",
    "27: Too few nodes in u direction.",
    "28: Too many nodes in u direction.",
    "29: u knot has multiplicity > ->mu.",
    "30: ->u != ->unext->u but (->unext->u - *->u) <= knot tol.",
    "31: ->node0->v is NULL.",
    "32: ->noden->v is NULL.",
    "33: *->noden->v <= *->node0->v.",
    "34: Node on left side has non-NULL ->uprev.",
    "35: Node on left side has NULL ->u.",
    "36: Node on left side has ->u != ->node0->u.",
    "37: Too few nodes in v direction.",
    "38: Too many nodes in v direction.",
    "39: v knot has multiplicity > ->mv.",
    "40: ->v != ->vnext->v but (->vnext->v - *->v) <= knot tol.",
    "41: ->u != ->vprev->u.",
    "42: ->v != ->uprev->v.",
    "43: nd->uprev->vnext != nd->vnext->uprev.",
    "44: nd->uprev->unext != nd.",
    "45: nd->vprev->vnext != nd.",
    "46: Too many nodes in u direction.",
    "47: A row has fewer nodes than the row below it.",
    "48: Node on top row has non->NULL ->vnext.",
    "49: NULL control point.",
    "50: Non-singular edge has coincident control points.",
    "51: Internal control points are coincident.",
    "52: ->stype = NU_POWER.. or NU_BEZIER.. but not a Bezier",
    "53: ->stype = NU_C2_CUBIC but surface is not a cubic",
    "54: ->stype = NU_POWER or NU_POWER01 - convert to bi-Bezier",
    "55: surface is not G1",
    "56: non-NULL node->Pw found left of node0 column",
    "57: non-NULL node->Pw found below node0 row",
    "58: srf->node not Null nor equal to any srf node",
    "59: control point with a non-finite coordinate or weight",
};

// The index is the value nu__surface_compare returns. Entries 2 to 13 follow the order of its
// fields array, so the two must change together.
const char* const compareMessages[] = {
    "0: 20 (number of valid NU_SURFACE nu_compare() messages)",
    "1: null snode",
    "2: dim mismatch",
    "3: stype mismatch",
    "4: degree (mu) problem",
    "5: degree (mv) problem",
    "6: number of spans (nu)",
    "7: number of spans (nv)",
    "8: ratu problem",
    "9: ratv problem",
    "10: formu problem",
    "11: formv problem",
    "12: poleu problem",
    "13: polev problem",
    "14: min-max box problem",
    "15: snode mismatch",
    "16: snode u list mismatch",
    "17: snode v list mismatch",
    "18: different control point values",
    "19: different u knot values",
    "20: different v knot values",
};

using nu_slot::Report;

// Counts the nodes before node0 in a direction, up to limit + 1.
int countBefore(const nu_snode* n, bool u, int limit)
{
  // Stopping at limit + 1 is enough to tell too many from the right number, and it ends the walk
  // on a cycle.
  int count = 0;
  for (const nu_snode* p = nu_snode_prev(n, u); p && count <= limit; p = nu_snode_prev(p, u)) ++count;
  return count;
}

// Rules 2 to 5: fields, node0's neighbourhood and the first node; null when
// the grid cannot be walked.
nu_snode* checkFields(nu_surface* s, Report& r)
{
  if (!s->node0 && r.fail(2)) return nullptr;
  if (!s->noden && r.fail(3)) return nullptr;
  bool bad = false;
  auto rule = [&](bool failing, int k) {
    if (failing) bad = true;
    return failing && r.fail(k);
  };
  // The chain ends at the first rule whose report asks to stop; otherwise the remaining rules are
  // still tested, so one run can report several bad fields.
  if (rule(s->dim < 1, 4) || rule(s->mu < 1, 5) || rule(s->mv < 1, 6) || rule(s->nu < 1, 7) ||
      rule(s->nv < 1, 8) || rule(s->ratu < -1 || s->ratu > 1, 9) ||
      rule(s->ratv < -1 || s->ratv > 1, 10) || rule(s->formu < 0 || s->formu > 2, 11) ||
      rule(s->formv < 0 || s->formv > 2, 12) || rule(s->stype < 0 || s->stype > 255, 13) ||
      rule(s->poleu < 0 || s->poleu > 3, 14) || rule(s->polev < 0 || s->polev > 3, 15))
    return nullptr;
  // Reporting may have gone on past a null end or a count below 1, but the steps below need all of
  // these.
  if (!s->node0 || !s->noden || s->mu < 1 || s->mv < 1 || s->nu < 1 || s->nv < 1) return nullptr;
  (void)bad;

  // The cached node may be null; otherwise it has to be one of the surface's own nodes.
  if (s->node) {
    std::vector<nu_snode*> nodes = nu__surface_nodes(s);
    if (std::find(nodes.begin(), nodes.end(), s->node) == nodes.end() && r.fail(58)) return nullptr;
  }
  // A direction of degree m has m - 1 nodes before node0, so a cubic has two. The degree itself as
  // the limit leaves room to notice one too many.
  const int left = countBefore(s->node0, true, s->mu), below = countBefore(s->node0, false, s->mv);
  // From here the answer of fail is ignored, because without this border there is no first node to
  // start from.
  if (left < s->mu - 1) return r.fail(16), nullptr;
  if (left > s->mu - 1) return r.fail(17), nullptr;
  if (below < s->mv - 1) return r.fail(18), nullptr;
  if (below > s->mv - 1) return r.fail(19), nullptr;
  // The corner is reached down then left, and left then down. Both paths must meet in one node
  // with nothing before it in either direction.
  nu_snode* a = nu_snode_step(s->node0, 0, 1 - s->mv);
  a = a ? nu_snode_step(a, 1 - s->mu, 0) : nullptr;
  nu_snode* b = nu_snode_step(s->node0, 1 - s->mu, 0);
  b = b ? nu_snode_step(b, 0, 1 - s->mv) : nullptr;
  if (!a || a != b || a->uprev || a->vprev) return r.fail(20), nullptr;
  return a;
}

// Rules 7, 8 and 10 along the first row (u) or column: links, knots, the
// length and the runs of shared knots. False when the walk must stop.
bool checkBorder(nu_surface* s, nu_snode* first, bool u, Report& r)
{
  // A direction with n spans of degree m has n + 2m - 1 nodes: one cubic span has 1 + 6 - 1 = 6,
  // two of them before node0.
  const int expected = u ? s->nu + 2 * s->mu - 1 : s->nv + 2 * s->mv - 1;
  const int degree = u ? s->mu : s->mv;
  int count = 0;
  const nu_snode* before = nullptr;
  // The walk may reach expected + 1 nodes, which shows an overlong list and also ends a cycle.
  for (const nu_snode* n = first; n && count <= expected; before = n, n = nu_snode_next(n, u)) {
    ++count;
    if ((u ? n->vprev : n->uprev) && r.fail(u ? 24 : 34)) return false;
    if (!nu_snode_knot(n, u)) {
      if (r.fail(u ? 25 : 35)) return false;
      // The node still counts towards the length, but its other links are not tested.
      continue;
    }
    // Every node of the bottom row must share one v double, and every node of the left column one
    // u double; an equal value in another double fails.
    if ((u ? n->v != first->v : n->u != first->u) && r.fail(u ? 26 : 36)) return false;
    if (nu_snode_prev(n, u) != before && r.fail(u ? 43 : 45)) return false;
  }
  // The report is made first, but the result is false either way, since a list of the wrong length
  // cannot be walked further.
  if (count < expected) return !r.fail(u ? 27 : 37) && false;
  if (count > expected) return !r.fail(u ? 28 : 38) && false;
  int run = 1;
  // The first walk has shown that the list ends after the expected nodes, so this one needs no
  // bound.
  for (const nu_snode* n = first; nu_snode_next(n, u); n = nu_snode_next(n, u)) {
    const nu_snode* next = nu_snode_next(n, u);
    if (!nu_snode_knot(n, u) || !nu_snode_knot(next, u)) return false;
    // A knot that is not finite cannot be ordered.
    if ((!std::isfinite(*nu_snode_knot(n, u)) || !std::isfinite(*nu_snode_knot(next, u))) &&
        r.fail(u ? 30 : 40))
      return false;
    if (nu_snode_knot(next, u) == nu_snode_knot(n, u)) {
      // Multiplicity is the number of successive nodes on one double. In a cubic three are allowed
      // and a fourth fails.
      if (++run > degree && r.fail(u ? 29 : 39)) return false;
    } else {
      run = 1;
      // Different doubles must hold values more than the tolerance apart; a repeated knot has to
      // be shared, not copied. The negated test also fails for NaN.
      if (!(*nu_snode_knot(next, u) > *nu_snode_knot(n, u) + NU_tol_knot) && r.fail(u ? 30 : 40))
        return false;
    }
  }
  return true;
}

// Rules 11 and 12: every further row against the row below it.
bool checkRows(nu_surface* s, nu_snode* first, Report& r)
{
  // The bottom row has already been shown to have this many nodes, and the left column to end, so
  // both loops are bounded.
  const int columns = s->nu + 2 * s->mu - 1;
  nu_snode* lowerFirst = first;
  for (nu_snode* rowFirst = first->vnext; rowFirst; lowerFirst = rowFirst, rowFirst = rowFirst->vnext) {
    nu_snode* below = lowerFirst->unext;
    nu_snode* n = rowFirst->unext;
    nu_snode* before = rowFirst;
    // The row's first node was tested with the left column, so counting starts at 1 and a full row
    // of 6 leaves the loop with steps = 6.
    int steps = 1;
    for (; n && below && steps <= columns; ++steps, before = n, n = n->unext, below = below->unext) {
      // Knots are compared as pointers: a node shares u with the node below it and v with the node
      // to its left.
      if (n->u != below->u && r.fail(41)) return false;
      if (n->v != before->v && r.fail(42)) return false;
      if (n->uprev != before && r.fail(44)) return false;
      if (n->vprev != below && r.fail(45)) return false;
      if (before->unext != n && r.fail(44)) return false;
      // The vertical link is tested from both ends, since either could be wrong alone.
      if (below->vnext != n && r.fail(45)) return false;
    }
    // One row ending before the other tells a short row from a long one.
    if (!n && below && r.fail(47)) return false;
    if (n && !below && r.fail(46)) return false;
    if (steps > columns) return !r.fail(46) && false;
  }
  // lowerFirst has now climbed to the top row, which must have nothing above it.
  for (nu_snode* n = lowerFirst; n; n = n->unext)
    if (n->vnext && r.fail(48)) return false;
  return true;
}

// Rule 13: control points exactly on the nodes at and right of node0's
// column and at and above its row, each of finite numbers.
bool checkControlPoints(nu_surface* s, nu_snode* first, Report& r)
{
  // With rational flags out of range (reported already) only the
  // coordinates are sure to be there.
  const bool flags = s->ratu >= -1 && s->ratu <= 1 && s->ratv >= -1 && s->ratv <= 1;
  const int width = flags ? nu_srf_width(s) : s->dim;
  // i and j count from node0, so a cubic starts at -2 and the control points begin at 0.
  int j = 1 - s->mv;
  for (nu_snode* row = first; row; row = row->vnext, ++j) {
    int i = 1 - s->mu;
    for (nu_snode* n = row; n; n = n->unext, ++i) {
      if (i >= 0 && j >= 0 && !n->Pw && r.fail(49)) return false;
      if (i >= 0 && j >= 0 && !nu_finite_values(n->Pw, width) && r.fail(59)) return false;
      if (i < 0 && n->Pw && r.fail(56)) return false;
      if (i >= 0 && j < 0 && n->Pw && r.fail(57)) return false;
    }
  }
  return true;
}

// Rule 15: interior control points coincide with a neighbour.
bool checkInterior(nu_surface* s, Report& r)
{
  // With spans and degree added these are the numbers of control points in u and v. A direction
  // with only two has no interior, and the loops do nothing.
  const int cu = s->nu + s->mu, cv = s->nv + s->mv, d = s->dim;
  for (int j = 1; j < cv - 1; ++j) {
    nu_snode* n = nu_snode_step(s->node0, 1, j);
    for (int i = 1; i < cu - 1 && n; ++i, n = n->unext) {
      // Looking left and down covers each inner pair once; the last inner row and column also look
      // outward, or their neighbours on the far border would be missed. Only the first d numbers
      // count, so a weight plays no part.
      bool equal = nu_q_V_equal(n->Pw, n->uprev->Pw, d) || nu_q_V_equal(n->Pw, n->vprev->Pw, d);
      if (j == cv - 2) equal = equal || nu_q_V_equal(n->Pw, n->vnext->Pw, d);
      if (i == cu - 2) equal = equal || nu_q_V_equal(n->Pw, n->unext->Pw, d);
      if (equal && r.fail(51)) return false;
    }
  }
  return true;
}

int runChecks(nu_surface* s, Report& r)
{
  if (nu_check_class_rec(s->id, NU_POB2_ID, "NU_SURFACE", static_cast<int>(sizeof(nu_surface))) &&
      r.fail(1))
    return r.result();
  // Tested before the grid, because a surface in power form does not hold control points in the
  // sense of the later rules.
  if ((s->stype == NU_POWER || s->stype == NU_POWER01) && r.fail(54)) return r.result();
  nu_snode* first = checkFields(s, r);
  if (!first) return r.result();
  if (!s->node0->u && r.fail(21)) return r.result();
  if (!s->noden->u && r.fail(22)) return r.result();
  if (s->node0->u && s->noden->u && *s->noden->u - *s->node0->u <= 0.0 && r.fail(23)) return r.result();
  // When reporting goes on after a null knot, the border walk must still not start without both
  // end knots.
  if (!s->node0->u || !s->noden->u) return r.result();
  if (!checkBorder(s, first, true, r)) return r.result();
  if (!s->node0->v && r.fail(31)) return r.result();
  if (!s->noden->v && r.fail(32)) return r.result();
  if (s->node0->v && s->noden->v && *s->noden->v - *s->node0->v <= 0.0 && r.fail(33)) return r.result();
  if (!s->node0->v || !s->noden->v) return r.result();
  if (!checkBorder(s, first, false, r)) return r.result();
  if (!checkRows(s, first, r)) return r.result();
  if (!checkControlPoints(s, first, r)) return r.result();
  if (r.first) return r.result();  // the geometric rules need a whole grid

  // The global allowances affect only the silent check; the printing check applies the geometric
  // rules regardless.
  const bool kinks = !r.print && nu_o_check_srf_kinks_allowed();
  const bool coincident = !r.print && nu_o_check_coincident_points_allowed();
  if (!kinks && !coincident)
    for (int e = 0; e < 4; ++e)
      if (nu_q_srf_sing_e(s, e)) {
        if (r.fail(50)) return r.result();
        // One report is enough, even when several of the four edges are singular.
        break;
      }
  if (!coincident && !checkInterior(s, r)) return r.result();
  if (s->stype == NU_C2_CUBIC && (s->mu != 3 || s->mv != 3) && r.fail(53)) return r.result();
  if (s->stype == NU_BEZIER || s->stype == NU_BEZIER01) {
    const int type = s->stype;
    // The type is cleared during the test, so the question is put to a surface that claims no
    // Bezier type. It must be restored before any return, including the one for rule 52.
    s->stype = 0;
    const int single = nu_q_biBez(s);
    s->stype = type;
    if (!single && r.fail(52)) return r.result();
  }
  if (!kinks && !nu_q_G1(O(s)) && r.fail(55)) return r.result();
  return r.result();
}

}  // namespace

const nu_message_tables nu__surface_messages = {checkMessages, compareMessages};

int nu__surface_check(nu_ob* ob)
{
  Report r{ob, false};
  return runChecks(reinterpret_cast<nu_surface*>(ob), r);
}

int nu__surface_check_print(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return runChecks(reinterpret_cast<nu_surface*>(ob), r);
}

// Returns 0 for equal surfaces, otherwise the number of the first difference met. Two surfaces
// without a node0 are equal; if only one lacks it, the result is 1.
int nu__surface_compare(nu_ob* oa, nu_ob* ob)
{
  auto* a = reinterpret_cast<nu_surface*>(oa);
  auto* b = reinterpret_cast<nu_surface*>(ob);
  nu_box(oa);
  nu_box(ob);
  if (!a->node0 && !b->node0) return 0;
  if (!a->node0 || !b->node0) return 1;
  const int fields[12][2] = {{a->dim, b->dim},     {a->stype, b->stype}, {a->mu, b->mu},
                             {a->mv, b->mv},       {a->nu, b->nu},       {a->nv, b->nv},
                             {a->ratu, b->ratu},   {a->ratv, b->ratv},   {a->formu, b->formu},
                             {a->formv, b->formv}, {a->poleu, b->poleu}, {a->polev, b->polev}};
  // The position in the array gives the code: mu stands at index 2 and returns 4.
  for (int k = 0; k < 12; ++k)
    if (fields[k][0] != fields[k][1]) return k + 2;
  nu_snode* fa = nu_srf_first_node(a);
  nu_snode* fb = nu_srf_first_node(b);
  if (!fa || !fb) return 1;
  // Dimension and rational flags agree by now, so the width of a serves for both surfaces.
  const int width = nu_srf_width(a);
  // Each bound is one above the proper node count, so a valid grid is walked whole and a cycle
  // still ends.
  const int rows = a->nv + 2 * a->mv, columns = a->nu + 2 * a->mu;
  nu_snode *ra = fa, *rb = fb;
  int row = 0;
  for (; ra && rb && row <= rows; ra = ra->vnext, rb = rb->vnext, ++row) {
    nu_snode *na = ra, *nb = rb;
    int column = 0;
    for (; na && nb && column <= columns; na = na->unext, nb = nb->unext, ++column) {
      // A control point present on one side only counts as a different value. At each node points
      // are compared before knots, so 18 takes precedence over 19 and 20.
      if (!na->Pw != !nb->Pw) return 18;
      if (na->Pw && !nu_q_V_equal(na->Pw, nb->Pw, width)) return 18;
      if (!na->u || !nb->u) return 19;
      if (!na->v || !nb->v) return 20;
      if (!nu_q_V_equal(na->u, nb->u, 1)) return 19;
      if (!nu_q_V_equal(na->v, nb->v, 1)) return 20;
    }
    // A node left over in one row means the rows differ in length.
    if (!na != !nb) return 16;
  }
  if (!ra != !rb) return 17;
  return 0;
}
