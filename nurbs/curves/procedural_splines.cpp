/*
 * Answers boxes, zeros, perpendicular feet, plane crossings and caps for procedural splines by
 * sampling, unless the record's table has a callback for the job. Two engines carry the work:
 * nu_bs_node_box_f boxes a sampled function by repeated refinement, and nu_bs_prc_zero finds sign
 * changes of a scalar one. The other queries pass them a sample function plus a data pointer,
 * whose layout both sides must agree on. Point buffers are fixed at kMaxDim doubles, so the box,
 * zero and cap entry points turn away larger dimensions before sampling.
 */
#include "nurbs/curves/procedural_splines.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/caps.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/procedural_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxDim = 8;

// Point (and first derivative when D1 is given) at t through the spline's
// own evaluation.
bool evaluate(nu_spline* bs, double t, double* P, double* D1 = nullptr)
{
  double* out[2] = {P, D1};
  const int nd = D1 ? 1 : 0;
  // The two evaluators report success differently: an eval_fn returns 0, the ordinary evaluator
  // anything from 0 up.
  if (nu_q_bs_prc(bs)) return nu_eval_bs_prc(t, nd, bs, out) == 0;
  return nu_eval_bs_n(t, nd, bs, out) >= 0;
}

// The sampled value at t: f's output, or the spline point.
void sampleAt(nu_spline* bs, double t, nu_bs_sample_fn f, void* data, double* v)
{
  if (f)
    f(bs, t, data, v);
  else
    evaluate(bs, t, v);
}

// With start set, the first value overwrites whatever the bounds held, so callers need not
// initialise the box.
void joinValue(nu_mmbox* box, const double* v, int dim, bool start)
{
  for (int i = 0; i < dim; ++i) {
    if (start || v[i] < box->min[i]) box->min[i] = v[i];
    if (start || v[i] > box->max[i]) box->max[i] = v[i];
  }
}

// A null flag array means no limits on that side, and lo and hi are read only where a flag is set.
// Touching a limit exactly does not count as crossing it.
bool crossesLimit(const nu_mmbox* box, int dim, int limit, const int* loFlags, const int* hiFlags,
                  const double* lo, const double* hi)
{
  if (!limit) return false;
  for (int i = 0; i < dim; ++i) {
    if (loFlags && loFlags[i] && box->min[i] < lo[i]) return true;
    if (hiFlags && hiFlags[i] && box->max[i] > hi[i]) return true;
  }
  return false;
}

void widenBox(nu_mmbox* box, int dim, double by)
{
  for (int i = 0; i < dim; ++i) {
    box->min[i] -= by;
    box->max[i] += by;
  }
}

// The largest amount by which 17 equally spaced samples can miss an
// extreme between them: an eighth of the largest second difference (the
// miss of a quadratic), doubled for safety.
double samplingMiss(nu_spline* bs, double a, double b, int dim, nu_bs_sample_fn f, void* data)
{
  constexpr int N = 16;
  double values[N + 1][kMaxDim] = {};
  for (int i = 0; i <= N; ++i) sampleAt(bs, ((N - i) * a + i * b) / N, f, data, values[i]);
  double worst = 0;
  for (int i = 1; i < N; ++i)
    for (int k = 0; k < dim; ++k)
      worst = std::max(worst, std::fabs(values[i - 1][k] - 2 * values[i][k] + values[i + 1][k]));
  // For x² on [0, 1] the step is 1/16 and the second difference 2/256, so this returns 1/512,
  // twice the true worst miss of 1/1024.
  return 2 * worst / 8;
}

double domainStart(const nu_spline* bs) { return *bs->node0->t; }
double domainEnd(const nu_spline* bs) { return *bs->noden->t; }

// Plane data of the crossing function.
struct PlaneData {
  const double* P;
  const double* N;
};

double signedPlaneDistance(nu_spline* bs, double t, void* data)
{
  const auto* plane = static_cast<const PlaneData*>(data);
  double X[kMaxDim] = {};
  evaluate(bs, t, X);
  double s = 0;
  for (int i = 0; i < bs->dim; ++i) s += (X[i] - plane->P[i]) * plane->N[i];
  return s;
}

// Bracketing of one sub-interval by two halvings: true with [l, r] holding
// a sign change (or a zero value) after both.
bool bracketTwice(const nu_prc_1d& rec, double& l, double& r, double fl, double fr)
{
  // Equal signs at both ends do not end the search: values +, -, + at l, m, r keep the left half,
  // and the second halving then finds a change. A pair of zeros therefore yields one bracket, and
  // success leaves a quarter of the interval.
  for (int step = 0; step < 2; ++step) {
    const double m = 0.5 * (l + r);
    const double fm = nu_prc_bs_1d_f(m, const_cast<nu_prc_1d*>(&rec));
    if (fm * fl < 0 || fl == 0 || fm == 0) {
      r = m;
      fr = fm;
    } else if (fm * fr < 0 || fr == 0) {
      l = m;
      fl = fm;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int nu_bs_prc_lin(nu_spline* bs)
{
  if (!bs || !bs->node0) return 1;
  const int dim = bs->dim;
  double X[kMaxDim];
  if (dim > kMaxDim) return 1;
  for (nu_cnode* node = bs->node0; node && node->Pw; node = node->next) {
    if (!evaluate(bs, *node->t, X)) return 1;
    for (int i = 0; i < dim; ++i) node->Pw[i] = X[i];
    // Weight 1 makes homogeneous and real coordinates the same, so the write fits either kind of
    // rational spline.
    if (bs->rat) node->Pw[dim] = 1;
  }
  return 0;
}

int nu_bs_box_pwr_2(nu_spline* bs, double a, double b, int k, int dim, nu_bs_sample_fn f,
                    void* data, nu_mmbox* box, double* change, int limit, const int* loFlags,
                    const int* hiFlags, const double* lo, const double* hi)
{
  double v[kMaxDim] = {};
  if (change) *change = 0;
  if (dim > kMaxDim) return 0;
  if (k <= 1) {
    sampleAt(bs, a, f, data, v);
    joinValue(box, v, dim, true);
    if (crossesLimit(box, dim, limit, loFlags, hiFlags, lo, hi)) return 1;
    sampleAt(bs, b, f, data, v);
    joinValue(box, v, dim, false);
    return crossesLimit(box, dim, limit, loFlags, hiFlags, lo, hi) ? 1 : 0;
  }
  double oldMin[kMaxDim], oldMax[kMaxDim];
  std::copy(box->min, box->min + dim, oldMin);
  std::copy(box->max, box->max + dim, oldMax);
  // For powers of two, the odd multiples of 1/k are exactly the points level k/2 lacked: k = 4
  // adds 1/4 and 3/4 to 0, 1/2 and 1. Levels must therefore run in order on the same box, from 1
  // up.
  for (int j = 1; j < k; j += 2) {
    sampleAt(bs, ((k - j) * a + j * b) / k, f, data, v);
    joinValue(box, v, dim, false);
    if (crossesLimit(box, dim, limit, loFlags, hiFlags, lo, hi)) return 1;
  }
  double moved = 0;
  for (int i = 0; i < dim; ++i)
    moved = std::max({moved, std::fabs(oldMin[i] - box->min[i]), std::fabs(oldMax[i] - box->max[i])});
  if (change) *change = moved;
  return 0;
}

int nu_bs_node_box_f(nu_spline* bs, double a, double b, int dim, nu_bs_sample_fn f, void* data,
                     double tol, nu_mmbox* box, int limit, const int* loFlags, const int* hiFlags,
                     const double* lo, const double* hi)
{
  double change[5] = {};  // levels 1, 2, 4, 8, 16
  // Unless a limit is crossed, levels 1, 2 and 4 all run before any convergence test; the first
  // pair tested is the moves of levels 4 and 8.
  for (int level = 0, k = 1; level < 3; ++level, k *= 2)
    if (nu_bs_box_pwr_2(bs, a, b, k, dim, f, data, box, &change[level], limit, loFlags, hiFlags,
                        lo, hi))
      return 1;
  for (int level = 3, k = 8; level < 5; ++level, k *= 2) {
    if (nu_bs_box_pwr_2(bs, a, b, k, dim, f, data, box, &change[level], limit, loFlags, hiFlags,
                        lo, hi))
      return 1;
    const double prev = change[level - 1], now = change[level];
    // With tol 0.001, moves of 0.0008 then 0.0004 converge; 0.0008 then 0.0006 do not, and lead to
    // level 16 or, after it, to the wide margin below.
    if (prev <= tol && now <= 0.5 * tol) {
      // Levels that add nothing do not show that the samples caught the
      // extremes: widen at least by what they can miss between them.
      widenBox(box, dim, std::max({now, prev, 0.1 * tol, samplingMiss(bs, a, b, dim, f, data)}));
      return 0;
    }
  }
  widenBox(box, dim, 10 * std::max({change[2], change[3], change[4], tol}));
  return 0;
}

int nu_bs_box_prc(nu_spline* bs, int span, nu_mmbox* box)
{
  nu_prc_data* rec = nu_get_bs_prc(bs);
  if (!rec || !box || bs->dim > kMaxDim) return 1;
  if (rec->fns->box_fn) return rec->fns->box_fn(bs, span, box);
  nu_cnode* node = span && bs->node ? bs->node : bs->node0;
  // The pointer comparisons treat nodes sharing one stored knot as an empty span; the value
  // comparison rejects an empty domain.
  if (!node || !node->next || node->t == node->next->t || node->t == bs->noden->t ||
      !(*bs->noden->t > *node->t))
    return 1;
  const int dim = bs->dim;
  double mins[kMaxDim], maxs[kMaxDim];
  // The search restarts its box at level 1, so each span is boxed in these local arrays and then
  // merged into the caller's box.
  nu_mmbox piece{mins, maxs};
  bool first = true;
  while (node && node->next) {
    nu_bs_node_box_f(bs, *node->t, *node->next->t, dim, nullptr, nullptr, NU_tol_dist, &piece, 0,
                     nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < dim; ++i) {
      if (first || mins[i] < box->min[i]) box->min[i] = mins[i];
      if (first || maxs[i] > box->max[i]) box->max[i] = maxs[i];
    }
    first = false;
    if (span) break;
    node = node->next;
    if (node->t == bs->noden->t) break;
    while (node->next && node->t == node->next->t) node = node->next;
    if (node->t == bs->noden->t) break;
  }
  return 0;
}

double nu_prc_bs_1d_f(double t, void* record)
{
  auto* rec = static_cast<nu_prc_1d*>(record);
  if (rec->fn) return rec->fn(rec->bs, t, rec->data);
  double X[kMaxDim] = {};
  evaluate(rec->bs, t, X);
  return X[0];
}

int nu_bs_prc_zero(nu_spline* bs, nu_bs_scalar_fn fn, void* data, double a, double b, int max,
                   double* out)
{
  if (!bs || max <= 0 || !out || bs->dim > kMaxDim) return 0;
  // Asking for 2 zeros still divides the range into 5 and stops after the second; asking for 20
  // divides it into 10 and can return no more than 10.
  const int n = std::clamp(max, 5, 10);
  nu_prc_1d rec{bs, fn, data};
  int count = 0;
  double left = a, fLeft = nu_prc_bs_1d_f(a, &rec);
  for (int j = 0; j < n && count < max; ++j) {
    const double right = j == n - 1 ? b : ((n - 1 - j) * a + (j + 1) * b) / n;
    const double fRight = nu_prc_bs_1d_f(right, &rec);
    double l = left, r = right;
    if (bracketTwice(rec, l, r, fLeft, fRight)) {
      const double root = nu_zeroin(l, r, NU_tol_machsqrt, nu_prc_bs_1d_f, &rec);
      // A zero on the shared end of two sub-intervals is found from both.
      const double same = 2 * NU_tol_machsqrt * std::max(1.0, std::fabs(root));
      // Sub-intervals are visited from a to b, so a repeated root needs comparing only with the
      // last one stored.
      if (count == 0 || std::fabs(root - out[count - 1]) > same) out[count++] = root;
    }
    left = right;
    fLeft = fRight;
  }
  return count;
}

double nu_bs_P_to_tan(nu_spline* bs, double t, void* data)
{
  const auto* P = static_cast<const double*>(data);
  double X[kMaxDim] = {}, D[kMaxDim] = {};
  evaluate(bs, t, X, D);
  double s = 0;
  // This sum is half the derivative of the squared distance, so its zeros include locally farthest
  // points as well as nearest ones.
  for (int i = 0; i < bs->dim; ++i) s += (X[i] - P[i]) * D[i];
  return s;
}

int nu_prp_prc(const double* P, nu_spline* bs, double a, double b, double* out, int max)
{
  if (!bs || !P) return 0;
  nu_prc_data* rec = nu_get_bs_prc(bs);
  if (rec && rec->fns->prp_fn) return rec->fns->prp_fn(P, bs, a, b, out, max);
  return nu_bs_prc_zero(bs, nu_bs_P_to_tan, const_cast<double*>(P), a, b, max, out);
}

int nu_x_ipl_prc_bs(const double* P, const double* N, nu_spline* bs, double* out, int max)
{
  nu_prc_data* rec = nu_get_bs_prc(bs);
  if (!rec || !P || !N) return 0;
  if (rec->fns->x_ipl_fn) return rec->fns->x_ipl_fn(P, N, bs, out, max);
  PlaneData plane{P, N};
  return nu_bs_prc_zero(bs, signedPlaneDistance, &plane, domainStart(bs), domainEnd(bs), max, out);
}

int nu_q_prc_bs_pl(const double* P, const double* N, nu_spline* bs, int end)
{
  if (!nu_q_bs_prc(bs)) return 0;
  double crossings[5];
  const int count = nu_x_ipl_prc_bs(P, N, bs, crossings, 5);
  if (count > 1) return 0;
  const double t0 = domainStart(bs), tn = domainEnd(bs);
  PlaneData plane{P, N};
  // With no crossing found, or just one at the allowed end, the mid-domain point stands for the
  // whole curve. A distance of exactly zero there counts as -1.
  const double s = signedPlaneDistance(bs, 0.5 * (t0 + tn), &plane);
  if (count == 1) {
    const double t = crossings[0];
    const bool atStart = end == -1 && std::fabs(t - t0) < NU_tol_knot;
    const bool atEnd = end == 1 && std::fabs(t - tn) < NU_tol_knot;
    if (!atStart && !atEnd) return 0;
  }
  return s > 0 ? 1 : -1;
}

int nu_bs_eval_sin2(nu_spline* bs, double t, void* data, double* out)
{
  const auto* axis = static_cast<const double*>(data);
  double X[kMaxDim] = {}, D[kMaxDim] = {};
  evaluate(bs, t, X, D);
  const double len = nu_v_len(D, bs->dim);
  // 1 is the largest value sin² can take, so a vanishing derivative can only loosen the cone.
  if (!(len > 0)) {
    out[0] = 1;
    return 0;
  }
  const double c = nu_v_dot(D, axis, bs->dim) / len;
  out[0] = std::max(0.0, 1 - c * c);
  return 0;
}

int nu_bs_dist2_seg(nu_spline* bs, double t, void* data, double* out)
{
  const auto* seg = static_cast<const double*>(data);
  const double* P0 = seg;
  const double* P1 = seg + 3;
  const int dim = bs->dim;
  double X[kMaxDim] = {}, XP[kMaxDim], L[kMaxDim];
  evaluate(bs, t, X);
  nu_V_AmB(X, P0, XP, dim);
  nu_V_AmB(P1, P0, L, dim);
  // u is the projection times the segment length, so it can be compared with 0 and L2 without
  // dividing. For P0 = (0,0), P1 = (4,0), X = (1,3), u is 4, L2 is 16 and the last branch gives 10
  // - 16/16 = 9. A segment shorter than the tolerance is treated as the point P0.
  const double u = nu_v_dot(XP, L, dim);
  const double L2 = nu_v_len2(L, dim);
  if (u < 0 || L2 < NU_tol_dist2)
    out[0] = nu_v_len2(XP, dim);
  else if (u > L2)
    out[0] = nu_v_dist(X, P1, dim) * nu_v_dist(X, P1, dim);
  else
    out[0] = nu_v_len2(XP, dim) - u * u / L2;
  return 0;
}

int nu_Bez_caps_prc(nu_spline* bs, double a, double b, nu_cap* cap)
{
  nu_prc_data* rec = nu_get_bs_prc(bs);
  if (!rec || !cap || bs->dim > 3) return 1;
  if (rec->fns->caps_fn) return rec->fns->caps_fn(bs, a, b, cap);
  const int dim = bs->dim;
  const double t0 = domainStart(bs), tn = domainEnd(bs);
  a = std::clamp(a, t0, tn);
  b = std::clamp(b, t0, tn);
  double P0[3] = {}, P1[3] = {};
  if (!evaluate(bs, a, P0) || !evaluate(bs, b, P1)) return 1;
  // nu_bs_dist2_seg reads P1 at offset 3 whatever the dimension; the zeroed arrays fill the unused
  // coordinates.
  double seg[6] = {P0[0], P0[1], P0[2], P1[0], P1[1], P1[2]};
  std::copy(P0, P0 + 3, cap->start);
  double chord[3] = {};
  nu_V_AmB(P1, P0, chord, dim);
  const double d = nu_v_len(chord, dim);
  cap->length = d;
  // A chord too short to normalise keeps this unit x axis, so the sin² field still gets a valid
  // direction.
  cap->dir[0] = 1;
  cap->dir[1] = cap->dir[2] = 0;
  if (d >= NU_tol_dist)
    for (int i = 0; i < 3; ++i) cap->dir[i] = i < dim ? chord[i] / d : 0;
  // Tangent bound: the whole converged search, so the field bounds sin² from
  // above (a search cut short would only give a lower estimate).
  double lo = 0, hi = 0;
  nu_mmbox value{&lo, &hi};
  nu_bs_node_box_f(bs, a, b, 1, nu_bs_eval_sin2, cap->dir, 0.001, &value, 0, nullptr, nullptr,
                   nullptr, nullptr);
  cap->cone = std::max(0.0, hi);
  // The field is a squared distance, hence the squared tolerance here and the root below. The same
  // box can be reused because level 1 restarts it, and hi already includes the widening, so the
  // radius errs outwards.
  nu_bs_node_box_f(bs, a, b, 1, nu_bs_dist2_seg, seg, NU_tol_dist2, &value, 0, nullptr, nullptr,
                   nullptr, nullptr);
  cap->radius = std::sqrt(std::fabs(hi));
  return 0;
}
