/*
 * Feeds a numbered least-squares system with weighted soft equations that damp a spline's second
 * derivative, the differences between neighbouring control points, or movement away from current
 * values. The derivative term takes its parameters from the span sampler, which has to be
 * initialised once and then advanced until it returns 0. The polygon term slides a window over the
 * control points and reads their current positions. All three terms keep the largest submission
 * status and stop once it is 911.
 */
#include "nurbs/curves/lsq_smoothing.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lsq_conditions.h"

#include <algorithm>
#include <cmath>

namespace {

// The last node of the run of nodes sharing node's knot, not beyond last.
nu_cnode* endOfRun(nu_cnode* node, const nu_cnode* last)
{
  while (node != last && node->next && node->next->t == node->t) node = node->next;
  return node;
}

int nonEmptySpans(const nu_spline* bs)
{
  int count = 0;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next)
    if (*c->next->t > *c->t) ++count;
  return count;
}

// Needs node to be the last of its knot run, so that the next knot is larger and h is positive.
// With knots 0 and 1 and a = 2, h is 0.5: mode 1 samples 0.25 and 0.75, mode 2 starts with 0 and
// 0.5.
void startSpan(nu_haze_bs_sampler* hz)
{
  double t0 = *hz->node->t;
  hz->counter = 0;
  hz->h = (*hz->node->next->t - t0) / hz->a;
  hz->t = hz->mode == 1 ? t0 + hz->h / 2 : t0;
}

// Coefficients of one window of order + 1 points: binomial with alternating
// signs, or divided-difference weights over the points' chord spacing.
void windowCoefficients(int order, const double* const* P, int dim, bool chord, double* c)
{
  if (!chord) {
    double b = 1;
    for (int j = 0; j <= order; ++j) {
      c[j] = (j % 2 ? -b : b);
      b = b * (order - j) / (j + 1);
    }
  } else {
    double t[32];
    t[0] = 0;
    for (int j = 0; j < order; ++j) {
      double d2 = 0;
      for (int x = 0; x < dim; ++x) d2 += (P[j + 1][x] - P[j][x]) * (P[j + 1][x] - P[j][x]);
      // The added tolerance keeps the parameters increasing where control points coincide; without
      // it a factor t[j] - t[i] would be 0 and 1 / p would break down.
      t[j + 1] = t[j] + std::sqrt(d2) + NU_tol_dist;
    }
    for (int j = 0; j <= order; ++j) {
      double p = 1;
      for (int i = 0; i <= order; ++i)
        if (i != j) p *= t[j] - t[i];
      // Equal spacing h and order 2 give 1/(2h²), -1/h², 1/(2h²), which scale to the same 1, -2, 1
      // pattern as the binomial branch.
      c[j] = 1 / p;
    }
  }
  double len = 0;
  for (int j = 0; j <= order; ++j) len += c[j] * c[j];
  len = std::sqrt(len);
  for (int j = 0; j <= order; ++j) c[j] /= len;
}

// One soft window starting at control point (i, j) stepping (di, dj).
int polygonWindow(nu_mvls* ls, int k, int order, bool chord, double w, const int* start, const int* step)
{
  const nu_mvs* mvs = ls->mvs[k];
  int n = mvs->npar;
  int mxs[32][2], ks[32];
  const int* mx[32];
  const double* P[32];
  double c[32];
  for (int s = 0; s <= order; ++s) {
    for (int p = 0; p < n; ++p) mxs[s][p] = start[p] + s * step[p];
    mx[s] = mxs[s];
    ks[s] = k;
    P[s] = nu_mvs_Pw(mvs, mxs[s]);
  }
  windowCoefficients(order, P, mvs->dim, chord, c);
  int st;
  nu_mvls_sc_mx_eqn(ls, order + 1, c, ks, mx, nullptr, w, &st);
  return st;
}

}  // namespace

int nu_haze_bs_init(nu_spline* bs, int a, nu_haze_bs_sampler* hz, int mode)
{
  // Integer division: n = 4, m = 3 and four non-empty spans give 6 / 4 + 1 = 2 samples per span.
  if (a == 0) a = (bs->n + bs->m - 1) / std::max(1, nonEmptySpans(bs)) + 1;
  else if (a < 0) a = bs->m - a;
  hz->a = a;
  hz->mode = mode;
  hz->state = -1;
  hz->bs = bs;
  hz->end = *bs->noden->t;
  hz->node = endOfRun(bs->node0, bs->noden);
  startSpan(hz);
  return 0;
}

int nu_haze_bs(nu_haze_bs_sampler* hz)
{
  // The initialisation already placed t on the first sample, so the first call reports it without
  // advancing.
  if (hz->state == -1) {
    hz->state = 0;
    return -1;
  }
  if (hz->state != 0) return 0;
  if (hz->counter + 1 < hz->a) {
    ++hz->counter;
    hz->t += hz->h;
    return 1;
  }
  nu_cnode* last = hz->bs->noden;
  nu_cnode* next = hz->node == last ? last : endOfRun(hz->node->next, last);
  if (next == last || *next->t >= hz->end) {
    // The finished state is set before mode 2 hands out the domain end, so that sample appears
    // once and the next call returns 0.
    hz->state = 1;
    if (hz->mode != 2) return 0;
    hz->t = hz->end;
    return -1;
  }
  hz->node = next;
  startSpan(hz);
  return -1;
}

int nu_haze_bs_smooth(nu_mvls* ls, int k, double x, int* status)
{
  nu_ob* ob = ls->mvs[k]->ob;
  if (!ob || ob->id != NU_SPLINE_ID) {
    *status = 1;
    return ob ? ob->id : 0;
  }
  *status = 0;
  auto* bs = reinterpret_cast<nu_spline*>(ob);
  nu_haze_bs_sampler hz;
  nu_haze_bs_init(bs, 0, &hz, 1);
  int order[1] = {2}, st;
  while (nu_haze_bs(&hz) != 0) {
    nu_mvls_sc_dp(ls, 1.0, nullptr, k, &hz.t, order, x / bs->m, &st);
    *status = std::max(*status, st);
    if (st == 911) break;
  }
  return 0;
}

void nu_mvls_haze_pgon(nu_mvls* ls, int k, double x, int order, int chord, int* status)
{
  const nu_mvs* mvs = ls->mvs[k];
  if (mvs->npar != 1 && mvs->npar != 2) {
    *status = 1;
    return;
  }
  *status = 0;
  if (x == 0 || order < 1 || order > 30) return;
  if (mvs->npar == 1) {
    int step[1] = {1};
    // Six control points and order 2 give windows starting at 0 to 3; with too few points no
    // equation is added.
    for (int i = 0; i + order < mvs->ncp[0]; ++i) {
      int start[1] = {i};
      *status = std::max(*status, polygonWindow(ls, k, order, chord != 0, x / mvs->ncp[0], start, step));
      if (*status == 911) return;
    }
    return;
  }
  int U = mvs->ncp[0], V = mvs->ncp[1];
  double w = x / (U * V);
  const int steps[3][2] = {{0, 1}, {1, 1}, {1, 0}};
  for (const auto& step : steps)
    for (int i = 0; i + order * step[0] < U; ++i)
      for (int j = 0; j + order * step[1] < V; ++j) {
        int start[2] = {i, j};
        *status = std::max(*status, polygonWindow(ls, k, order, chord != 0, w, start, step));
        if (*status == 911) return;
      }
}

void nu_mvls_haze_same(nu_mvls* ls, int k, double x, int* status)
{
  *status = 0;
  if (x == 0) return;
  for (int r = ls->first_raw[k]; r < ls->first_raw[k] + ls->nraw_of[k]; ++r) {
    // After numbering, a negative entry is fixed or symbolic, so there is no unknown to hold in
    // place.
    if (ls->map[r] < 0) continue;
    nu_mvls_peq_raw(ls, 1.0, r);
    nu_mvls_peq_c1(ls, nu_mvls_raw_value(ls, r));
    int st;
    nu_mvls_submit_sc(ls, x, &st);
    *status = std::max(*status, st);
    if (st == 911) return;
  }
}
