// Curve/surface intersection nodes of one Bezier span.

#include "nurbs/cci/bezier_surface_nodes.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/distance_iterations.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Range {
  double lo, hi;
  double length() const { return hi - lo; }
};

Range curveRange(const nu_spline* Z) { return {*Z->node0->t, *Z->noden->t}; }
Range uRange(const nu_surface* s) { return {*s->node0->u, *s->noden->u}; }
Range vRange(const nu_surface* s) { return {*s->node0->v, *s->noden->v}; }

// x moved onto an end of r when within NU_tol_knot of it; true when moved.
bool snapToEnds(double& x, const Range& r)
{
  if (std::fabs(x - r.lo) < NU_tol_knot) {
    x = r.lo;
    return true;
  }
  if (std::fabs(x - r.hi) < NU_tol_knot) {
    x = r.hi;
    return true;
  }
  return false;
}

// Point and derivative of the span at t (3 coordinates, zero beyond its
// dimension), its search hint kept.
bool spanPoint(nu_spline* Z, double t, double* P, double* D1)
{
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  nu_cnode* saved = Z->node;
  const bool ok = nu_eval_bs_1(t, Z, p, d) >= 0;
  Z->node = saved;
  std::copy(p, p + 3, P);
  if (D1) std::copy(d, d + 3, D1);
  return ok;
}

// a perpendicular to b: |a.b| below NU_tol_machsqrt, or below bound; never
// for a b of no length.
int perpendicular(const double* a, const double* b, double bound)
{
  if (nu_v_len(b, 3) <= NU_tol_mach10) return 0;
  const double ab = std::fabs(nu_v_dot(a, b, 3));
  return ab < NU_tol_machsqrt || ab < bound ? 1 : 0;
}

int perpendicularTo(const double* a, const double* b)
{
  return perpendicular(a, b, NU_tol_machsqrt * nu_v_len(b, 3));
}

// The surface's unit normal at (u, v) (zero when it has none).
void unitNormal(nu_surface* srf, double u, double v, double* n)
{
  double P[3];
  n[0] = n[1] = n[2] = 0.0;
  if (nu_eval_srf_0_n(u, v, srf, P, n) < 0) n[0] = n[1] = n[2] = 0.0;
}

double signedDistanceAt(nu_spline* Z, nu_surface* srf, double t, int* err)
{
  double P[3];
  spanPoint(Z, t, P, nullptr);
  int st = 0;
  const double d = nu_d_pt_srf_spec(P, srf, &st);
  *err = st;
  return d;
}

// The code 2 of a tangential node on an edge of the domain, for the side
// where the curve comes from or leaves towards the outside: bit 1 when
// from was set, bit 2 when to was.
int domainEdgeSides(nu_csxd_eps* p, nu_spline* Z, nu_surface* srf)
{
  const Range ur = uRange(srf), vr = vRange(srf);
  const double u = p->uv[0], v = p->uv[1];
  const bool onU0 = std::fabs(u - ur.lo) < NU_tol_knot, onU1 = std::fabs(u - ur.hi) < NU_tol_knot;
  const bool onV0 = std::fabs(v - vr.lo) < NU_tol_knot, onV1 = std::fabs(v - vr.hi) < NU_tol_knot;
  if (!(onU0 || onU1 || onV0 || onV1)) return 0;
  double C[3], T[3], S[3], Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0};
  spanPoint(Z, p->t, C, T);
  const double len = nu_v_len(T, 3);
  if (len <= NU_tol_mach10) return 0;
  for (double& x : T) x /= len;
  if (nu_eval_srf_1(u, v, srf, S, Su, Sv) < 0) return 0;
  const double s = NU_tol_machsqrt;
  bool toSet = false, fromSet = false;
  // along > s: the curve moves towards larger values of the parameter.
  auto edge = [&](bool on, double along, bool atMin) {
    if (!on) return;
    const double out = atMin ? -along : along;  // > 0: moving out of the domain
    if (out > s && !toSet) {
      p->to = 2;
      toSet = true;
    } else if (out < -s && !fromSet) {
      p->from = 2;
      fromSet = true;
    }
  };
  edge(onU0, nu_v_dot(T, Su, 3), true);
  edge(onU1, nu_v_dot(T, Su, 3), false);
  edge(onV0, nu_v_dot(T, Sv, 3), true);
  edge(onV1, nu_v_dot(T, Sv, 3), false);
  return (fromSet ? 1 : 0) | (toSet ? 2 : 0);
}

// The sample beside node p on one side (dir -1 before it, +1 after it):
// the nearest of the span's end, the roots and extrema beyond p.t by o, and
// the ring's nodes beyond p.t by o; *node the node when one is the sample.
double sideSample(const nu_csxd_eps* p, const nu_csxd_eps* ring, double o, int dir, const Range& tr,
                  const double* roots, int nroots, const double* extrema, int nextrema,
                  const nu_csxd_eps** node)
{
  const double limit = p->t + dir * o;
  double ts = dir < 0 ? tr.lo : tr.hi;
  // beyond(x): x lies on the sample's side of the limit; nearer(x): nearer
  // to p than the current sample.
  auto beyond = [&](double x) { return dir < 0 ? x < limit : x > limit; };
  auto list = [&](const double* xs, int count) {
    for (int i = 0; i < count; ++i)
      if (beyond(xs[i]) && (dir < 0 ? xs[i] > ts : xs[i] < ts)) ts = xs[i];
  };
  list(roots, nroots);
  list(extrema, nextrema);
  *node = nullptr;
  if (!ring) return ts;
  const nu_csxd_eps* start = dir < 0 ? ring : ring->prev;
  const nu_csxd_eps* q = start;
  do {
    if (!beyond(q->t)) break;
    if (dir < 0 ? q->t >= ts - NU_tol_knot : q->t <= ts + NU_tol_knot) {
      ts = q->t;
      *node = q;
    }
    q = dir < 0 ? q->next : q->prev;
  } while (q != start);
  return ts;
}

// The code of one side of node p (dir -1: from, +1: to).
int sideCode(const nu_csxd_eps* p, const nu_csxd_eps* ring, double eps, nu_spline* Z, nu_surface* srf,
             double o, int dir, const double* roots, int nroots, const double* extrema, int nextrema,
             int* status)
{
  const Range tr = curveRange(Z);
  const double end = dir < 0 ? tr.lo : tr.hi;
  if (dir < 0 ? p->t < end + NU_tol_knot : p->t > end - NU_tol_knot) return -2;
  const nu_csxd_eps* sampleNode = nullptr;
  const double ts = sideSample(p, ring, o, dir, tr, roots, nroots, extrema, nextrema, &sampleNode);
  int err = 0;
  double d = signedDistanceAt(Z, srf, ts, &err);
  if (err) {
    *status = 1;
    return 0;
  }
  if (sampleNode) d = std::copysign(sampleNode->dist, d);
  if (d < -eps) return -1;
  if (d > eps) return 1;
  if (std::fabs(ts - end) >= NU_tol_knot) return 0;
  // Within eps at the span's end: the offset of p from the end point along
  // the normal tells the side, unless a node sits at the end.
  const nu_csxd_eps* endNode = dir < 0 ? ring : ring->prev;
  const double s = NU_tol_machsqrt;
  double n[3], D[3];
  if (std::fabs(endNode->t - end) > NU_tol_knot) {
    double E[3];
    spanPoint(Z, ts, E, nullptr);
    unitNormal(srf, p->uv[0], p->uv[1], n);
    if (dir < 0)
      nu_V_AmB(p->C, E, D, 3);
    else
      nu_V_AmB(E, p->C, D, 3);
    const double h = nu_v_dot(n, D, 3);
    if (h < -s) return dir < 0 ? 1 : -1;
    if (h > s) return dir < 0 ? -1 : 1;
    return 0;
  }
  if (endNode->dist > eps) {
    unitNormal(srf, endNode->uv[0], endNode->uv[1], n);
    if (dir < 0)
      nu_V_AmB(p->C, endNode->C, D, 3);
    else
      nu_V_AmB(endNode->C, p->C, D, 3);
    const double h = nu_v_dot(n, D, 3);
    if (h > 0) return dir < 0 ? -1 : 1;
    if (h < 0) return dir < 0 ? 1 : -1;
  }
  return 0;
}

// The curve's and the surface's control points' boxes: the smaller L1
// diagonal.
double smallerDiagonal(const nu_spline* Z, const nu_surface* srf)
{
  auto diagonal = [](auto&& forEachPoint) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    forEachPoint([&](const double* x) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], x[k]);
        hi[k] = std::max(hi[k], x[k]);
      }
    });
    return lo[0] > hi[0] ? 0.0 : nu_v_dist1(lo, hi, 3);
  };
  auto real = [](const double* Pw, int dim, int rat, double* x) {
    const double w = rat == -1 ? Pw[dim] : 1.0;
    for (int k = 0; k < 3; ++k) x[k] = k < dim ? Pw[k] / w : 0.0;
  };
  const double curve = diagonal([&](auto add) {
    const nu_cnode* c = Z->node0;
    for (int i = 0; i < Z->n + Z->m && c && c->Pw; ++i, c = c->next) {
      double x[3];
      real(c->Pw, Z->dim, Z->rat, x);
      add(x);
    }
  });
  const int homogeneous = nu_srf_homogeneous(srf) ? -1 : 0;
  const double surface = diagonal([&](auto add) {
    for (const nu_snode* row = srf->node0; row; row = row->vnext)
      for (const nu_snode* n = row; n; n = n->unext)
        if (n->Pw) {
          double x[3];
          real(n->Pw, srf->dim, homogeneous, x);
          add(x);
        }
  });
  return std::min(curve, surface);
}

// Unlinks and frees node x of *ring, moving the ring's start on when x was
// it.
void removeNode(nu_csxd_eps** ring, nu_csxd_eps* x)
{
  if (*ring == x) *ring = x->next;
  nu_db_csxd_eps(&x);
}

struct Spans {
  double t, u, v;
};

bool within(const nu_csxd_eps* a, const nu_csxd_eps* b, const Spans& limit)
{
  return std::fabs(a->t - b->t) < limit.t && std::fabs(a->uv[0] - b->uv[0]) < limit.u &&
         std::fabs(a->uv[1] - b->uv[1]) < limit.v;
}

// Step 1 of the cleaning: the middle of three nodes along an overlap whose
// distances run monotone adds nothing.
void dropMonotoneMiddles(nu_csxd_eps** ring, const Spans& limit)
{
  nu_csxd_eps* d = *ring;
  while (d->next != *ring) {
    nu_csxd_eps* f = d->next;
    nu_csxd_eps* g = f->next;
    if (d->to == 0 && f->to == 0 && f != *ring && g != *ring && nu_q_mono3(d->dist, f->dist, g->dist) &&
        nu_csxd_flags_le(f, d) && nu_csxd_flags_le(f, g) && within(d, f, limit) && within(f, g, limit) &&
        within(d, g, limit)) {
      removeNode(ring, f);
      continue;
    }
    d = d->next;
  }
}

// Step 2: of two close nodes whose middle lies on the surface, the one of
// larger distance goes.
void dropCloseWorse(nu_csxd_eps** ring, nu_spline* Z, nu_surface* srf, double eps, const Spans& limit)
{
  const double q = eps + 0.05 * smallerDiagonal(Z, srf);
  nu_csxd_eps* h = *ring;
  while (h->next != *ring) {
    nu_csxd_eps* l = h->next;
    if (l->t - h->t < limit.t && within(h, l, limit) && nu_v_dist(h->C, l->C, 3) <= q) {
      double C[3], S[3], n[3], D[3];
      spanPoint(Z, 0.5 * (h->t + l->t), C, nullptr);
      const double u = 0.5 * (h->uv[0] + l->uv[0]), v = 0.5 * (h->uv[1] + l->uv[1]);
      if (nu_eval_srf_0_n(u, v, srf, S, n) < 0) n[0] = n[1] = n[2] = 0.0;
      nu_V_AmB(C, S, D, 3);
      const double m = std::fabs(nu_v_dot(D, n, 3));
      const double dh = std::fabs(h->dist), dl = std::fabs(l->dist);
      if (m <= eps + NU_tol_dist && (m <= dh || m <= dl)) {
        if (dh < dl && nu_csxd_flags_le(l, h)) {
          h->to = l->to;
          removeNode(ring, l);
          continue;
        }
        if (dh > dl && nu_csxd_flags_le(h, l)) {
          l->from = h->from;
          removeNode(ring, h);
          h = l;
          continue;
        }
      }
    }
    h = h->next;
  }
}

}  // namespace

int nu_q_mono3(double a, double b, double c)
{
  const bool rising = a <= b && b <= c, falling = a >= b && b >= c;
  if (!rising && !falling) return 0;
  const double lo = std::min(a, c), hi = std::max(a, c);
  return lo < 0 && hi > 0 ? 0 : 1;
}

int nu_csxd_flags_le(const nu_csxd_eps* a, const nu_csxd_eps* b)
{
  auto le = [](int x, int y) { return !x || y; };
  return le(a->at_t_knot, b->at_t_knot) && le(a->at_u_knot, b->at_u_knot) && le(a->at_v_knot, b->at_v_knot) &&
                 le(a->md_S_to_C, b->md_S_to_C) && le(a->md_C_to_su, b->md_C_to_su) &&
                 le(a->md_C_to_sv, b->md_C_to_sv) && le(a->parallel, b->parallel)
             ? 1
             : 0;
}

nu_csxd_eps* nu_bld_csxd_srf(nu_spline* Z, nu_surface* srf, double t, double u, double v, int* status)
{
  if (!Z || !srf) return nullptr;
  snapToEnds(u, uRange(srf));
  snapToEnds(v, vRange(srf));
  if (!nu_find_snode(u, v, srf)) return nullptr;
  const Range tr = curveRange(Z);
  const bool atT = snapToEnds(t, tr);
  if (t < tr.lo || t > tr.hi) return nullptr;
  const nu_snode* span = srf->node;
  const bool atU = snapToEnds(u, {*span->u, *span->unext->u});
  const bool atV = snapToEnds(v, {*span->v, *span->vnext->v});

  double C[3], D1[3], S[3] = {0, 0, 0}, Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0}, N[3], CS[3];
  spanPoint(Z, t, C, D1);
  nu_eval_bisp_1(u, v, srf, S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  double lenN = nu_v_len(N, 3);
  if (lenN < NU_tol_mach10) {
    double P[3], n[3];
    if (nu_eval_srf_0_n(u, v, srf, P, n) >= 0 && nu_v_len(n, 3) > 0.5) {
      std::copy(n, n + 3, N);
      lenN = 1.0;
    }
  }
  nu_V_AmB(C, S, CS, 3);

  nu_csxd_eps* p = nu_bld_csxd_eps(nullptr, nullptr);
  p->t = t;
  p->uv[0] = u;
  p->uv[1] = v;
  std::copy(C, C + 3, p->C);
  std::copy(S, S + 3, p->S);
  p->dist = nu_v_len(CS, 3);
  p->at_t_knot = atT ? 1 : 0;
  p->at_u_knot = atU ? 1 : 0;
  p->at_v_knot = atV ? 1 : 0;
  p->parallel = perpendicular(D1, N, NU_tol_machsqrt * nu_v_len(D1, 3) * lenN);
  p->md_S_to_C = perpendicularTo(CS, D1);
  int err = 0;
  const double d = nu_d_pt_srf_spec(C, srf, &err);
  if (err) {
    *status = 1;
  } else if (p->dist < std::fabs(d) + NU_tol_mach10) {
    p->md_C_to_su = p->md_C_to_sv = 1;
  } else {
    p->md_C_to_su = perpendicularTo(CS, Su);
    p->md_C_to_sv = perpendicularTo(CS, Sv);
  }
  p->from = p->to = -2;
  return p;
}

void nu_csxd_sides_spec(const double* roots, nu_surface* srf, nu_csxd_eps* ring, double eps, nu_spline* Z,
                        int nroots, const double* extrema, int nextrema, int* status)
{
  if (!ring || !Z || !srf) return;
  nroots = roots ? std::max(nroots, 0) : 0;
  nextrema = extrema ? std::max(nextrema, 0) : 0;
  nu_csxd_eps* p = ring;
  do {
    const int onEdge = p->parallel == 1 ? domainEdgeSides(p, Z, srf) : 0;
    double P[3], D1[3];
    spanPoint(Z, p->t, P, D1);
    const double speed = nu_v_len(D1, 3);
    const double o = speed > NU_tol_mach10 ? NU_tol_dist / speed : curveRange(Z).length();
    if (!(onEdge & 1))
      p->from = sideCode(p, ring, eps, Z, srf, o, -1, roots, nroots, extrema, nextrema, status);
    if (!(onEdge & 2))
      p->to = sideCode(p, ring, eps, Z, srf, o, 1, roots, nroots, extrema, nextrema, status);
    p = p->next;
  } while (p != ring);
}

void nu_ply_biply_clean(nu_spline* Z, nu_surface* srf, nu_csxd_eps** ring, double eps)
{
  if (!Z || !srf || !ring || !*ring || (*ring)->next == *ring) return;
  const double Dt = curveRange(Z).length(), Du = uRange(srf).length(), Dv = vRange(srf).length();
  dropMonotoneMiddles(ring, {0.9 * Dt, 0.9 * Du, 0.9 * Dv});
  if ((*ring)->next == *ring) return;
  dropCloseWorse(ring, Z, srf, eps, {0.09 * Dt, 0.09 * Du, 0.09 * Dv});
}
