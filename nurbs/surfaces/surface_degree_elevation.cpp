// Degree elevation of surfaces by blossoming, one direction at a time. The
// degree-(m+1) blossom of a degree-m polynomial is the mean of its degree-m
// blossoms with one argument left out; every line of control points along
// the direction is raised on its own, evaluated on an old span inside the
// new point's support.

#include "nurbs/surfaces/surface_degree_elevation.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxDegree = 31;  // the raised degree stays within the pools' 32
constexpr int kMaxWidth = 4;

// The direction's knot vector along the first line, from the first node.
std::vector<double> knotsOf(const nu_surface* s, bool u)
{
  std::vector<double> K;
  for (nu_snode* n = nu_srf_first_node(s); n; n = nu_snode_next(n, u)) K.push_back(*nu_snode_knot(n, u));
  return K;
}

// Every run of equal values one longer.
std::vector<double> raisedKnots(const std::vector<double>& K, int* runs)
{
  std::vector<double> R;
  *runs = 0;
  for (std::size_t q = 0; q < K.size(); ++q) {
    R.push_back(K[q]);
    if (q + 1 == K.size() || K[q + 1] != K[q]) {
      R.push_back(K[q]);
      ++*runs;
    }
  }
  return R;
}

// The raise of one direction, the same for every control line along it:
// for each new point the old span it is evaluated on and the blend factors
// of its two de Boor ladders, in the order the ladders use them.
struct Plan {
  int m = 0;
  int oldCount = 0, newCount = 0;
  std::vector<double> R;        // the raised knot vector
  std::vector<int> window;      // per new point: its first old point
  std::vector<double> factors;  // per new point: (1 - alpha, alpha) pairs
  std::size_t factorsPerPoint = 0;
};

// One de Boor level r (1 .. m) at the argument a over the old span starting
// at grid position k of the knot vector K: the factors of entries m down to
// r.
void levelFactors(const std::vector<double>& K, int k, int m, int r, double a, std::vector<double>& out)
{
  for (int j = m; j >= r; --j) {
    const double lo = K[static_cast<std::size_t>(k - m + j)], hi = K[static_cast<std::size_t>(k + j + 1 - r)];
    const double alpha = hi - lo > NU_tol_mach ? (a - lo) / (hi - lo) : 0.0;
    out.push_back(1 - alpha);
    out.push_back(alpha);
  }
}

// The sum over l of the span's blossom at the m + 1 arguments a without
// a[l] comes from two ladders: T runs de Boor's triangle on a[0 .. r - 1];
// U holds the sum of the leave-one-out triangles of those arguments, one
// level behind, and grows by T at each step. Their factors, in use order:
// T level 1 at a[0], then for r = 1 .. m U level r at a[r] and (r < m) T
// level r + 1 at a[r].
Plan planRaise(const std::vector<double>& K, int m, int n, std::vector<double> R)
{
  Plan plan;
  plan.m = m;
  plan.oldCount = n + m;
  plan.newCount = static_cast<int>(R.size()) - m;  // grid positions - (m + 1) + 1
  plan.R = std::move(R);
  int k = m - 1;  // the old span used, moving right only
  const int lastSpan = n + m - 2;
  for (int i = 0; i < plan.newCount; ++i) {
    const double start = plan.R[static_cast<std::size_t>(i == 0 ? 0 : i - 1)];
    while (k < lastSpan && (K[static_cast<std::size_t>(k)] < start ||
                            K[static_cast<std::size_t>(k + 1)] <= K[static_cast<std::size_t>(k)]))
      ++k;
    plan.window.push_back(k - m + 1);
    const double* a = &plan.R[static_cast<std::size_t>(i)];
    levelFactors(K, k, m, 1, a[0], plan.factors);
    for (int r = 1; r <= m; ++r) {
      levelFactors(K, k, m, r, a[r], plan.factors);
      if (r < m) levelFactors(K, k, m, r + 1, a[r], plan.factors);
    }
    if (i == 0) plan.factorsPerPoint = plan.factors.size();
  }
  return plan;
}

// One de Boor level r on D (m + 1 entries of `size` doubles): entries m down
// to r blend with the entry before them, read from S (D itself, or the
// old points for a first level).
inline __attribute__((always_inline)) const double* applyLevel(double* D, const double* S, int m, int r,
                                                               std::size_t size, const double* f)
{
  for (int j = m; j >= r; --j, f += 2) {
    double* x = D + static_cast<std::size_t>(j) * size;
    const double* xs = S + static_cast<std::size_t>(j) * size;
    const double* y = xs - size;
    const double oneMinus = f[0], alpha = f[1];
    for (std::size_t c = 0; c < size; ++c) x[c] = oneMinus * y[c] + alpha * xs[c];
  }
  return f;
}

// Raises every line at once: P holds the old points, Q receives the new
// ones, each point as `size` doubles (the lines side by side, so that one
// factor serves them all). Both ladders start on the old points (entry 0
// is never read after their first level). O(new points × m² × size).
// Built also for AVX2 where the processor has it: the same products and
// sums (no fused multiply-add), four doubles at a time.
__attribute__((target_clones("avx2", "default"))) void raiseLines(const Plan& plan, const double* P,
                                                                   std::size_t size, double* Q)
{
  const int m = plan.m;
  const std::size_t block = static_cast<std::size_t>(m + 1) * size;
  std::vector<double> work(2 * block);
  double* T = work.data();
  double* U = T + block;
  for (int i = 0; i < plan.newCount; ++i) {
    const double* window = P + static_cast<std::size_t>(plan.window[static_cast<std::size_t>(i)]) * size;
    const double* f = plan.factors.data() + static_cast<std::size_t>(i) * plan.factorsPerPoint;
    f = applyLevel(T, window, m, 1, size, f);
    for (int r = 1; r <= m; ++r) {
      f = applyLevel(U, r == 1 ? window : U, m, r, size, f);
      for (std::size_t c = static_cast<std::size_t>(r) * size; c < block; ++c) U[c] += T[c];
      if (r < m) f = applyLevel(T, T, m, r + 1, size, f);
    }
    double* q = Q + static_cast<std::size_t>(i) * size;
    for (std::size_t c = 0; c < size; ++c) q[c] = U[static_cast<std::size_t>(m) * size + c] / (m + 1);
  }
}

// The control lines along the direction, each from its node at node0's
// line across.
std::vector<nu_snode*> lineStarts(const nu_surface* s, bool u)
{
  std::vector<nu_snode*> starts;
  for (nu_snode* n = s->node0; n; n = nu_snode_next(n, !u)) starts.push_back(n);
  return starts;
}

bool clampedBothEnds(const nu_surface* s, bool u) { return u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s); }

// One control point of w doubles (points are short: no library call).
void copyPoint(const double* from, double* to, std::size_t w)
{
  if (w == 3) {
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
  } else if (w == 4) {
    to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = from[3];
  } else {
    std::copy_n(from, w, to);
  }
}

// The control points of a surface stored as (x, w) take part as (w x, w).
struct Points {
  int width, dim;
  bool real;
  void toHomogeneous(double* p) const
  {
    if (real) nu_V_aA(p[dim], p, p, dim);
  }
  void toStored(double* q) const
  {
    if (real && q[dim] != 0.0) nu_V_aA(1.0 / q[dim], q, q, dim);
  }
};

// The points of the lines along u (or v) from the node0 line: point i of
// line l at (i × lines + l) × width.
std::vector<double> gatherLines(const nu_surface* s, bool u, int count, const Points& pts)
{
  const std::vector<nu_snode*> lines = lineStarts(s, u);
  const std::size_t w = static_cast<std::size_t>(pts.width), size = lines.size() * w;
  std::vector<double> P(static_cast<std::size_t>(count) * size, 0.0);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    int i = 0;
    for (nu_snode* x = lines[l]; x && i < count; x = nu_snode_next(x, u), ++i) {
      double* p = &P[static_cast<std::size_t>(i) * size + l * w];
      copyPoint(x->Pw, p, w);
      pts.toHomogeneous(p);
    }
  }
  return P;
}

// The new points into a surface just built (a regular grid), in stored
// form: the layout of gatherLines along u (or v), `size` doubles per point,
// written row by row from node0 in the order the rows were allocated.
void scatterLines(nu_surface* s, bool u, int count, std::size_t size, const Points& pts, std::vector<double>& Q)
{
  const std::size_t w = static_cast<std::size_t>(pts.width), lines = size / w, points = static_cast<std::size_t>(count);
  std::size_t r = 0;
  for (nu_snode* row = s->node0; row && r < (u ? lines : points); row = row->vnext, ++r) {
    std::size_t c = 0;
    for (nu_snode* y = row; y && c < (u ? points : lines); y = y->unext, ++c) {
      double* q = &Q[u ? c * size + r * w : r * size + c * w];
      pts.toStored(q);
      copyPoint(q, y->Pw, w);
    }
  }
}

// The raise of one direction of src, or null when it cannot be raised.
bool planDirection(const nu_surface* src, bool u, Plan* plan, int* spans)
{
  if (!clampedBothEnds(src, u) || !(*nu_snode_knot(src->noden, u) > *nu_snode_knot(src->node0, u))) return false;
  const std::vector<double> K = knotsOf(src, u);
  int runs = 0;
  std::vector<double> R = raisedKnots(K, &runs);
  const int n = u ? src->nu : src->nv;
  *spans = n + runs - 2;
  *plan = planRaise(K, u ? src->mu : src->mv, n, std::move(R));
  return true;
}

Points pointsOf(const nu_surface* s)
{
  return {nu_srf_width(s), s->dim, nu_srf_rational(s) && !nu_srf_homogeneous(s)};
}

void finish(const nu_surface* src, nu_surface* dst)
{
  dst->poleu = src->poleu;
  dst->polev = src->polev;
  dst->node = dst->node0;
  if (nu_q_srf_prc(src)) nu_srf_copy_prc(const_cast<nu_surface*>(src), dst, 0);
}

nu_surface* raise(const nu_surface* src, bool u)
{
  if (!src || !src->node0 || !src->noden || src->dim < 1) return nullptr;
  Plan plan;
  int spans = 0;
  if (!planDirection(src, u, &plan, &spans)) return nullptr;
  nu_surface* dst = nu_bld_srf(src->dim, 0, src->mu + (u ? 1 : 0), src->mv + (u ? 0 : 1), u ? spans : src->nu,
                               u ? src->nv : spans, src->ratu, src->ratv, src->formu, src->formv);
  if (!dst) return nullptr;
  nu__srf_write_knots(dst, u ? 0 : 1, plan.R.data(), static_cast<int>(plan.R.size()));
  if (u)
    nu_set_srf_dup_knv(src, dst);
  else
    nu_set_srf_dup_knu(src, dst);

  const Points pts = pointsOf(src);
  const std::vector<double> P = gatherLines(src, u, plan.oldCount, pts);
  const std::size_t size = P.size() / static_cast<std::size_t>(plan.oldCount);
  std::vector<double> Q(static_cast<std::size_t>(plan.newCount) * size);
  raiseLines(plan, P.data(), size, Q.data());
  scatterLines(dst, u, plan.newCount, size, pts, Q);
  finish(src, dst);
  return dst;
}

// Both directions into one new surface: u raised on the source's rows,
// the result (in stored form and back, as a raised copy would hold it)
// turned into columns and raised in v, without building the copy. Null
// when a direction cannot be raised; `fallBack` when the grid's rows do
// not match its v count.
nu_surface* raiseBoth(const nu_surface* src, bool* fallBack)
{
  if (!src->node0 || !src->noden || src->dim < 1) return nullptr;
  Plan pu, pv;
  int spansU = 0, spansV = 0;
  if (!planDirection(src, true, &pu, &spansU) || !planDirection(src, false, &pv, &spansV)) return nullptr;
  const Points pts = pointsOf(src);
  const std::size_t w = static_cast<std::size_t>(pts.width);
  const std::vector<double> P = gatherLines(src, true, pu.oldCount, pts);
  const std::size_t rows = P.size() / static_cast<std::size_t>(pu.oldCount) / w;
  if (rows != static_cast<std::size_t>(pv.oldCount)) {
    *fallBack = true;
    return nullptr;
  }
  std::vector<double> raisedU(static_cast<std::size_t>(pu.newCount) * rows * w);
  raiseLines(pu, P.data(), rows * w, raisedU.data());
  // Point (column i, row j) of the u-raised grid becomes point j of column
  // line i.
  const std::size_t columns = static_cast<std::size_t>(pu.newCount);
  std::vector<double> byColumns(rows * columns * w);
  for (std::size_t i = 0; i < columns; ++i)
    for (std::size_t j = 0; j < rows; ++j) {
      double* q = &raisedU[(i * rows + j) * w];
      pts.toStored(q);
      double* p = &byColumns[(j * columns + i) * w];
      copyPoint(q, p, w);
      pts.toHomogeneous(p);
    }
  std::vector<double> Q(static_cast<std::size_t>(pv.newCount) * columns * w);
  raiseLines(pv, byColumns.data(), columns * w, Q.data());

  nu_surface* dst = nu_bld_srf(src->dim, 0, src->mu + 1, src->mv + 1, spansU, spansV, src->ratu, src->ratv,
                               src->formu, src->formv);
  if (!dst) return nullptr;
  nu__srf_write_knots(dst, 0, pu.R.data(), static_cast<int>(pu.R.size()));
  nu__srf_write_knots(dst, 1, pv.R.data(), static_cast<int>(pv.R.size()));
  scatterLines(dst, false, pv.newCount, columns * w, pts, Q);
  finish(src, dst);
  return dst;
}

nu_surface* raiseChecked(const nu_surface* src, bool u)
{
  if (!src) return nullptr;
  if ((u ? src->mu : src->mv) > kMaxDegree || nu_srf_width(src) > kMaxWidth) return nullptr;
  return raise(src, u);
}

}  // namespace

nu_surface* nu_srf_deg_up_u(const nu_surface* srf) { return raiseChecked(srf, true); }
nu_surface* nu_srf_deg_up_v(const nu_surface* srf) { return raiseChecked(srf, false); }

nu_surface* nu_srf_deg_up_uv(const nu_surface* srf)
{
  if (!srf) return nullptr;
  // Procedural data go along through the raised-u copy.
  if (!nu_q_srf_prc(srf) && srf->mu <= kMaxDegree && srf->mv <= kMaxDegree && nu_srf_width(srf) <= kMaxWidth) {
    bool fallBack = false;
    nu_surface* both = raiseBoth(srf, &fallBack);
    if (!fallBack) return both;
  }
  nu_surface* once = nu_srf_deg_up_u(srf);
  if (!once) return nullptr;
  nu_surface* twice = nu_srf_deg_up_v(once);
  nu_db_srf(&once);
  return twice;
}

void nu_srf_deg_up(nu_surface* srf, int direction)
{
  nu_surface* raised = raise(srf, direction == 0);
  if (!raised) return;
  // The record keeps its identity; the old grid leaves with the raised
  // record's shell.
  std::swap(srf->mu, raised->mu);
  std::swap(srf->mv, raised->mv);
  std::swap(srf->nu, raised->nu);
  std::swap(srf->nv, raised->nv);
  std::swap(srf->node0, raised->node0);
  std::swap(srf->noden, raised->noden);
  std::swap(srf->node, raised->node);
  nu_sub_str_clr(&srf->sub);
  nu_boxdel(O(srf));
  nu_db_srf(&raised);
}

void nu_srf_up_mu_mv(nu_surface* srf, int mu, int mv)
{
  if (!srf) return;
  while (srf->mu < mu) {
    const int before = srf->mu;
    nu_srf_deg_up(srf, 0);
    if (srf->mu == before) return;
  }
  while (srf->mv < mv) {
    const int before = srf->mv;
    nu_srf_deg_up(srf, 1);
    if (srf->mv == before) return;
  }
}
