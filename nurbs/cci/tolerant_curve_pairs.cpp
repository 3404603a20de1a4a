#include "nurbs/cci/tolerant_curve_pairs.h"

#include "nurbs/cci/exact_curve_pairs.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/tolerant_line_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/curve_span_trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }

// Pair visits of all descents, so that long ones poll the abort hook.
int g_steps = 0;

bool abortRequested()
{
  if (++g_steps % 5000 != 0) return false;
  return nu_check_abort() != 0;
}

// One span as a Bezier in homogeneous coordinates (x, y, z, w) over [a, b].
struct Piece {
  int m = 0;
  double a = 0, b = 1;
  std::vector<double> H;  // (m + 1) * 4
};

bool makePiece(nu_scv_tr* leaf, Piece& piece)
{
  nu_spline* bs = leaf->data->bs;
  nu_cnode* saved = bs->node;
  bs->node = leaf->data->node;
  nu_spline* Z = nu_bs_sp_to_Bez(bs, nullptr);
  bs->node = saved;
  if (!Z) return false;
  piece.m = Z->m;
  piece.a = *Z->node0->t;
  piece.b = *Z->noden->t;
  piece.H.assign(static_cast<std::size_t>(Z->m + 1) * 4, 0.0);
  nu_cnode* c = Z->node0;
  for (int i = 0; i <= Z->m && c; ++i, c = c->next) {
    double* h = &piece.H[static_cast<std::size_t>(i) * 4];
    const double w = Z->rat ? c->Pw[Z->dim] : 1.0;
    for (int k = 0; k < Z->dim; ++k) h[k] = Z->rat == 1 ? c->Pw[k] * w : c->Pw[k];
    h[3] = w;
  }
  nu_Bez_ret(&Z);
  return true;
}

// Bernstein sum of count homogeneous points at u.
std::array<double, 4> bernstein(const double* H, int count, double u)
{
  std::vector<double> q(H, H + static_cast<std::size_t>(count) * 4);
  for (int r = count - 1; r > 0; --r)
    for (int i = 0; i < r; ++i)
      for (int k = 0; k < 4; ++k) {
        const std::size_t j = static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k);
        q[j] = (1 - u) * q[j] + u * q[j + 4];
      }
  return {q[0], q[1], q[2], q[3]};
}

// Point and first two derivatives (by the piece's parameter) at t.
void evaluate(const Piece& p, double t, V3& P, V3& D1, V3& D2)
{
  const double len = p.b - p.a;
  const double u = len > 0 ? (t - p.a) / len : 0.0;
  const int m = p.m;
  std::vector<double> d1, d2;
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 4; ++k) d1.push_back(m * (p.H[(i + 1) * 4 + k] - p.H[i * 4 + k]));
  for (int i = 0; i + 1 < m; ++i)
    for (int k = 0; k < 4; ++k) d2.push_back((m - 1) * (d1[(i + 1) * 4 + k] - d1[i * 4 + k]));
  const auto c0 = bernstein(p.H.data(), m + 1, u);
  const auto c1 = m > 0 ? bernstein(d1.data(), m, u) : std::array<double, 4>{0, 0, 0, 0};
  const auto c2 = m > 1 ? bernstein(d2.data(), m - 1, u) : std::array<double, 4>{0, 0, 0, 0};
  const double w = c0[3];
  const double s1 = len > 0 ? 1.0 / len : 0.0;
  for (int k = 0; k < 3; ++k) {
    P[k] = c0[k] / w;
    D1[k] = (c1[k] - c1[3] * P[k]) / w * s1;
    D2[k] = (c2[k] - 2 * c1[3] * D1[k] / s1 - c2[3] * P[k]) / w * s1 * s1;
  }
}

V3 pointAt(const Piece& p, double t)
{
  V3 P, D1, D2;
  evaluate(p, t, P, D1, D2);
  return P;
}

// The real-coordinate box of the control points of the part over [t0, t1].
void partBox(const Piece& p, double t0, double t1, V3& lo, V3& hi)
{
  const double len = p.b - p.a;
  const double u0 = (t0 - p.a) / len, u1 = (t1 - p.a) / len;
  const int n = p.m + 1;
  std::vector<double> q = p.H;
  auto keepLeft = [&](double u) {  // q becomes the part over [0, u]
    std::vector<double> out(q.size());
    for (int r = 0; r < n; ++r) {
      for (int k = 0; k < 4; ++k) out[r * 4 + k] = q[k];
      for (int i = 0; i < n - 1 - r; ++i)
        for (int k = 0; k < 4; ++k) q[i * 4 + k] = (1 - u) * q[i * 4 + k] + u * q[(i + 1) * 4 + k];
    }
    q = out;
  };
  auto keepRight = [&](double u) {  // q becomes the part over [u, 1]
    for (int r = 1; r < n; ++r)
      for (int i = 0; i < n - r; ++i)
        for (int k = 0; k < 4; ++k) q[i * 4 + k] = (1 - u) * q[i * 4 + k] + u * q[(i + 1) * 4 + k];
  };
  keepLeft(u1);
  keepRight(u1 > 0 ? u0 / u1 : 0.0);
  lo = {1e300, 1e300, 1e300};
  hi = {-1e300, -1e300, -1e300};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const double x = q[i * 4 + k] / q[i * 4 + 3];
      lo[k] = std::min(lo[k], x);
      hi[k] = std::max(hi[k], x);
    }
}

double boxGap2(const V3& loA, const V3& hiA, const V3& loB, const V3& hiB)
{
  double g = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = std::max({0.0, loA[k] - hiB[k], loB[k] - hiA[k]});
    g += d * d;
  }
  return g;
}

// Largest distance of the part's control points from its chord, and the
// chord's length: the part counts as flat when the first is a small share
// of the second.
bool flat(const Piece& p, double t0, double t1)
{
  const V3 A = pointAt(p, t0), B = pointAt(p, t1), M = pointAt(p, 0.5 * (t0 + t1));
  const V3 Q = pointAt(p, t0 + 0.25 * (t1 - t0)), R = pointAt(p, t0 + 0.75 * (t1 - t0));
  const V3 c = sub(B, A);
  const double L = norm(c);
  auto off = [&](const V3& X) {
    const V3 d = sub(X, A);
    const double along = L > 0 ? dot(d, c) / L : 0.0;
    return std::sqrt(std::max(0.0, dot(d, d) - along * along));
  };
  return std::max({off(M), off(Q), off(R)}) <= 1e-3 * L + NU_tol_dist;
}

// Foot of X on the piece: the nearest of dense samples, refined by Newton
// on (P - X).P' within the piece's interval.
double closestOn(const Piece& p, const V3& X, double* t)
{
  const int N = 8 * (p.m + 1);
  double best = p.a, bestD = 1e300;
  for (int i = 0; i <= N; ++i) {
    const double u = p.a + (p.b - p.a) * i / N;
    const double d = norm(sub(pointAt(p, u), X));
    if (d < bestD) bestD = d, best = u;
  }
  double u = best;
  for (int it = 0; it < 30; ++it) {
    V3 P, D1, D2;
    evaluate(p, u, P, D1, D2);
    const V3 r = sub(P, X);
    const double g = dot(r, D1), h = dot(D1, D1) + dot(r, D2);
    if (h <= 0) break;
    const double next = std::clamp(u - g / h, p.a, p.b);
    const double dn = norm(sub(pointAt(p, next), X));
    if (dn > bestD) break;
    const bool done = std::fabs(next - u) <= NU_tol_knot * (1 + std::fabs(u));
    u = next, bestD = dn;
    if (done) break;
  }
  *t = u;
  return bestD;
}

struct Cand {
  double s, t, d;
  bool end;  // found from a piece's end point
};

// Damped Newton for the closest point pair from (s, t), both kept in their
// pieces' intervals; full second-order terms when they make the system
// positive definite, else a Levenberg-damped Gauss-Newton step.
Cand closestPair(const Piece& A, const Piece& B, double s, double t)
{
  double lambda = 0;
  V3 PA = pointAt(A, s), PB = pointAt(B, t);
  double F = dot(sub(PA, PB), sub(PA, PB));
  for (int it = 0; it < 100 && F > 0; ++it) {
    V3 a0, a1, a2, b0, b1, b2;
    evaluate(A, s, a0, a1, a2);
    evaluate(B, t, b0, b1, b2);
    const V3 r = sub(a0, b0);
    const double gs = dot(r, a1), gt = -dot(r, b1);
    double hss = dot(a1, a1) + dot(r, a2), htt = dot(b1, b1) - dot(r, b2), hst = -dot(a1, b1);
    if (hss <= 0 || htt <= 0 || hss * htt - hst * hst <= 1e-14 * hss * htt) {
      hss = dot(a1, a1);
      htt = dot(b1, b1);
    }
    const double damp = lambda * (hss + htt + NU_tol_mach);
    const double e = hss + damp, g = htt + damp;
    const double det = e * g - hst * hst;
    if (!(det > 0)) {
      lambda = lambda > 0 ? lambda * 10 : 1e-8;
      if (lambda > 1e8) break;
      continue;
    }
    const double ds = -(g * gs - hst * gt) / det, dt = -(e * gt - hst * gs) / det;
    const double ns = std::clamp(s + ds, A.a, A.b), nt = std::clamp(t + dt, B.a, B.b);
    const V3 r2 = sub(pointAt(A, ns), pointAt(B, nt));
    const double F2 = dot(r2, r2);
    if (F2 > F) {
      lambda = lambda > 0 ? lambda * 10 : 1e-8;
      if (lambda > 1e8) break;
      continue;
    }
    lambda *= 0.1;
    const bool done = std::fabs(ns - s) <= NU_tol_knot * (1 + std::fabs(s)) &&
                      std::fabs(nt - t) <= NU_tol_knot * (1 + std::fabs(t));
    s = ns, t = nt, F = F2;
    if (done) break;
  }
  return {s, t, std::sqrt(F), false};
}

// Parameters within NU_tol_knot of a piece end become that end.
double snap(double x, double a, double b)
{
  if (std::fabs(x - a) < NU_tol_knot) return a;
  if (std::fabs(x - b) < NU_tol_knot) return b;
  return x;
}

// The curves stay within eps between two places: samples of A between
// them against their feet on B.
bool staysClose(const Piece& A, const Piece& B, const Cand& p, const Cand& q, double eps, int samples)
{
  for (int i = 1; i <= samples; ++i) {
    const double s = p.s + (q.s - p.s) * i / (samples + 1);
    double t = 0;
    if (closestOn(B, pointAt(A, s), &t) > eps) return false;
  }
  return true;
}

void addCand(std::vector<Cand>& cands, Cand c, const Piece& A, const Piece& B, double eps)
{
  c.s = snap(c.s, A.a, A.b);
  c.t = snap(c.t, B.a, B.b);
  c.d = norm(sub(pointAt(A, c.s), pointAt(B, c.t)));
  if (c.d > eps) return;
  for (Cand& o : cands) {
    if (std::fabs(o.s - c.s) < NU_tol_knot && std::fabs(o.t - c.t) < NU_tol_knot) return;
    // One touch reached again from a neighbouring sub-pair: close places
    // between which the curves stay within eps. End places stay apart, as
    // they bound coincident stretches.
    if (c.end) continue;
    const bool touch = norm(sub(pointAt(A, o.s), pointAt(A, c.s))) <= 10 * eps &&
                       norm(sub(pointAt(B, o.t), pointAt(B, c.t))) <= 10 * eps &&
                       staysClose(A, B, o, c, eps, 1);
    if (touch) {
      if (c.d < o.d && !o.end) o = c;
      return;
    }
  }
  cands.push_back(c);
}

// Each end of each piece against the other piece.
void endCandidates(const Piece& A, const Piece& B, double eps, std::vector<Cand>& cands)
{
  for (double s : {A.a, A.b}) {
    double t = 0;
    const double d = closestOn(B, pointAt(A, s), &t);
    if (d <= eps) addCand(cands, {s, t, d, true}, A, B, eps);
  }
  for (double t : {B.a, B.b}) {
    double s = 0;
    const double d = closestOn(A, pointAt(B, t), &s);
    if (d <= eps) addCand(cands, {s, t, d, true}, A, B, eps);
  }
}

// The end places already explain the pair when two of them, apart in both
// parameters, bound a stretch along which the curves stay within eps.
bool coincident(const Piece& A, const Piece& B, double eps, std::vector<Cand>& cands)
{
  std::sort(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) { return x.s < y.s; });
  if (cands.size() < 2) return false;
  const Cand& p = cands.front();
  const Cand& q = cands.back();
  if (std::fabs(q.s - p.s) < NU_tol_knot || std::fabs(q.t - p.t) < NU_tol_knot) return false;
  return staysClose(A, B, p, q, eps, 4 * (A.m + B.m) + 4);
}

struct Sub {
  double s0, s1, t0, t1;
  int depth;
};

// Splits both pieces' parts until they are apart (by control boxes) or
// both flat; flat close parts are finished by the closest-pair iteration
// from their middles. 4 when the abort hook asked to stop, else 0.
int subdivide(const Piece& A, const Piece& B, double eps, std::vector<Cand>& cands)
{
  std::vector<Sub> stack{{A.a, A.b, B.a, B.b, 0}};
  const double lim2 = (eps + NU_tol_dist) * (eps + NU_tol_dist);
  while (!stack.empty()) {
    if (abortRequested()) return 4;
    const Sub w = stack.back();
    stack.pop_back();
    V3 loA, hiA, loB, hiB;
    partBox(A, w.s0, w.s1, loA, hiA);
    partBox(B, w.t0, w.t1, loB, hiB);
    if (boxGap2(loA, hiA, loB, hiB) > lim2) continue;
    const bool tiny = (w.s1 - w.s0) < NU_tol_knot * (1 + std::fabs(w.s0)) &&
                      (w.t1 - w.t0) < NU_tol_knot * (1 + std::fabs(w.t0));
    if (w.depth >= 40 || tiny || (flat(A, w.s0, w.s1) && flat(B, w.t0, w.t1))) {
      const Cand c = closestPair(A, B, 0.5 * (w.s0 + w.s1), 0.5 * (w.t0 + w.t1));
      const double hs = 0.1 * (w.s1 - w.s0) + NU_tol_knot, ht = 0.1 * (w.t1 - w.t0) + NU_tol_knot;
      if (c.s >= w.s0 - hs && c.s <= w.s1 + hs && c.t >= w.t0 - ht && c.t <= w.t1 + ht)
        addCand(cands, c, A, B, eps);
      continue;
    }
    const double sm = 0.5 * (w.s0 + w.s1), tm = 0.5 * (w.t0 + w.t1);
    for (const auto& sa : {std::array<double, 2>{w.s0, sm}, std::array<double, 2>{sm, w.s1}})
      for (const auto& tb : {std::array<double, 2>{w.t0, tm}, std::array<double, 2>{tm, w.t1}})
        stack.push_back({sa[0], sa[1], tb[0], tb[1], w.depth + 1});
  }
  return 0;
}

// from/to of the pair's places along A: 0 between neighbours the curves
// stay within eps, 1 where they separate. Before the first and after the
// last place: -1 (undetermined, the neighbouring span of A decides) at A's
// piece end, else 1; a 0 from a neighbouring span pair wins when the
// places merge or share their s.
void setFromTo(const Piece& A, const Piece& B, double eps, std::vector<nu_ccxd_eps*>& entries,
               const std::vector<Cand>& cands)
{
  for (std::size_t i = 0; i < cands.size(); ++i) {
    nu_ccxd_eps* e = entries[i];
    e->from = i == 0 ? (cands[i].s == A.a ? -1 : 1) : entries[i - 1]->to;
    if (i + 1 == cands.size())
      e->to = cands[i].s == A.b ? -1 : 1;
    else
      e->to = staysClose(A, B, cands[i], cands[i + 1], eps, 3) ? 0 : 1;
  }
}

nu_curve* curveOf(nu_ob* ob) { return reinterpret_cast<nu_curve*>(ob); }

// The spline of the curve whose domain holds x (the last one past the end).
nu_spline* splineAt(nu_curve* crv, double x)
{
  nu_spline* bs = crv->bs0;
  for (int i = 1; i < crv->nbs && bs; ++i, bs = bs->next)
    if (x <= *bs->noden->t + NU_tol_knot) return bs;
  return bs;
}

// Point and tangent of the curve at x; false when both derivatives vanish.
bool pointTangent(nu_curve* crv, double x, V3& P, V3& T)
{
  nu_spline* bs = splineAt(crv, x);
  if (!bs) return false;
  P = T = {0, 0, 0};
  V3 D2{0, 0, 0};
  nu_cnode* saved = bs->node;
  const int rc = nu_eval_bs_2(x, bs, P.data(), T.data(), D2.data());
  bs->node = saved;
  if (rc < 0) return false;
  if (norm(T) < NU_tol_mach10) T = D2;
  return norm(T) >= NU_tol_mach10;
}

void entryFlags(nu_xcc_header* hdr, nu_ccxd_eps* e, int* err)
{
  nu_curve* A = curveOf(hdr->crvA);
  nu_curve* B = curveOf(hdr->crvB);
  V3 PA, TA, PB, TB;
  if (!pointTangent(A, e->s, PA, TA) || !pointTangent(B, e->t, PB, TB)) {
    *err = 1;
    return;
  }
  e->at_s_knot = nu_q_bs_at_knot(e->s, splineAt(A, e->s)) ? 1 : 0;
  e->at_t_knot = nu_q_bs_at_knot(e->t, splineAt(B, e->t)) ? 1 : 0;
  const double c = dot(TA, TB) / (norm(TA) * norm(TB));
  const double k = 1 - 0.01 * NU_tol_machsqrt;
  e->parallel = c > k ? 1 : (c < -k ? -1 : 0);
  if (!e->at_s_knot && !e->at_t_knot) {
    e->md_A_to_B = e->md_B_to_A = 1;
    return;
  }
  const V3 r = sub(PA, PB);
  e->md_A_to_B = std::fabs(dot(r, TB)) / norm(TB) < NU_tol_machsqrt ? 1 : 0;
  e->md_B_to_A = std::fabs(dot(r, TA)) / norm(TA) < NU_tol_machsqrt ? 1 : 0;
}

int combined(int x, int y)
{
  if (x == 0 || y == 0) return 0;
  if (x == 1 || y == 1) return 1;
  return -1;
}

bool reconcile(nu_ccxd_eps* c, nu_ccxd_eps* n)
{
  const int knot = (c->at_s_knot || n->at_s_knot) ? 1 : 0;
  const int from = combined(c->from, n->from), to = combined(c->to, n->to);
  const bool changed = (c->at_s_knot != 0) != (n->at_s_knot != 0) || c->from != from || n->from != from ||
                       c->to != to || n->to != to;
  if (!c->at_s_knot) c->at_s_knot = knot;
  if (!n->at_s_knot) n->at_s_knot = knot;
  c->from = n->from = from;
  c->to = n->to = to;
  return changed;
}

}  // namespace

void nu_ccx_xspsp_eps(nu_scv_tr* nodeA, nu_scv_tr* nodeB, nu_xcc_header* hdr, int dim, int* err)
{
  (void)dim;
  Piece A, B;
  if (!makePiece(nodeA, A) || !makePiece(nodeB, B)) {
    *err = 2;
    return;
  }
  const double eps = hdr->eps;
  std::vector<Cand> cands;
  endCandidates(A, B, eps, cands);
  if (!coincident(A, B, eps, cands)) {
    const int code = subdivide(A, B, eps, cands);
    if (code) *err = code;
  }
  std::sort(cands.begin(), cands.end(),
            [](const Cand& x, const Cand& y) { return x.s < y.s || (x.s == y.s && x.t < y.t); });
  std::vector<nu_ccxd_eps*> entries;
  for (const Cand& c : cands) {
    const V3 PA = pointAt(A, c.s), PB = pointAt(B, c.t);
    entries.push_back(nu_bld_ccxd_eps(nullptr, nullptr, c.s, c.t, PA.data(), PB.data(), c.d, 0, 3));
  }
  setFromTo(A, B, eps, entries, cands);
  nu_ccxd_eps* cursor = hdr->ccxd0;
  for (nu_ccxd_eps* e : entries) nu_ccxd_ins_eps(hdr, &cursor, &e);
}

void nu_ccx_tree_eps(nu_xcc_header* hdr, int* err)
{
  *err = 0;
  nu_curve* A = curveOf(hdr->crvA);
  nu_curve* B = curveOf(hdr->crvB);
  const int dim = A->dim;
  const double lim2 = (hdr->eps + NU_tol_dist) * (hdr->eps + NU_tol_dist);
  nu_mmbox* boxA = nu_box(hdr->crvA);
  nu_mmbox* boxB = nu_box(hdr->crvB);
  if (boxA && boxB && nu_box_Xld2(boxA, boxB, dim) > lim2) return;
  nu_scv_tr* rootA = nu_scv_tr_init(A);
  nu_scv_tr* rootB = nu_scv_tr_init(B);
  if (!rootA || !rootB) {
    nu_scv_tr_del(rootA, dim);
    nu_scv_tr_del(rootB, dim);
    *err = 2;
    return;
  }
  rootA->busy = rootB->busy = 0;
  nu_ccx_stk* stack = nullptr;
  nu_ccx_push(rootA, rootB, &stack);
  nu_scv_tr *a = nullptr, *b = nullptr;
  while (nu_ccx_pop(&a, &b, &stack)) {
    if (*err != 4 && nu_box_Xld2(a->box, b->box, dim) < lim2) {
      nu_scv_tr *ca[2], *cb[2];
      int na = 0, nb = 0;
      const int leafA = nu_scv_tr_spl(a, &na, ca, dim);
      const int leafB = nu_scv_tr_spl(b, &nb, cb, dim);
      if (leafA && leafB) {
        int code = 0;
        nu_ccx_xspsp_eps(a, b, hdr, dim, &code);
        if (code) *err = code;
      } else {
        if (nb == 2 && na == 2 && nu_box_Xin(a->box, b->box, dim))
          na = 1, ca[0] = a;
        else if (na == 2 && nb == 2 && nu_box_Xin(b->box, a->box, dim))
          nb = 1, cb[0] = b;
        for (int i = 0; i < na; ++i)
          for (int j = 0; j < nb; ++j) nu_ccx_push(ca[i], cb[j], &stack);
      }
    }
    nu_scv_tr_del(a, dim);
    nu_scv_tr_del(b, dim);
  }
}

void nu_ccxd_prop(nu_xcc_header* hdr, int* err)
{
  *err = 0;
  if (!hdr || !hdr->ccxd0) return;
  nu_ccxd_eps* e = hdr->ccxd0;
  do {
    entryFlags(hdr, e, err);
    e = e->next;
  } while (e != hdr->ccxd0);
}

void nu_Hcc_sync_eq_s(nu_xcc_header* hdr)
{
  if (!hdr || !hdr->ccxd0 || hdr->ccxd0->next == hdr->ccxd0) return;
  nu_curve* A = curveOf(hdr->crvA);
  nu_ccxd_eps* first = hdr->ccxd0;
  nu_ccxd_eps* last = first->prev;
  const double start = *A->bs0->node0->t;
  const double end = *A->bs0->prev->noden->t;
  const bool seam = nu_get_form_crv(A) > 0 && last->s > end - NU_tol_knot && first->s < start + NU_tol_knot;
  for (bool changed = true; changed;) {
    changed = false;
    nu_ccxd_eps* c = first;
    do {
      nu_ccxd_eps* n = c->next;
      const bool wraps = c == last;
      if ((!wraps && n->s < c->s + NU_tol_knot) || (wraps && seam)) changed = reconcile(c, n) || changed;
      c = n;
    } while (c != first);
  }
}

void nu_x_crv_crv_eps(nu_xcc_header* hdr, int* status)
{
  *status = 0;
  if (!hdr || !hdr->crvA || !hdr->crvB || hdr->crvA == hdr->crvB) return;
  if (hdr->eps < NU_tol_dist) hdr->eps = NU_tol_dist;
  nu_curve* A = curveOf(hdr->crvA);
  nu_curve* B = curveOf(hdr->crvB);
  nu_mmbox* boxA = nu_box(hdr->crvA);
  nu_mmbox* boxB = nu_box(hdr->crvB);
  if (boxA && boxB && A->dim == B->dim && !nu_box_Xover(boxA, boxB, hdr->eps, A->dim)) return;
  if (nu_get_form_crv(A) < 0 || nu_get_form_crv(B) < 0) {
    *status = 1;
    return;
  }
  if (A->dim != B->dim) {
    *status = 4;
    return;
  }
  nu_set_nbs(A);
  nu_set_nbs(B);
  int handled = 0;
  if (A->nbs == 1 && B->nbs == 1) {
    A->bs = A->bs0;
    B->bs = B->bs0;
    int err = 0;
    handled = nu_x_bs_bs_spec_eps(hdr, &err);
    if (err) *status = 2;
  }
  if (!handled) {
    int err = 0;
    nu_ccx_tree_eps(hdr, &err);
    if (err) *status = 3;
  }
  int flagErr = 0;
  nu_ccxd_prop(hdr, &flagErr);
  nu_Hcc_sync_eq_s(hdr);
}
