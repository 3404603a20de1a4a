// Surface knots: the single-knot sweep over every line of the net, the
// periodic repair of the wrap-around lines, end clamping and whole knot
// vectors. Every step is written once for a direction flag u (true: u,
// columns; false: v, rows); the named functions are the two directions.

#include "nurbs/curves/surface_knots.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_predicates.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/surface_direction.h"

#include <algorithm>
#include <vector>

namespace {

using namespace nu_srf_dir;

nu_ob* O(nu_surface* s) { return reinterpret_cast<nu_ob*>(s); }

// x := (1 - alpha) x + alpha y in the surface's storage form: weight-aware
// for real (x, w) points, linear for polynomial and homogeneous ones.
void combine(const nu_surface* s, double* x, const double* y, double alpha)
{
  const int d = s->dim;
  if (!nu_srf_rational(s) || nu_srf_homogeneous(s)) {
    for (int i = 0; i < nu_srf_width(s); ++i) x[i] = (1 - alpha) * x[i] + alpha * y[i];
    return;
  }
  const double W = (1 - alpha) * x[d] + alpha * y[d];
  const double beta = W != 0.0 ? alpha * y[d] / W : alpha;
  for (int i = 0; i < d; ++i) x[i] = (1 - beta) * x[i] + beta * y[i];
  x[d] = W;
}

// Applies x := (1 - alpha) x + alpha y on every line of control points, x
// and y being the nodes of node0's row (column) in the two lines.
void combineLines(const nu_surface* s, nu_snode* x, nu_snode* y, double alpha, bool u)
{
  for (; x && y; x = nu_snode_next(x, !u), y = nu_snode_next(y, !u))
    if (x->Pw && y->Pw) combine(s, x->Pw, y->Pw, alpha);
}

double ratio(double num, double den) { return den != 0.0 ? num / den : 0.0; }

// ---- insertion ---------------------------------------------------------

// Where a knot at t goes, on node0's row (column): B the last line before
// the knot's run, L the line after it, s the copies present, knot the
// double to share (null for a new value); t snapped.
struct Site {
  nu_snode* B;
  nu_snode* L;
  int s;
  double* knot;
  double t;
};

bool locate(double t, nu_surface* srf, bool u, double eps, Site& site)
{
  if (!validGrid(srf)) return false;
  if (!(t - knot(srf->node0, u) >= eps) || !(knot(srf->noden, u) - t >= eps)) return false;
  nu_snode* K = srf->node0;
  while (nu_snode_next(K, u) && knot(nu_snode_next(K, u), u) <= t) K = nu_snode_next(K, u);
  nu_snode* next = nu_snode_next(K, u);
  if (!next) return false;
  site = Site{K, next, 0, nullptr, t};
  if (t - knot(K, u) < eps) {
    site.t = knot(K, u);
    site.knot = knotRef(K, u);
    nu_snode* c = K;
    for (; c && knot(c, u) == site.t; c = nu_snode_prev(c, u)) ++site.s;
    site.B = c;
  } else if (knot(next, u) - t < eps) {
    site.t = knot(next, u);
    site.knot = knotRef(next, u);
    nu_snode* c = next;
    for (; c && knot(c, u) == site.t; c = nu_snode_next(c, u)) ++site.s;
    site.L = c;
  }
  return site.B && site.L;
}

// A new line in front of L carrying the knot; its points copy the line
// before it. Returns its node in L's row (column).
nu_snode* insertLine(const nu_surface* srf, nu_snode* L, double* k, bool u)
{
  const int width = nu_srf_width(srf);
  nu_snode* l = lineStart(L, u);
  nu_snode* lp = lineStart(nu_snode_prev(L, u), u);
  nu_snode* previous = nullptr;
  nu_snode* atL = nullptr;
  for (; l && lp; l = nu_snode_next(l, !u), lp = nu_snode_next(lp, !u)) {
    double* Pw = nullptr;
    if (lp->Pw) {
      Pw = nu_al_dbl(width);
      nu_V_copy(lp->Pw, Pw, width);
    }
    previous = u ? nu_bld_snode(l, lp, nullptr, previous, Pw, k, l->v)
                 : nu_bld_snode(nullptr, previous, l, lp, Pw, l->u, k);
    if (l == L) atL = previous;
  }
  return atL;
}

// One copy of the knot at the site, which already has multiplicity s.
void insertOnce(const nu_surface* srf, const Site& site, double* k, int s, bool u)
{
  nu_snode* X = insertLine(srf, site.L, k, u);
  const int depth = degree(srf, u) - s;
  nu_snode* Z = step(site.B, -(depth - 1), u);
  for (int j = 0; j < depth && X && Z; ++j, Z = nu_snode_next(Z, u)) {
    nu_snode* Y = nu_snode_next(X, u);
    if (!Y) break;
    combineLines(srf, X, Y, ratio(site.t - knot(Z, u), knot(Y, u) - knot(Z, u)), u);
    X = Y;
  }
}

int addKnot(double t, int mult, nu_surface* srf, double eps, bool u)
{
  Site site;
  if (!locate(t, srf, u, eps, site)) return 0;
  const int r = std::min(degree(srf, u), mult) - site.s;
  if (r <= 0) return 0;
  double* k = site.knot ? site.knot : nu_bld_knot(site.t);
  for (int i = 0; i < r; ++i) insertOnce(srf, site, k, site.s + i, u);
  spans(srf, u) += r;
  srf->node = site.B;
  if (srf->stype == NU_BEZIER || srf->stype == NU_BEZIER01) srf->stype = 0;
  return r;
}

int addKnotDroppingBox(double t, int mult, nu_surface* srf, double eps, bool u)
{
  const int r = addKnot(t, mult, srf, eps, u);
  if (r > 0) nu_boxdel(O(srf));
  return r;
}

// Gives the line the knot value without disturbing a neighbouring line that
// shared its double, sharing a neighbour's double when the values agree.
void writeLineKnot(nu_snode* n, double value, bool u)
{
  double* k = knotRef(n, u);
  nu_snode* before = nu_snode_prev(n, u);
  nu_snode* after = nu_snode_next(n, u);
  const bool sharedBefore = before && knotRef(before, u) == k;
  const bool sharedAfter = after && knotRef(after, u) == k;
  if ((sharedBefore || sharedAfter) && *k != value) {
    k = nu_bld_knot(value);
    setLineKnot(n, u, k);
  }
  *k = value;
  for (nu_snode* o : {before, after}) {
    if (!o || knotRef(o, u) == k || *knotRef(o, u) != value) continue;
    const bool stillUsed = (before && before != o && knotRef(before, u) == k) ||
                           (after && after != o && knotRef(after, u) == k);
    if (!stillUsed) nu_dal_dbl(&k, 1);
    k = knotRef(o, u);
    setLineKnot(n, u, k);
  }
}

void copyLinePoints(const nu_surface* srf, nu_snode* from, nu_snode* to, bool u)
{
  const int width = nu_srf_width(srf);
  for (; from && to; from = nu_snode_next(from, !u), to = nu_snode_next(to, !u))
    if (from->Pw && to->Pw) nu_V_copy(from->Pw, to->Pw, width);
}

int addKnotPeriodic(double t, nu_surface* srf, double eps, bool u)
{
  if (!validGrid(srf)) return 0;
  const int m = degree(srf, u);
  if (spans(srf, u) < m || t - knot(srf->node0, u) < eps || knot(srf->noden, u) - t < eps) return 0;
  if (!(u ? nu_q_srf_u_per(srf) : nu_q_srf_v_per(srf))) return 0;
  nu_snode* c = srf->node0;
  int i = 1;
  while (nu_snode_next(c, u) && knot(nu_snode_next(c, u), u) + eps <= t) {
    c = nu_snode_next(c, u);
    ++i;
  }
  if (!nu_snode_next(c, u) || t > knot(nu_snode_next(c, u), u) - eps) return 0;
  const double T = knot(srf->noden, u) - knot(srf->node0, u);
  if (addKnotDroppingBox(t, 1, srf, eps, u) == 0) return 0;
  const int n1 = spans(srf, u);
  nu_snode* node0 = srf->node0;
  bool repaired = false;
  if (i >= n1 - m + 1) {  // the last m - 1 spans changed: repeat them at the front
    for (int k = 0; k <= i + m - n1 - 1; ++k)
      copyLinePoints(srf, step(node0, n1 + k, u), step(node0, k, u), u);
    repaired = true;
  }
  if (i < m) {  // the first m - 1 spans changed: repeat them at the back
    for (int k = 0; k <= m - i - 1; ++k)
      copyLinePoints(srf, step(node0, i + k, u), step(node0, i + n1 + k, u), u);
    repaired = true;
  }
  if (repaired)
    for (int k = 1; k < m; ++k) {
      writeLineKnot(step(node0, -k, u), knot(step(srf->noden, -k, u), u) - T, u);
      writeLineKnot(step(srf->noden, k, u), knot(step(node0, k, u), u) + T, u);
    }
  if (srf->stype == NU_BEZIER || srf->stype == NU_BEZIER01) srf->stype = 0;
  return 1;
}

int addKnotDispatch(double t, int mult, nu_surface* srf, double eps, bool u)
{
  if (!validGrid(srf)) return 0;
  if (!(u ? nu_q_srf_u_per(srf) : nu_q_srf_v_per(srf))) return addKnotDroppingBox(t, mult, srf, eps, u);
  const int m = degree(srf, u);
  nu_snode* A = step(srf->node0, m - 1, u);
  nu_snode* E = step(srf->node0, spans(srf, u) - m + 1, u);
  if (A && E && knot(A, u) <= t && t <= knot(E, u)) return addKnotDroppingBox(t, mult, srf, eps, u);
  return addKnotPeriodic(t, srf, eps, u);
}

// ---- clamping ------------------------------------------------------------

int runLength(nu_snode* n, bool forward, bool u)
{
  const double* k = knotRef(n, u);
  int c = 0;
  for (; n && knotRef(n, u) == k; n = forward ? nu_snode_next(n, u) : nu_snode_prev(n, u)) ++c;
  return c;
}

// The end line (dir 1 the end, -1 the start; a node of node0's row) takes
// the value x, the lines beyond it share its double (their own ones freed
// once each); it gets a double of its own when the inner line shared it.
void clampLineKnot(nu_snode* end, int dir, double x, bool u)
{
  nu_snode* inner = dir > 0 ? nu_snode_prev(end, u) : nu_snode_next(end, u);
  if (inner && knotRef(inner, u) == knotRef(end, u)) setLineKnot(end, u, nu_bld_knot(x));
  double* keep = knotRef(end, u);
  std::vector<double*> former;
  for (nu_snode* n = dir > 0 ? nu_snode_next(end, u) : nu_snode_prev(end, u); n;
       n = dir > 0 ? nu_snode_next(n, u) : nu_snode_prev(n, u)) {
    double* k = knotRef(n, u);
    if (k && k != keep && std::find(former.begin(), former.end(), k) == former.end()) former.push_back(k);
    setLineKnot(n, u, keep);
  }
  for (double* f : former) nu_dal_dbl(&f, 1);
  *keep = x;
}

// Moves the start (dir -1) or end (1) of the direction to x by the end-span
// insertion of the spline end moves, applied to every line of control
// points. The end span must reach beyond x by more than NU_tol_knot.
int moveEnd(nu_surface* srf, double x, int dir, bool u)
{
  if (!validGrid(srf)) return 0;
  const int m = degree(srf, u);
  nu_snode* end = dir > 0 ? step(srf->node0, spans(srf, u), u) : srf->node0;
  nu_snode* inner = end ? step(end, -dir, u) : nullptr;
  if (!inner || !(dir > 0 ? x > knot(inner, u) + NU_tol_knot : x < knot(inner, u) - NU_tol_knot)) return 0;
  std::vector<double> K(static_cast<std::size_t>(2 * m));
  for (int j = -m; j < m; ++j) {
    nu_snode* c = step(end, dir * j, u);
    if (!c || !knotRef(c, u)) return 0;
    K[static_cast<std::size_t>(j + m)] = knot(c, u);
  }
  std::vector<std::vector<double*>> lines;
  for (nu_snode* e = end; e; e = nu_snode_next(e, !u)) {
    std::vector<double*> P(static_cast<std::size_t>(m + 1));
    nu_snode* i = step(e, -dir, u);
    for (int j = -1; j < m; ++j) {
      nu_snode* c = dir > 0 ? step(i, j + 1, u) : step(e, m - 1 - j, u);
      if (!c || !c->Pw) return 0;
      P[static_cast<std::size_t>(j + 1)] = c->Pw;
    }
    lines.push_back(std::move(P));
  }
  for (auto& P : lines) {
    std::vector<double> k = K;
    for (double* p : P) toHomogeneous(srf, p, true);
    nu_xtd_bs_comp(P.data() + 1, k.data() + m, x, m, nu_srf_width(srf));
    for (double* p : P) toHomogeneous(srf, p, false);
  }
  clampLineKnot(end, dir, x, u);
  nu_boxdel(O(srf));
  return 1;
}

void clampEnds(double a, double b, nu_surface* srf, bool u)
{
  if (!validGrid(srf)) return;
  const int m = degree(srf, u);
  nu_snode* node0 = srf->node0;
  if (a > knot(node0, u))
    moveEnd(srf, a, -1, u);
  else if (runLength(node0, false, u) < m)
    moveEnd(srf, knot(node0, u), -1, u);
  nu_snode* noden = step(node0, spans(srf, u), u);
  if (b < knot(noden, u))
    moveEnd(srf, b, 1, u);
  else if (runLength(noden, true, u) < m)
    moveEnd(srf, knot(noden, u), 1, u);
  nu_boxdel(O(srf));
}

// The checks of nu_srf_mek for one direction: 0, 2 (start) or 3 (end);
// *start and *end tell whether that end needs the move.
int checkEnds(const nu_surface* srf, int side, bool u, bool* start, bool* end)
{
  *start = *end = false;
  if (side == -2) return 0;
  const int m = degree(srf, u);
  if (side <= 0) {
    nu_snode* n0 = srf->node0;
    nu_snode* next = n0 ? nu_snode_next(n0, u) : nullptr;
    if (!next || !knotRef(n0, u) || !knotRef(next, u)) return 2;
    const int c = runLength(n0, false, u);
    if (c > m || knot(next, u) - NU_tol_knot <= knot(n0, u)) return 2;
    *start = c < m;
  }
  if (side >= 0) {
    nu_snode* nn = srf->noden;
    nu_snode* before = nn ? nu_snode_prev(nn, u) : nullptr;
    if (!before || !knotRef(nn, u) || !knotRef(before, u)) return 3;
    const int c = runLength(nn, true, u);
    if (c > m || knot(before, u) + NU_tol_knot >= knot(nn, u)) return 3;
    *end = c < m;
  }
  return 0;
}

void extendEnds(nu_surface* srf, int side, bool start, bool end, bool u)
{
  if (side < -1) return;
  if (start) moveEnd(srf, knot(srf->node0, u), -1, u);
  if (end) moveEnd(srf, knot(srf->noden, u), 1, u);
  int& f = u ? srf->formu : srf->formv;
  if (f == 2) f = 1;
}

// ---- whole knot vectors ------------------------------------------------

// A knot vector of one direction: the value of each line from the grid's
// first, and whether it shares the previous line's double.
struct KnotVector {
  std::vector<double> value;
  std::vector<bool> shared;
};

int lineCount(const nu_surface* s, bool u) { return u ? s->nu + 2 * s->mu - 1 : s->nv + 2 * s->mv - 1; }

// Releases the direction's doubles (each once) and writes the vector.
void writeKnots(nu_surface* srf, const KnotVector& kv, bool u)
{
  nu_snode* first = nu_srf_first_node(srf);
  if (!first) return;
  std::vector<double*> former;
  for (nu_snode* n = first; n; n = nu_snode_next(n, u))
    if (knotRef(n, u) && std::find(former.begin(), former.end(), knotRef(n, u)) == former.end())
      former.push_back(knotRef(n, u));
  for (double* f : former) nu_dal_dbl(&f, 1);
  double* previous = nullptr;
  std::size_t k = 0;
  for (nu_snode* n = first; n && k < kv.value.size(); n = nu_snode_next(n, u), ++k) {
    double* d = kv.shared[k] && previous ? previous : nu_bld_knot(kv.value[k]);
    setLineKnot(n, u, d);
    previous = d;
  }
}

void copySurfaceKnots(const nu_surface* src, nu_surface* dst, bool u)
{
  if (!validGrid(src) || !hasGrid(dst)) return;
  const int count = lineCount(dst, u);
  KnotVector kv;
  const double* previous = nullptr;
  nu_snode* n = step(src->node0, -(degree(dst, u) - 1), u);
  for (int k = 0; k < count; ++k, n = nu_snode_next(n, u)) {
    if (!n || !knotRef(n, u)) return;
    kv.value.push_back(*knotRef(n, u));
    kv.shared.push_back(knotRef(n, u) == previous);
    previous = knotRef(n, u);
  }
  writeKnots(dst, kv, u);
}

void simpleKnots(nu_surface* srf, bool u)
{
  if (!hasGrid(srf)) return;
  const int m = degree(srf, u), n = spans(srf, u);
  KnotVector kv;
  for (int i = 1 - m; i <= n + m - 1; ++i) {
    const double v = form(srf, u) == 2 ? i : std::clamp(i, 0, n);
    kv.shared.push_back(!kv.value.empty() && kv.value.back() == v);
    kv.value.push_back(v);
  }
  writeKnots(srf, kv, u);
}

void splineKnots(const nu_spline* bs, nu_surface* srf, bool u)
{
  if (!bs || !bs->node0 || !hasGrid(srf)) return;
  nu_cnode* c = bs->node0;
  for (int k = 1; k < bs->m && c; ++k) c = c->prev;
  const int count = lineCount(srf, u);
  KnotVector kv;
  for (int k = 0; k < count; ++k, c = c->next) {
    if (!c || !c->t) return;
    kv.value.push_back(*c->t);
    kv.shared.push_back(k > 0 && c->prev && c->prev->t == c->t);
  }
  writeKnots(srf, kv, u);
}

}  // namespace

int nu_srf_add_uknot(double t, int mult, nu_surface* srf, double eps) { return addKnot(t, mult, srf, eps, true); }
int nu_srf_add_vknot(double t, int mult, nu_surface* srf, double eps) { return addKnot(t, mult, srf, eps, false); }
int nu_srf_add_knu(double t, int mult, nu_surface* srf, double eps) { return addKnotDroppingBox(t, mult, srf, eps, true); }
int nu_srf_add_knv(double t, int mult, nu_surface* srf, double eps) { return addKnotDroppingBox(t, mult, srf, eps, false); }
int nu_srf_add_knu_per(double t, nu_surface* srf, double eps) { return addKnotPeriodic(t, srf, eps, true); }
int nu_srf_add_knv_per(double t, nu_surface* srf, double eps) { return addKnotPeriodic(t, srf, eps, false); }

int nu_srf_add_kn(double t, int mult, nu_surface* srf, int dir, double eps)
{
  return addKnotDispatch(t, mult, srf, eps, dir == 0);
}

void nu_srf_knmeu(double a, double b, nu_surface* srf) { clampEnds(a, b, srf, true); }
void nu_srf_knmev(double a, double b, nu_surface* srf) { clampEnds(a, b, srf, false); }

int nu_srf_xtd_u_left(nu_surface* srf, double t) { return moveEnd(srf, t, -1, true); }
int nu_srf_xtd_u_right(nu_surface* srf, double t) { return moveEnd(srf, t, 1, true); }
int nu_srf_xtd_v_down(nu_surface* srf, double t) { return moveEnd(srf, t, -1, false); }
int nu_srf_xtd_v_up(nu_surface* srf, double t) { return moveEnd(srf, t, 1, false); }

int nu_srf_mek(nu_surface* srf, int su, int sv)
{
  if (su < -2 || su > 1 || sv < -2 || sv > 1 || !srf || srf->mu < 1 || srf->mv < 1) return 1;
  bool us, ue, vs, ve;
  if (int r = checkEnds(srf, su, true, &us, &ue)) return r;
  if (int r = checkEnds(srf, sv, false, &vs, &ve)) return r;
  extendEnds(srf, su, us, ue, true);
  extendEnds(srf, sv, vs, ve, false);
  return 0;
}

void nu_set_srf_dup_knu(const nu_surface* src, nu_surface* dst) { copySurfaceKnots(src, dst, true); }
void nu_set_srf_dup_knv(const nu_surface* src, nu_surface* dst) { copySurfaceKnots(src, dst, false); }
void nu_set_srf_sim_knu(nu_surface* srf) { simpleKnots(srf, true); }
void nu_set_srf_sim_knv(nu_surface* srf) { simpleKnots(srf, false); }
void nu_set_srf_bs_knu(const nu_spline* bs, nu_surface* srf) { splineKnots(bs, srf, true); }
void nu_set_srf_bs_knv(const nu_spline* bs, nu_surface* srf) { splineKnots(bs, srf, false); }

void nu_kni_srf(const nu_surface* srf, double* uk, double* vk)
{
  if (!validGrid(srf)) return;
  for (int u = 1; u >= 0; --u) {
    double* out = u ? uk : vk;
    if (!out) continue;
    const nu_snode* n = srf->node0;
    for (int k = 0; k <= (u ? srf->nu : srf->nv) && n; ++k, n = nu_snode_next(n, u != 0)) out[k] = knot(n, u != 0);
  }
}
