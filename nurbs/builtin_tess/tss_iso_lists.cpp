// Iso-parametric parameter lists: crease and speed isos, list layouts by
// type, arc-length spacing, forced values and moving values off vertices.

#include "nurbs/builtin_tess/tss_iso_lists.h"

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double firstKnot(const nu_surface* srf, bool u) { return *nu_snode_knot(srf->node0, u); }
double lastKnot(const nu_surface* srf, bool u) { return *nu_snode_knot(srf->noden, u); }
int degree(const nu_surface* srf, bool u) { return u ? srf->mu : srf->mv; }
int spanCount(const nu_surface* srf, bool u) { return u ? nu_n_spu_in_srf(srf) : nu_n_spv_in_srf(srf); }

bool hasKnots(const nu_surface* srf)
{
  return srf && srf->node0 && srf->noden && srf->node0->u && srf->node0->v && srf->noden->u && srf->noden->v;
}

// The point at parameter t of the direction and w of the other one.
int evalAt(const nu_tss_obp* context, bool u, double t, double w, double* P)
{
  return u ? nu_tss_eval2_0(t, w, context, P) : nu_tss_eval2_0(w, t, context, P);
}

double distance(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The nodes of node0's line in the direction, node0 to noden's column.
std::vector<nu_snode*> nodeWalk(const nu_surface* srf, bool u)
{
  std::vector<nu_snode*> nodes;
  const int steps = u ? srf->nu : srf->nv;
  nu_snode* n = srf->node0;
  for (int i = 0; i <= steps && n; ++i, n = nu_snode_next(n, u)) nodes.push_back(n);
  return nodes;
}

// The direction's knots in node order, equal neighbours once (a knot
// below its predecessor stays: it marks a broken knot sequence).
std::vector<double> distinctKnots(const nu_surface* srf, bool u)
{
  std::vector<double> knots;
  for (nu_snode* n : nodeWalk(srf, u)) {
    const double k = *nu_snode_knot(n, u);
    if (knots.empty() || k != knots.back()) knots.push_back(k);
  }
  return knots;
}

bool sameKnot(const nu_snode* a, const nu_snode* b, bool u)
{
  const double* ka = nu_snode_knot(a, u);
  const double* kb = nu_snode_knot(b, u);
  return ka && kb && (ka == kb || *ka == *kb);
}

int forcedCount(const nu_tss_setup* s, bool u) { return u ? s->num_forced_u_isos : s->num_forced_v_isos; }
const double* forcedValues(const nu_tss_setup* s, bool u) { return u ? s->u_isos : s->v_isos; }

void addForced(nu_tss_setup* s, bool u, double value)
{
  if (u) {
    nu_tss_setup_forced_u_isos(s, 1, &value);
  } else {
    nu_tss_setup_forced_v_isos(s, 1, &value);
  }
}

// Every inner knot line that is not tangent-continuous becomes a forced
// value of the direction.
void addCreaseIsos(nu_tss_setup* setup, nu_surface* srf, bool u)
{
  const std::vector<nu_snode*> nodes = nodeWalk(srf, u);
  for (std::size_t i = 1; i + 1 < nodes.size(); ++i)
    if (!nu_tss_q_knot_line_g1(nodes[i], u ? 0 : 1, srf)) addForced(setup, u, *nu_snode_knot(nodes[i], u));
}

bool speedCriteriaOn(const nu_tss_setup* s)
{
  return s->use_ftol || s->use_chord_height_ratio || s->use_trim_edge_smooth || s->use_nurbs_edge_smooth;
}

// Knots where the speed of the parametrisation along the middle iso line
// jumps by more than a factor 100 become forced values. 7 for a knot
// interval that is not positive, else 0.
int addSpeedIsos(nu_tss_setup* setup, const nu_tss_obp* context, bool u)
{
  nu_surface* srf = context->srf;
  if (!speedCriteriaOn(setup) || spanCount(srf, u) < 2) return 0;
  const double w = 0.5 * (firstKnot(srf, !u) + lastKnot(srf, !u));
  const std::vector<double> knots = distinctKnots(srf, u);
  double prevSpeed = -1, P0[3] = {}, P1[3] = {};
  evalAt(context, u, knots[0], w, P0);
  for (std::size_t i = 1; i < knots.size(); ++i) {
    const double dk = knots[i] - knots[i - 1];
    if (!(dk > 0)) return 7;
    evalAt(context, u, knots[i], w, P1);
    const double speed = distance(P0, P1) / dk;
    if (prevSpeed >= 0 && (speed > 100 * prevSpeed || speed < 0.01 * prevSpeed))
      addForced(setup, u, knots[i - 1]);
    prevSpeed = speed;
    std::copy(P1, P1 + 3, P0);
  }
  return 0;
}

// The length a list of the type has (0 for an unknown type).
int listLength(const nu_tss_setup* s, const nu_tss_obp* context, bool u)
{
  const int type = u ? s->utype : s->vtype;
  const int count = u ? s->unum : s->vnum;
  const double spacing = u ? s->udist : s->vdist;
  switch (type) {
    case 0: {
      if (!(spacing > NU_tol_dist)) return 3;
      const double n = nu_tss_iso_avg_length(context, u ? 0 : 1) / spacing;
      return n > 3 ? static_cast<int>(std::min(n, 1.0e6)) : 3;
    }
    case 1:
      return std::max(count, 2);
    case 2: {
      const int pole = u ? context->srf->poleu : context->srf->polev;
      const int n = std::max(count, 2);
      return n == 2 && pole == 3 ? 3 : n;
    }
    case 3:
      return spanCount(context->srf, u) * std::max(count, 1) + 1;
    default:
      return 0;
  }
}

void equalSteps(double* list, int n, double a, double b)
{
  for (int i = 0; i < n; ++i) list[i] = a + (b - a) * i / (n - 1);
  list[n - 1] = b;
}

// Each span in count equal steps, then the last knot: the number of
// values written. Spans are told apart by knot value, so equal knots held
// in separate records (which the span count takes for a span) give fewer
// values than the list has room for, never more.
int perSpan(double* list, int room, const nu_surface* srf, bool u, int count)
{
  const std::vector<double> knots = distinctKnots(srf, u);
  int k = 0;
  for (std::size_t i = 0; i + 1 < knots.size(); ++i)
    for (int j = 0; j < count && k < room - 1; ++j) list[k++] = knots[i] + (knots[i + 1] - knots[i]) * j / count;
  list[k++] = knots.back();
  return k;
}

// Cumulative chord lengths along one iso line at w: false on a failed
// evaluation.
bool chordLengths(const nu_tss_obp* context, bool u, double w, int steps, double a, double b,
                  std::vector<double>& t, std::vector<double>& cum)
{
  t.assign(static_cast<std::size_t>(steps) + 1, 0.0);
  cum.assign(static_cast<std::size_t>(steps) + 1, 0.0);
  double P0[3] = {}, P1[3] = {};
  for (int i = 0; i <= steps; ++i) {
    t[i] = a + (b - a) * i / steps;
    if (evalAt(context, u, t[i], w, P1) < 0) return false;
    if (i > 0) cum[i] = cum[i - 1] + distance(P0, P1);
    std::copy(P1, P1 + 3, P0);
  }
  return true;
}

// The parameter at which the cumulative length reaches target; false when
// no step brackets it. The search starts at step *from and leaves it at
// the bracketing step: ascending targets walk the samples once in all.
bool parameterAtLength(const std::vector<double>& t, const std::vector<double>& cum, double target,
                       std::size_t* from, double& out)
{
  for (std::size_t i = *from; i + 1 < cum.size(); ++i) {
    if (cum[i] > target || cum[i + 1] < target) continue;
    const double len = cum[i + 1] - cum[i];
    out = len < NU_tol_mach10 ? t[i] : t[i] + (t[i + 1] - t[i]) * (target - cum[i]) / len;
    *from = i;
    return true;
  }
  return false;
}

// The gap from list value i to its nearer neighbour.
double smallerGap(const double* list, int n, int i)
{
  if (n < 2) return 0.0;
  if (i == 0) return list[1] - list[0];
  if (i == n - 1) return list[n - 1] - list[n - 2];
  return std::min(list[i] - list[i - 1], list[i + 1] - list[i]);
}

// The last node of the run of nodes in the direction that share the
// node's knot (where the knot's full multiplicity is counted).
nu_snode* lastOfRun(nu_snode* node, bool u)
{
  while (nu_snode_next(node, u) && sameKnot(node, nu_snode_next(node, u), u)) node = nu_snode_next(node, u);
  return node;
}

}  // namespace

int nu_tss_iso_param_list(int direction, double** list, const nu_tss_obp* context,
                          nu_tss_setup* setup, int* n, int* cap)
{
  *list = nullptr;
  *n = *cap = 0;
  const bool u = direction == 0;
  nu_surface* srf = context->srf;
  if (!hasKnots(srf)) return 0;
  const int type = u ? setup->utype : setup->vtype;
  if (type != 3) {
    addCreaseIsos(setup, srf, u);
    if (addSpeedIsos(setup, context, u) == 7) return 7;
  }
  const int length = listLength(setup, context, u);
  if (length < 2) return 0;
  const int capacity = length + forcedCount(setup, u);
  double* values = nu_al_dbl(capacity);
  const double a = firstKnot(srf, u), b = lastKnot(srf, u);
  int merged = length;
  if (type == 0 || type == 1) {
    if (nu_tss_iso_arc_length_values(values, length, context, direction) == 0) {
      nu_dal_dbl(&values, capacity);
      return 0;
    }
  } else if (type == 2) {
    equalSteps(values, length, a, b);
  } else {
    merged = perSpan(values, length, srf, u, std::max(u ? setup->unum : setup->vnum, 1));
  }
  for (int i = 0; i < forcedCount(setup, u); ++i) nu_tss_insert_forced_iso(setup, srf, values, direction, i, &merged);
  *list = values;
  *n = merged;
  *cap = capacity;
  return 0;
}

int nu_tss_iso_arc_length_values(double* list, int n, const nu_tss_obp* context, int direction)
{
  const bool u = direction == 0;
  nu_surface* srf = context->srf;
  if (n < 2 || !hasKnots(srf)) return 0;
  const double a = firstKnot(srf, u), b = lastKnot(srf, u);
  const double c = firstKnot(srf, !u), d = lastKnot(srf, !u);
  const int lines = std::clamp(spanCount(srf, !u) / 2, 3, 20);
  const int steps = (n - 1) * std::max(degree(srf, u), 1);
  for (int r = 0; r < n; ++r) list[r] = 0.0;
  std::vector<double> t, cum;
  for (int j = 0; j < lines; ++j) {
    const double w = c + (d - c) * (j + 0.5) / lines;
    if (!chordLengths(context, u, w, steps, a, b, t, cum)) return 0;
    std::size_t step = 0;
    for (int r = 1; r < n - 1; ++r) {
      double value = 0;
      if (!parameterAtLength(t, cum, r * cum.back() / (n - 1), &step, value)) return 0;
      list[r] += value / lines;
    }
  }
  list[0] = a;
  list[n - 1] = b;
  return n;
}

double nu_tss_iso_avg_length(const nu_tss_obp* context, int direction)
{
  const bool u = direction == 0;
  nu_surface* srf = context->srf;
  if (!hasKnots(srf)) return -1.0;
  const double a = firstKnot(srf, u), b = lastKnot(srf, u);
  const double c = firstKnot(srf, !u), d = lastKnot(srf, !u);
  const int steps = 4 * spanCount(srf, !u) - 2;
  double total = 0;
  std::vector<double> t, cum;
  for (double at : {1.0 / 6.0, 0.5, 5.0 / 6.0}) {
    if (!chordLengths(context, u, c + (d - c) * at, std::max(steps, 1), a, b, t, cum)) return -1.0;
    total += cum.back();
  }
  return total / 3.0;
}

int nu_tss_q_knot_line_g1(const nu_snode* node, int direction, nu_surface* srf)
{
  const bool u = direction == 0;
  int multiplicity = 1;
  for (const nu_snode* p = nu_snode_prev(node, u); p && sameKnot(p, node, u); p = nu_snode_prev(p, u))
    ++multiplicity;
  if (multiplicity < degree(srf, u)) return 1;
  const nu_snode* across = nu_snode_next(node, !u);
  const double w0 = *nu_snode_knot(node, !u);
  const double w = across && nu_snode_knot(across, !u) ? 0.5 * (w0 + *nu_snode_knot(across, !u)) : w0;
  const double k = *nu_snode_knot(node, u);
  const double uu = u ? k : w, vv = u ? w : k;
  double N1[3] = {}, N2[3] = {};
  if (nu_eval2_normal(uu, vv, O(srf), 1, N1) < 0) return 0;
  if (nu_eval2_normal(uu, vv, O(srf), u ? 2 : 4, N2) < 0) return 0;
  return N1[0] * N2[0] + N1[1] * N2[1] + N1[2] * N2[2] < NU_tol_parall ? 0 : 1;
}

void nu_tss_insert_forced_iso(const nu_tss_setup* setup, nu_surface* srf, double* list,
                              int direction, int index, int* n)
{
  const bool u = direction == 0;
  const double x = forcedValues(setup, u)[index];
  if (!(x > firstKnot(srf, u) + NU_tol_knot) || !(x < lastKnot(srf, u) - NU_tol_knot)) return;
  if (nu_tss_q_value_in_list(*n, list, x)) return;
  const int forced = forcedCount(setup, u);
  const double* values = forcedValues(setup, u);
  for (int i = 0; i < *n; ++i) {
    if (!(std::fabs(x - list[i]) < 0.1 * smallerGap(list, *n, i))) continue;
    if (!nu_tss_q_value_in_list(forced, values, list[i])) continue;
    list[i] = x;
    return;
  }
  list[(*n)++] = x;
  nu_heap_sort_d(list, *n);
}

int nu_tss_q_value_in_list(int n, const double* values, double x)
{
  for (int i = 0; i < n; ++i)
    if (std::fabs(values[i] - x) <= NU_tol_knot) return 1;
  return 0;
}

int nu_tss_q_iso_may_move(int direction, nu_surface* srf, double x)
{
  const bool u = direction == 0;
  if (!hasKnots(srf)) return 1;
  if (std::fabs(x - firstKnot(srf, u)) <= NU_tol_knot || std::fabs(x - lastKnot(srf, u)) <= NU_tol_knot) return 1;
  const double w = firstKnot(srf, !u);
  if (!nu_find_snode(u ? x : w, u ? w : x, srf) || !srf->node) return 1;
  nu_snode* node = srf->node;
  if (std::fabs(x - *nu_snode_knot(node, u)) <= NU_tol_knot) return nu_tss_q_knot_line_g1(lastOfRun(node, u), direction, srf);
  nu_snode* next = nu_snode_next(node, u);
  while (next && sameKnot(next, node, u)) next = nu_snode_next(next, u);
  if (next && std::fabs(x - *nu_snode_knot(next, u)) <= NU_tol_knot)
    return nu_tss_q_knot_line_g1(lastOfRun(next, u), direction, srf);
  return 1;
}

int nu_tss_iso_list_off_verts(int direction, double* list, int n, const nu_tss_setup* setup,
                              nu_surface* srf, const nu_tss_mesh* mesh)
{
  const bool u = direction == 0;
  int moved = 0;
  for (int i = 1; i < n - 1; ++i) {
    const double x = list[i];
    if (nu_tss_q_value_in_list(forcedCount(setup, u), forcedValues(setup, u), x)) continue;
    const double k = nu_tss_mesh_get_near_knot(direction, x, mesh);
    const bool below = k <= x && k > 0.99 * x + 0.01 * list[i - 1];
    const bool above = k > x && k < 0.99 * x + 0.01 * list[i + 1];
    if (!(below || above) || !nu_tss_q_iso_may_move(direction, srf, x)) continue;
    list[i] = below ? 0.75 * k + 0.25 * list[i + 1] : 0.75 * k + 0.25 * list[i - 1];
    ++moved;
  }
  return moved;
}
