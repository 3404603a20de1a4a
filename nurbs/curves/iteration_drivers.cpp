#include "nurbs/curves/iteration_drivers.h"

#include "nurbs/core/startup.h"
#include "nurbs/curves/form_flags.h"
#include "nurbs/curves/span_lookup.h"

#include <algorithm>
#include <cmath>

namespace {

enum Position { kStart = -1, kInside = 0, kEnd = 1 };

double knot(const nu_cnode* c) { return *c->t; }

// The start node of the next (previous) span of non-zero length, or null.
nu_cnode* nextSpan(const nu_spline* bs, nu_cnode* c)
{
  if (c->next == bs->noden) return nullptr;
  c = c->next;
  while (c->next && c->next->t == c->t) c = c->next;
  return c;
}

nu_cnode* previousSpan(const nu_spline* bs, nu_cnode* c)
{
  if (c == bs->node0) return nullptr;
  while (c->prev && c->prev->t == c->t) c = c->prev;
  return c->prev;
}

// Clamps t into the domain and makes its span current.
Position clampToSpan(nu_spline* bs, double& t)
{
  double a = knot(bs->node0), b = knot(bs->noden);
  if (t >= b) {
    t = b;
    bs->node = bs->noden->prev;
    return kEnd;
  }
  if (t <= a) {
    t = a;
    bs->node = bs->node0;
    return kStart;
  }
  nu_find_cnode_r(t, bs);
  return kInside;
}

}  // namespace

int nu_bs_it(nu_spline* bs, double* tp, nu_bs_it_fn step, nu_bs_it_fn measure, void* data,
             int max_steps, int extra_steps)
{
  if (!bs || !tp || !bs->node0 || !bs->noden || !step || !measure) return -1;
  double t = *tp;
  if (!std::isfinite(t)) return -1;
  Position pos = clampToSpan(bs, t);
  bool closed = nu_get_form_bs(bs) > 0;
  nu_cnode* startNode = bs->node;
  int error = 0;
  double g = measure(bs, t, data, &error);
  if (error) return -1;
  int marker = 2, initialSteps = max_steps;
  ++extra_steps;
  bool haveLo = false, haveHi = false;
  double lo = 0.0, hi = 0.0;
  while (extra_steps > 0 && max_steps > 0) {
    double o = step(bs, t, data, &error);
    if (error) return -1;
    --max_steps;
    if (o < t) {
      if (!haveHi || t < hi) hi = t, haveHi = true;
    } else if (!haveLo || t > lo) {
      lo = t, haveLo = true;
    }
    nu_cnode* node = bs->node;
    double w = t;
    Position next = pos;
    if (haveLo && haveHi && (o < lo || o > hi)) {
      w = 0.5 * (lo + hi);
      next = kInside;
    } else if (o > t && pos != kEnd) {
      double end = knot(node->next);
      w = o >= end ? end : o;
      next = o >= end ? kEnd : kInside;
      if (marker != 0) marker = 1;
    } else if (o <= t && pos != kStart) {
      double start = knot(node);
      w = o <= start ? start : o;
      next = o <= start ? kStart : kInside;
      if (marker != 0) marker = 1;
    } else {
      bool upwards = pos == kEnd;
      haveLo = haveHi = false;
      nu_cnode* other = upwards ? nextSpan(bs, node) : previousSpan(bs, node);
      if (other) {
        bs->node = other;
        next = upwards ? kStart : kEnd;
      } else if (!closed) {
        extra_steps = 0;
      } else {
        bs->node = upwards ? bs->node0 : bs->noden->prev;
        next = upwards ? kStart : kEnd;
        w = upwards ? knot(bs->node0) : knot(bs->noden);
      }
      if (marker == 2)
        marker = 1;
      else if (marker == 1 && upwards && bs->node != startNode)
        max_steps = initialSteps;
      else
        marker = 0;
    }
    if (extra_steps < 1) break;
    double g2 = measure(bs, w, data, &error);
    if (error) return -1;
    if (g < 1.0 && g2 > g) {
      bs->node = node;
      break;
    }
    if (g < 1.0) --extra_steps;
    t = w;
    g = g2;
    pos = next;
  }
  *tp = t;
  return g <= 1.0 ? 0 : 1;
}

namespace {

struct SplineParameter {
  nu_spline* bs;
  double* t;
  Position pos;
  nu_cnode* node;
};

Position positionIn(const nu_spline* bs, double t)
{
  if (t - knot(bs->node) < NU_tol_knot) return kStart;
  if (knot(bs->node->next) - t < NU_tol_knot) return kEnd;
  return kInside;
}

// Moves one parameter towards q by the fraction f.
void moveParameter(SplineParameter& p, double q, double f, int wrap)
{
  nu_spline* bs = p.bs;
  double s0 = knot(bs->node), s1 = knot(bs->node->next);
  double c = *p.t + (q - *p.t) * f;
  if (q > s1) {
    if (p.pos != kEnd) {
      if (c >= s1 - NU_tol_knot) {
        *p.t = s1;
        p.pos = kEnd;
      } else {
        *p.t = c;
        p.pos = kInside;
      }
    } else if (nu_cnode* n = nextSpan(bs, bs->node)) {
      bs->node = n;
      *p.t = knot(n);
      p.pos = kStart;
    } else if (wrap >= 1) {
      bs->node = bs->node0;
      *p.t = knot(bs->node0);
      p.pos = kStart;
    }
  } else if (q < s0) {
    if (p.pos != kStart) {
      if (c <= s0 + NU_tol_knot) {
        *p.t = s0;
        p.pos = kStart;
      } else {
        *p.t = c;
        p.pos = kInside;
      }
    } else if (nu_cnode* n = previousSpan(bs, bs->node)) {
      bs->node = n;
      *p.t = knot(n->next);
      p.pos = kEnd;
    } else if (wrap >= 1) {
      bs->node = bs->noden->prev;
      *p.t = knot(bs->noden);
      p.pos = kEnd;
    }
  } else {
    *p.t = c;
  }
}

}  // namespace

int nu_gen_iter_crv(nu_gen_iter_crv_rec* rec)
{
  if (!rec || rec->nbs < 0 || rec->nbs > 10 || rec->ncrv != 0 || !rec->step || !rec->measure_fn)
    return -1;
  SplineParameter params[10];
  for (int i = 0; i < rec->nbs; ++i) {
    nu_spline* bs = rec->bs[i];
    if (!bs || !bs->node0 || !bs->noden || !std::isfinite(rec->bs_t[i])) return -1;
    double& t = rec->bs_t[i];
    Position pos = clampToSpan(bs, t);
    if (pos == kInside) pos = positionIn(bs, t);
    params[i] = {bs, &t, pos, bs->node};
  }
  rec->error = 0;
  rec->measure_fn(rec);
  if (rec->error) return -1;
  double best = rec->measure;
  int steps = rec->max_steps;
  while (rec->extra_steps > 0 && steps-- > 0) {
    rec->step(rec);
    if (rec->error) return -1;
    double f = 1.0;
    for (int i = 0; i < rec->nbs; ++i) {
      const nu_spline* bs = params[i].bs;
      double p = *params[i].t, q = rec->bs_target[i];
      double s0 = knot(bs->node), s1 = knot(bs->node->next), len = s1 - s0;
      if (q > s1) f = std::min(f, (s1 - p + 0.001 * len) / std::fabs(q - p));
      if (q < s0) f = std::min(f, (p - s0 + 0.001 * len) / std::fabs(q - p));
    }
    SplineParameter saved[10];
    double savedT[10];
    for (int i = 0; i < rec->nbs; ++i) {
      saved[i] = params[i];
      saved[i].node = params[i].bs->node;
      savedT[i] = *params[i].t;
    }
    for (;;) {
      for (int i = 0; i < rec->nbs; ++i) moveParameter(params[i], rec->bs_target[i], f, rec->bs_wrap[i]);
      rec->measure_fn(rec);
      if (rec->error) return -1;
      bool worse = best <= rec->measure && f > 0.1;
      if (best < 1.0 && --rec->extra_steps <= 0) break;
      if (!worse) break;
      for (int i = 0; i < rec->nbs; ++i) {
        params[i].pos = saved[i].pos;
        params[i].bs->node = saved[i].node;
        *params[i].t = savedT[i];
      }
      f *= 0.5;
    }
    if (rec->measure < best) best = rec->measure;
  }
  return rec->measure <= 1.0 ? 0 : 1;
}
