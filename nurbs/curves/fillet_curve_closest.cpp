// Closest point on a curve for fillet construction: locate the start on
// the curve's spans, decide at each point from both neighbouring spans
// which way the distance falls, and minimise inside the span entered.

#include "nurbs/curves/fillet_curve_closest.h"

#include "nurbs/core/cubic_step.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>

namespace {

using Walker = wq_clsp_walker;

constexpr int kMaxDim = 24;
constexpr int kSteps = 40;

double knotOf(const nu_cnode* c) { return *c->t; }

bool isStart(int position) { return position >= WQ_CLSP_SPAN_START && position <= WQ_CLSP_CURVE_START; }
bool isEnd(int position) { return position >= WQ_CLSP_SPAN_END; }

// ---- spans of a spline (zero-length spans skipped) ----

nu_cnode* firstSpan(const nu_spline* bs)
{
  nu_cnode* c = bs->node0;
  while (c != bs->noden && c->next && knotOf(c->next) <= knotOf(c)) c = c->next;
  return c;
}

nu_cnode* lastSpan(const nu_spline* bs)
{
  nu_cnode* c = bs->noden->prev;
  while (c != bs->node0 && c->prev && knotOf(c) >= knotOf(bs->noden)) c = c->prev;
  return c;
}

// The span after the one beginning at c, or null at the spline's end.
nu_cnode* nextSpan(const nu_spline* bs, nu_cnode* c)
{
  nu_cnode* n = c->next;
  while (n && n != bs->noden && n->next && knotOf(n->next) <= knotOf(n)) n = n->next;
  return n && n != bs->noden && knotOf(n) < knotOf(bs->noden) ? n : nullptr;
}

// The span before the one beginning at c, or null at the spline's start.
nu_cnode* prevSpan(const nu_spline* bs, nu_cnode* c)
{
  if (c == bs->node0 || knotOf(c) <= knotOf(bs->node0)) return nullptr;
  nu_cnode* p = c->prev;
  while (p && p != bs->node0 && knotOf(p) >= knotOf(c)) p = p->prev;
  return p;
}

bool firstSplineOf(const Walker& w) { return w.spline == w.curve->bs0; }
bool lastSplineOf(const Walker& w) { return !w.spline->next || w.spline->next == w.curve->bs0; }

void setSpan(Walker& w, nu_cnode* c)
{
  w.span_node = c;
  w.span_start = knotOf(c);
  w.span_end = knotOf(c->next);
}

int startPosition(const Walker& w)
{
  if (w.span_start > knotOf(w.spline->node0)) return WQ_CLSP_SPAN_START;
  return firstSplineOf(w) ? WQ_CLSP_CURVE_START : WQ_CLSP_SPLINE_START;
}

int endPosition(const Walker& w)
{
  if (w.span_end < knotOf(w.spline->noden)) return WQ_CLSP_SPAN_END;
  return lastSplineOf(w) ? WQ_CLSP_CURVE_END : WQ_CLSP_SPLINE_END;
}

// ---- evaluation ----

void evaluate(Walker& w)
{
  if (w.position < 0) return;
  double X[kMaxDim] = {}, D[kMaxDim] = {};
  w.eval_status = w.position <= WQ_CLSP_CURVE_START ? nu_eval1_1(w.t, O(w.spline), X, D)
                                                    : nu_evalb1_1(w.t, O(w.spline), X, D);
  double d2 = 0.0, slope = 0.0;
  for (int k = 0; k < w.curve->dim; ++k) {
    const double e = X[k] - w.point[k];
    d2 += e * e;
    slope += e * D[k];
  }
  w.dist2 = d2;
  w.slope = 2.0 * slope;
}

// A copy of w moved to x inside its span (snapped onto the span's ends).
Walker sampleAt(const Walker& w, double x)
{
  Walker s = w;
  s.t = x;
  s.position = WQ_CLSP_INSIDE;
  if (x >= w.span_end - NU_tol_knot) {
    s.t = w.span_end;
    s.position = endPosition(s);
  } else if (x <= w.span_start + NU_tol_knot) {
    s.t = w.span_start;
    s.position = startPosition(s);
  }
  evaluate(s);
  return s;
}

// Interior sample at x: position 0 whatever x is.
Walker interiorAt(const Walker& w, double x)
{
  Walker s = w;
  s.t = x;
  s.position = WQ_CLSP_INSIDE;
  evaluate(s);
  return s;
}

// ---- locating a parameter on the curve ----

// The span holding t strictly inside the spline's domain: the kernel's
// lookup (a bisection on long splines), checked, else the first span.
nu_cnode* spanHolding(nu_spline* s, double t)
{
  nu_cnode* c = nu_cnd_bs_t(s, t);
  if (!c || !c->t || !c->next || !c->next->t) return firstSpan(s);
  while (c != s->noden && c->next->next && knotOf(c->next) <= knotOf(c)) c = c->next;
  return knotOf(c) <= t && t < knotOf(c->next) && knotOf(c) >= knotOf(s->node0) ? c : firstSpan(s);
}

bool locateInSpline(Walker& w, nu_spline* s, double t)
{
  w.spline = s;
  const double start = knotOf(s->node0), end = knotOf(s->noden);
  if (t > end - NU_tol_knot) {
    setSpan(w, lastSpan(s));
    w.t = end;
    w.position = WQ_CLSP_SPLINE_END;
    return true;
  }
  if (t < start + NU_tol_knot) {
    setSpan(w, firstSpan(s));
    w.t = start;
    w.position = WQ_CLSP_SPLINE_START;
    return true;
  }
  for (nu_cnode* c = spanHolding(s, t); c; c = nextSpan(s, c)) {
    const double e = knotOf(c->next);
    if (e <= t) continue;
    setSpan(w, c);
    if (t >= e - NU_tol_knot) {
      w.t = e;
      w.position = WQ_CLSP_SPAN_END;
    } else if (t <= w.span_start + NU_tol_knot) {
      w.t = w.span_start;
      w.position = WQ_CLSP_SPAN_START;
    } else {
      w.t = t;
      w.position = WQ_CLSP_INSIDE;
    }
    return true;
  }
  w.position = WQ_CLSP_OUTSIDE;
  return false;
}

nu_spline* lastSplineOfCurve(const nu_curve* crv)
{
  nu_spline* last = crv->bs0;
  while (last->next && last->next != crv->bs0) last = last->next;
  return last;
}

void locate(Walker& w, double t)
{
  nu_spline* first = w.curve->bs0;
  nu_spline* last = lastSplineOfCurve(w.curve);
  const double start = knotOf(first->node0), end = knotOf(last->noden), tol = NU_tol_machsqrt;
  w.position = WQ_CLSP_OUTSIDE;
  if (t > end + tol || t < start - tol) return;
  if (t >= end - NU_tol_knot) {
    w.spline = last;
    setSpan(w, lastSpan(last));
    w.t = end;
    w.position = WQ_CLSP_CURVE_END;
    return;
  }
  if (t <= start + NU_tol_knot) {
    w.spline = first;
    setSpan(w, firstSpan(first));
    w.t = start;
    w.position = WQ_CLSP_CURVE_START;
    return;
  }
  for (nu_spline* s = first;;) {
    if (knotOf(s->noden) > t) {
      locateInSpline(w, s, t);
      return;
    }
    s = s->next;
    if (!s || s == first) return;
  }
}

// ---- slope signs at span ends ----

// Finite-difference sign of the slope toward the span end (forward) or
// start (backward): 1 the distance grows that way (forward) / falls
// (backward), -1 the opposite, 0 flat, -2 when there is no room that way.
int forwardProbe(const Walker& w)
{
  if (isEnd(w.position)) return -2;
  const Walker p = sampleAt(w, w.t + (w.span_end - w.span_start) / (10.0 * w.spline->m));
  if (p.dist2 > w.dist2 + NU_tol_machsqrt) return 1;
  if (p.dist2 < w.dist2 - NU_tol_machsqrt) return -1;
  return 0;
}

int backwardProbe(const Walker& w)
{
  if (isStart(w.position)) return -2;
  const Walker p = sampleAt(w, w.t - (w.span_end - w.span_start) / (10.0 * w.spline->m));
  if (p.dist2 > w.dist2 + NU_tol_machsqrt) return -1;
  if (p.dist2 < w.dist2 - NU_tol_machsqrt) return 1;
  return 0;
}

int slopeSign(const Walker& w, bool after)
{
  if (w.slope > NU_tol_machsqrt) return 1;
  if (w.slope < -NU_tol_machsqrt) return -1;
  return after ? forwardProbe(w) : backwardProbe(w);
}

// ---- views across a knot ----

// Whether the walk may cross from a's end to b's start: always on a
// contiguous curve; on a curve with gaps only where the ends meet.
bool splinesMeet(nu_curve* crv, nu_spline* a, nu_spline* b)
{
  if (nu_get_form_crv(crv) != -1) return true;
  double pa[kMaxDim], pb[kMaxDim];
  if (nu_set_pt_soe_bs(a, 1, pa) != 0 || nu_set_pt_soe_bs(b, 0, pb) != 0) return false;
  double d2 = 0.0;
  for (int k = 0; k < crv->dim; ++k) d2 += (pa[k] - pb[k]) * (pa[k] - pb[k]);
  return d2 <= NU_tol_dist * NU_tol_dist;
}

// The point seen as the end of the preceding span (w itself where there
// is none or the crossing is not made).
Walker beforeView(const Walker& w)
{
  Walker v = w;
  if (w.position == WQ_CLSP_SPAN_START) {
    nu_cnode* c = prevSpan(w.spline, w.span_node);
    if (!c) return v;
    setSpan(v, c);
    v.t = v.span_end;
  } else if (w.position == WQ_CLSP_SPLINE_START) {
    nu_spline* prev = w.spline->prev;
    if (!prev || !splinesMeet(w.curve, prev, w.spline)) return v;
    v.spline = prev;
    setSpan(v, lastSpan(prev));
    v.t = v.span_end;
  } else {
    return v;
  }
  v.position = endPosition(v);
  evaluate(v);
  return v;
}

// The point seen as the start of the following span.
Walker afterView(const Walker& w)
{
  Walker v = w;
  if (w.position == WQ_CLSP_SPAN_END) {
    nu_cnode* c = nextSpan(w.spline, w.span_node);
    if (!c) return v;
    setSpan(v, c);
    v.t = v.span_start;
  } else if (w.position == WQ_CLSP_SPLINE_END) {
    nu_spline* next = w.spline->next;
    if (!next || !splinesMeet(w.curve, w.spline, next)) return v;
    v.spline = next;
    setSpan(v, firstSpan(next));
    v.t = v.span_start;
  } else {
    return v;
  }
  v.position = startPosition(v);
  evaluate(v);
  return v;
}

// One decision at the walker's point: 1 a local minimum, 0 the walker
// moved onto the side where the distance falls. A side that does not
// exist (the curve's ends, an uncrossed gap) never continues the walk:
// marching into it would find the same end again for ever.
int decideAtPoint(Walker& w, double x)
{
  const Walker before = isStart(w.position) ? beforeView(w) : w;
  const Walker after = isEnd(w.position) ? afterView(w) : w;
  const int sb = isStart(before.position) ? -2 : slopeSign(before, false);
  const int sa = isEnd(after.position) ? -2 : slopeSign(after, true);
  if (sb <= 0 && sa == -1) {
    w = after;
    return 0;
  }
  if (sb <= 0) return 1;
  if (sa != -1) {
    w = before;
    return 0;
  }
  // A local maximum at a knot: go toward the caller's start.
  const double tol = NU_tol_machsqrt;
  if (x > w.t + tol)
    w = after;
  else if (x < w.t - tol)
    w = before;
  else
    w = after.dist2 > before.dist2 ? before : after;
  return 0;
}

// ---- in-span minimisation ----

// Bracketing march from w toward falling distance: L.t <= R.t.
void marchToBracket(const Walker& w, Walker& L, Walker& R)
{
  const double tol = NU_tol_machsqrt;
  if (std::fabs(w.slope) <= tol) {
    L = R = w;
    return;
  }
  const bool forward = w.slope < -tol;
  const double step = (w.span_end - w.span_start) / (2.0 * w.spline->m) * (forward ? 1.0 : -1.0);
  Walker prev = w;
  for (;;) {
    const double x = prev.t + step;
    const bool inside = forward ? x < w.span_end - NU_tol_knot : x > w.span_start + NU_tol_knot;
    if (!inside) {
      const Walker e = sampleAt(w, forward ? w.span_end : w.span_start);
      const bool falls = (forward ? e.slope < -tol : e.slope > tol) && e.dist2 - NU_tol_mach10 < prev.dist2;
      if (falls)
        L = R = e;
      else if (forward)
        L = prev, R = e;
      else
        L = e, R = prev;
      return;
    }
    const Walker s = interiorAt(w, x);
    const bool turned = forward ? s.slope >= -tol : s.slope <= tol;
    if (turned || s.dist2 > prev.dist2 - NU_tol_mach10) {
      if (forward)
        L = prev, R = s;
      else
        L = s, R = prev;
      return;
    }
    prev = s;
  }
}

enum class Next { Finished, Interpolate, Bisect, FlatScan };

Next testBracket(Walker& L, Walker& R)
{
  const double tol = NU_tol_machsqrt;
  if (R.t - L.t < NU_tol_knot || isEnd(L.position) || isStart(R.position)) {
    R = L;
    return Next::Finished;
  }
  if (L.dist2 < R.dist2 - tol) {
    if (L.slope >= -tol) {
      R = L;
      return Next::Finished;
    }
    return R.slope > tol ? Next::Interpolate : Next::Bisect;
  }
  if (L.dist2 > R.dist2 + tol) {
    if (R.slope <= tol) {
      L = R;
      return Next::Finished;
    }
    return L.slope < -tol ? Next::Interpolate : Next::Bisect;
  }
  const bool flatL = std::fabs(L.slope) <= tol, flatR = std::fabs(R.slope) <= tol;
  if (flatL && flatR) return Next::FlatScan;
  if (flatL && R.dist2 > L.dist2 && R.slope > 0.0) {
    R = L;
    return Next::Finished;
  }
  if (flatR && R.dist2 < L.dist2 && L.slope < 0.0) {
    L = R;
    return Next::Finished;
  }
  return Next::Bisect;
}

// A trial at x: true when it closes the bracket.
bool trialStep(Walker& L, Walker& R, double x)
{
  const double tol = NU_tol_machsqrt;
  const Walker trial = interiorAt(L, x);
  const bool atL = x <= L.t + NU_tol_knot;
  if (atL || x >= R.t - NU_tol_knot) {
    Walker kept = atL ? L : R;
    if (std::fabs(trial.slope) < std::fabs(kept.slope)) kept.slope = trial.slope;
    if (trial.dist2 < kept.dist2) kept.dist2 = trial.dist2;
    L = R = kept;
    return true;
  }
  if (trial.slope < -tol) {
    L = trial;
  } else if (trial.slope > tol) {
    R = trial;
  } else if (L.dist2 < R.dist2 - tol) {
    L = R = trial;
  } else if (R.dist2 < L.dist2 - tol) {
    L = trial;
  } else {
    R = trial;
  }
  return false;
}

bool interpolationStep(Walker& L, Walker& R)
{
  const double old = R.t - L.t;
  const double x = wq_cubic_step(L.t, L.dist2, L.slope, R.t, R.dist2, R.slope, NU_tol_machsqrt);
  const bool nearerR = x - L.t > R.t - x;
  if (trialStep(L, R, x)) return true;
  if (R.t - L.t <= 0.99 * old) return false;
  // The interpolation barely shrank the bracket: force a tenth off.
  return trialStep(L, R, nearerR ? 0.1 * L.t + 0.9 * R.t : 0.9 * L.t + 0.1 * R.t);
}

// Both ends flat at equal distance: sample toward R for a slope or a
// distance that differs; four equal samples settle on L.
bool flatScan(Walker& L, Walker& R)
{
  const double tol = NU_tol_machsqrt, a = L.t, h = R.t - L.t;
  for (int k = 1; k <= 4; ++k) {
    const Walker s = interiorAt(L, a + 0.2 * k * h);
    if (s.slope > tol) {
      R = s;
      return false;
    }
    if (s.slope < -tol) {
      L = s;
      return false;
    }
    if (std::fabs(s.dist2 - L.dist2) > tol) {
      if (s.dist2 < L.dist2)
        R = s;
      else
        L = s;
      return false;
    }
  }
  R = L;
  return true;
}

// ---- curve checks ----

bool usableSpline(const nu_spline* s, int dim)
{
  return s->dim == dim && s->m >= 1 && s->n >= 1 && s->node0 && s->noden && s->node0->t && s->noden->t &&
         knotOf(s->noden) > knotOf(s->node0);
}

// The number of spans over all splines (zero-length ones included), or -1
// when a spline is unusable.
long countSpans(const nu_curve* crv)
{
  long spans = 0;
  for (nu_spline* s = crv->bs0;;) {
    if (!usableSpline(s, crv->dim)) return -1;
    spans += s->n;
    s = s->next;
    if (!s || s == crv->bs0) return spans;
  }
}

Walker* newWalker(const double* P, nu_curve* crv, double t)
{
  auto* w = static_cast<Walker*>(nu_al_mem(sizeof(Walker)));
  *w = Walker{};
  for (int k = 0; k < crv->dim; ++k) w->point[k] = P[k];
  w->t = t;
  w->curve = crv;
  w->spline = crv->bs0;
  w->span_node = crv->bs0->node0;
  w->position = WQ_CLSP_OUTSIDE;
  return w;
}

void finish(Walker* w, double* t, double* distance)
{
  *t = w->t;
  *distance = std::sqrt(w->dist2);
  nu_dal_mem(reinterpret_cast<void**>(&w), sizeof(Walker));
}

}  // namespace

int wq_clsp_span_it(wq_clsp_walker* walker)
{
  if (!walker || walker->position < 0) return -1;
  Walker L, R;
  marchToBracket(*walker, L, R);
  bool finished = false;
  for (int step = 0; step < kSteps && !finished; ++step) {
    switch (testBracket(L, R)) {
      case Next::Finished: finished = true; break;
      case Next::Interpolate: finished = interpolationStep(L, R); break;
      case Next::Bisect: finished = trialStep(L, R, 0.5 * (L.t + R.t)); break;
      case Next::FlatScan: finished = flatScan(L, R); break;
    }
  }
  *walker = finished || L.dist2 <= R.dist2 ? L : R;
  return finished ? 1 : 0;
}

int wq_clsp_crv_it(const double* P, nu_curve* crv, double* t, double* distance)
{
  if (!P || !crv || !t || !distance || !crv->bs0 || crv->dim < 1 || crv->dim > kMaxDim) return -1;
  const long spans = countSpans(crv);
  if (spans <= 0) return -1;
  const double x = *t;
  Walker* w = newWalker(P, crv, x);
  // A start outside the domain would leave nothing evaluated: clamp it.
  const double start = knotOf(crv->bs0->node0), end = knotOf(lastSplineOfCurve(crv)->noden);
  locate(*w, x < start ? start : x > end ? end : x);
  if (w->position < 0) {
    nu_dal_mem(reinterpret_cast<void**>(&w), sizeof(Walker));
    return -1;
  }
  evaluate(*w);
  // Every crossing lowers the distance or leaves a local maximum, so a
  // sound walk visits each span a few times at most; the cap only guards
  // against a loop on degenerate data.
  const long crossings = 8 * (spans + 8);
  int result = -1;
  for (long k = 0; k < crossings; ++k) {
    if (decideAtPoint(*w, x) == 1) {
      result = 1;
      break;
    }
    if (wq_clsp_span_it(w) != 1) break;
  }
  finish(w, t, distance);
  return result;
}

int wq_clsp_Bez(const double* P, nu_spline* bs, double* t, double* distance)
{
  if (!P || !bs || !t || !distance || bs->dim < 1 || bs->dim > kMaxDim || !usableSpline(bs, bs->dim))
    return -1;
  nu_cnode* span = firstSpan(bs);
  if (knotOf(span->next) < knotOf(bs->noden)) return -1;  // more than one span
  // Borrow the spline as a curve of its own, away from any ring it is in.
  nu_spline* const next = bs->next;
  nu_spline* const prev = bs->prev;
  bs->next = bs->prev = bs;
  nu_curve* crv = nu_crv_bs(bs);

  const double t0 = knotOf(bs->node0), t1 = knotOf(bs->noden);
  const int m = bs->m;
  Walker* w = newWalker(P, crv, t0);
  setSpan(*w, span);
  int best = 0;
  double bestDist2 = 0.0;
  for (int i = 0; i <= m; ++i) {
    w->t = i == m ? t1 : t0 + i * (t1 - t0) / m;
    w->position = i == 0 ? WQ_CLSP_CURVE_START : i == m ? WQ_CLSP_CURVE_END : WQ_CLSP_INSIDE;
    evaluate(*w);
    if (i == 0 || w->dist2 < bestDist2) best = i, bestDist2 = w->dist2;
  }
  w->t = best == m ? t1 : t0 + best * (t1 - t0) / m;
  w->position = best == 0 ? WQ_CLSP_CURVE_START : best == m ? WQ_CLSP_CURVE_END : WQ_CLSP_INSIDE;
  evaluate(*w);
  const int result = wq_clsp_span_it(w);
  finish(w, t, distance);

  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
  nu_db_crv(&crv);
  bs->next = next;
  bs->prev = prev;
  return result == 1 ? 1 : 0;
}
