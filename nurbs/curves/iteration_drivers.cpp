#include "nurbs/curves/iteration_drivers.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/surface_lookup.h"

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

// One driven parameter: a spline parameter, a curve parameter (on the
// curve's current spline), or the u or v parameter of a surface (whose
// current node the two share).
struct Param {
  nu_spline* bs = nullptr;
  nu_curve* crv = nullptr;
  nu_surface* srf = nullptr;
  bool u = true;
  double* t = nullptr;
  double* target = nullptr;
  int wrap = 0;
  Position pos = kInside;
};

// The spline a one-parameter entry runs on; null for a surface parameter.
nu_spline* splineOf(const Param& p) { return p.crv ? p.crv->bs : p.bs; }

const double* sknot(const nu_snode* n, bool u) { return nu_snode_knot(n, u); }

// The current span's start and end knots.
double spanStart(const Param& p)
{
  const nu_spline* bs = splineOf(p);
  return bs ? knot(bs->node) : *sknot(p.srf->node, p.u);
}
double spanEnd(const Param& p)
{
  const nu_spline* bs = splineOf(p);
  return bs ? knot(bs->node->next) : *sknot(nu_snode_next(p.srf->node, p.u), p.u);
}

// Moves a surface's current node along the direction to the last node of
// the run holding the value.
void surfaceToRun(nu_surface* srf, bool u, double value)
{
  nu_snode* c = srf->node;
  while (*sknot(c, u) > value && nu_snode_prev(c, u)) c = nu_snode_prev(c, u);
  while (*sknot(c, u) < value && nu_snode_next(c, u)) c = nu_snode_next(c, u);
  while (nu_snode_next(c, u) && sknot(nu_snode_next(c, u), u) == sknot(c, u)) c = nu_snode_next(c, u);
  srf->node = c;
}

// The current node moves to the next (previous) span of non-zero length;
// false at the last (first) span.
bool toNextSpan(Param& p)
{
  if (nu_spline* bs = splineOf(p)) {
    nu_cnode* n = nextSpan(bs, bs->node);
    if (n) bs->node = n;
    return n != nullptr;
  }
  nu_snode* c = p.srf->node;
  nu_snode* n = nu_snode_next(c, p.u);
  if (sknot(n, p.u) == sknot(p.srf->noden, p.u)) return false;
  while (nu_snode_next(n, p.u) && sknot(nu_snode_next(n, p.u), p.u) == sknot(n, p.u)) n = nu_snode_next(n, p.u);
  p.srf->node = n;
  return true;
}

bool toPreviousSpan(Param& p)
{
  if (nu_spline* bs = splineOf(p)) {
    nu_cnode* n = previousSpan(bs, bs->node);
    if (n) bs->node = n;
    return n != nullptr;
  }
  nu_snode* c = p.srf->node;
  if (sknot(c, p.u) == sknot(p.srf->node0, p.u)) return false;
  while (nu_snode_prev(c, p.u) && sknot(nu_snode_prev(c, p.u), p.u) == sknot(c, p.u)) c = nu_snode_prev(c, p.u);
  p.srf->node = nu_snode_prev(c, p.u);
  return true;
}

bool hasNodes(const nu_spline* bs) { return bs && bs->node0 && bs->noden; }

// Where a wrap leads: a spline or a surface direction wraps onto its own
// domain, a curve parameter onto the next (previous) spline of the ring;
// the first (last) span of that domain becomes current and its start (end)
// is returned. False when a curve's neighbour has no nodes.
bool toFirstSpan(Param& p, double& value)
{
  if (p.crv) {
    if (!hasNodes(p.crv->bs->next)) return false;
    p.crv->bs = p.crv->bs->next;
  }
  if (nu_spline* bs = splineOf(p)) {
    bs->node = bs->node0;
    value = knot(bs->node0);
    return true;
  }
  surfaceToRun(p.srf, p.u, *sknot(p.srf->node0, p.u));
  value = *sknot(p.srf->node0, p.u);
  return true;
}

bool toLastSpan(Param& p, double& value)
{
  if (p.crv) {
    if (!hasNodes(p.crv->bs->prev)) return false;
    p.crv->bs = p.crv->bs->prev;
  }
  if (nu_spline* bs = splineOf(p)) {
    bs->node = bs->noden->prev;
    value = knot(bs->noden);
    return true;
  }
  surfaceToRun(p.srf, p.u, *sknot(nu_snode_prev(p.srf->noden, p.u), p.u));
  value = *sknot(p.srf->noden, p.u);
  return true;
}

Position positionIn(const Param& p, double t)
{
  if (t - spanStart(p) < NU_tol_knot) return kStart;
  if (spanEnd(p) - t < NU_tol_knot) return kEnd;
  return kInside;
}

// Moves one parameter towards its target by the fraction f.
void moveParameter(Param& p, double f)
{
  const double q = *p.target, s0 = spanStart(p), s1 = spanEnd(p);
  const double c = *p.t + (q - *p.t) * f;
  if (q > s1) {
    if (p.pos != kEnd) {
      if (c >= s1 - NU_tol_knot) {
        *p.t = s1;
        p.pos = kEnd;
      } else {
        *p.t = c;
        p.pos = kInside;
      }
    } else if (toNextSpan(p)) {
      *p.t = spanStart(p);
      p.pos = kStart;
    } else if (double start; p.wrap >= 1 && toFirstSpan(p, start)) {
      *p.t = start;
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
    } else if (toPreviousSpan(p)) {
      *p.t = spanEnd(p);
      p.pos = kEnd;
    } else if (double end; p.wrap >= 1 && toLastSpan(p, end)) {
      *p.t = end;
      p.pos = kEnd;
    }
  } else {
    *p.t = c;
  }
}

// Clamps a spline parameter into its domain and gives it its span and
// position; false for a spline without nodes or a non-finite parameter.
bool placeSpline(Param& p)
{
  if (!hasNodes(p.bs) || !std::isfinite(*p.t)) return false;
  p.pos = clampToSpan(p.bs, *p.t);
  if (p.pos == kInside) p.pos = positionIn(p, *p.t);
  return true;
}

// A curve parameter: the spline of the curve holding it becomes current
// (the current one is kept when it holds it; beyond the ends the last or
// the first spline), then the parameter is clamped into that spline.
bool placeCurve(Param& p)
{
  if (!p.crv || !p.crv->bs0 || !std::isfinite(*p.t)) return false;
  if (!p.crv->bs) p.crv->bs = p.crv->bs0;
  if (!hasNodes(p.crv->bs)) return false;
  nu_find_bs(*p.t, p.crv);
  if (!hasNodes(p.crv->bs)) return false;
  p.pos = clampToSpan(p.crv->bs, *p.t);
  if (p.pos == kInside) p.pos = positionIn(p, *p.t);
  return true;
}

// The spline and curve parameters of a record as driven entries, placed;
// false when a record is missing or a parameter is not finite.
bool placeOneParameterEntries(Param* params, int nbs, nu_spline* const* bs, int* bsWrap,
                              double* bsT, double* bsTarget, int ncrv, nu_curve* const* crv,
                              int* crvWrap, double* crvT, double* crvTarget)
{
  for (int i = 0; i < nbs; ++i) {
    Param& p = params[i];
    p.bs = bs[i];
    p.t = &bsT[i];
    p.target = &bsTarget[i];
    p.wrap = bsWrap[i];
    if (!placeSpline(p)) return false;
  }
  for (int i = 0; i < ncrv; ++i) {
    Param& p = params[nbs + i];
    p.crv = crv[i];
    p.t = &crvT[i];
    p.target = &crvTarget[i];
    p.wrap = crvWrap[i];
    if (!placeCurve(p)) return false;
  }
  return true;
}

// Clamps a surface's parameter pair and gives both their span and position.
bool placeSurface(Param& pu, Param& pv)
{
  nu_surface* s = pu.srf;
  if (!s || !s->node0 || !s->noden || !s->node0->u || !s->noden->u || !s->node0->v ||
      !s->noden->v || !std::isfinite(*pu.t) || !std::isfinite(*pv.t))
    return false;
  Position clamp[2] = {kInside, kInside};
  double* values[2] = {pu.t, pv.t};
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    const double lo = *sknot(s->node0, u), hi = *sknot(s->noden, u);
    if (*values[d] >= hi) {
      *values[d] = hi;
      clamp[d] = kEnd;
    } else if (*values[d] <= lo) {
      *values[d] = lo;
      clamp[d] = kStart;
    }
  }
  nu_snode* c = nu_snd_srf_uv(s, *pu.t, *pv.t);
  if (!c) return false;
  s->node = c;
  pu.pos = clamp[0] != kInside ? clamp[0] : positionIn(pu, *pu.t);
  pv.pos = clamp[1] != kInside ? clamp[1] : positionIn(pv, *pv.t);
  return true;
}

// The passes shared by the record drivers. Callbacks: step() fills the
// targets, measure() evaluates; both return false on a callback error.
struct Record {
  double* measure;
  int* extraSteps;
  int maxSteps;
};

// Where a parameter sits: its spline (a curve's current one) and node, or
// its surface's node.
struct Cursor {
  nu_spline* bs;
  void* node;
};

Cursor cursorOf(const Param& p)
{
  nu_spline* bs = splineOf(p);
  return {bs, bs ? static_cast<void*>(bs->node) : static_cast<void*>(p.srf->node)};
}

void restoreCursor(Param& p, const Cursor& c)
{
  if (c.bs) {
    if (p.crv) p.crv->bs = c.bs;
    c.bs->node = static_cast<nu_cnode*>(c.node);
  } else {
    p.srf->node = static_cast<nu_snode*>(c.node);
  }
}

// Runs a callback and puts every cursor back where the driver left it: a
// callback evaluating through the records' own lookups (which pick the
// right-hand span at a knot and the right-hand spline at a junction) must
// not move a parameter's span under the driver.
template <class Callback>
bool keepingCursors(Param* params, int count, Callback callback)
{
  Cursor saved[4 * 64];
  for (int i = 0; i < count; ++i) saved[i] = cursorOf(params[i]);
  const bool ok = callback();
  for (int i = 0; i < count; ++i) restoreCursor(params[i], saved[i]);
  return ok;
}

template <class Step, class Measure>
int runPasses(Param* params, int count, Record r, Step stepCallback, Measure measureCallback)
{
  auto step = [&] { return keepingCursors(params, count, stepCallback); };
  auto measure = [&] { return keepingCursors(params, count, measureCallback); };
  if (!measure()) return -1;
  double best = *r.measure;
  int steps = r.maxSteps;
  constexpr int kMax = 4 * 64;
  while (*r.extraSteps > 0 && steps-- > 0) {
    if (!step()) return -1;
    double f = 1.0;
    for (int i = 0; i < count; ++i) {
      const double p = *params[i].t, q = *params[i].target;
      const double s0 = spanStart(params[i]), s1 = spanEnd(params[i]), len = s1 - s0;
      if (q > s1) f = std::min(f, (s1 - p + 0.001 * len) / std::fabs(q - p));
      if (q < s0) f = std::min(f, (p - s0 + 0.001 * len) / std::fabs(q - p));
    }
    Position savedPos[kMax];
    double savedT[kMax];
    Cursor savedCursor[kMax];
    for (int i = 0; i < count; ++i) {
      savedPos[i] = params[i].pos;
      savedT[i] = *params[i].t;
      savedCursor[i] = cursorOf(params[i]);
    }
    for (;;) {
      for (int i = 0; i < count; ++i) moveParameter(params[i], f);
      if (!measure()) return -1;
      const bool worse = best <= *r.measure && f > 0.1;
      if (best < 1.0 && --*r.extraSteps <= 0) break;
      if (!worse) break;
      for (int i = 0; i < count; ++i) {
        params[i].pos = savedPos[i];
        *params[i].t = savedT[i];
        restoreCursor(params[i], savedCursor[i]);
      }
      f *= 0.5;
    }
    if (*r.measure < best) best = *r.measure;
  }
  return *r.measure <= 1.0 ? 0 : 1;
}

}  // namespace

int nu_gen_iter_crv(nu_gen_iter_crv_rec* rec)
{
  if (!rec || rec->nbs < 0 || rec->nbs > 10 || rec->ncrv < 0 || rec->ncrv > 10 || !rec->step ||
      !rec->measure_fn)
    return -1;
  Param params[20];
  if (!placeOneParameterEntries(params, rec->nbs, rec->bs, rec->bs_wrap, rec->bs_t, rec->bs_target,
                                rec->ncrv, rec->crv, rec->crv_wrap, rec->crv_t, rec->crv_target))
    return -1;
  rec->error = 0;
  auto call = [rec](void (*fn)(nu_gen_iter_crv_rec*)) {
    fn(rec);
    return rec->error == 0;
  };
  return runPasses(params, rec->nbs + rec->ncrv, {&rec->measure, &rec->extra_steps, rec->max_steps},
                   [&] { return call(rec->step); }, [&] { return call(rec->measure_fn); });
}

int nu_gen_iter(nu_gen_iter_rec* rec)
{
  if (!rec || rec->nbs < 0 || rec->nbs > 64 || rec->ncrv < 0 || rec->ncrv > 64 || rec->nsrf < 0 ||
      rec->nsrf > 64 || !rec->step || !rec->measure_fn)
    return -1;
  Param params[4 * 64];
  if (!placeOneParameterEntries(params, rec->nbs, rec->bs, rec->bs_wrap, rec->bs_t, rec->bs_target,
                                rec->ncrv, rec->crv, rec->crv_wrap, rec->crv_t, rec->crv_target))
    return -1;
  int count = rec->nbs + rec->ncrv;
  for (int i = 0; i < rec->nsrf; ++i, count += 2) {
    Param& pu = params[count];
    Param& pv = params[count + 1];
    pu.srf = pv.srf = rec->srf[i];
    pu.u = true;
    pv.u = false;
    pu.t = &rec->srf_u[i];
    pv.t = &rec->srf_v[i];
    pu.target = &rec->srf_target_u[i];
    pv.target = &rec->srf_target_v[i];
    pu.wrap = rec->srf_wrap_u[i];
    pv.wrap = rec->srf_wrap_v[i];
    if (!placeSurface(pu, pv)) return -1;
  }
  rec->error = 0;
  auto call = [rec](void (*fn)(nu_gen_iter_rec*)) {
    fn(rec);
    return rec->error == 0;
  };
  return runPasses(params, count, {&rec->measure, &rec->extra_steps, rec->max_steps},
                   [&] { return call(rec->step); }, [&] { return call(rec->measure_fn); });
}
