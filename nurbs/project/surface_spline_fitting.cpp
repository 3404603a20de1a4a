#include "nurbs/project/surface_spline_fitting.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/lsq_conditions.h"
#include "nurbs/surfaces/lsq_equations.h"
#include "nurbs/surfaces/lsq_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMergeDistance = 1e-10;
constexpr double kBreakSine = 1e-5;
constexpr double kKnotLineTolerance = 0.001;
constexpr int kSearchSteps = 20;
constexpr int kMaxSpans = 200;
constexpr int kSamples = 8 * (kMaxSpans + 8);

struct nu_fbs_src {
  double t0 = 0, t1 = 0;
  nu_spline* crv = nullptr;
  nu_surface* srf = nullptr;
};

struct Sample {
  double P[3];
  double s;  // chord length from the piece's start
};

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void cross3(const double* a, const double* b, double* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

void deleteSpline(nu_spline*& bs)
{
  if (!bs) return;
  nu_ob* o = O(bs);
  nu_delete(&o);
  bs = nullptr;
}

// The surface tangent du·Su + dv·Sv, Su and Sv taken from the quadrant the
// uv direction leaves (right-hand) or arrives from (left-hand).
int nu_fbs_uv_tangent(nu_surface* srf, const double* duv, double* out, double u, double v, int left)
{
  const bool pu = duv[0] > 0, pv = duv[1] > 0;
  int quadrant = 0;
  if (!left) quadrant = pu ? (pv ? 1 : 4) : (pv ? 2 : 3);
  else quadrant = pu ? (pv ? 3 : 2) : (pv ? 4 : 1);
  double S[3], Su[3], Sv[3];
  double* parts[3] = {S, Su, Sv};
  const int r = nu_eval2_n(u, v, O(srf), quadrant, 1, parts);
  if (r < 0) return r;
  for (int k = 0; k < 3; ++k) out[k] = duv[0] * Su[k] + duv[1] * Sv[k];
  return 0;
}

// Whether the image of the uv curve is tangent-continuous at t; a failed
// evaluation counts as a corner.
bool nu_fbs_q_g1_on_srf(nu_spline* bs, nu_surface* srf, double t)
{
  double uvL[2], dL[2], uvR[2], dR[2], TL[3], TR[3];
  if (nu_evalb1_1(t, O(bs), uvL, dL) < 0 || nu_eval1_1(t, O(bs), uvR, dR) < 0) return false;
  if (nu_fbs_uv_tangent(srf, dL, TL, uvL[0], uvL[1], 1) != 0) return false;
  if (nu_fbs_uv_tangent(srf, dR, TR, uvR[0], uvR[1], 0) != 0) return false;
  if (TL[0] * TR[0] + TL[1] * TR[1] + TL[2] * TR[2] <= 0) return false;
  double x[3];
  cross3(TL, TR, x);
  return norm3(x) < kBreakSine * norm3(TL) * norm3(TR);
}

// The distinct interior knots of bs.
std::vector<double> interiorKnots(const nu_spline* bs)
{
  std::vector<double> k;
  const double a = *bs->node0->t, b = *bs->noden->t;
  for (const nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (*c->t > a && *c->t < b && (k.empty() || *c->t > k.back())) k.push_back(*c->t);
  return k;
}

// The interior knots of one surface direction whose multiplicity reaches
// the degree: lines where the surface may have a crease.
std::vector<double> creaseKnots(nu_surface* srf, int axis)
{
  std::vector<double> out;
  if (!srf->node0 || !srf->noden) return out;
  const double lo = axis == 0 ? *srf->node0->u : *srf->node0->v;
  const double hi = axis == 0 ? *srf->noden->u : *srf->noden->v;
  const int degree = axis == 0 ? srf->mu : srf->mv;
  int run = 0;
  double value = lo;
  for (nu_snode* n = srf->node0; n; n = axis == 0 ? n->unext : n->vnext) {
    const double k = axis == 0 ? *n->u : *n->v;
    if (k >= hi) break;
    run = k == value ? run + 1 : 1;
    value = k;
    if (k > lo && run == degree) out.push_back(k);
  }
  return out;
}

// The range of one coordinate over bs's control points (a box of the curve).
void coordinateRange(const nu_spline* bs, int axis, double* lo, double* hi)
{
  *lo = 1e300;
  *hi = -1e300;
  for (const nu_cnode* c = bs->node0; c && c->Pw; c = c->next) {
    const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
    *lo = std::min(*lo, c->Pw[axis] / w);
    *hi = std::max(*hi, c->Pw[axis] / w);
  }
}

// Adds the parameters where the uv curve crosses a crease line of the
// surface and its image is not tangent-continuous there.
void addCreaseCrossings(nu_surface* srf, nu_spline* bs, std::vector<double>& list)
{
  double dom[4] = {};
  if (nu_domain(O(srf), dom) != 0) return;  // (umin, vmin, umax, vmax)
  nu_spline* copy = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
  nu_curve* crv = copy ? nu_crv_bs(copy) : nullptr;
  if (!crv) return;
  for (int axis = 0; axis < 2; ++axis) {
    double lo = 0, hi = 0;
    coordinateRange(bs, axis, &lo, &hi);
    for (double x : creaseKnots(srf, axis)) {
      if (!(x > lo && x < hi)) continue;
      const double A[2] = {axis == 0 ? x : dom[0], axis == 0 ? dom[1] : x};
      const double B[2] = {axis == 0 ? x : dom[2], axis == 0 ? dom[3] : x};
      nu_curve* line = nu_crv_line_2pt(A, B, 2);
      if (!line) continue;
      nu_xcc_header* h = nu_bld_ccxh_eps(O(line), O(crv), kKnotLineTolerance, nullptr);
      int status = 0;
      if (h) nu_x_crv_crv_eps(h, &status);
      if (h && h->ccxd0) {
        nu_ccxd_eps* c = h->ccxd0;
        do {
          if (!nu_fbs_q_g1_on_srf(bs, srf, c->t)) list.push_back(c->t);
          c = c->next;
        } while (c && c != h->ccxd0);
      }
      if (h) nu_db_ccxh_eps(&h);
      nu_db_crv(&line);
    }
  }
  nu_db_crv(&crv);
}

// Split parameters: the ends and every corner between them, sorted, values
// closer than the merge distance counted once.
std::vector<double> nu_fbs_breaks(nu_surface* srf, nu_spline* bs)
{
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  std::vector<double> list{t0, t1};
  for (double t : interiorKnots(bs)) {
    const bool g1 = srf ? nu_fbs_q_g1_on_srf(bs, srf, t) : nu_q_G1_at_t(O(bs), t, NU_tol_parall) == 1;
    if (!g1) list.push_back(t);
  }
  if (srf) addCreaseCrossings(srf, bs, list);
  std::sort(list.begin(), list.end());
  std::vector<double> kept;
  for (double t : list)
    if (t >= t0 && t <= t1 && (kept.empty() || t > kept.back() + kMergeDistance)) kept.push_back(t);
  if (kept.size() < 2) kept.push_back(t1);
  kept.front() = t0;
  kept.back() = t1;
  return kept;
}

// Point and unit tangent of the source at t; side -1 or +1 picks a
// one-sided tangent at a knot (0 the right-hand one).
bool nu_fbs_src_eval_side(const nu_fbs_src& src, double t, int side, double* P, double* T)
{
  if (!src.srf) {
    double K[3];
    return nu_eval1_0tk(t, O(src.crv), side < 0 ? -1 : 1, P, T, K) >= 0;
  }
  double uv[2], duv[2];
  const int r = side < 0 ? nu_evalb1_1(t, O(src.crv), uv, duv) : nu_eval1_1(t, O(src.crv), uv, duv);
  if (r < 0 || nu_eval2_0(uv[0], uv[1], O(src.srf), P) < 0) return false;
  if (!T) return true;
  if (nu_fbs_uv_tangent(src.srf, duv, T, uv[0], uv[1], side < 0) != 0) return false;
  const double l = norm3(T);
  if (l <= 0) return false;
  for (int k = 0; k < 3; ++k) T[k] /= l;
  return true;
}

// Samples evenly spaced in the source's parameter with their chord lengths.
bool nu_fbs_init_samples(const nu_fbs_src& src, std::vector<Sample>& smp)
{
  smp.resize(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    const double t = i == kSamples ? src.t1 : src.t0 + (src.t1 - src.t0) * i / kSamples;
    if (!nu_fbs_src_eval_side(src, t, i == kSamples ? -1 : 1, smp[i].P, nullptr)) return false;
    smp[i].s = 0;
    if (i > 0) {
      const double d[3] = {smp[i].P[0] - smp[i - 1].P[0], smp[i].P[1] - smp[i - 1].P[1], smp[i].P[2] - smp[i - 1].P[2]};
      smp[i].s = smp[i - 1].s + norm3(d);
    }
  }
  return smp.back().s > 0;
}

// A spline of degree p whose span breaks are the given chord lengths (ends
// repeated), control points zero.
nu_spline* nu_fbs_set_spans(int p, const std::vector<double>& breaks)
{
  const int n = int(breaks.size()) - 1;
  std::vector<double> knots;
  for (int i = 0; i < p - 1; ++i) knots.push_back(breaks.front());
  knots.insert(knots.end(), breaks.begin(), breaks.end());
  for (int i = 0; i < p - 1; ++i) knots.push_back(breaks.back());
  std::vector<double> points(3 * size_t(n + p), 0.0);
  int status = 0;
  return nu_bs_array(p, n, knots.data(), 0, points.data(), 3, 0, &status);
}

// The error distribution of a fit: at span break i the accumulated measure
// of the spans before it, each span adding (its deviation / tol)^(1/p), so
// that a span count near the last value gives every span an error of about
// tol. The measure of a span is kept above a small floor so breaks stay
// apart.
std::vector<double> nu_fbs_dist_bs(nu_spline* fit, const std::vector<Sample>& smp, const std::vector<double>& breaks,
                                   double tol, int p)
{
  const size_t n = breaks.size() - 1;
  std::vector<double> dev(n, 0.0);
  size_t span = 0;
  for (const Sample& q : smp) {
    while (span + 1 < n && q.s > breaks[span + 1]) ++span;
    double F[3];
    nu_eval1_0(q.s, O(fit), F);
    const double d[3] = {F[0] - q.P[0], F[1] - q.P[1], F[2] - q.P[2]};
    dev[span] = std::max(dev[span], norm3(d));
  }
  std::vector<double> measure{0.0};
  for (double d : dev) measure.push_back(measure.back() + std::max(std::pow(d / tol, 1.0 / p), 0.05));
  return measure;
}

// Span breaks for m spans carrying equal shares of the distribution.
std::vector<double> nu_fbs_redistribute(const std::vector<double>& measure, const std::vector<double>& breaks, int m)
{
  std::vector<double> out{breaks.front()};
  size_t i = 1;
  for (int j = 1; j < m; ++j) {
    const double target = measure.back() * j / m;
    while (i + 1 < measure.size() && measure[i] < target) ++i;
    const double f = (target - measure[i - 1]) / (measure[i] - measure[i - 1]);
    out.push_back(breaks[i - 1] + f * (breaks[i] - breaks[i - 1]));
  }
  out.push_back(breaks.back());
  return out;
}

// Least squares with the end points fixed and the end tangents along the
// source's; every other sample a soft condition at its chord length.
bool nu_fbs_lsq(nu_spline* fit, const std::vector<Sample>& smp, const double* T0, const double* T1)
{
  const int last = fit->n + fit->m - 1;
  std::copy(smp.front().P, smp.front().P + 3, fit->node0->Pw);
  std::copy(smp.back().P, smp.back().P + 3, nu_bs_node_at(fit, last)->Pw);
  nu_boxdel(O(fit));
  if (last < 2) return true;  // a straight span: nothing left to solve for
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(fit), 0, &status);
  if (!ls) return false;
  const int first[1] = {0}, end[1] = {last};
  nu_mvls_con_mx(ls, 0, first, &status);
  nu_mvls_con_mx(ls, 0, end, &status);
  if (status == 0) nu_mvls_fix(ls, &status);
  const double s0 = smp.front().s, s1 = smp.back().s;
  const int fromRight[1] = {1}, fromLeft[1] = {-1};
  if (status == 0 && fit->n + fit->m > 2) nu_mvls_parallel_h(ls, 0, &s0, fromRight, T0, &status);
  if (status == 0 && fit->n + fit->m > 3) nu_mvls_parallel_h(ls, 0, &s1, fromLeft, T1, &status);
  for (size_t i = 1; status == 0 && i + 1 < smp.size(); ++i) nu_mvls_at_pt_s(ls, smp[i].P, 0, &smp[i].s, 1.0, &status);
  if (status == 0) nu_mvls_solve(ls, &status);
  int cleanup = 0;
  nu_mvls_db(&ls, &cleanup);
  nu_boxdel(O(fit));
  return status == 0;
}

// The largest distance of a sample from the fit at its chord length.
double nu_fbs_fit_dev(nu_spline* fit, const std::vector<Sample>& smp)
{
  double dev = 0;
  for (const Sample& q : smp) {
    double F[3];
    nu_eval1_0(q.s, O(fit), F);
    const double d[3] = {F[0] - q.P[0], F[1] - q.P[1], F[2] - q.P[2]};
    dev = std::max(dev, norm3(d));
  }
  return dev;
}

// The next span count of the search: halfway between a count that met the
// tolerance and one that did not, else the distribution's estimate (more
// than a count that failed, fewer than one that met the tolerance).
int nextCount(int good, int bad, int n, double estimate)
{
  if (good > 0 && bad > 0) return (good + bad) / 2;
  int m = estimate < kMaxSpans ? int(std::ceil(estimate)) : kMaxSpans;
  if (good > 0) m = std::min(m, good - 1);
  if (bad > 0) m = std::max(m, n + 1);
  return std::clamp(m, 1, kMaxSpans);
}

// Fits one piece: 0 within tol, 1 with the best fit found, -1 none.
int nu_fbs_fit_piece(nu_spline* piece, nu_surface* srf, double tol, int p, nu_spline** out)
{
  *out = nullptr;
  if (!piece) return -1;
  nu_fbs_src src{*piece->node0->t, *piece->noden->t, piece, srf};
  std::vector<Sample> smp;
  double P[3], T0[3], T1[3];
  if (!nu_fbs_init_samples(src, smp) || !nu_fbs_src_eval_side(src, src.t0, 1, P, T0) ||
      !nu_fbs_src_eval_side(src, src.t1, -1, P, T1))
    return -1;
  nu_spline* best = nullptr;
  double bestDev = 0;
  int good = 0, bad = 0, n = 1;
  std::vector<double> breaks{0.0, smp.back().s};
  for (int step = 0; step < kSearchSteps; ++step) {
    nu_spline* fit = nu_fbs_set_spans(p, breaks);
    if (!fit) break;
    if (!nu_fbs_lsq(fit, smp, T0, T1)) {
      deleteSpline(fit);
      break;
    }
    const double dev = nu_fbs_fit_dev(fit, smp);
    const std::vector<double> measure = nu_fbs_dist_bs(fit, smp, breaks, tol, p);
    const bool met = dev <= tol;
    const bool better = !best || (met && (bestDev > tol || fit->n < best->n)) || (!met && bestDev > tol && dev < bestDev);
    if (better) {
      deleteSpline(best);
      best = fit;
      bestDev = dev;
    } else {
      deleteSpline(fit);
    }
    if (met) good = good > 0 ? std::min(good, n) : n;
    else bad = std::max(bad, n);
    if (good == 1) break;
    const int next = nextCount(good, bad, n, measure.back());
    if (next == good || next == bad || (next == n && !met)) break;
    breaks = nu_fbs_redistribute(measure, breaks, next);
    n = next;
  }
  if (!best) return -1;
  *out = best;
  return bestDev <= tol ? 0 : 1;
}

// Joins the pieces' fits into one spline; the fits are consumed.
nu_spline* joinPieces(std::vector<nu_spline*>& fits)
{
  if (fits.size() == 1) return fits.front();
  nu_curve* crv = nu_crv_bs(fits.front());
  for (size_t i = 1; i < fits.size(); ++i) nu_crv_app_bs(crv, fits[i]);
  nu_spline* joined = nu_bs_crv(crv);
  nu_db_crv(&crv);
  return joined;
}

}  // namespace

int nu_fit_bs_to_bs_on_srf(nu_surface* srf, nu_spline* bs, double t0, double t1, double tol, int degree,
                           nu_spline** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!bs || !bs->node0 || !bs->noden || degree < 1 || !(tol > 0)) return -1;
  if (srf ? bs->dim != 2 : bs->dim != 3) return -1;
  const double a = *bs->node0->t, b = *bs->noden->t;
  if (!(t0 < b) || !(t1 > a) || !(t0 < t1)) return -1;
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  if (t1 - t0 < NU_tol_knot * (b - a)) return -1;
  nu_spline* rest = reinterpret_cast<nu_spline*>(nu_trim1(O(bs), t0, t1));
  if (!rest) return -1;
  const std::vector<double> breaks = nu_fbs_breaks(srf, rest);
  std::vector<nu_spline*> fits;
  int result = 0;
  for (size_t i = 1; i < breaks.size() && result >= 0; ++i) {
    nu_spline* piece = nullptr;
    if (i + 1 == breaks.size()) {
      piece = rest;
      rest = nullptr;
    } else {
      piece = reinterpret_cast<nu_spline*>(nu_divide1(O(rest), breaks[i]));
      if (piece == rest) rest = nullptr;
    }
    nu_spline* fit = nullptr;
    const int r = nu_fbs_fit_piece(piece, srf, tol, degree, &fit);
    deleteSpline(piece);
    if (r < 0) result = -1;
    else {
      fits.push_back(fit);
      result = std::max(result, r);
    }
  }
  deleteSpline(rest);
  if (result < 0 || fits.empty()) {
    for (nu_spline*& f : fits) deleteSpline(f);
    return -1;
  }
  *out = joinPieces(fits);
  return *out ? result : -1;
}
