/*
 * Fits a spline to the projections of another spline's points on a surface, pairing points of
 * equal parameter. The entry function takes or builds a start fit and hands one context to a loop
 * that projects pending samples, solves a least-squares system, measures the deviation at the
 * samples and splits the worst spans. The loop ends once the split step inserts no knot, for
 * instance when the tolerance is met or the span budget is spent. Samples stay sorted by t and
 * carry the index of their distinct span; the split step relies on both.
 */
#include "nurbs/cci/match_parameter_projection.h"

#include "nurbs/cci/point_projection.h"
#include "nurbs/cci/surface_rays.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_spans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct nu_bpsm_smp {
  double t;
  double S[3];
  double dev;
  int span;   // number of its distinct span of the fit
  int state;  // 1 to be projected, 0 projected, 2 projection failed
};

struct nu_bpsm_ctx {
  int mode = 0;
  int max_spans = 0;
  double tol = 0;
  double dir[3] = {};
  nu_surface* srf = nullptr;
  nu_spline* bs = nullptr;
  nu_spline* fit = nullptr;
  nu_spa_tr* ray_tree = nullptr;
  nu_curve* ray_line = nullptr;
  int per_span = 2;
  std::vector<nu_bpsm_smp> smp;
  double max_dev = 0;
};

double firstKnot(const nu_spline* bs) { return *bs->node0->t; }
double lastKnot(const nu_spline* bs) { return *bs->noden->t; }

// Start knots of the distinct spans of the fit, then its last knot.
std::vector<double> distinctKnots(const nu_spline* bs)
{
  std::vector<double> k{*bs->node0->t};
  for (const nu_cnode* c = bs->node0->next; c; c = c->next) {
    if (*c->t > k.back()) k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

// One span of the given degree over bs's domain, end knots repeated.
nu_spline* nu_bpsm_work_bs(const nu_spline* bs, int degree)
{
  if (degree < 1) return nullptr;
  nu_spline* w = nu_bld_bs_Bez(3, 0, degree, 0, 0);
  if (!w) return nullptr;
  *w->node0->t = firstKnot(bs);
  *w->noden->t = lastKnot(bs);
  return w;
}

void nu_bpsm_free_caches(nu_bpsm_ctx& c)
{
  nu_proj_ray_caches_free(&c.ray_tree, &c.ray_line);
}

// A sample on an inner knot belongs to the span it starts, so only the final knot needs a sample
// of its own, filed under the last span. Distinct knots 0, 1, 3 with per_span 4 give 0, 0.25, 0.5,
// 0.75 in span 0 and 1, 1.5, 2, 2.5, 3 in span 1.
void nu_bpsm_samples(nu_bpsm_ctx& c)
{
  const std::vector<double> k = distinctKnots(c.fit);
  for (size_t j = 0; j + 1 < k.size(); ++j)
    for (int i = 0; i < c.per_span; ++i)
      c.smp.push_back({k[j] + i * (k[j + 1] - k[j]) / c.per_span, {}, 0, int(j), 1});
  c.smp.push_back({k.back(), {}, 0, int(k.size()) - 2, 1});
}

bool nu_bpsm_proj_normal(nu_bpsm_ctx& c, const double* P, double* S)
{
  double uv[2] = {};
  return nu_proj_pt_normal(c.srf, P, uv, S);
}

bool nu_bpsm_proj_dir(nu_bpsm_ctx& c, const double* P, double* S)
{
  double uv[2] = {};
  return nu_proj_pt_dir(c.srf, P, c.dir, 0, NU_tol_dist, &c.ray_tree, &c.ray_line, uv, S);
}

bool nu_bpsm_proj(nu_bpsm_ctx& c, nu_bpsm_smp& s)
{
  double P[3] = {};
  if (nu_eval1_0(s.t, O(c.bs), P) != 0) return false;
  return c.mode == 1 ? nu_bpsm_proj_normal(c, P, s.S) : nu_bpsm_proj_dir(c, P, s.S);
}

// Samples in state 0 keep their S from an earlier pass, since neither bs nor the surface changes
// between passes; just the points added by a split cost a projection. The first failure ends the
// pass.
bool nu_bpsm_project_all(nu_bpsm_ctx& c)
{
  for (nu_bpsm_smp& s : c.smp) {
    if (s.state != 1) continue;
    s.state = nu_bpsm_proj(c, s) ? 0 : 2;
    if (s.state == 2) return false;
  }
  return true;
}

// Each step runs only while status is 0, but the system is released and the fit's cached box
// dropped on failure too. The release has its own status so that it cannot hide the solver's
// result.
bool nu_bpsm_fit(nu_bpsm_ctx& c)
{
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(c.fit), 1, &status);
  if (!ls) return false;
  const int form = c.fit->form;
  if (form > 0) nu_mvls_eq_wrap_bnd(ls, 0, 0, form, &status);
  if (status == 0) nu_mvls_fix(ls, &status);
  const nu_bpsm_smp& first = c.smp.front();
  const nu_bpsm_smp& last = c.smp.back();
  // An open fit (form 0) is held to its first and last samples. Form 1 holds the first one only,
  // because the wrap condition already ties the two ends, and higher forms hold neither. The end
  // samples still take part in the weighted sum below.
  if (status == 0 && form <= 1) nu_mvls_at_pt_h(ls, first.S, 0, &first.t, &status);
  if (status == 0 && form == 0) nu_mvls_at_pt_h(ls, last.S, 0, &last.t, &status);
  for (size_t i = 0; status == 0 && i < c.smp.size(); ++i) nu_mvls_at_pt_s(ls, c.smp[i].S, 0, &c.smp[i].t, 1.0, &status);
  if (status == 0) nu_mvls_solve(ls, &status);
  int cleanup = 0;
  nu_mvls_db(&ls, &cleanup);
  nu_boxdel(O(c.fit));
  return status == 0;
}

void nu_bpsm_dev(nu_bpsm_ctx& c)
{
  c.max_dev = 0;
  for (nu_bpsm_smp& s : c.smp) {
    double F[3] = {};
    nu_eval1_0(s.t, O(c.fit), F);
    s.dev = std::hypot(F[0] - s.S[0], F[1] - s.S[1], F[2] - s.S[2]);
    c.max_dev = std::max(c.max_dev, s.dev);
  }
}

// Largest deviation per distinct span: its samples after its start knot
// (the first span's start included) and the sample at its end.
std::vector<double> spanErrors(const nu_bpsm_ctx& c, int spans)
{
  // -1 marks a span that no sample has reached. A deviation on an inner knot is charged to the
  // span ending there, not to the one it starts.
  std::vector<double> E(spans, -1.0);
  for (size_t i = 0; i < c.smp.size(); ++i) {
    const nu_bpsm_smp& s = c.smp[i];
    if (s.span < 0 || s.span >= spans) continue;
    const bool atStart = i > 0 && c.smp[i - 1].span != s.span;
    if (atStart) E[s.span - 1] = std::max(E[s.span - 1], s.dev);
    if (!atStart || s.span == 0 || i + 1 == c.smp.size()) E[s.span] = std::max(E[s.span], s.dev);
  }
  return E;
}

// Returns the number of knots inserted; 0 tells the caller to stop. Since each further pass needs
// at least one new knot and the budget shrinks with the fit's span count, the loop is finite.
int nu_bpsm_refine(nu_bpsm_ctx& c)
{
  std::vector<double> knots = distinctKnots(c.fit);
  const int n = int(knots.size()) - 1;
  int budget = c.max_spans - c.fit->n;
  if (c.tol >= c.max_dev || budget < 1) return 0;
  std::vector<double> E = spanErrors(c, n);
  std::vector<int> order(n);
  for (int j = 0; j < n; ++j) order[j] = j;
  // The order is fixed before E is altered below, so the comparison sees constant values while
  // sorting.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return E[a] > E[b]; });
  const double largest = E[order.front()];
  std::vector<bool> split(n, false);
  const int m = c.fit->m;
  for (int j : order) {
    if (E[j] <= 0) continue;
    // Spans far below the worst one wait for a later pass: with a largest error of 1 and tol 0.01,
    // a span at 0.05 is left alone although it exceeds tol.
    if (budget > 0 && E[j] > c.tol && E[j] > 0.1 * largest) {
      split[j] = true;
      // A new knot changes the fit in nearby spans as well, so their errors are out of date. For
      // degree 3 the two spans on either side are barred from splitting in this pass.
      for (int k = std::max(0, j - m + 1); k <= std::min(n - 1, j + m - 1); ++k)
        if (k != j) E[k] = -1.0;
      --budget;
    }
  }
  int added = 0;
  std::vector<nu_bpsm_smp> grown;
  int span = 0;
  for (size_t i = 0; i < c.smp.size(); ++i) {
    const nu_bpsm_smp& s = c.smp[i];
    const bool last = i + 1 == c.smp.size();
    const bool startsSpan = i == 0 || c.smp[i - 1].span != s.span;
    if (startsSpan && i > 0) ++span;
    if (!last && split[s.span]) {
      const size_t first = i;
      while (i + 2 < c.smp.size() && c.smp[i + 1].span == s.span) ++i;
      const size_t end = i + 1;  // the next span's first sample, or the last one
      // Every span holds an even number of samples, so the middle one sits at the span's midpoint.
      // Samples at 0, 0.25, 0.5, 0.75 before a knot at 1 give mid 0.5.
      const double mid = c.smp[first + (end - first) / 2].t;
      // A knot the insertion refuses (too close to another) leaves one span.
      const int inserted = nu_bs_add_kn(mid, 1, c.fit) > 0 ? 1 : 0;
      // Interleaving midpoints doubles the samples, so each half again has per_span of them: 0 to
      // 0.5 gets 0, 0.125, 0.25, 0.375. Old samples keep their projections; the new ones start in
      // state 1.
      for (size_t q = first; q < end; ++q) {
        nu_bpsm_smp a = c.smp[q];
        a.span = c.smp[q].t < mid ? span : span + inserted;
        grown.push_back(a);
        const double tm = 0.5 * (c.smp[q].t + c.smp[q + 1].t);
        grown.push_back({tm, {}, 0, tm < mid ? span : span + inserted, 1});
      }
      span += inserted;
      added += inserted;
      continue;
    }
    nu_bpsm_smp a = s;
    a.span = span;
    grown.push_back(a);
  }
  if (added) {
    c.smp.swap(grown);
    nu_boxdel(O(c.fit));
  }
  return added;
}

int nu_bpsm_run(nu_bpsm_ctx& c)
{
  if (!c.fit || !c.fit->node0 || !c.fit->noden) return 1;
  // The samples are spread over the fit's domain but evaluated on bs, so the fit may not reach
  // beyond it.
  if (firstKnot(c.fit) < firstKnot(c.bs) - NU_tol_knot || lastKnot(c.fit) > lastKnot(c.bs) + NU_tol_knot) return 1;
  c.max_spans = std::max(c.max_spans, c.fit->n);
  c.per_span = 2;
  while (c.per_span <= c.fit->m) c.per_span *= 2;
  nu_bpsm_samples(c);
  int status = 0;
  for (;;) {
    const bool projected = nu_bpsm_project_all(c);
    // Freed before the result is looked at, so that a failed pass releases the ray caches too.
    nu_bpsm_free_caches(c);
    if (!projected) {
      status = 2;
      break;
    }
    if (!nu_bpsm_fit(c)) {
      status = 3;
      break;
    }
    nu_bpsm_dev(c);
    if (nu_bpsm_refine(c) == 0) break;
  }
  nu_bpsm_free_caches(c);
  return status;
}

}  // namespace

// *status is 1 before any argument check, so every early return after that reports 1. Any non-zero
// mode counts as mode 1, and dir is read in mode 0 only. *max_dev is written on success alone.
void nu_bs_project_srf_match_par(nu_surface* srf, nu_spline* bs, int mode, double* dir, double tol, int max_spans,
                                 nu_spline** fit, int degree, int keep_knots, double* max_dev, int* status)
{
  int result = 1;
  if (!status) return;
  *status = 1;
  if (!srf || !bs || !bs->node0 || !bs->noden || !fit || max_spans <= 0 || bs->dim != 3) return;
  if (mode == 0 && (!dir || (dir[0] == 0 && dir[1] == 0 && dir[2] == 0))) return;
  nu_spline* built = nullptr;
  if (!*fit) {
    if (keep_knots) {
      if (max_spans < bs->n) {
        built = nu_bpsm_work_bs(bs, bs->m);
      } else {
        built = nu_bld_bskn(bs, 3, nullptr, nullptr, 0, 0, nu_get_form_bs(bs) == 2 ? 2 : 0, NU_tol_knot);
        // With the budget equal to the copy's span count, refinement finds nothing to spend and
        // the copy is fitted once.
        max_spans = bs->n;
      }
      tol = 0;
    } else {
      built = nu_bpsm_work_bs(bs, degree);
    }
    if (!built) return;
    *fit = built;
  }
  nu_bpsm_ctx c;
  c.mode = mode == 0 ? 0 : 1;
  if (c.mode == 0) std::copy(dir, dir + 3, c.dir);
  c.tol = tol;
  c.srf = srf;
  c.bs = bs;
  c.fit = *fit;
  c.max_spans = max_spans;
  result = nu_bpsm_run(c);
  *status = result;
  if (result == 0) {
    if (max_dev) *max_dev = c.max_dev;
    return;
  }
  // built is non-null only for a start made here, which keeps a caller's own spline from being
  // deleted.
  if (built) {
    nu_ob* o = O(built);
    nu_delete(&o);
    *fit = nullptr;
  }
}
