// The derivative spline: Q_i = m (P_(i+1) - P_i) / (t_(i+m) - t_i) on the
// knots without their outermost copies; rational splines through the
// quotient rule in spline arithmetic.

#include "nurbs/curves/derivative_splines.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_arithmetic.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>
#include <vector>

namespace {

void destroy(nu_spline* bs)
{
  if (bs) nu_db_bs(&bs);
}

void destroyRing(nu_spline* bs)
{
  if (bs) nu_db_bs_loop(&bs);
}

// Takes the spline out of its ring (a ring of its own afterwards).
void detach(nu_spline* bs)
{
  if (!bs->next || bs->next == bs) return;
  bs->prev->next = bs->next;
  bs->next->prev = bs->prev;
  bs->next = bs->prev = bs;
}

// A homogeneous copy seen as a polynomial spline of dim + 1 coordinates.
nu_spline* homogeneousView(nu_spline* bs)
{
  nu_spline* h = nu_bs_copy(bs, nullptr, nullptr);
  if (!h) return nullptr;
  if (h->rat == 1) nu_bs_to_hom(h);
  nu_db_mmbox(&h->box, h->dim);  // the box is sized by dim
  h->rat = 0;
  h->dim += 1;
  return h;
}

// The knot of the first break of the first derivative (runs of at least m
// knots between the start node and noden), scanned from start; 1 when
// none, 0 with *at the last node of the failing run.
int firstBreak(nu_spline* bs, nu_cnode* start, double a2, int mode, nu_cnode** at)
{
  const int m = bs->m, dim = bs->dim;
  std::vector<double> P(static_cast<std::size_t>(dim)), L(static_cast<std::size_t>(dim)),
      R(static_cast<std::size_t>(dim));
  nu_cnode* c = start->next;
  while (c && c != bs->noden && c->prev && *c->prev->t == *c->t) c = c->next;
  while (c && c != bs->noden) {
    nu_cnode* e = c;
    int run = 1;
    while (e->next && *e->next->t == *c->t && e != bs->noden) {
      e = e->next;
      ++run;
    }
    if (e == bs->noden) break;
    if (run >= m) {
      const double u = *c->t;
      bs->node = c->prev;
      const int left = nu_eval_span_1(u, bs, P.data(), L.data());
      bs->node = e;
      const int right = nu_eval_span_1(u, bs, P.data(), R.data());
      if (left != 0 || right != 0) {
        *at = e;
        return 0;
      }
      double s = mode == 1 ? NU_tol_machsqrt : 0.0;
      if (mode == 1) {
        double nl = 0, nr = 0;
        for (int k = 0; k < dim; ++k) {
          nl += L[k] * L[k];
          nr += R[k] * R[k];
        }
        nl = std::sqrt(nl);
        nr = std::sqrt(nr);
        for (int k = 0; k < dim; ++k) {
          L[k] = nl > 0 ? L[k] / nl : 0.0;
          R[k] = nr > 0 ? R[k] / nr : 0.0;
        }
      } else {
        for (int k = 0; k < dim; ++k) s += L[k] * L[k] + R[k] * R[k];
        s *= NU_tol_mach2;
      }
      double d2 = 0;
      for (int k = 0; k < dim; ++k) d2 += (L[k] - R[k]) * (L[k] - R[k]);
      if (d2 > std::max(s, a2)) {
        *at = e;
        return 0;
      }
    }
    c = e->next;
  }
  return 1;
}

// nu_q_bs_c1 with the failing knot handed back also for rational splines
// tested on their homogeneous form.
int c1Test(nu_spline* bs, double angle, int mode, double* failing)
{
  if (!bs || !bs->node0 || !bs->noden) return -3;
  if (angle < 0) return -2;
  if (mode < -1 || mode > 1) return -3;
  if (bs->n <= 1) return 1;
  nu_cnode* saved = bs->node;
  if (saved && saved->t && (*saved->t < *bs->node0->t || !(*saved->t < *bs->noden->t))) return -1;
  double a = angle;
  if (mode == 1) {
    if (angle >= M_PI / 2) return -2;
    const double s = std::sin(angle), q = s > 0 ? (1 - std::cos(angle)) / s : 0.0;
    if (s > 0 && q != 0) a = q;
  }
  nu_cnode* start = saved && saved->t ? saved : bs->node0;
  if (mode == -1 && bs->rat) {
    nu_spline* h = homogeneousView(bs);
    if (!h) return -3;
    nu_cnode* hs = h->node0;
    for (nu_cnode* c = bs->node0; c && c != start; c = c->next) hs = hs->next;
    nu_cnode* at = nullptr;
    const int r = firstBreak(h, hs, a * a, 0, &at);
    if (r == 0 && failing) *failing = *at->t;
    destroy(h);
    bs->node = saved;
    return r;
  }
  nu_cnode* at = nullptr;
  const int r = firstBreak(bs, start, a * a, mode == 1 ? 1 : 0, &at);
  if (r == 0) {
    bs->node = at;
    if (failing) *failing = *at->t;
  } else {
    bs->node = saved;
  }
  return r;
}

// The derivative of a polynomial spline (coordinates as stored) that is
// C1 at its runs of m knots: degree m - 1, one copy fewer at those runs.
nu_spline* polynomialDerivative(nu_spline* bs)
{
  const int m = bs->m, n = bs->n, width = bs->dim;
  nu_cnode* first = bs->node0;
  for (int i = 1; i < m; ++i) first = first->prev;
  std::vector<double> k;
  for (nu_cnode* c = first; c; c = c->next) k.push_back(*c->t);
  std::vector<std::vector<double>> P;
  for (nu_cnode* c = bs->node0; c; c = c->next) P.emplace_back(c->Pw, c->Pw + width);
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  if (m == 1) {
    std::vector<double> d(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) d[x] = (P.back()[x] - P.front()[x]) / (tn - t0);
    std::vector<double> pts(d);
    pts.insert(pts.end(), d.begin(), d.end());
    const double knots[2] = {t0, tn};
    int status = 0;
    return nu_bs_array(1, 1, knots, 0, pts.data(), width, 0, &status);
  }
  std::vector<std::vector<double>> Q;
  for (std::size_t i = 0; i + 1 < P.size(); ++i) {
    std::vector<double> q(static_cast<std::size_t>(width));
    const double h = k[i + m] - k[i];
    for (int x = 0; x < width; ++x) q[x] = h > 0 ? m * (P[i + 1][x] - P[i][x]) / h : 0.0;
    Q.push_back(std::move(q));
  }
  std::vector<double> knots(k.begin() + 1, k.end() - 1);
  // Runs of m equal interior knots (original index s): the derivative is
  // continuous there, so Q_(s-1) = Q_s and one knot copy goes with Q_s.
  std::vector<std::size_t> runs;
  for (std::size_t s = 0, e = 0; s < k.size(); s = e + 1) {
    e = s;
    while (e + 1 < k.size() && k[e + 1] == k[s]) ++e;
    if (k[s] > t0 && k[s] < tn && e - s + 1 == static_cast<std::size_t>(m)) runs.push_back(s);
  }
  int spans = n;
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    Q.erase(Q.begin() + static_cast<std::ptrdiff_t>(*it));
    knots.erase(knots.begin() + static_cast<std::ptrdiff_t>(*it - 1));
    --spans;
  }
  std::vector<double> pts;
  for (const auto& q : Q) pts.insert(pts.end(), q.begin(), q.end());
  int status = 0;
  return nu_bs_array(m - 1, spans, knots.data(), 0, pts.data(), width, 0, &status);
}

// Coordinates first .. first + count - 1 as a polynomial spline.
nu_spline* coordinates(nu_spline* bs, int first, int count)
{
  nu_spline* out = nu_bld_bskn(bs, count, nullptr, nullptr, 0, 0, -2, 0.0);
  if (!out) return nullptr;
  for (nu_cnode *s = bs->node0, *d = out->node0; s && d; s = s->next, d = d->next)
    for (int x = 0; x < count; ++x) d->Pw[x] = s->Pw[first + x];
  return out;
}

// (w X' - w' X) / w² from the homogeneous spline H = (X, w) and its
// derivative D = (X', w'), as a homogeneous spline of dim coordinates.
nu_spline* quotientRule(nu_spline* H, nu_spline* D, int dim)
{
  nu_spline* X = coordinates(H, 0, dim);
  nu_spline* w = coordinates(H, dim, 1);
  nu_spline* Xd = coordinates(D, 0, dim);
  nu_spline* wd = coordinates(D, dim, 1);
  nu_spline* f = nu_bs_times_bs(w, Xd);
  nu_spline* h = nu_bs_times_bs(wd, X);
  nu_spline* d = nu_bs_minus_bs(f, h);
  nu_spline* w2 = nu_bs_times_bs(w, w);
  nu_spline* out = nullptr;
  if (d && w2) {
    bool matched = true;
    if (d->m < w2->m) matched = nu_set_deg_bs(d, w2->m) == 0;
    if (w2->m < d->m) matched = matched && nu_set_deg_bs(w2, d->m) == 0;
    matched = matched && nu_bs_kn_refine_eps(d, w2, NU_tol_knot) == 0;
    if (matched) nu_bs_knmlt_compat_eps(d, w2, NU_tol_knot);
    if (matched && d->n == w2->n) {
      out = nu_bld_bskn(d, dim, nullptr, nullptr, 0, -1, -2, 0.0);
      for (nu_cnode *a = d->node0, *b = w2->node0, *o = out->node0; a && b && o; a = a->next, b = b->next, o = o->next) {
        for (int x = 0; x < dim; ++x) o->Pw[x] = a->Pw[x];
        o->Pw[dim] = b->Pw[0];
      }
    }
  }
  for (nu_spline* s : {X, w, Xd, wd, f, h, d, w2}) destroy(s);
  return out;
}

// The derivative of a spline continuous in its first derivative.
nu_spline* smoothDerivative(nu_spline* bs)
{
  if (!bs->rat) {
    nu_spline* work = bs->m > 1 ? nu_bs_copy(bs, nullptr, nullptr) : bs;
    nu_spline* out = work ? polynomialDerivative(work) : nullptr;
    if (work != bs) destroy(work);
    return out;
  }
  nu_spline* H = homogeneousView(bs);
  if (!H) return nullptr;
  nu_spline* D = polynomialDerivative(H);
  nu_spline* out = D ? quotientRule(H, D, bs->dim) : nullptr;
  destroy(H);
  destroy(D);
  return out;
}

// Splits a copy at the failing knot and differentiates both pieces.
nu_spline* piecewiseDerivative(nu_spline* bs, double u)
{
  nu_spline* rest = nu_bs_copy(bs, nullptr, nullptr);
  if (!rest) return nullptr;
  rest->form = nu_q_bsp(rest, NU_tol_knot, NU_tol_dist) == 2 ? 2 : 0;
  nu_spline* before = nu_bs_div(rest, u);
  if (!before || before == rest) {
    destroy(rest);
    return nullptr;
  }
  detach(before);
  nu_spline* a = nu_bs_der(before);
  nu_spline* b = a ? nu_bs_der(rest) : nullptr;
  destroy(before);
  destroy(rest);
  if (!a || !b) {
    destroyRing(a);
    destroyRing(b);
    return nullptr;
  }
  for (nu_spline* s : nu_ring::members(b)) {
    detach(s);
    nu_ring::appendToRing(a, s);
  }
  return a;
}

}  // namespace

int nu_q_bs_c1(nu_spline* bs, double angle, int mode) { return c1Test(bs, angle, mode, nullptr); }

nu_spline* nu_bs_der(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || bs->m < 1) return nullptr;
  nu_spline* out = nullptr;
  if (bs->n >= 2) {
    bs->node = bs->node0;
    double u = 0;
    const int c1 = c1Test(bs, 0.0, -1, &u);
    bs->node = bs->node0;
    if (c1 < 0) return nullptr;
    if (c1 == 0) return piecewiseDerivative(bs, u);
  }
  out = smoothDerivative(bs);
  bs->node = bs->node0;
  if (!out) return nullptr;
  out->form = -2;
  nu_boxdel(O(out));
  nu_set_flags_bs(out);
  return out;
}
