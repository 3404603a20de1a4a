// Point and direction edits at a full-multiplicity knot, and inflection
// knots of a component.

#include "nurbs/curves/point_direction_edits.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>
#include <vector>

namespace {

using Vec = std::vector<double>;

// With rat -1, Pw holds coordinates already multiplied by the weight at index dim, so (4, 6, 2) in
// two dimensions gives (2, 3). A zero weight leaves them undivided.
Vec realPoint(const nu_spline* bs, const nu_cnode* c)
{
  Vec p(c->Pw, c->Pw + bs->dim);
  if (bs->rat == -1 && c->Pw[bs->dim] != 0)
    for (double& x : p) x /= c->Pw[bs->dim];
  return p;
}

void setRealPoint(const nu_spline* bs, nu_cnode* c, const double* p)
{
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim; ++k) c->Pw[k] = p[k] * w;
}

double dot(const Vec& a, const Vec& b)
{
  double s = 0;
  for (std::size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
  return s;
}

Vec minus(const Vec& a, const Vec& b)
{
  Vec r(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) r[k] = a[k] - b[k];
  return r;
}

Vec along(const Vec& P, double lambda, const Vec& D)
{
  Vec r(P.size());
  for (std::size_t k = 0; k < P.size(); ++k) r[k] = P[k] + lambda * D[k];
  return r;
}

double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// The node whose control point lies on the curve at t (the last node of
// the run of knots at t).
nu_cnode* knotNode(nu_spline* bs, double t)
{
  // The first loop stops at the first knot not below t - NU_tol_knot, the second goes on to the
  // end of that run, whose control point is on the curve once the knot has multiplicity m.
  nu_cnode* c = bs->node0;
  while (c != bs->noden && *c->t < t - NU_tol_knot) c = c->next;
  while (c->next && c != bs->noden && *c->next->t < t + NU_tol_knot) c = c->next;
  return c;
}

// The step length along D for the new neighbour: keeps the ratio of the
// two legs next to it while the polygon through it stays no longer than
// with the old leg length a.
double stepLength(double a, double b, const Vec& E, const Vec& D)
{
  // For the new leg length l, |E - l D| = (b / a) l squares to qa l² + qb l + e2 = 0, D being
  // unit. With a = b = 1, D = (1, 0) and E = (1, 0.5) it is linear: l = 1.25 / 2 = 0.625, whose
  // path 1.25 is shorter than the old leg's 1.5, so 0.625 is returned.
  const double qa = 1 - (b / a) * (b / a), qb = -2 * dot(D, E), e2 = dot(E, E);
  std::vector<double> candidates;
  if (std::fabs(qa) <= NU_tol_dist) {
    if (std::fabs(qb) > NU_tol_dist) candidates.push_back(-e2 / qb);
  } else {
    const double disc = qb * qb - 4 * qa * e2;
    if (disc >= 0) {
      const double r1 = (std::sqrt(disc) - qb) / (2 * qa), r2 = (-std::sqrt(disc) - qb) / (2 * qa);
      const double q = 0.25 * a;
      if (r1 >= q && r2 < q)
        candidates = {r1};
      else if (r1 < q && r2 > q)
        candidates = {r2};
      else
        candidates = {r1, r2};
    }
  }
  auto path = [&](double l) { return l + norm(minus(E, along(Vec(E.size(), 0.0), l, D))); };
  const double La = path(a);
  if (candidates.empty()) return a;
  const double L1 = path(candidates[0]);
  if (candidates.size() == 1) return L1 <= La ? candidates[0] : a;
  // Whichever branch returns, the result is a or a root whose path is no longer than La.
  const double L2 = path(candidates[1]);
  if (L2 < La) return std::fabs(La - L2) <= std::fabs(La - L1) ? candidates[1] : a;
  if (L1 <= La) return std::fabs(La - L1) < std::fabs(La - L2) ? candidates[0] : a;
  return a;
}

// Moves the neighbour of K on one side (outgoing: after K) onto the ray
// from P along D.
void adjustSide(nu_spline* bs, nu_cnode* K, double t, const Vec& P, const Vec& D, bool outgoing, const Vec& Pold)
{
  const int m = bs->m;
  // The neighbouring distinct knot gets multiplicity 2 so the change stays
  // in the span next to t.
  nu_cnode* S = K;
  // K ends a run of m equal knots, so one step forward leaves the run but m steps are needed
  // backwards: for degree 3 the run is K and the two nodes before it, and the third step reaches
  // the previous knot.
  for (int i = 0; i < (outgoing ? 1 : m) && S; ++i) S = outgoing ? S->next : S->prev;
  if (!S || !S->t) return;
  const double s = *S->t;
  if (nu_mlt_kn_bs(S) < 2) nu_bs_add_knot(s, 2, bs, NU_tol_knot);
  auto neighbours = [&](nu_cnode*& N1, nu_cnode*& N2) {
    N1 = outgoing ? K->next : K->prev;
    N2 = N1 ? (outgoing ? N1->next : N1->prev) : nullptr;
    return N1 && N2 && N1->Pw && N2->Pw;
  };
  nu_cnode *N1 = nullptr, *N2 = nullptr;
  if (!neighbours(N1, N2)) return;
  // With s doubled, n2 of a degree 2 spline lies on the curve and its leg to n1 is the tangent
  // there. Placing the neighbour where the ray from P meets that leg's line keeps this tangent: P
  // = (0, 0), D = (1, 0), n2 = (2, 2), n1 = (2, 1) give X = (2, 0).
  if (m == 2) {
    const Vec n1 = realPoint(bs, N1), n2 = realPoint(bs, N2);
    const Vec leg = minus(n1, n2);
    const double l = norm(leg), old = norm(minus(n1, Pold));
    if (l == 0 || old == 0) return;
    Vec u = leg;
    for (double& x : u) x /= l;
    Vec X(P.size());
    if (nu_x_ray_ray(P.data(), D.data(), n2.data(), u.data(), X.data(), bs->dim) == 1 &&
        dot(minus(X, n2), u) > 0.25 * l && dot(minus(X, P), D) > 0.25 * old) {
      setRealPoint(bs, N1, X.data());
      return;
    }
    // The extra knot halfway adds a control point between K and s, so the neighbour can move while
    // the leg that sets the tangent at s stays.
    nu_bs_add_knot((t + s) / 2, 1, bs, NU_tol_knot);
    if (!neighbours(N1, N2)) return;
  }
  const Vec n1 = realPoint(bs, N1), n2 = realPoint(bs, N2);
  const double a = norm(minus(n1, Pold)), b = norm(minus(n2, n1));
  if (a == 0) return;
  const double lambda = stepLength(a, b, minus(n2, P), D);
  setRealPoint(bs, N1, along(P, lambda, D).data());
}

// The power coefficients on [0, 1] of a Bezier's values.
Vec powerOf(const Vec& bernstein)
{
  // Coefficient k is binom(m, k) times the k-th forward difference of the values: (1, 0, 1)
  // becomes (1, -2, 2), that is 1 - 2u + 2u².
  const int m = static_cast<int>(bernstein.size()) - 1;
  Vec p(bernstein.size(), 0.0);
  for (int k = 0; k <= m; ++k) {
    double s = 0;
    for (int j = 0; j <= k; ++j) s += ((k - j) % 2 ? -1.0 : 1.0) * nu_binom(k, j) * bernstein[static_cast<std::size_t>(j)];
    p[static_cast<std::size_t>(k)] = nu_binom(m, k) * s;
  }
  return p;
}

Vec derivative(const Vec& p)
{
  // A constant yields one zero coefficient, not an empty array, because product sizes its result
  // as the sum of both sizes less one.
  if (p.size() <= 1) return Vec{0.0};
  Vec d(p.size() - 1);
  for (std::size_t k = 1; k < p.size(); ++k) d[k - 1] = static_cast<double>(k) * p[k];
  return d;
}

Vec product(const Vec& a, const Vec& b)
{
  Vec r(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  return r;
}

void addScaled(Vec& acc, double c, const Vec& p)
{
  if (acc.size() < p.size()) acc.resize(p.size(), 0.0);
  for (std::size_t k = 0; k < p.size(); ++k) acc[k] += c * p[k];
}

// The parameters in (0, 1) of a span where (N / w)'' vanishes.
std::vector<double> inflections(const Vec& N, const Vec* w)
{
  const Vec N1 = derivative(N), N2 = derivative(N1);
  Vec g;
  if (!w) {
    g = N2;
  } else {
    // (N / w)'' times w³ is N''w² - N w''w - 2N'w'w + 2N w'², a polynomial with the same zeros
    // wherever w is not 0.
    const Vec w1 = derivative(*w), w2 = derivative(w1);
    addScaled(g, 1, product(N2, product(*w, *w)));
    addScaled(g, -1, product(N, product(w2, *w)));
    addScaled(g, -2, product(N1, product(w1, *w)));
    addScaled(g, 2, product(N, product(w1, w1)));
  }
  std::vector<double> roots(g.size() + 1);
  const int count = nu_ply_zero(g.data(), static_cast<int>(g.size()) - 1, 0.0, 0, 1.0, 0, roots.data());
  roots.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return roots;
}

}  // namespace

void nu_bs_mod_ptdir(nu_spline* bs, int kind, double* t, const double* P, const double* D1, const double* D2)
{
  if (!bs || !t || !P || !D1 || !D2 || !bs->node0 || !bs->noden) return;
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  if (kind == 1) {
    *t = t0;
  } else if (kind == 2) {
    *t = tn;
  } else {
    nu_find_cnode(*t, bs);
    nu_cnode* c = bs->node ? bs->node : bs->node0;
    nu_cnode* next = c->next;
    while (next && next != bs->noden && *next->t == *c->t) next = next->next;
    if (std::fabs(*t - *c->t) < NU_tol_knot) {
      *t = *c->t;
      // A snap onto a domain end changes the kind, so no knot is inserted at t and one side alone
      // is adjusted.
      if (*t == t0) kind = 1;
    } else if (next && std::fabs(*t - *next->t) < NU_tol_knot) {
      *t = *next->t;
      if (*t == tn) kind = 2;
    }
  }
  const int m = bs->m, dim = bs->dim;
  // At multiplicity m the curve passes through K's control point, so moving that point moves the
  // curve at t.
  if (kind == 0) nu_bs_add_knot(*t, m, bs, NU_tol_knot);
  nu_cnode* K = kind == 1 ? bs->node0 : kind == 2 ? nu_f_bs_cnd_k(bs) : knotNode(bs, *t);
  if (!K || !K->Pw) return;
  const Vec Pv(P, P + dim), Pold = realPoint(bs, K);
  if (m > 1) {
    if (kind != 2) adjustSide(bs, K, *t, Pv, Vec(D2, D2 + dim), true, Pold);
    // The incoming side is laid out backwards from P: D1 = (1, 0) puts the previous control point
    // at P - lambda (1, 0).
    Vec back(D1, D1 + dim);
    for (double& x : back) x = -x;
    if (kind != 1) adjustSide(bs, K, *t, Pv, back, false, Pold);
  }
  // K moves last, because the knot insertions in adjustSide must still see the old control point
  // to reproduce the curve they refine.
  setRealPoint(bs, K, P);
  bs->node = bs->node0;
  nu_boxdel(O(bs));
}

int nu_crv_mod_ptdir(nu_curve* crv, double* t, const double* P, const double* D1, const double* D2)
{
  if (!crv || !t || !P || !D1 || !D2 || !crv->bs0) return 0;
  const int form = nu_get_form_crv(crv);
  if (form == 2 || form == -1) return 2;
  const int dim = crv->dim;
  Vec in(D1, D1 + dim), out(D2, D2 + dim);
  if (!nu_V_norm(in.data(), dim) || !nu_V_norm(out.data(), dim)) return 0;
  if (!nu_find_bs(*t, crv)) return 1;
  nu_spline* bs = crv->bs;
  nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
  if (std::fabs(*t - *bs->node0->t) < NU_tol_knot) {
    *t = *bs->node0->t;
    // The previous spline gets the same edit at its end, so both meet at P. Both calls write *t,
    // and the second call's value remains.
    if (bs != crv->bs0) nu_bs_mod_ptdir(bs->prev, 2, t, P, in.data(), out.data());
    nu_bs_mod_ptdir(bs, 1, t, P, in.data(), out.data());
  } else if (std::fabs(*t - *bs->noden->t) < NU_tol_knot) {
    *t = *bs->noden->t;
    nu_bs_mod_ptdir(bs, 2, t, P, in.data(), out.data());
    if (bs != last) nu_bs_mod_ptdir(bs->next, 1, t, P, in.data(), out.data());
  } else {
    nu_bs_mod_ptdir(bs, 0, t, P, in.data(), out.data());
  }
  nu_boxdel(O(crv));
  return 0;
}

int nu_bs_dV_inflec(nu_spline* bs, const double* V)
{
  if (!bs || !V || !bs->node0 || !bs->noden) return 0;
  const int m = bs->m, dim = bs->dim, width = nu_bs_width(bs);
  std::vector<double> found;
  Vec flat(static_cast<std::size_t>((m + 1) * width));
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
    if (!c->next || *c->next->t <= *c->t) continue;
    const double a = *c->t, b = *c->next->t;
    bs->node = c;
    if (m > 50 || nu_bs_sp_to_Bez_ary(bs, flat.data(), 0) != 0) continue;
    Vec N(static_cast<std::size_t>(m + 1)), w(static_cast<std::size_t>(m + 1), 1.0);
    for (int i = 0; i <= m; ++i) {
      const double* p = &flat[static_cast<std::size_t>(i * width)];
      const double weight = bs->rat ? p[dim] : 1.0;
      double v = 0;
      for (int k = 0; k < dim; ++k) v += V[k] * p[k];
      // The numerator must be a polynomial, so divided coordinates (rat 1) get their weight back:
      // V·X = 3 with weight 2 gives 6. With rat -1 the weight is already in.
      N[static_cast<std::size_t>(i)] = bs->rat == 1 ? v * weight : v;
      w[static_cast<std::size_t>(i)] = weight;
    }
    const Vec Np = powerOf(N), wp = powerOf(w);
    for (double u : inflections(Np, bs->rat ? &wp : nullptr)) found.push_back((1 - u) * a + u * b);
  }
  bs->node = bs->node0;
  // Insertion waits until the walk is over, as new knots would change the node list and the spans
  // being walked.
  int inserted = 0;
  for (double u : found) inserted += nu_bs_add_kn(u, 1, bs);
  return inserted;
}
