// The fit of one run of projected samples: a copy of the working spline cut
// to the run, sample parameters (chord length or the input's own), knots at
// turning points, samples added where the fit's spans are sparse, a
// constrained least-squares solve through the run's ends, and knots added
// at the worst sample until the fit is within tolerance or the span budget
// is spent.

#include "nurbs/brep/face_projection_internal.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/project/closest_curve_points.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples of the run that take part in the fit: projected inside the face
// (a sample added while densifying may have missed).
bool counts(const nu_proj_smp* q) { return q->flags & NU_PROJ_INSIDE; }

// The fit with its ends at the run's first and last parameters; null when
// the run is too short to cut.
nu_spline* cutWork(nu_proj_ctx& ctx)
{
  nu_ob* fit = nu_copy(O(ctx.work));
  if (!fit) return nullptr;
  nu_ob* head = nu_divide1(fit, ctx.first->t);
  if (head == fit) {
    nu_delete(&fit);
    return nullptr;
  }
  if (head) nu_delete(&head);
  nu_ob* part = nu_divide1(fit, ctx.last->t);
  if (!part) {
    nu_delete(&fit);
    return nullptr;
  }
  if (part != fit) nu_delete(&fit);
  return reinterpret_cast<nu_spline*>(part);
}

// Chord-length parameters of the run's samples over the fit's domain.
void chordParameters(nu_proj_ctx& ctx)
{
  const double a = *ctx.fit->node0->t, b = *ctx.fit->noden->t;
  double total = 0;
  for (nu_proj_smp* q = ctx.first; q != ctx.last; q = q->next) total += nu_v_dist(q->S, q->next->S, 3);
  double run = 0;
  ctx.first->s = a;
  for (nu_proj_smp* q = ctx.first->next; q != ctx.last; q = q->next) {
    run += nu_v_dist(q->prev->S, q->S, 3);
    q->s = total > 0 ? a + (b - a) * run / total : a;
  }
  ctx.last->s = b;
}

// Accumulated sines of the turning angles along the run.
void nu_proj_turning(nu_proj_ctx& ctx)
{
  for (nu_proj_smp* q = ctx.first;; q = q->next) {
    q->turn = 0;
    if (q == ctx.last) break;
  }
  for (nu_proj_smp* q = ctx.first->next; q != ctx.last; q = q->next) {
    double d1[3], d2[3], sum[3], c[3];
    nu_V_AmB(q->S, q->prev->S, d1, 3);
    nu_V_AmB(q->next->S, q->S, d2, 3);
    nu_V_ApB(d1, d2, sum, 3);
    nu_V_AxB(d1, sum, c);
    if (nu_v_len1(c, 3) > 1e-10) q->turn += nu_v_len(c, 3) / (nu_v_len(d1, 3) * nu_v_len(d2, 3));
    nu_V_AxB(d2, sum, c);
    if (nu_v_len1(c, 3) > 1e-10) q->next->turn += nu_v_len(c, 3) / (nu_v_len(d2, 3) * nu_v_len(sum, 3));
  }
  for (nu_proj_smp* q = ctx.first->next;; q = q->next) {
    q->turn += q->prev->turn;
    if (q == ctx.last) break;
  }
}

// Knots at equal shares of the turning measure, as the span budget allows.
void nu_proj_turn_knots(nu_proj_ctx& ctx)
{
  const double T = ctx.last->turn;
  if (T <= 2.0) return;
  int c = std::max(2, int(std::ceil(T / 2.0)));
  const int left = ctx.max_spans - ctx.spans_used;
  if (c > left) c = left - 1;
  if (c < 2) return;
  double theta = T / c;
  for (nu_proj_smp* q = ctx.first; q != ctx.last; q = q->next)
    if (theta <= q->turn) {
      nu_bs_add_kn(q->prev->s, 1, ctx.fit);
      theta += T / c;
    }
}

void setFitKnots(nu_proj_ctx& ctx)
{
  nu_proj_free_knots(&ctx.fit_kn, ctx.fit_nkn);
  ctx.fit_kn = nu_proj_distinct_knots(ctx.fit, &ctx.fit_nkn);
  ctx.fit_periodic = nu_get_form_bs(ctx.fit) == 2;
}

// Adds samples between neighbours that lie more than one sampling step
// apart on the fit's spans: -1 when such neighbours are a jump.
int nu_proj_densify(nu_proj_ctx& ctx)
{
  const int k = 10 / ctx.fit->n + ctx.fit->m;
  for (nu_proj_smp* q = ctx.first; q != ctx.last;) {
    nu_proj_smp* n = q->next;
    if (!counts(q) || !counts(n) || nu_proj_unsplittable(q, n) ||
        k * nu_proj_span_dist(ctx.fit_kn, ctx.fit_periodic, ctx.fit_nkn, q->s, n->s, nullptr) <= 1) {
      q = n;
      continue;
    }
    if (nu_proj_jump(ctx, q, n)) return -1;
    nu_proj_smp* m = nu_proj_smp_new(ctx, n, 0.5 * (q->t + n->t));
    m->s = 0.5 * (q->s + n->s);
    nu_proj_smp_eval(ctx, m);
    if (!counts(m)) q = n;
  }
  return 0;
}

// Every sample's share of the spans whose samples it belongs to.
void nu_proj_weights(nu_proj_ctx& ctx)
{
  for (nu_proj_smp* q = ctx.first;; q = q->next) {
    q->weight = 0;
    if (q == ctx.last) break;
  }
  nu_proj_smp* q = ctx.first;
  for (int j = 0; j < ctx.fit_nkn; ++j) {
    const double end = ctx.fit_kn[j + 1] - NU_tol_knot;
    int size = 1;
    nu_proj_smp* r = q;
    while (r != ctx.last && r->s < end) r = r->next, ++size;
    for (nu_proj_smp* g = q;; g = g->next) {
      g->weight += 1.0 / size;
      if (g == r) break;
    }
    q = r;
  }
}

}  // namespace

int nu_proj_fit_setup(nu_proj_ctx& ctx)
{
  ctx.fit = cutWork(ctx);
  if (!ctx.fit) return -1;
  if (ctx.fit_mode == 0) {
    chordParameters(ctx);
    nu_proj_turning(ctx);
    nu_proj_turn_knots(ctx);
  } else {
    for (nu_proj_smp* q = ctx.first;; q = q->next) {
      q->s = q->t;
      if (q == ctx.last) break;
    }
  }
  setFitKnots(ctx);
  ctx.knot_flag = 0;
  return 0;
}

int nu_proj_fit(nu_proj_ctx& ctx)
{
  if (nu_proj_densify(ctx) != 0) return -1;
  nu_proj_weights(ctx);
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(ctx.fit), 1, &status);
  if (!ls) return -1;
  if (ctx.fit_periodic) nu_mvls_eq_per(ls, 0, 0, &status);
  nu_mvls_fix(ls, &status);
  nu_mvls_at_pt_h(ls, ctx.first->S, 0, &ctx.first->s, &status);
  if (!ctx.fit_periodic) nu_mvls_at_pt_h(ls, ctx.last->S, 0, &ctx.last->s, &status);
  for (nu_proj_smp* q = ctx.first->next; q != ctx.last; q = q->next)
    if (counts(q) && q->weight > 0) nu_mvls_at_pt_s(ls, q->S, 0, &q->s, q->weight, &status);
  // A solve that reports trouble still leaves usable control points; the
  // refinement goes on from them.
  nu_mvls_solve(ls, &status);
  nu_mvls_db(&ls, &status);
  nu_boxdel(O(ctx.fit));
  nu_set_form_bs_invalid(ctx.fit);
  return 0;
}

void nu_proj_reparam(nu_proj_ctx& ctx)
{
  ctx.first->s_cls = ctx.first->s;
  bool monotone = true;
  for (nu_proj_smp* q = ctx.first->next; q != ctx.last; q = q->next) {
    double t = q->s;
    int st = 0;
    if (!counts(q) || !nu_cls_pt_bs(ctx.fit, q->S, &t, &st)) t = q->s;
    q->s_cls = t;
    if (t < q->prev->s_cls) monotone = false;
  }
  ctx.last->s_cls = ctx.last->s;
  if (ctx.last->s_cls < ctx.last->prev->s_cls) monotone = false;
  if (ctx.fit_mode != 0 || !monotone) return;
  for (nu_proj_smp* q = ctx.first->next; q != ctx.last; q = q->next) q->s = q->s_cls;
}

void nu_proj_fit_dev(nu_proj_ctx& ctx)
{
  ctx.max_dev = 0;
  for (nu_proj_smp* q = ctx.first; q != ctx.last; q = q->next) {
    double F[3] = {};
    q->dev = counts(q) && nu_eval1_0(q->s_cls, O(ctx.fit), F) >= 0 ? nu_v_dist(F, q->S, 3) : 0;
    ctx.max_dev = std::fmax(ctx.max_dev, q->dev);
  }
  ctx.first->dev = ctx.last->dev = 0;
}

namespace {

// The node that starts the non-empty span of bs holding t.
nu_cnode* spanStart(const nu_spline* bs, double t)
{
  nu_cnode* c = bs->node0;
  for (nu_cnode* n = bs->node0; n != bs->noden; n = n->next)
    if (*n->t <= t && *n->next->t > *n->t) c = n;
  return c;
}

// A knot of the input spline that the fit lacks, near the worst sample w:
// 1 with the knot and the multiplicity it is to have in the fit.
int nu_proj_knot_from_bs(nu_proj_ctx& ctx, const nu_proj_smp* w, double* k, int* mu)
{
  if (ctx.knot_flag) return 0;
  nu_cnode* fa = spanStart(ctx.fit, w->t);
  nu_cnode* beta = spanStart(ctx.bs, w->t);
  const double a = *fa->t, b = *fa->next->t;
  int forwardSteps = -1, backwardSteps = -1;
  double forward = 0, backward = 0;
  nu_cnode* f = fa->next;
  nu_cnode* in = beta->next;
  for (int i = 0; in; ++i) {
    if (*in->t + NU_tol_knot < *f->t) {
      forward = *in->t, forwardSteps = i;
      break;
    }
    if (f == ctx.fit->noden || in == ctx.bs->noden) break;
    f = f->next, in = in->next;
  }
  f = fa, in = beta;
  for (int j = 0; in; ++j) {
    if (*in->t - NU_tol_knot > *f->t) {
      backward = *in->t, backwardSteps = j;
      break;
    }
    if (f == ctx.fit->node0 || in == ctx.bs->node0) break;
    f = f->prev, in = in->prev;
  }
  if (forwardSteps < 0 && backwardSteps < 0) {
    ctx.knot_flag = 1;
    return 0;
  }
  if (forwardSteps < 0) *k = backward;
  else if (backwardSteps < 0) *k = forward;
  else if (forwardSteps != backwardSteps) *k = forwardSteps < backwardSteps ? forward : backward;
  else *k = w->t > 0.5 * (a + b) ? forward : backward;
  *mu = 1;
  for (nu_cnode* c = ctx.fit->node0; c != ctx.fit->noden; c = c->next)
    if (std::fabs(*c->t - *k) <= NU_tol_knot) ++*mu;
  *mu = std::min(*mu, ctx.fit->m);
  return 1;
}

void addFitKnot(nu_proj_ctx& ctx, double k)
{
  double* grown = nu_al_dbl(ctx.fit_nkn + 2);
  int j = 0;
  for (int i = 0; i <= ctx.fit_nkn; ++i) {
    if (j == i && ctx.fit_kn[i] > k) grown[j++] = k;
    grown[j++] = ctx.fit_kn[i];
  }
  if (j == ctx.fit_nkn + 1) grown[j++] = k;
  nu_proj_free_knots(&ctx.fit_kn, ctx.fit_nkn);
  ctx.fit_kn = grown;
  ++ctx.fit_nkn;
}

}  // namespace

int nu_proj_refine(nu_proj_ctx& ctx)
{
  if (ctx.fit_mode == 2 || ctx.tol >= ctx.max_dev || ctx.fit->n + ctx.spans_used >= ctx.max_spans) return 0;
  nu_proj_smp* w = ctx.first;
  for (nu_proj_smp* q = ctx.first; q != ctx.last; q = q->next)
    if (q->dev > w->dev) w = q;
  if (ctx.tol >= w->dev) return 0;
  double k = 0;
  int mu = 1;
  if (ctx.fit_mode == 1 && nu_proj_knot_from_bs(ctx, w, &k, &mu)) {
    // A knot the spline refuses (at its ends or already full) leaves the
    // fit as it is: refining further could not change it.
    if (nu_bs_add_kn(k, mu, ctx.fit) <= 0) return 0;
    if (mu > 1) return 1;
  } else {
    int i = 0;
    while (i + 1 < ctx.fit_nkn && ctx.fit_kn[i + 1] <= w->s) ++i;
    const double a = ctx.fit_kn[i], b = ctx.fit_kn[i + 1];
    double h = (w->s - a) / (b - a);
    if (h < 0.2 || h > 0.8) h = 0.6 * h + 0.2;
    k = a * (1 - h) + b * h;
    if (nu_bs_add_kn(k, 1, ctx.fit) <= 0) return 0;
  }
  addFitKnot(ctx, k);
  return 1;
}
