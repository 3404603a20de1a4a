// Knots of surfaces (surface_knots.h).
// Methods: insertion is Boehm's (W. Boehm, "Inserting new knots into B-spline
// curves", CAD 12(4), 1980), applied to every line of the net as in L. Piegl
// and W. Tiller, "The NURBS Book", 2nd ed., algorithm A5.3. Removal is the
// one-sided form of Tiller's knot removal (W. Tiller, "Knot-removal
// algorithms for NURBS curves and surfaces", CAD 24(8), 1992; The NURBS Book,
// section 5.4): the new control points are solved from the left end of the
// affected stretch only, and the distance of the last one solved to the old
// point it should reproduce is the removal's error bound.

#include "nurbs/surfaces/surface_knots.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point = std::vector<double>;

// Lets one body of code serve both directions: u true picks the u members, false the v members.
// Positions along a line count from 0, with node0 at m - 1, noden at m - 1 + n and n + 2m - 1
// nodes in all. For m = 3 and n = 2 that is 7 nodes, node0 at 2 and noden at 4.
struct Direction {
  bool u;
  int degree(const nu_surface* s) const { return u ? s->mu : s->mv; }
  int spans(const nu_surface* s) const { return u ? s->nu : s->nv; }
  int& spansRef(nu_surface* s) const { return u ? s->nu : s->nv; }
  int rat(const nu_surface* s) const { return u ? s->ratu : s->ratv; }
  int form(const nu_surface* s) const { return u ? s->formu : s->formv; }
};

// The nodes along the direction through node0's line, from its first node.
std::vector<nu_snode*> lineNodes(nu_snode* n, bool u)
{
  while (nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  std::vector<nu_snode*> nodes;
  for (; n; n = nu_snode_next(n, u)) nodes.push_back(n);
  return nodes;
}

// Calls fn on every node of the line along the direction through n, from
// its first node (lineNodes without the list).
template <typename Fn>
void eachOnLine(nu_snode* n, bool u, Fn fn)
{
  while (nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  for (; n; n = nu_snode_next(n, u)) fn(n);
}

// The first control node of every line that has control points: for u the
// rows from node0's on (at node0's column), for v the columns.
std::vector<nu_snode*> controlLines(const nu_surface* s, bool u)
{
  std::vector<nu_snode*> starts;
  for (nu_snode* n = s->node0; n; n = nu_snode_next(n, !u)) starts.push_back(n);
  return starts;
}

// Control points of one line in homogeneous form when asked.
std::vector<Point> readLine(nu_snode* start, bool u, int width, int dim, bool homogenise)
{
  std::vector<Point> P;
  // The walk ends at the first node without a control point, so start has to be a control node
  // such as controlLines returns; from a leading node without one the result is empty.
  for (nu_snode* n = start; n && n->Pw; n = nu_snode_next(n, u)) {
    Point p(n->Pw, n->Pw + width);
    // Affine blends of a rational net are exact only on (w x, w), so a point stored as (x, w) is
    // multiplied out here and divided again in writeLine.
    if (homogenise)
      for (int k = 0; k < dim; ++k) p[k] *= p[dim];
    P.push_back(p);
  }
  return P;
}

// Counterpart of readLine. The nodes must already own their Pw arrays, because values are
// overwritten in place; points beyond the end of the line are dropped.
void writeLine(nu_snode* start, bool u, const std::vector<Point>& Q, int dim, bool homogenised)
{
  nu_snode* n = start;
  for (const Point& q : Q) {
    if (!n) return;
    for (std::size_t k = 0; k < q.size(); ++k) n->Pw[k] = q[k];
    // A zero weight cannot be divided out, so the coordinates of such a point stay as the plain
    // products.
    if (homogenised && q[dim] != 0.0)
      for (int k = 0; k < dim; ++k) n->Pw[k] /= q[dim];
    n = nu_snode_next(n, u);
  }
}

// Boehm insertion of t, r times, into the span k of the full knot vector U
// (degree p, existing multiplicity s).
std::vector<Point> insertIntoLine(const std::vector<Point>& P, const std::vector<double>& U, int p, int k,
                                  int s, int r, double t)
{
  // P holds np + 1 points and the result r more. With p = 2, U = 0 0 0 1 1 1, t = 0.5, k = 2, s =
  // 0 and r = 1, both alphas are 0.5 and P0 P1 P2 becomes P0, (P0 + P1)/2, (P1 + P2)/2, P2.
  const int np = static_cast<int>(P.size()) - 1;
  std::vector<Point> Q(static_cast<std::size_t>(np + 1 + r));
  // Points up to k - p and from k - s on are untouched by the new knot; the second group moves up
  // by r to make room. What lies between is recomputed from the p - s + 1 points held in R.
  for (int j = 0; j <= k - p; ++j) Q[j] = P[j];
  for (int j = k - s; j <= np; ++j) Q[j + r] = P[j];
  std::vector<Point> R(static_cast<std::size_t>(p - s + 1));
  for (int i = 0; i <= p - s; ++i) R[i] = P[k - p + i];
  int L = k - p;
  for (int j = 1; j <= r; ++j) {
    L = k - p + j;
    for (int i = 0; i <= p - j - s; ++i) {
      // The denominator spans t's own knot interval, so it is positive as long as U[k] <= t < U[k
      // + 1]. Ascending i lets R be updated in place, since R[i + 1] still holds the previous
      // round's value.
      const double alpha = (t - U[L + i]) / (U[i + k + 1] - U[L + i]);
      for (std::size_t x = 0; x < R[i].size(); ++x) R[i][x] = alpha * R[i + 1][x] + (1 - alpha) * R[i][x];
    }
    // Each round fixes one final point at either end of the shrinking row R; the points still in R
    // after round r fill the gap between them below.
    Q[L] = R[0];
    Q[k + r - j - s] = R[p - j - s];
  }
  for (int i = L + 1; i < k - s; ++i) Q[i] = R[i - L];
  return Q;
}

// Links a new line (column for u) after the line through c, sharing the
// knot cell; control points copied from c's line where it has them.
nu_snode* linkLineAfter(nu_snode* c, bool u, double* cell, int width)
{
  // The whole crossing line is copied, including nodes that carry no control point, so the net
  // stays rectangular. The new Pw arrays are storage for writeLine to fill; the copied values are
  // placeholders until then.
  std::vector<nu_snode*> across = lineNodes(c, !u);
  nu_snode* previous = nullptr;
  nu_snode* result = nullptr;
  for (nu_snode* a : across) {
    nu_snode* node = u ? nu_bld_snode(a->unext, a, nullptr, previous, nullptr, cell, a->v)
                       : nu_bld_snode(nullptr, previous, a->vnext, a, nullptr, a->u, cell);
    if (a->Pw) {
      node->Pw = static_cast<double*>(nu_al_mem(sizeof(double) * static_cast<std::size_t>(width)));
      std::copy(a->Pw, a->Pw + width, node->Pw);
    }
    // Returning the new node on c's own line lets insertKnot call this again from there and chain
    // several new lines one after another.
    if (a == c) result = node;
    previous = node;
  }
  return result;
}

// Raises the knot t to multiplicity mult and returns how many copies were added, 0 when nothing
// changed. It leaves the box alone, which the callers deal with.
int insertKnot(nu_surface* s, const Direction& d, double t, int mult, double eps)
{
  if (!s || !s->node0 || !s->noden) return 0;
  const int m = d.degree(s), n = d.spans(s);
  const double a = *nu_snode_knot(s->node0, d.u), b = *nu_snode_knot(s->noden, d.u);
  // Only knots strictly inside the domain are inserted; a t closer than eps to either end, or
  // outside, is refused.
  if (t - a < eps || b - t < eps) return 0;
  std::vector<nu_snode*> nodes = lineNodes(s->node0, d.u);
  auto value = [&](int q) { return *nu_snode_knot(nodes[static_cast<std::size_t>(q)], d.u); };
  // The search is confined to the n spans between node0 and noden, giving value(kq) <= t <
  // value(kq + 1) with kq on the last node of a repeated knot.
  const int first = m - 1, last = m - 1 + n - 1;
  int kq = first;
  while (kq < last && value(kq + 1) <= t) ++kq;
  // A t within eps of an existing knot is snapped to exactly that value. The multiplicity count
  // below compares with ==, and without the snap a tiny span would arise beside the old knot.
  if (t - value(kq) < eps)
    t = value(kq);
  else if (value(kq + 1) - t < eps) {
    // Snapping upwards moves t into a later span, so kq must advance again to the last node of
    // that knot's run.
    t = value(kq + 1);
    while (kq < last && value(kq + 1) <= t) ++kq;
  }
  int s_ = 0;
  for (std::size_t q = 0; q < nodes.size(); ++q) s_ += value(static_cast<int>(q)) == t ? 1 : 0;
  // mult is the total wanted, not the number to add, and is capped at the degree: m = 3, mult = 5
  // and one existing copy give r = 2.
  const int r = std::min(m, mult) - s_;
  if (r <= 0) return 0;
  std::vector<double> U(nodes.size() + 2);
  for (std::size_t q = 0; q < nodes.size(); ++q) U[q + 1] = value(static_cast<int>(q));
  // The two outer knots only bring the list to the full form whose indices insertIntoLine uses. It
  // reads U from k - p + 1 to k + p at most, and with k between m and m + n - 1 these two are not
  // reached.
  U.front() = U[1];
  U.back() = U[U.size() - 2];
  const int k = kq + 1;
  const int width = nu_srf_width(s), dim = s->dim;
  const bool homogenise = d.rat(s) == 1 && !nu_srf_homogeneous(s);
  // All lines are computed before any node is linked in, because readLine follows the links and
  // would otherwise pick up the new nodes as well.
  std::vector<std::vector<Point>> lines;
  const std::vector<nu_snode*> starts = controlLines(s, d.u);
  for (nu_snode* start : starts)
    lines.push_back(insertIntoLine(readLine(start, d.u, width, dim, homogenise), U, m, k, s_, r, t));
  nu_snode* K = nodes[static_cast<std::size_t>(kq)];
  // Repeated knots share one double, and other methods recognise a run by that address. A further
  // copy of an existing knot therefore takes its cell, and only a new value gets a new one.
  double* cell = value(kq) == t ? nu_snode_knot(K, d.u) : nu_bld_knot(t);
  nu_snode* c = K;
  for (int i = 0; i < r; ++i) c = linkLineAfter(c, d.u, cell, width);
  for (std::size_t l = 0; l < starts.size(); ++l) writeLine(starts[l], d.u, lines[l], dim, homogenise);
  d.spansRef(s) += r;
  // The added span or spans mean the surface is no longer a single Bezier patch.
  if (s->stype == NU_BEZIER || s->stype == NU_BEZIER01) s->stype = 0;
  s->node = s->node0;
  return r;
}

// The periodic re-derivation after an insertion: copies control lines and
// continued knots across the seam (see nu_srf_add_knu_per).
int insertPeriodic(nu_surface* s, const Direction& d, double t, double eps)
{
  // Inserts one knot into a periodic direction in three steps: an ordinary insertion, then copying
  // recomputed control lines to their twins across the seam, then rebuilding the knots outside the
  // domain. Form 2 and at least m spans are required.
  if (!s || !s->node0 || !s->noden) return 0;
  const int m = d.degree(s);
  if (d.spans(s) < m || d.form(s) != 2) return 0;
  const double a = *nu_snode_knot(s->node0, d.u), b = *nu_snode_knot(s->noden, d.u);
  if (t - a < eps || b - t < eps) return 0;
  const double T = b - a;
  // i becomes the number of the span holding t, counted from 1 at node0, which is also the column
  // the new knot will occupy.
  int i = 1;
  nu_snode* c = s->node0;
  while (nu_snode_next(c, d.u) && *nu_snode_knot(nu_snode_next(c, d.u), d.u) + eps <= t) {
    c = nu_snode_next(c, d.u);
    ++i;
  }
  // No snapping here: a t within eps of an existing knot is refused, so this path does not raise
  // multiplicities.
  if (!nu_snode_next(c, d.u) || t > *nu_snode_knot(nu_snode_next(c, d.u), d.u) - eps) return 0;
  if (insertKnot(s, d, t, 1, eps) == 0) return 0;
  nu_db_mmbox(&s->box, s->dim);
  const int n1 = d.spans(s), width = nu_srf_width(s);
  // Columns count from node0; negative indices reach the m - 1 nodes before it. In a periodic net
  // control line k and control line n1 + k are the same line for k = 0 .. m - 1.
  auto column = [&](int index) { return nu_snode_step(s->node0, d.u ? index : 0, d.u ? 0 : index); };
  auto copyLine = [&](int from, int to) {
    for (nu_snode *x = column(from), *y = column(to); x && y && x->Pw && y->Pw;
         x = nu_snode_next(x, !d.u), y = nu_snode_next(y, !d.u))
      std::copy(x->Pw, x->Pw + width, y->Pw);
  };
  bool changed = false;
  if (i >= n1 - m + 1) {
    for (int k = 0; k <= i + m - n1 - 1; ++k) copyLine(n1 + k, k);
    changed = true;
  }
  if (i < m) {
    for (int k = 0; k <= m - i - 1; ++k) copyLine(i + k, i + n1 + k);
    changed = true;
  }
  // When neither case applied, the new knot's column i is outside 1 .. m - 1 and n1 - m + 1 .. n1
  // - 1, the columns that the outer knots repeat, so those are still right.
  if (changed) {
    for (int k = 1; k < m; ++k) {
      *nu_snode_knot(column(-k), d.u) = *nu_snode_knot(column(n1 - k), d.u) - T;
      *nu_snode_knot(column(n1 + k), d.u) = *nu_snode_knot(column(k), d.u) + T;
    }
  }
  if (s->stype == NU_BEZIER || s->stype == NU_BEZIER01) s->stype = 0;
  return 1;
}

// Writes one knot double per position along the direction (shared down
// the line), value(q) for q = 0 .. count - 1 from the first node; sameAsPrevious
// makes a position share the previous one's double.
template <typename Value, typename Same>
void writeKnots(nu_surface* s, bool u, Value value, Same sameAsPrevious)
{
  std::vector<nu_snode*> nodes = lineNodes(s->node0, u);
  // Free the old doubles once each.
  for (std::size_t q = 0; q < nodes.size(); ++q) {
    // Shared doubles sit in neighbouring positions, so comparing with the previous position is
    // enough to avoid freeing one twice. The node keeps the old address until the next loop, where
    // it is overwritten without being read.
    double* cell = nu_snode_knot(nodes[q], u);
    if (cell && (q == 0 || nu_snode_knot(nodes[q - 1], u) != cell)) nu_dal_dbl(&cell, 1);
  }
  double* previous = nullptr;
  for (std::size_t q = 0; q < nodes.size(); ++q) {
    // value runs after the old doubles are gone, so it must not read the target's own knots;
    // callers that may have source and target the same collect the values first.
    double* cell = q > 0 && sameAsPrevious(static_cast<int>(q)) ? previous : nu_bld_knot(value(static_cast<int>(q)));
    eachOnLine(nodes[q], !u, [&](nu_snode* x) { (u ? x->u : x->v) = cell; });
    previous = cell;
  }
}

}  // namespace

int nu_srf_add_uknot(double t, int mult, nu_surface* srf, double eps) { return insertKnot(srf, {true}, t, mult, eps); }
int nu_srf_add_vknot(double t, int mult, nu_surface* srf, double eps) { return insertKnot(srf, {false}, t, mult, eps); }

int nu_srf_add_knu(double t, int mult, nu_surface* srf, double eps)
{
  const int r = nu_srf_add_uknot(t, mult, srf, eps);
  // Control points have changed, so the stored box goes to nu_db_mmbox; nu_srf_add_uknot leaves
  // that to its caller.
  if (r > 0) nu_db_mmbox(&srf->box, srf->dim);
  return r;
}

int nu_srf_add_knv(double t, int mult, nu_surface* srf, double eps)
{
  const int r = nu_srf_add_vknot(t, mult, srf, eps);
  if (r > 0) nu_db_mmbox(&srf->box, srf->dim);
  return r;
}

int nu_srf_add_knu_per(double t, nu_surface* srf, double eps) { return insertPeriodic(srf, {true}, t, eps); }
int nu_srf_add_knv_per(double t, nu_surface* srf, double eps) { return insertPeriodic(srf, {false}, t, eps); }

int nu_srf_add_kn(double t, int mult, nu_surface* srf, int dir, double eps)
{
  if (!srf || !srf->node0) return 0;
  const Direction d{dir == 0};
  if (d.form(srf) != 2) return d.u ? nu_srf_add_knu(t, mult, srf, eps) : nu_srf_add_knv(t, mult, srf, eps);
  const int m = d.degree(srf), n = d.spans(srf);
  // For a periodic direction, t between columns m - 1 and n - m + 1 touches no control line that
  // has a twin, so the plain insertion is enough and honours mult. For m = 3 and n = 8 these are
  // columns 2 and 6. Nearer the seam insertPeriodic is needed, which adds a single copy.
  nu_snode* A = nu_snode_step(srf->node0, d.u ? m - 1 : 0, d.u ? 0 : m - 1);
  nu_snode* E = nu_snode_step(srf->node0, d.u ? n - m + 1 : 0, d.u ? 0 : n - m + 1);
  if (A && E && *nu_snode_knot(A, d.u) <= t && t <= *nu_snode_knot(E, d.u))
    return d.u ? nu_srf_add_knu(t, mult, srf, eps) : nu_srf_add_knv(t, mult, srf, eps);
  return insertPeriodic(srf, d, t, eps);
}

double nu_srf_rem_kn(nu_surface* srf, int dir, int mode, int test, int* status)
{
  *status = 0;
  // The knot to remove is named by srf->node, so callers set that first. Mode values other than -1
  // are refused with status 1.
  if (mode != -1 || !srf || !srf->node) {
    *status = 1;
    return 0.0;
  }
  const Direction d{dir == 0};
  const int m = d.degree(srf), width = nu_srf_width(srf), dim = srf->dim;
  if (m > 62) {
    *status = 1;
    return 0.0;
  }
  const bool u = d.u;
  nu_snode* called = srf->node;
  // E: the first line of the current node's run, in node0's line.
  std::vector<nu_snode*> nodes = lineNodes(srf->node0, u);
  // The run is found by the address of its double, not by its value; e is its first position, and
  // one copy of the knot is removed per call.
  const double* cell = nu_snode_knot(called, u);
  int e = -1;
  for (std::size_t q = 0; q < nodes.size(); ++q)
    if (nu_snode_knot(nodes[q], u) == cell) {
      e = static_cast<int>(q);
      break;
    }
  // This admits interior knots only, from just after node0 to just before noden, and keeps all
  // indices used below, e - m to e + m, inside the line.
  if (e < m || e + m >= static_cast<int>(nodes.size())) {
    *status = 1;
    return 0.0;
  }
  const double knot = *cell;
  auto U = [&](int q) { return *nu_snode_knot(nodes[static_cast<std::size_t>(q)], u); };
  const bool rational = nu_srf_rational(srf), homogenise = rational && !nu_srf_homogeneous(srf);
  const int firstControl = m - 1;  // node index of node0 along the direction
  double worst = 0.0;
  std::vector<std::vector<Point>> results;
  const std::vector<nu_snode*> starts = controlLines(srf, u);
  for (nu_snode* start : starts) {
    std::vector<Point> P = readLine(start, u, width, dim, homogenise);
    // W_(-1) .. W_m are the control points of the lines E - 1 .. E + m.
    auto W = [&](int i) { return P[static_cast<std::size_t>(e + i - firstControl)]; };
    std::vector<Point> N;
    Point previous = W(-1);
    // The m - 1 unknown points need only i up to m - 2. A test solves one point more, which should
    // reproduce W(m) if the knot is removable.
    const int top = test ? m - 1 : m - 2;
    for (int i = 0; i <= top; ++i) {
      // This inverts the insertion step, so alpha is the reciprocal of the insertion ratio and at
      // least 1. For m = 2 and a knot 0.5 between 0 and 1, alpha is 2 and N0 = 2 W(0) - W(-1),
      // which recovers P1 from the midpoint of P0 and P1.
      const double alpha = (U(e + 1 + i) - U(e - m + i)) / (knot - U(e - m + i));
      Point Ni = W(i);
      for (int x = 0; x < width; ++x) Ni[x] = alpha * W(i)[x] + (1 - alpha) * previous[x];
      N.push_back(Ni);
      previous = Ni;
    }
    if (test) {
      // The deviation is the sum of absolute differences over all stored components, weight
      // included, in homogeneous form for rational surfaces; the largest over the lines is
      // returned.
      double deviation = 0.0;
      const Point Wm = W(m);
      for (int x = 0; x < width; ++x) deviation += std::fabs(N.back()[x] - Wm[x]);
      worst = std::max(worst, deviation);
    } else {
      // The new points take the places of W(1) .. W(m - 1), then W(0) is erased, leaving each line
      // one point shorter to match the net after the unlinking.
      for (int i = 0; i + 1 < m; ++i) P[static_cast<std::size_t>(e + 1 + i - firstControl)] = N[i];
      P.erase(P.begin() + (e - firstControl));
      results.push_back(P);
    }
  }
  // A test ends here, before anything in the surface has been modified.
  if (test) return worst;
  // Unlink and free the line E, then write the new points.
  nu_snode* removed = nodes[static_cast<std::size_t>(e)];
  nu_snode* after = nu_snode_next(removed, u);
  // If the next line still uses the double, it belongs to the remaining copies of the knot and
  // must survive.
  const bool shared = nu_snode_knot(after, u) == cell;
  std::vector<nu_snode*> across = lineNodes(removed, !u);
  // The current node may lie on another line of the removed column: it then
  // goes with it, and its successor is read while it still exists.
  const bool calledRemoved = std::find(across.begin(), across.end(), called) != across.end();
  nu_snode* const calledAfter = nu_snode_next(called, u);
  for (nu_snode* x : across) {
    if (u) {
      if (x->uprev) x->uprev->unext = x->unext;
      if (x->unext) x->unext->uprev = x->uprev;
    } else {
      if (x->vprev) x->vprev->vnext = x->vnext;
      if (x->vnext) x->vnext->vprev = x->vprev;
    }
  }
  if (!shared) {
    double* own = nu_snode_knot(removed, u);
    nu_dal_dbl(&own, 1);
  }
  for (nu_snode* x : across) {
    if (x->Pw) nu_dal_dbl(&x->Pw, width);
    void* raw = x;
    nu_dal_mem(&raw, sizeof(nu_snode));
  }
  if (removed == srf->node0) srf->node0 = after;
  d.spansRef(srf) -= 1;
  for (std::size_t l = 0; l < starts.size(); ++l) writeLine(starts[l] == removed ? after : starts[l], u, results[l], dim, homogenise);
  nu_db_mmbox(&srf->box, srf->dim);
  // The current node moves on to the next one along the direction, or to node0 at the end of the
  // line. reduceDirection depends on this to continue its walk.
  srf->node = calledRemoved ? calledAfter : nu_snode_next(called, u);
  if (!srf->node) srf->node = srf->node0;
  return 0.0;
}

namespace {

// The source's knot values and run flags, read before anything is written:
// the source may be the target itself, whose knots the writing frees.
void copyKnots(const nu_surface* src, nu_surface* dst, bool u)
{
  if (!src || !dst || !src->node0 || !dst->node0) return;
  std::vector<double> value;
  std::vector<char> repeats;
  const std::vector<nu_snode*> from = lineNodes(src->node0, u);
  // A source with fewer positions than the target has no knot for each of
  // them: the target is left as it is.
  const int positions = u ? dst->nu + 2 * dst->mu - 1 : dst->nv + 2 * dst->mv - 1;
  if (static_cast<int>(from.size()) < positions) return;
  for (std::size_t q = 0; q < from.size(); ++q) {
    value.push_back(*nu_snode_knot(from[q], u));
    // Sharing is taken over by address: equal values held in separate doubles stay separate in the
    // target.
    repeats.push_back(q > 0 && nu_snode_knot(from[q], u) == nu_snode_knot(from[q - 1], u));
  }
  writeKnots(
      dst, u, [&](int q) { return value[std::min<std::size_t>(static_cast<std::size_t>(q), value.size() - 1)]; },
      [&](int q) { return q < static_cast<int>(repeats.size()) && repeats[static_cast<std::size_t>(q)]; });
}

}  // namespace

int nu_srf_crv_knots(nu_surface* srf, const nu_spline* bs, int dir)
{
  if (!srf || !bs || !bs->node0) return 0;
  int result = 0;
  for (const nu_cnode* c = bs->node0; c && c->t && c != bs->noden && c->t != bs->noden->t; c = c->next) {
    // Inserting once with the full multiplicity suffices, since nu_srf_add_kn only tops up what
    // the surface lacks.
    if (c->next && c->next->t == c->t) continue;  // once per run, at its last node
    result = nu_srf_add_kn(*c->t, nu_mlt_kn_bs(c), srf, dir, NU_tol_knot);
  }
  return result;
}

void nu__srf_write_knots(nu_surface* srf, int dir, const double* values, int count)
{
  if (!srf || !srf->node0 || !values) return;
  const bool u = dir == 0;
  // The count must match the number of nodes exactly, for example 9 values for 4 spans of degree
  // 3. Neighbours that compare equal then share one double.
  if (count != (u ? srf->nu + 2 * srf->mu - 1 : srf->nv + 2 * srf->mv - 1)) return;
  writeKnots(
      srf, u, [&](int q) { return values[q]; }, [&](int q) { return values[q] == values[q - 1]; });
}

void nu_set_srf_dup_knu(const nu_surface* src, nu_surface* dst) { copyKnots(src, dst, true); }

void nu_set_srf_dup_knv(const nu_surface* src, nu_surface* dst) { copyKnots(src, dst, false); }

namespace {

void simpleKnots(nu_surface* s, bool u)
{
  const int m = u ? s->mu : s->mv, n = u ? s->nu : s->nv;
  const bool periodic = (u ? s->formu : s->formv) == 2;
  writeKnots(
      s, u,
      [&](int q) {
        // With m = 3 and n = 2 the positions -2 .. 4 give 0 0 0 1 2 2 2 in the clamped case, where
        // each end run shares one double. The periodic case gives -2 -1 0 1 2 3 4, each with its
        // own double.
        const int position = q - (m - 1);
        if (periodic) return static_cast<double>(position);
        return static_cast<double>(std::clamp(position, 0, n));
      },
      [&](int q) {
        if (periodic) return false;
        const int position = q - (m - 1);
        return position <= 0 || position > n;
      });
}

void splineKnots(const nu_spline* bs, nu_surface* s, bool u)
{
  if (!bs || !s || !bs->node0 || !s->node0) return;
  std::vector<const nu_cnode*> from;
  const nu_cnode* c = bs->node0;
  // Going back m - 1 nodes puts the spline's node0 at index m - 1, where the surface has its own
  // when the degrees agree. If the spline runs out of nodes, its last knot value is repeated.
  for (int i = 1; i < bs->m && c->prev; ++i) c = c->prev;
  for (; c; c = c->next) from.push_back(c);
  const auto at = [&](int q) { return from[std::min<std::size_t>(static_cast<std::size_t>(q), from.size() - 1)]; };
  writeKnots(
      s, u, [&](int q) { return *at(q)->t; },
      [&](int q) { return q < static_cast<int>(from.size()) && at(q)->t == at(q - 1)->t; });
}

}  // namespace

void nu_set_srf_sim_knu(nu_surface* srf)
{
  if (srf && srf->node0) simpleKnots(srf, true);
}

void nu_set_srf_sim_knv(nu_surface* srf)
{
  if (srf && srf->node0) simpleKnots(srf, false);
}

void nu_set_srf_bs_knu(const nu_spline* bs, nu_surface* srf) { splineKnots(bs, srf, true); }
void nu_set_srf_bs_knv(const nu_spline* bs, nu_surface* srf) { splineKnots(bs, srf, false); }

void nu_kni_srf(const nu_surface* srf, double* uk, double* vk)
{
  if (!srf || !srf->node0) return;
  const nu_snode* n = srf->node0;
  // The knots from node0 to noden are written with repeats, so uk needs room for nu + 1 values and
  // vk for nv + 1.
  for (int i = 0; i <= srf->nu && n; ++i, n = n->unext) uk[i] = *n->u;
  n = srf->node0;
  for (int j = 0; j <= srf->nv && n; ++j, n = n->vnext) vk[j] = *n->v;
}

double nu_d_chd_srf(nu_surface* srf, int dir, int count)
{
  if (!srf || !srf->node0 || !srf->noden) return 0.0;
  if (count <= 0) count = 1;
  const bool sampleU = dir != 0;
  const double a = sampleU ? *srf->node0->u : *srf->node0->v, b = sampleU ? *srf->noden->u : *srf->noden->v;
  // The samples are evenly spaced and leave out both ends: over 0 to 1 a count of 3 gives 0.25,
  // 0.5 and 0.75.
  const double h = (b - a) / (count + 1);
  nu_spline* iso = nullptr;
  double sum = 0.0;
  for (int i = 1; i <= count; ++i) {
    nu_spline* next = sampleU ? nu_bs_srf_u(a + i * h, srf, iso) : nu_bs_srf_v(a + i * h, srf, iso);
    if (!next) break;
    iso = next;
    sum += nu_d_chd_bs(iso);
  }
  nu_db_bs(&iso);
  return sum / count;
}

namespace {

// Starting value of the minimum search, and the result when no knot could be tested.
constexpr double kNoDeviation = 9999999.99;

// The first node (in node0's line) of each distinct interior knot.
std::vector<nu_snode*> interiorKnots(nu_surface* s, bool u)
{
  std::vector<nu_snode*> result;
  const double* end = nu_snode_knot(s->noden, u);
  for (nu_snode* c = nu_snode_next(s->node0, u); c && nu_snode_knot(c, u) != end; c = nu_snode_next(c, u))
    if (nu_snode_knot(c, u) != nu_snode_knot(nu_snode_prev(c, u), u)) result.push_back(c);
  return result;
}

void reduceDirection(nu_surface* s, double tol, bool u, int* status)
{
  nu_snode* c = nu_snode_next(s->node0, u);
  while (c && nu_snode_knot(c, u) != nu_snode_knot(s->noden, u)) {
    // nu_srf_rem_kn takes its knot from s->node. The trial call changes no points; only a
    // deviation strictly below tol leads to the real removal, so a tol of 0 removes nothing.
    s->node = c;
    const double deviation = nu_srf_rem_kn(s, u ? 0 : 1, -1, 1, status);
    if (*status) return;
    if (tol > deviation) {
      nu_srf_rem_kn(s, u ? 0 : 1, -1, 0, status);
      if (*status) return;
      // c's node has been freed by now, so the walk must go on from the node the removal left
      // current. That may be another copy of the same knot, which is then tested in turn.
      c = s->node;
      continue;
    }
    // The knot stays, so its whole run is skipped. Each deviation is measured against the surface
    // as already reduced, hence tol limits single removals and not their sum.
    const double* knot = nu_snode_knot(c, u);
    while (c && nu_snode_knot(c, u) == knot) c = nu_snode_next(c, u);
  }
}

}  // namespace

double nu_srf_rem_kn_dist(nu_surface* srf, int which, int* dir_out)
{
  if (!srf || !srf->node0) return kNoDeviation;
  nu_snode* called = srf->node;
  double best = kNoDeviation;
  nu_snode* winner = nullptr;
  for (int d = 0; d < 2; ++d) {
    // Bit 1 of which selects u and bit 2 selects v. On equal deviations the knot found first wins,
    // so u goes before v.
    if (!(which & (d == 0 ? 1 : 2))) continue;
    for (nu_snode* c : interiorKnots(srf, d == 0)) {
      srf->node = c;
      int status = 0;
      const double deviation = nu_srf_rem_kn(srf, d, -1, 1, &status);
      if (status || !(deviation < best)) continue;
      best = deviation;
      winner = c;
      if (dir_out) *dir_out = d;
    }
  }
  // The winner is left as the current node, ready for nu_srf_rem_kn with the direction from
  // dir_out; without a winner the former node is restored.
  srf->node = winner ? winner : called;
  return best;
}

void nu_srf_rem_kn_red(nu_surface* srf, double tol, int which, int* status)
{
  *status = 0;
  if (!srf || !srf->node0) return;
  if (which & 1) reduceDirection(srf, tol, true, status);
  if (!*status && (which & 2)) reduceDirection(srf, tol, false, status);
  srf->node = srf->node0;
}

int nu_srf_rem_kn_mult(nu_surface* srf)
{
  if (!srf) return -1;
  nu_mmbox* box = nu_box(O(srf));
  if (!box) return -1;
  // The tolerance scales with the size of the box and is fixed before the loop, since every
  // removal hands the box to nu_db_mmbox.
  const double tol = 0.0001 * nu_v_dist(box->min, box->max, srf->dim);
  while (true) {
    int dir = 0, status = 0;
    // Each round removes the cheapest knot and then measures the others afresh, because a removal
    // changes their deviations. The loop ends because every round takes away one span.
    if (!(nu_srf_rem_kn_dist(srf, 3, &dir) < tol)) return 0;
    nu_srf_rem_kn(srf, dir, -1, 0, &status);
    if (status) return -1;
  }
}

nu_surface* nu_srf_avoid_closed_single_span(nu_surface* srf)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  nu_set_formuv(srf);
  nu_surface* copy = nullptr;
  // The copy is made at the first split and used again by the second, so srf keeps its knots and
  // points. The result is null when no direction is both closed and a single span.
  const auto split = [&](bool u) {
    if (!copy) copy = nu_srf_copy(srf, nullptr);
    if (!copy) return;
    const double a = *nu_snode_knot(copy->node0, u), b = *nu_snode_knot(copy->noden, u);
    if (u)
      nu_srf_add_knu((a + b) / 2, 1, copy, NU_tol_knot);
    else
      nu_srf_add_knv((a + b) / 2, 1, copy, NU_tol_knot);
  };
  if (srf->formu > 0 && srf->nu == 1) split(true);
  if (srf->formv > 0 && srf->nv == 1) split(false);
  return copy;
}

namespace {

// Combines two control points (homogeneously when stored as (x, w) and
// weight-aware): out = (1 - alpha) p + alpha q.
void blend(double alpha, const double* p, const double* q, double* out, int width, int dim, bool weighted)
{
  if (!weighted) {
    for (int x = 0; x < width; ++x) out[x] = (1 - alpha) * p[x] + alpha * q[x];
    return;
  }
  // Points stored as (x, w) are combined by weight: x = 0 with w = 1 and x = 4 with w = 3 at alpha
  // 0.5 give w = 2 and x = 3. For W = 0 the coordinates are blended without weights to avoid the
  // division.
  const double W = (1 - alpha) * p[dim] + alpha * q[dim];
  for (int x = 0; x < dim; ++x)
    out[x] = W != 0.0 ? ((1 - alpha) * p[dim] * p[x] + alpha * q[dim] * q[x]) / W : (1 - alpha) * p[x] + alpha * q[x];
  // The weight is written last because out may be p or q itself, and the loop above still needs
  // both old weights.
  out[dim] = W;
}

// The lines' control nodes at the given offsets from node0 along the
// direction, for every control line.
nu_snode* lineNode(nu_snode* start, bool u, int offset) { return nu_snode_step(start, u ? offset : 0, u ? 0 : offset); }

// Gives a run of nodes (the leading or trailing lines) one knot double.
void shareEndKnot(const std::vector<nu_snode*>& nodes, int from, int to, double* cell, bool u)
{
  for (int q = from; q <= to; ++q) {
    double* old = nu_snode_knot(nodes[static_cast<std::size_t>(q)], u);
    for (nu_snode* x : lineNodes(nodes[static_cast<std::size_t>(q)], !u)) (u ? x->u : x->v) = cell;
    // The old double is freed once no position refers to it any more; several nodes of the run may
    // have shared it.
    bool stillUsed = false;
    for (int k = from; k <= to; ++k) stillUsed = stillUsed || nu_snode_knot(nodes[static_cast<std::size_t>(k)], u) == old;
    for (const nu_snode* x : nodes) stillUsed = stillUsed || nu_snode_knot(x, u) == old;
    if (old && old != cell && !stillUsed) nu_dal_dbl(&old, 1);
  }
}

void clampDirection(double a, double b, nu_surface* s, bool u, bool doStart = true, bool doEnd = true)
{
  if (!s || !s->node0 || !s->noden) return;
  const Direction d{u};
  const int m = d.degree(s), n = d.spans(s), width = nu_srf_width(s), dim = s->dim;
  const bool weighted = d.rat(s) != 0 && nu_srf_rational(s) && !nu_srf_homogeneous(s);
  std::vector<nu_snode*> nodes = lineNodes(s->node0, u);
  auto U = [&](int q) { return *nu_snode_knot(nodes[static_cast<std::size_t>(q)], u); };
  const int first = m - 1, last = m - 1 + n;  // node0 and noden along the line
  const std::vector<nu_snode*> starts = controlLines(s, u);
  // Start.
  double start = U(first);
  int c = 0;
  // c counts the copies of the start knot already present, so only m - c are missing. An a before
  // the start does not extend the surface. An a inside moves the start there and needs all m; it
  // must lie within the first span, or the knots would end up out of order.
  if (a <= start) {
    for (int q = first; q >= 0 && nu_snode_knot(nodes[static_cast<std::size_t>(q)], u) == nu_snode_knot(s->node0, u); --q) ++c;
  } else {
    start = a;
  }
  int L = doStart ? m - c : 0;
  for (nu_snode* line : starts)
    for (int r = 1; r <= L; ++r)
      for (int i = 0; i <= L - r; ++i) {
        // Insertion at the end of the domain done in place, ascending i so that point i + 1 is
        // still the old one. For m = 2 and knots -1 0 1 2 3, alpha is (0 + 1)/(1 + 1) = 0.5 and
        // the first point becomes the midpoint of the first two.
        const int h = r - 1 + i, o = first + 1 + i;
        const double alpha = (start - U(h)) / (U(o) - U(h));
        blend(alpha, lineNode(line, u, i)->Pw, lineNode(line, u, i + 1)->Pw, lineNode(line, u, i)->Pw, width, dim,
              weighted);
      }
  if (L > 0) {
    // The cell is overwritten only after every line is done, because the alphas above read the old
    // knots through U.
    double* cell = nu_snode_knot(s->node0, u);
    *cell = start;
    shareEndKnot(nodes, 0, first, cell, u);
  }
  // End, mirrored.
  double end = U(last);
  c = 0;
  if (b >= end) {
    for (int q = last; q < static_cast<int>(nodes.size()) && nu_snode_knot(nodes[static_cast<std::size_t>(q)], u) == nu_snode_knot(s->noden, u); ++q) ++c;
  } else {
    end = b;
  }
  L = doEnd ? m - c : 0;
  const int lastControl = n + m - 1;  // control index of the last line
  const int lastNode = static_cast<int>(nodes.size()) - 1;
  for (nu_snode* line : starts)
    for (int r = 1; r <= L; ++r)
      for (int i = 0; i <= L - r; ++i) {
        // Here point lastControl - i is rebuilt from itself and its lower neighbour. U reads the
        // live knots, so on a short line it sees the start as already clamped, in step with the
        // points moved there.
        const int h = last - 1 - i, o = lastNode - (r - 1 + i);
        const double alpha = (end - U(h)) / (U(o) - U(h));
        nu_snode* target = lineNode(line, u, lastControl - i);
        blend(alpha, lineNode(line, u, lastControl - i - 1)->Pw, target->Pw, target->Pw, width, dim, weighted);
      }
  if (L > 0) {
    double* cell = nu_snode_knot(s->noden, u);
    *cell = end;
    shareEndKnot(nodes, last, lastNode, cell, u);
  }
  nu_db_mmbox(&s->box, s->dim);
}

}  // namespace

void nu_srf_knmeu(double a, double b, nu_surface* srf) { clampDirection(a, b, srf, true); }
void nu_srf_knmev(double a, double b, nu_surface* srf) { clampDirection(a, b, srf, false); }

namespace {

// The run length of the end knot (start: backwards from node0, end:
// forwards from noden) and whether the end span is long enough.
int endRun(const nu_surface* s, bool u, bool atEnd, bool* shortSpan)
{
  const nu_snode* end = atEnd ? s->noden : s->node0;
  // An end span no longer than NU_tol_knot, or a missing neighbour, is reported as too short;
  // clamping would otherwise divide by almost nothing.
  const nu_snode* inner = atEnd ? nu_snode_prev(end, u) : nu_snode_next(end, u);
  *shortSpan = !inner || std::fabs(*nu_snode_knot(inner, u) - *nu_snode_knot(end, u)) <= NU_tol_knot;
  int c = 0;
  for (const nu_snode* x = end; x && nu_snode_knot(x, u) == nu_snode_knot(end, u);
       x = atEnd ? nu_snode_next(x, u) : nu_snode_prev(x, u))
    ++c;
  return c;
}

}  // namespace

int nu_srf_mek(nu_surface* srf, int su, int sv)
{
  if (su < -2 || su > 1 || sv < -2 || sv > 1 || !srf || srf->mu < 1 || srf->mv < 1) return 1;
  if (!srf->node0 || !srf->noden) return 2;
  // A side value of -1 means the start, 1 the end, 0 both and -2 neither. Both directions are
  // checked before either is changed, so an error return leaves the surface as it was.
  int runs[2][2] = {};  // [direction][start, end]
  const int sides[2] = {su, sv};
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    const int m = u ? srf->mu : srf->mv;
    if (sides[d] == -1 || sides[d] == 0) {
      bool tooShort = false;
      runs[d][0] = endRun(srf, u, false, &tooShort);
      if (tooShort || runs[d][0] > m) return 2;
    }
    if (sides[d] == 1 || sides[d] == 0) {
      bool tooShort = false;
      runs[d][1] = endRun(srf, u, true, &tooShort);
      if (tooShort || runs[d][1] > m) return 3;
    }
  }
  for (int d = 0; d < 2; ++d) {
    if (sides[d] < -1) continue;
    const bool u = d == 0;
    const int m = u ? srf->mu : srf->mv;
    // Only an end whose run is shorter than the degree needs work. The limits passed on are the
    // present end knots, so the domain stays the same.
    const bool start = sides[d] <= 0 && runs[d][0] < m, end = sides[d] >= 0 && runs[d][1] < m;
    if (start || end)
      clampDirection(*nu_snode_knot(srf->node0, u), *nu_snode_knot(srf->noden, u), srf, u, start, end);
    int& form = u ? srf->formu : srf->formv;
    // Clamped ends no longer continue across the seam, so a periodic direction is from now on
    // marked 1.
    if (form == 2) form = 1;
  }
  return 0;
}
