/*
 * Converts between parameter and arc length on a span, a spline and a curve. Each level reduces to
 * the one below: a curve request picks a spline by summing spline lengths, a spline request picks
 * a span from the cached per-span lengths, and the span functions do the geometry. The levels are
 * linked by the current node, so bs->node must be set before a span function is called. Length
 * calls move that node and fill the cache, so they come before the node is set and the cache is
 * read.
 */
#include "nurbs/curves/arc_length_positions.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

double raised(double tol) { return std::max(tol, NU_tol_dist); }

std::vector<double> realPoint(const nu_spline* bs, const double* Pw)
{
  std::vector<double> P(Pw, Pw + bs->dim);
  if (bs->rat == -1 && Pw[bs->dim] != 0.0) nu_V_aA(1.0 / Pw[bs->dim], P.data(), P.data(), bs->dim);
  return P;
}

std::vector<double> spanPoint(nu_spline* bs, double t)
{
  std::vector<double> P(static_cast<std::size_t>(bs->dim));
  nu_eval_span_0(t, bs, P.data());
  return P;
}

double weight(const nu_spline* bs, const nu_cnode* c) { return bs->rat ? c->Pw[bs->dim] : 1.0; }

// The Bezier parameter, from the near end, of the point at the fraction u
// of a circular arc with ends Pn, Pf (weights wn, wf) and middle control
// point P1; false when the geometry is too degenerate for the closed form.
bool circularFraction(const std::vector<double>& Pn, double wn, const std::vector<double>& Pf, double wf,
                      const std::vector<double>& P1, double u, int dim, double& sigma)
{
  const double tiny = NU_tol_mach;
  const double c = nu_v_dist(Pf.data(), Pn.data(), dim), l = nu_v_dist(P1.data(), Pn.data(), dim);
  if (nu_v_dist2(P1.data(), Pf.data(), dim) < tiny || c < tiny || l < tiny) return false;
  // The control legs of length l and the chord c form an isosceles triangle whose base angle h is
  // half the arc's opening angle, so cos h = c / (2l). A quarter circle of radius 1 has l = 1, c =
  // 1.414, root = 0.5 and h = pi/4.
  const double root = 1.0 - c * c / (4.0 * l * l);
  const double sinH = root > 0.0 ? std::sqrt(root) : 0.0;
  if (sinH < tiny) return false;
  const double h = std::asin(std::min(sinH, 1.0));
  const double cu = c * std::sin(u * h) / sinH;  // chord of the sub-arc
  const double p1q2 = l * l + cu * cu - 2.0 * l * cu * std::cos(u * h);
  const double p1q = std::sqrt(std::max(p1q2, 0.0));
  if (p1q < tiny) return false;
  double beta = std::asin(std::clamp(cu * std::sin(u * h) / p1q, -1.0, 1.0));
  // asin gives the acute angle; when the side opposite P1 is too long for that, the angle is
  // obtuse.
  if (l * l + p1q * p1q < cu * cu) beta = std::numbers::pi - beta;
  const double denominator = c * std::sin(std::numbers::pi - beta - h);
  if (std::fabs(denominator) < tiny) return false;
  // The line from P1 through the sought point cuts the chord at the fraction rho, by the law of
  // sines. Projecting the quadratic from P1 removes its middle term and leaves rho = x^2 wf /
  // ((1-x)^2 wn + x^2 wf) for the parameter x; sigma is that x, so equal weights and rho = 0.5
  // give 0.5.
  const double rho = l * std::sin(beta) / denominator;
  if (1.0 - rho < 0.0) return false;
  const double a = std::sqrt(wn * rho), b = std::sqrt(wf * (1.0 - rho));
  if (a + b < tiny) return false;
  sigma = a / (a + b);
  return true;
}

// The circular span: the Bezier end data, then the closed form from the
// nearer end.
double locateOnCircle(nu_spline* bs, double s, double L, int* err)
{
  const nu_cnode* k = bs->node;
  const double t0 = *k->t, t1 = *k->next->t;
  const nu_cnode *c0 = k, *c1 = k->next, *c2 = k->next->next;
  const int dim = bs->dim;
  std::vector<double> Pa = realPoint(bs, c0->Pw), Pb = realPoint(bs, c2->Pw), P1 = realPoint(bs, c1->Pw);
  double wa = weight(bs, c0), wb = weight(bs, c2);
  const double w1 = weight(bs, c1);
  // If the neighbouring knot differs from the span's end, the outer control point is not the
  // Bezier end. The curve point replaces it and its weight comes from one knot insertion: with tp
  // = 0, t0 = 1 and t1 = 2, r = 0.5 and wa is the mean of the first two weights.
  if (k->prev && k->prev->t != k->t) {
    const double tp = *k->prev->t, r = (t0 - tp) / (t1 - tp);
    Pa = spanPoint(bs, t0);
    wa = (1.0 - r) * wa + r * w1;
  }
  if (c2->t != c1->t && c2->t) {
    const double tq = *c2->t, r = (t1 - t0) / (tq - t0);
    Pb = spanPoint(bs, t1);
    wb = (1.0 - r) * w1 + r * wb;
  }
  const double u = s / L;
  // Past the switch the ends trade places: u = 0.8 is solved as 0.2 from Pb, and sigma is then
  // counted back from t1.
  const bool fromStart = u < 0.506571;
  double sigma = 0.0;
  const bool ok = fromStart ? circularFraction(Pa, wa, Pb, wb, P1, u, dim, sigma)
                            : circularFraction(Pb, wb, Pa, wa, P1, 1.0 - u, dim, sigma);
  if (!ok) {
    *err = 1;
    sigma = fromStart ? u : 1.0 - u;
  }
  return fromStart ? t0 + sigma * (t1 - t0) : t0 + (1.0 - sigma) * (t1 - t0);
}

// Interpolation on length inside [t0, t1] for a target s of a piece of
// length L, measuring from the nearer end.
double searchByLength(nu_spline* bs, double s, double L, double tol, int* err)
{
  double t0 = *bs->node->t, t1 = *bs->node->next->t;
  double t = t0;
  // t0 and t1 bracket the target, and s and L are kept relative to that bracket. With [0, 1], L =
  // 10 and s = 4 the first guess is t = 0.4; a measured length of 5 overshoots, so the bracket
  // becomes [0, 0.4] with L = 5 and the next guess is 0.32.
  for (int guard = 0; guard < 200; ++guard) {
    t = t0 + (t1 - t0) * s / L;
    int status = 0;
    double l;
    // Integrates the side expected to be shorter and gets the other by subtraction.
    if (s >= L / 2)
      l = L - nu_len_seg_Rom(bs, t, t1, tol, &status);
    else
      l = nu_len_seg_Rom(bs, t0, t, tol, &status);
    if (status) *err = 1;
    const double d = s - l;
    if (std::fabs(d) < tol || status) break;
    if (d > 0) {
      t0 = t;
      s = d;
      L -= l;
      if (L < NU_tol_mach10) break;
    } else {
      t1 = t;
      L = l;
      if (l < NU_tol_mach10) break;
    }
  }
  return t;
}

nu_spline* lastOf(const nu_curve* crv) { return crv->bs0->prev ? crv->bs0->prev : crv->bs0; }

// The start of the last span of non-zero length.
nu_cnode* lastSpan(const nu_spline* bs)
{
  nu_cnode* c = bs->noden->prev;
  while (c != bs->node0 && c->t == c->next->t) c = c->prev;
  return c;
}

void evaluateAt(nu_spline* bs, double t, double* P)
{
  if (P) nu_eval_span_0(t, bs, P);
}

}  // namespace

double nu_crvd_fs_sp(nu_spline* bs, double t, double tol, int* err)
{
  *err = 0;
  if (!bs || !bs->node || !bs->node->next) return 0.0;
  const double t0 = *bs->node->t;
  if (bs->m == 1) return nu_v_dist(realPoint(bs, bs->node->Pw).data(), spanPoint(bs, t).data(), bs->dim);
  if (bs->ctype == NU_CIRCLE)
    return nu_len_carc_3pt(spanPoint(bs, t0).data(), spanPoint(bs, 0.5 * (t0 + t)).data(), spanPoint(bs, t).data(),
                           bs->dim);
  int status = 0;
  const double length = nu_len_seg_Rom(bs, t0, t, tol, &status);
  if (status) *err = 1;
  return length;
}

double nu_crvd_fs_bs(nu_spline* bs, double t, double tol, int* err)
{
  *err = 0;
  if (!bs) return 0.0;
  int failed = 0;
  nu_len_bs(bs, tol, &failed);
  if (failed) *err = 1;
  bs->node = bs->node0;
  if (!nu_find_cnode(t, bs)) return 0.0;
  const nu_lbs* cache = nu_lbs_of(bs);
  double before = 0.0;
  // Adds up the spans before the one holding t; the ring is walked once, ending when the next
  // record is the first.
  for (const nu_lsp* r = cache ? cache->spans : nullptr; r; r = r->next == cache->spans ? nullptr : r->next) {
    if (r->span == bs->node) break;
    before += r->len;
  }
  int spanErr = 0;
  const double rest = nu_crvd_fs_sp(bs, t, tol, &spanErr);
  if (spanErr) *err = 1;
  return before + rest;
}

double nu_crvd_fs_crv(nu_curve* crv, double t, double tol, int* err)
{
  *err = 0;
  if (!crv || !crv->bs0) return 0.0;
  if (t < *crv->bs0->node0->t + NU_tol_knot) return 0.0;
  int failed = 0;
  const double total = nu_len_crv(crv, tol, &failed);
  if (failed) *err = 1;
  if (t > *lastOf(crv)->noden->t - NU_tol_knot) return total;
  double sum = 0.0;
  nu_spline* s = crv->bs0;
  // Failures of these splines were already counted by the total above, so f is dropped. A t at a
  // joint counts as the end of the earlier spline.
  if (crv->nbs > 1)
    while (*s->noden->t + NU_tol_knot < t && s->next != crv->bs0) {
      int f = 0;
      sum += nu_len_bs(s, tol, &f);
      s = s->next;
    }
  if (t > *s->node0->t + NU_tol_knot) {
    int e = 0;
    sum += nu_crvd_fs_bs(s, t, tol, &e);
    if (e) *err = 1;
  }
  return sum;
}

void nu_crvp_fs_sp(nu_spline* bs, double s, double L, double tol, double* P, double* t, int* err)
{
  *err = 0;
  if (!bs || !bs->node || !bs->node->next) return;
  tol = raised(tol);
  const nu_cnode* k = bs->node;
  const double t0 = *k->t, t1 = *k->next->t;
  // Once both tests have failed, L is at least 2 tol, so the divisions by L below are defined.
  if (s < tol) {
    *t = t0;
  } else if (L - s < tol) {
    *t = t1;
  } else if (bs->m == 1) {
    double u = s / L;
    // On a rational line the length fraction and the parameter fraction differ. With weights 1 and
    // 3, u = 0.5 becomes 0.5 / (1.5 + 0.5) = 0.25.
    if (bs->rat) {
      const double w0 = weight(bs, k), w1 = weight(bs, k->next);
      u = u * w0 / ((1.0 - u) * w1 + u * w0);
    }
    *t = t0 + u * (t1 - t0);
  } else if (bs->ctype == NU_CIRCLE && bs->m == 2 && bs->rat && k->next->next) {
    *t = locateOnCircle(bs, s, L, err);
  } else {
    *t = searchByLength(bs, s, L, tol, err);
  }
  evaluateAt(bs, *t, P);
}

int nu_crvp_fs_bs(nu_spline* bs, double s, double tol, double* P, double* t, int* err)
{
  *err = 0;
  if (!bs || !bs->node0 || !bs->noden) return 0;
  tol = raised(tol);
  int failed = 0;
  const double total = nu_len_bs(bs, tol, &failed);
  if (failed) *err = 1;
  if (s < tol) {
    bs->node = bs->node0;
    *t = *bs->node0->t;
    evaluateAt(bs, *t, P);
    return 2;
  }
  if (s > total - tol) {
    bs->node = lastSpan(bs);
    *t = *bs->noden->t;
    evaluateAt(bs, *t, P);
    return 3;
  }
  const nu_lbs* cache = nu_lbs_of(bs);
  double before = 0.0;
  const nu_lsp* r = cache->spans;
  // Stops at the last record even when rounding leaves s beyond the sum; a target exactly on a
  // joint goes to the earlier span.
  while (r->next != cache->spans && s > before + r->len) {
    before += r->len;
    r = r->next;
  }
  bs->node = r->span;
  int spanErr = 0;
  nu_crvp_fs_sp(bs, s - before, r->len, tol, P, t, &spanErr);
  if (spanErr) *err = 1;
  return 1;
}

int nu_crvp_fs_crv(nu_curve* crv, double s, double tol, double* P, double* t, int* err)
{
  *err = 0;
  if (!crv || !crv->bs0) return 0;
  tol = raised(tol);
  int failed = 0;
  const double total = nu_len_crv(crv, tol, &failed);
  if (failed) *err = 1;
  if (s < tol) {
    crv->bs = crv->bs0;
    crv->bs0->node = crv->bs0->node0;
    *t = *crv->bs0->node0->t;
    evaluateAt(crv->bs0, *t, P);
    return 2;
  }
  nu_spline* last = lastOf(crv);
  if (s > total - tol) {
    crv->bs = last;
    last->node = lastSpan(last);
    *t = *last->noden->t;
    evaluateAt(last, *t, P);
    return 3;
  }
  double before = 0.0;
  nu_spline* b = crv->bs0;
  for (;;) {
    int f = 0;
    const double length = nu_len_bs(b, tol, &f);
    if (s <= before + length || b == last) break;
    before += length;
    b = b->next;
  }
  crv->bs = b;
  int e = 0;
  const int status = nu_crvp_fs_bs(b, s - before, tol, P, t, &e);
  if (e) *err = 1;
  // A clamp at one spline's end is still a position inside the curve, so 2 and 3 become 1.
  return status == 0 ? 0 : 1;
}

void nu_crvp_fract_bs(nu_spline* bs, double f, double tol, double* P, double* t, int* err)
{
  *err = 0;
  if (!bs) return;
  int failed = 0;
  const double total = nu_len_bs(bs, raised(tol), &failed);
  nu_crvp_fs_bs(bs, f * total, tol, P, t, err);
  // The locating call resets *err, so a failure found while measuring is added after it.
  if (failed) *err = 1;
}

void nu_crvp_fract_crv(nu_curve* crv, double f, double tol, double* P, double* t, int* err)
{
  *err = 0;
  if (!crv || !crv->bs0) return;
  int failed = 0;
  const double total = nu_len_crv(crv, raised(tol), &failed);
  nu_crvp_fs_crv(crv, f * total, tol, P, t, err);
  if (failed) *err = 1;
}

int nu_crvp_ad_crv(nu_curve* crv, double t0, double d, double tol, double* P, double* t, int* err)
{
  int e = 0;
  const double s0 = nu_crvd_fs_crv(crv, t0, raised(tol), &e);
  // A negative d moves backwards; a sum outside the curve is clamped by the locating call.
  const int status = nu_crvp_fs_crv(crv, s0 + d, tol, P, t, err);
  if (e) *err = 1;
  return status;
}
