#include "nurbs/cci/surface_spline_fitting.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kMergeDistance = 1e-10;     // split parameters closer than this count once
constexpr double kBreakSine = 1e-5;          // sine of the smallest turn that makes a corner
constexpr double kKnotLineTolerance = 0.001;  // crossing a surface's knot line
constexpr double kInitialSagitta = 0.01;     // largest sagitta / chord ratio of a first gap
constexpr double kTangentDifference = 0.1;   // largest unit-tangent difference of a first gap
constexpr double kClosedPoint = 1e-13;       // ends closer than this (relative) make a closed source
constexpr double kClosedTangent = 1e-8;      // ... when their unit tangents also agree this well
constexpr int kNewtonSteps = 20;
constexpr int kSearchSteps = 20;
constexpr int kMaxSpans = 1000;              // the span-count search never tries more spans per piece
constexpr double kMeasureFloor = 1e-3;       // smallest error measure of one segment (keeps knots apart)
constexpr double kBoundarySnap = 0.05;       // a new span boundary this close to a sample takes the sample
constexpr double kParameterGap = 1e-9;       // smallest parameter gap halved, relative to the piece's range

struct nu_fbs_src {
  double t0 = 0, t1 = 0;
  nu_spline* crv = nullptr;
  nu_surface* srf = nullptr;
};

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const double* a, const double* b, double* c)
{
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}

double dist3(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Scales v to unit length; false (v unchanged) for a zero vector.
bool normalise3(double* v)
{
  const double l = norm3(v);
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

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

// ---------------------------------------------------------------------------
// Source evaluation

// Point and unit tangent of the source at t (the right-hand tangent at a
// knot). A failed evaluation leaves zeros.
void nu_fbs_src_eval(const nu_fbs_src& src, double t, double* P, double* T)
{
  for (int k = 0; k < 3; ++k) P[k] = T[k] = 0;
  if (!src.srf) {
    nu_eval1_0tk(t, O(src.crv), 1, P, T, nullptr);
    return;
  }
  double uv[2], duv[2], Su[3], Sv[3];
  if (nu_eval1_1(t, O(src.crv), uv, duv) < 0 || nu_eval2_1(uv[0], uv[1], O(src.srf), P, Su, Sv) < 0) return;
  for (int k = 0; k < 3; ++k) T[k] = duv[0] * Su[k] + duv[1] * Sv[k];
  normalise3(T);
}

// As nu_fbs_src_eval with the tangent taken from one side (-1 left, +1
// right) of t.
void nu_fbs_src_eval_side(const nu_fbs_src& src, double t, int side, double* P, double* T)
{
  if (!src.srf) {
    for (int k = 0; k < 3; ++k) P[k] = T[k] = 0;
    nu_eval1_0tk(t, O(src.crv), side < 0 ? -1 : 1, P, T, nullptr);
    return;
  }
  nu_fbs_src_eval(src, t, P, T);
  double uv[2], duv[2], Ts[3];
  const int r = side < 0 ? nu_evalb1_1(t, O(src.crv), uv, duv) : nu_eval1_1(t, O(src.crv), uv, duv);
  if (r < 0 || nu_fbs_uv_tangent(src.srf, duv, Ts, uv[0], uv[1], side < 0) != 0) return;
  if (normalise3(Ts)) std::copy(Ts, Ts + 3, T);
}

// ---------------------------------------------------------------------------
// Samples and segments: small rings of individually allocated nodes.

struct nu_fbs_smp {
  nu_fbs_smp* next;
  nu_fbs_smp* prev;
  double t;     // source parameter
  double P[3];  // point
  double T[3];  // unit tangent
  double d;     // distance to the previous sample of the ring
  double L;     // chord length from the ring's first sample
  double s;     // parameter on the fit
  double w;     // weight of its least-squares condition
  double dev;   // distance from the fit
};

struct nu_fbs_seg {
  nu_fbs_seg* next;
  nu_fbs_seg* prev;
  nu_fbs_smp* head;
  nu_fbs_smp* tail;
  double dev;  // largest dev of its samples
};

// Everything one piece's fit works on.
struct nu_fbs_fit {
  nu_fbs_src src;
  int p = 0;                  // degree of the fit
  int K = 0;                  // samples per segment the densifying aims at
  nu_spline* bs = nullptr;    // the fit
  nu_fbs_smp* smp = nullptr;  // the sample ring's first sample (at t0); its prev is the last
  nu_fbs_seg* seg = nullptr;  // the segment ring's first segment; its prev is the last
  double tgap = 0;            // parameter gaps below this are not halved again
};

nu_fbs_smp* lastSample(const nu_fbs_fit& f) { return f.smp->prev; }

// A new sample at t linked after `after` (a new ring when null), its tangent
// one-sided when side is not 0. The following sample's distance is
// recomputed unless the ring wraps there. Null when memory runs out.
nu_fbs_smp* nu_fbs_smp_new(const nu_fbs_src& src, nu_fbs_smp* after, double t, int side = 0)
{
  auto* q = static_cast<nu_fbs_smp*>(std::malloc(sizeof(nu_fbs_smp)));
  if (!q) return nullptr;
  q->t = t;
  if (side) nu_fbs_src_eval_side(src, t, side, q->P, q->T);
  else nu_fbs_src_eval(src, t, q->P, q->T);
  q->d = q->L = q->s = q->dev = -1.0;
  q->w = 1.0;
  if (!after) {
    q->next = q->prev = q;
    return q;
  }
  q->prev = after;
  q->next = after->next;
  after->next->prev = q;
  after->next = q;
  q->d = dist3(q->P, after->P);
  if (q->next->t > after->t) q->next->d = dist3(q->next->P, q->P);
  return q;
}

// Unlinks and frees a sample; its successor takes over its distance.
void nu_fbs_smp_remove(nu_fbs_smp* q)
{
  q->next->d += q->d;
  q->prev->next = q->next;
  q->next->prev = q->prev;
  std::free(q);
}

void nu_fbs_smp_free_all(nu_fbs_smp** ring)
{
  if (!*ring) return;
  nu_fbs_smp* q = (*ring)->next;
  while (q != *ring) {
    nu_fbs_smp* n = q->next;
    std::free(q);
    q = n;
  }
  std::free(*ring);
  *ring = nullptr;
}

// A new segment linked after `after` (a new ring when null); null when
// memory runs out.
nu_fbs_seg* nu_fbs_seg_new(nu_fbs_seg* after, nu_fbs_smp* head, nu_fbs_smp* tail)
{
  auto* g = static_cast<nu_fbs_seg*>(std::malloc(sizeof(nu_fbs_seg)));
  if (!g) return nullptr;
  g->head = head;
  g->tail = tail;
  g->dev = -1.0;
  if (!after) {
    g->next = g->prev = g;
    return g;
  }
  g->prev = after;
  g->next = after->next;
  after->next->prev = g;
  after->next = g;
  return g;
}

// Unlinks and frees one segment of a ring of more than one.
void nu_fbs_seg_free(nu_fbs_seg* g)
{
  g->prev->next = g->next;
  g->next->prev = g->prev;
  std::free(g);
}

void nu_fbs_seg_free_all(nu_fbs_seg** ring)
{
  if (!*ring) return;
  nu_fbs_seg* g = (*ring)->next;
  while (g != *ring) {
    nu_fbs_seg* n = g->next;
    std::free(g);
    g = n;
  }
  std::free(*ring);
  *ring = nullptr;
}

int nu_fbs_seg_count(const nu_fbs_fit& f)
{
  int n = 1;
  for (const nu_fbs_seg* g = f.seg->next; g != f.seg; g = g->next) ++n;
  return n;
}

// Grows the ring by empty segments at its end, or frees the segments after
// the first, to n segments.
void nu_fbs_set_seg_count(nu_fbs_fit& f, int n)
{
  int count = nu_fbs_seg_count(f);
  while (count < n && nu_fbs_seg_new(f.seg->prev, nullptr, nullptr)) ++count;
  while (count > n && count > 1) {
    nu_fbs_seg_free(f.seg->prev);
    --count;
  }
}

// L from the ring's first sample on: 0 there, then the running sum of d.
void nu_fbs_smp_arclen(nu_fbs_fit& f)
{
  f.smp->L = 0;
  for (nu_fbs_smp* q = f.smp->next; q != f.smp; q = q->next) q->L = q->prev->L + q->d;
}

// The fit's parameter of every sample becomes its chord length.
void nu_fbs_smp_par_arclen(nu_fbs_fit& f)
{
  nu_fbs_smp* q = f.smp;
  do {
    q->s = q->L;
    q = q->next;
  } while (q != f.smp);
}

// Whether the parameter gap after q is still worth halving.
bool halvable(const nu_fbs_fit& f, const nu_fbs_smp* q) { return q->next->t - q->t > f.tgap; }

// A sample at the middle parameter between q and its successor, its s and L
// the means of theirs.
nu_fbs_smp* insertMiddle(nu_fbs_fit& f, nu_fbs_smp* q)
{
  nu_fbs_smp* e = q->next;
  nu_fbs_smp* m = nu_fbs_smp_new(f.src, q, 0.5 * (q->t + e->t));
  if (m) {
    m->s = 0.5 * (q->s + e->s);
    m->L = 0.5 * (q->L + e->L);
  }
  return m;
}

// The first sample of a segment whose chord length reaches the middle of
// the segment's.
nu_fbs_smp* middleSample(const nu_fbs_seg* g)
{
  const double half = g->head->L + 0.5 * (g->tail->L - g->head->L);
  nu_fbs_smp* q = g->head;
  while (q != g->tail && q->L < half) q = q->next;
  return q;
}

// ---------------------------------------------------------------------------
// Initial samples and segments

// a + 1 samples evenly spaced in parameter, the ends with the tangent from
// inside the stretch.
bool nu_fbs_init_samples(nu_fbs_fit& f, int a)
{
  f.smp = nu_fbs_smp_new(f.src, nullptr, f.src.t0, 1);
  if (!f.smp) return false;
  nu_fbs_smp* q = f.smp;
  for (int i = 1; i < a && q; ++i) q = nu_fbs_smp_new(f.src, q, f.src.t0 + i * (f.src.t1 - f.src.t0) / a);
  return q && nu_fbs_smp_new(f.src, q, f.src.t1, -1);
}

// Halves the gaps whose unit tangents differ by more than the tangent
// difference, at most five times in a row per gap.
void nu_fbs_refine_tangent(nu_fbs_fit& f)
{
  for (nu_fbs_smp* q = f.smp; q != lastSample(f); q = q->next)
    for (int tries = 0; tries < 5 && dist3(q->T, q->next->T) > kTangentDifference && halvable(f, q); ++tries)
      if (!nu_fbs_smp_new(f.src, q, 0.5 * (q->t + q->next->t))) return;
}

// Samples refined until every gap is flat (sagitta ratio below `ratio`) and
// tangents turn little between neighbours, then cut into segments of K - 1
// gaps each.
bool nu_fbs_init_segs(nu_fbs_fit& f, double ratio)
{
  const int a = f.K - 1;
  if (!nu_fbs_init_samples(f, a)) return false;
  nu_fbs_smp* q = f.smp;
  while (q != lastSample(f)) {
    nu_fbs_smp* e = q->next;
    if (!halvable(f, q)) {
      q = e;
      continue;
    }
    nu_fbs_smp* m = nu_fbs_smp_new(f.src, q, 0.5 * (q->t + e->t));
    if (!m) return false;
    double chord[3], mid[3], x[3];
    sub3(e->P, q->P, chord);
    sub3(m->P, q->P, mid);
    cross3(chord, mid, x);
    const double cc = dot3(chord, chord);
    const bool flat = cc > 0 ? norm3(x) / cc < ratio : dot3(mid, mid) == 0;
    if (flat) q = e;
  }
  nu_fbs_refine_tangent(f);
  int n = 1;
  for (nu_fbs_smp* r = f.smp->next; r != f.smp; r = r->next) ++n;
  for (int extra = (a - (n - 1) % a) % a; extra > 0; --extra) {
    nu_fbs_smp* longest = f.smp->next;
    for (nu_fbs_smp* r = f.smp->next; r != f.smp; r = r->next)
      if (r->d > longest->d) longest = r;
    if (!nu_fbs_smp_new(f.src, longest->prev, 0.5 * (longest->prev->t + longest->t))) return false;
  }
  nu_fbs_seg* g = nullptr;
  nu_fbs_smp* head = f.smp;
  while (head != lastSample(f)) {
    nu_fbs_smp* tail = head;
    for (int i = 0; i < a && tail != lastSample(f); ++i) tail = tail->next;
    g = nu_fbs_seg_new(g, head, tail);
    if (!g) return false;
    if (!f.seg) f.seg = g;
    head = tail;
  }
  return f.seg != nullptr;
}

// ---------------------------------------------------------------------------
// Sample density

// Halves every gap longer than 1/(k + 1) of its segment's chord length.
void nu_fbs_densify(nu_fbs_fit& f, int k)
{
  nu_fbs_seg* g = f.seg;
  do {
    const double c = (g->tail->L - g->head->L) / (k + 1);
    nu_fbs_smp* q = g->head;
    while (q != g->tail) {
      if (q->next->d > c && halvable(f, q)) {
        if (!insertMiddle(f, q)) return;
      } else {
        q = q->next;
      }
    }
    g = g->next;
  } while (g != f.seg);
}

// Removes the inner samples of each segment whose two gaps together are
// shorter than 1/(k + 1) of the segment's chord length, walking forward
// and then backward.
void nu_fbs_thin(nu_fbs_fit& f, int k)
{
  nu_fbs_seg* g = f.seg;
  do {
    const double c = (g->tail->L - g->head->L) / (k + 1);
    for (nu_fbs_smp* q = g->head->next; q != g->tail;) {
      nu_fbs_smp* n = q->next;
      if (q->d + n->d < c) nu_fbs_smp_remove(q);
      q = n;
    }
    nu_fbs_smp* q = g->tail;
    while (q != g->head && q->prev != g->head) {
      nu_fbs_smp* r = q->prev;
      if (r->d + q->d < c) {
        q = r->prev;
        nu_fbs_smp_remove(r);
      } else {
        q = r;
      }
    }
    g = g->next;
  } while (g != f.seg);
}

// Chord weights: each segment's conditions weigh 2 in all, each sample in
// proportion to the chord it stands for.
void nu_fbs_weights(nu_fbs_fit& f)
{
  f.smp->w = 0;
  nu_fbs_seg* g = f.seg;
  do {
    const double len = g->tail->L - g->head->L;
    const double lambda = len > 0 ? 1.0 / len : 0.0;
    g->head->w += lambda * g->head->next->d;
    for (nu_fbs_smp* q = g->head->next; q != g->tail; q = q->next) q->w = lambda * (q->d + q->next->d);
    g->tail->w = lambda * g->tail->d;
    g = g->next;
  } while (g != f.seg);
}

// ---------------------------------------------------------------------------
// The fit

// Gives the fit n spans: nodes with their own knot and point are added
// behind the first node, or destroyed there.
void nu_fbs_set_spans(nu_spline* bs, int n)
{
  const double zero[3] = {0, 0, 0};
  while (bs->n < n) {
    nu_cnode* c = nu_bld_cnd_Pw(bs->node0->next, bs->node0, 3, zero);
    if (!c) break;
    nu_cnode_bld_t(c, *bs->node0->t);
    ++bs->n;
  }
  while (bs->n > n && bs->n > 1) {
    nu_cnode* c = bs->node0->next;
    nu_db_cnd(&c, 3);
    --bs->n;
  }
  bs->node = bs->node0;
  nu_boxdel(O(bs));
}

// One span per segment, the knots the segments' head parameters and, last,
// the last tail's.
void setSpansAndKnots(nu_fbs_fit& f)
{
  nu_fbs_set_spans(f.bs, nu_fbs_seg_count(f));
  nu_cnode* c = f.bs->node0;
  const nu_fbs_seg* g = f.seg;
  do {
    *c->t = g->head->s;
    c = c->next;
    g = g->next;
  } while (g != f.seg && c != f.bs->noden);
  *f.bs->noden->t = f.seg->prev->tail->s;
}

// The tangent and point conditions shared by the open and the closed fit:
// the fit's first derivative at its ends along the ends' tangents (while
// free control points are left for them), every other sample's point at
// its parameter with its weight.
void addFitConditions(nu_fbs_fit& f, nu_mvls* ls, int* status)
{
  const nu_fbs_smp* first = f.smp;
  const nu_fbs_smp* last = lastSample(f);
  const int points = f.bs->n + f.bs->m;
  const int fromRight[1] = {1}, fromLeft[1] = {-1};
  if (*status == 0 && points > 2) nu_mvls_parallel_h(ls, 0, &first->s, fromRight, first->T, status);
  if (*status == 0 && points > 3) nu_mvls_parallel_h(ls, 0, &last->s, fromLeft, last->T, status);
  for (const nu_fbs_smp* q = first->next; *status == 0 && q != last; q = q->next)
    nu_mvls_at_pt_s(ls, q->P, 0, &q->s, q->w, status);
}

// Least squares around a closed source: the end control points tied, the
// tangent and point conditions, and the start on the plane through the
// ends' mean point across their mean tangent.
void nu_fbs_lsq_closed(nu_fbs_fit& f)
{
  setSpansAndKnots(f);
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(f.bs), 0, &status);
  if (!ls) return;
  nu_mvls_eq_wrap_bnd(ls, 0, 0, 1, &status);
  if (status == 0) nu_mvls_fix(ls, &status);
  addFitConditions(f, ls, &status);
  const nu_fbs_smp* first = f.smp;
  const nu_fbs_smp* last = lastSample(f);
  double Pm[3], Tm[3];
  for (int k = 0; k < 3; ++k) {
    Pm[k] = 0.5 * (first->P[k] + last->P[k]);
    Tm[k] = 0.5 * (first->T[k] + last->T[k]);
  }
  const int order[1] = {0};
  if (status == 0) {
    nu_mvls_peq_V_dot_D(ls, 1.0, Tm, 0, &first->s, order, &status);
    nu_mvls_peq_c0(ls, dot3(Tm, Pm));
    nu_mvls_submit_hc(ls, &status);
  }
  if (status == 0) nu_mvls_solve(ls, &status);
  int cleanup = 0;
  nu_mvls_db(&ls, &cleanup);
  f.bs->node = f.bs->node0;
  nu_boxdel(O(f.bs));
}

// Least squares over the segments: end points fixed at the source's ends,
// end tangents along the source's, every other sample a weighted soft
// condition. A source whose ends meet gets the closed fit instead.
void nu_fbs_lsq(nu_fbs_fit& f)
{
  const nu_fbs_smp* first = f.smp;
  const nu_fbs_smp* last = lastSample(f);
  if (dist3(first->P, last->P) < (norm3(first->P) + norm3(last->P) + 1) * kClosedPoint &&
      dist3(first->T, last->T) < kClosedTangent) {
    nu_fbs_lsq_closed(f);
    return;
  }
  setSpansAndKnots(f);
  const int end = f.bs->n + f.bs->m - 1;
  std::copy(first->P, first->P + 3, f.bs->node0->Pw);
  std::copy(last->P, last->P + 3, nu_bs_node_at(f.bs, end)->Pw);
  nu_boxdel(O(f.bs));
  if (end < 2) return;  // a straight span: nothing left to solve for
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(f.bs), 0, &status);
  if (!ls) return;
  const int mx0[1] = {0}, mx1[1] = {end};
  nu_mvls_con_mx(ls, 0, mx0, &status);
  nu_mvls_con_mx(ls, 0, mx1, &status);
  if (status == 0) nu_mvls_fix(ls, &status);
  addFitConditions(f, ls, &status);
  if (status == 0) nu_mvls_solve(ls, &status);
  int cleanup = 0;
  nu_mvls_db(&ls, &cleanup);
  f.bs->node = f.bs->node0;
  nu_boxdel(O(f.bs));
}

// The parameter of the fit's point closest to P from s: a safeguarded
// Newton iteration on F'(s)·(F(s) - P), kept inside the fit's domain.
double nu_fbs_newton_t(nu_spline* bs, const double* P, int steps, double s)
{
  const double a = *bs->node0->t, b = *bs->noden->t;
  const double small = 1e-8 * (std::fabs(a) + std::fabs(b));
  double previous = 0;
  for (int i = 0; i <= steps; ++i) {
    double F[3], D1[3], D2[3], w[3];
    if (nu_eval1_2(s, O(bs), F, D1, D2) < 0) break;
    sub3(F, P, w);
    const double q = dot3(D1, w), r = dot3(D1, D1), c = dot3(D2, w), ww = dot3(w, w);
    if (!(r > 0)) break;
    double e = c < 0 && -c >= 0.5 * r ? 2 * q / r : q / (r + c);
    if (r * e * e > 2 * ww) e = std::copysign(std::sqrt(2 * ww / r), q);
    if (i > 0 && e * previous < 0) e *= 0.5;
    s = std::clamp(s - e, a, b);
    if (i > 0 && std::fabs(e) < small) break;
    previous = e;
  }
  return s;
}

// Every sample but the ring's ends moves (by `share` of the way) to its
// closest parameter on the fit, kept between its neighbours' parameters so
// that the samples stay in order.
void reparamBy(nu_fbs_fit& f, double share)
{
  for (nu_fbs_smp* q = f.smp->next; q != lastSample(f); q = q->next) {
    const double lo = q->prev->s, hi = q->next->s, margin = 1e-3 * (hi - lo);
    if (!(hi - lo > 0)) continue;
    const double target = std::clamp(nu_fbs_newton_t(f.bs, q->P, kNewtonSteps, q->s), lo + margin, hi - margin);
    q->s += share * (target - q->s);
  }
}

void nu_fbs_reparam(nu_fbs_fit& f) { reparamBy(f, 1.0); }
void nu_fbs_reparam_damped(nu_fbs_fit& f) { reparamBy(f, 0.5); }

// Each sample's and segment's distance from the fit; the largest.
double nu_fbs_fit_dev(nu_fbs_fit& f)
{
  double worst = 0;
  nu_fbs_seg* g = f.seg;
  do {
    g->dev = 0;
    for (nu_fbs_smp* q = g->head;; q = q->next) {
      double F[3] = {0, 0, 0};
      nu_eval1_0(q->s, O(f.bs), F);
      q->dev = dist3(F, q->P);
      g->dev = std::max(g->dev, q->dev);
      if (q == g->tail) break;
    }
    worst = std::max(worst, g->dev);
    g = g->next;
  } while (g != f.seg);
  return worst;
}

// The smallest and the largest segment deviation.
void nu_fbs_seg_dev_range(const nu_fbs_fit& f, double* lo, double* hi)
{
  *lo = 1e300;
  *hi = 0;
  const nu_fbs_seg* g = f.seg;
  do {
    *lo = std::min(*lo, g->dev);
    *hi = std::max(*hi, g->dev);
    g = g->next;
  } while (g != f.seg);
}

// ---------------------------------------------------------------------------
// Adapting the segments

// g takes over its successor's samples; the successor is freed.
void absorbNext(nu_fbs_seg* g)
{
  nu_fbs_seg* n = g->next;
  g->tail = n->tail;
  g->dev = std::max(g->dev, n->dev);
  nu_fbs_seg_free(n);
}

// Splits the segments above hi at their middle chord length and merges runs
// of segments at or below lo pairwise (an odd run first gives its middle
// segment to its neighbours). Whether anything changed.
bool nu_fbs_split_merge(nu_fbs_fit& f, double lo, double hi)
{
  bool changed = false;
  nu_fbs_seg* g = f.seg;
  do {
    nu_fbs_seg* next = g->next;
    if (g->dev > hi) {
      nu_fbs_smp* m = middleSample(g);
      if (m != g->head && m != g->tail) {
        nu_fbs_seg* h = nu_fbs_seg_new(g, m, g->tail);
        if (h) {
          g->tail = m;
          g->dev = h->dev = 0.5 * (lo + hi);
          changed = true;
        }
      }
    }
    g = next;
  } while (g != f.seg);

  g = f.seg;
  while (f.seg->next != f.seg) {
    if (g->dev > lo) {
      g = g->next;
      if (g == f.seg) break;
      continue;
    }
    int run = 0;
    nu_fbs_seg* after = g;
    do {
      ++run;
      after = after->next;
    } while (after != f.seg && after->dev <= lo);
    nu_fbs_seg* start = g;
    if (run % 2 == 1) {
      nu_fbs_seg* mid = start;
      for (int i = 0; i < run / 2; ++i) mid = mid->next;
      if (mid == f.seg) {
        if (after == mid->next) after = after->next;
        absorbNext(mid);
        start = nullptr;  // the run is used up
      } else if (mid == f.seg->prev) {
        if (mid == start) start = nullptr;
        absorbNext(mid->prev);
      } else {
        nu_fbs_smp* m = middleSample(mid);
        mid->prev->tail = m;
        mid->next->head = m;
        if (mid == start) start = nullptr;
        nu_fbs_seg_free(mid);
      }
      changed = true;
    }
    for (int i = 0; start && i < run / 2 && f.seg->next != f.seg; ++i) {
      absorbNext(start);
      changed = true;
      start = start->next;
      if (start == f.seg) break;
    }
    g = after;
    if (g == f.seg) break;
  }
  return changed;
}

// Up to `passes` rounds of splitting and merging by deviation, each followed
// by a new fit, while anything changes.
void nu_fbs_adapt(nu_fbs_fit& f, double hi, double lo, int passes)
{
  passes = std::min(passes, 4 * f.bs->n);
  for (int i = 0; i < passes; ++i) {
    if (!nu_fbs_split_merge(f, lo, hi)) break;
    nu_fbs_densify(f, f.K);
    nu_fbs_thin(f, 2 * f.K);
    nu_fbs_smp_arclen(f);
    nu_fbs_smp_par_arclen(f);
    nu_fbs_weights(f);
    nu_fbs_lsq(f);
    nu_fbs_reparam(f);
    nu_fbs_fit_dev(f);
  }
}

// ---------------------------------------------------------------------------
// Distributing the error

// The error distribution of the segments: a degree-1 1-D spline whose knot i
// accumulates (dev / tol)^(1/p) over the first i segments and whose value
// there is the fraction of the chord length they cover. Its last knot
// estimates the span count that gives every span an error of about tol.
nu_spline* nu_fbs_dist_bs(const nu_fbs_fit& f, double tol)
{
  const int n = nu_fbs_seg_count(f);
  const double total = lastSample(f)->L;
  std::vector<double> knots{0.0}, values{0.0};
  const nu_fbs_seg* g = f.seg;
  do {
    const double measure = g->dev > 0 ? std::pow(g->dev / tol, 1.0 / f.p) : 0.0;
    knots.push_back(knots.back() + std::max(measure, kMeasureFloor));
    values.push_back(total > 0 ? g->tail->L / total : 1.0);
    g = g->next;
  } while (g != f.seg);
  int status = 0;
  return nu_bs_array(1, n, knots.data(), 0, values.data(), 1, 0, &status);
}

double lastKnot(const nu_spline* D) { return *D->noden->t; }

// The chord fraction D gives at x (clamped to its domain).
double distributionAt(nu_spline* D, double x)
{
  double v = 0;
  nu_eval1_0(std::clamp(x, *D->node0->t, *D->noden->t), O(D), &v);
  return v;
}

// A boundary between pr and its successor r at fraction f of their gap: pr
// near its start, r near its end, else a new sample there. `floor` is the
// boundary before it, which the new one must follow; `last`, when the
// boundary is not the final one, must not be taken.
nu_fbs_smp* boundaryIn(nu_fbs_fit& f, nu_fbs_smp* pr, double frac, const nu_fbs_smp* floor, bool notLast)
{
  nu_fbs_smp* r = pr->next;
  if (frac < kBoundarySnap && pr != floor) return pr;
  if (frac > 1 - kBoundarySnap && !(notLast && r == lastSample(f))) return r;
  frac = std::clamp(frac, kBoundarySnap, 1 - kBoundarySnap);
  nu_fbs_smp* q = nu_fbs_smp_new(f.src, pr, (1 - frac) * pr->t + frac * r->t);
  if (!q) return pr != floor ? pr : r;
  q->L = (1 - frac) * pr->L + frac * r->L;
  q->s = (1 - frac) * pr->s + frac * r->s;
  return q;
}

// n segments whose boundaries lie at the chord fractions the distribution
// spline(s) give at n equal steps of their measure (the mean of the two when
// D2 is given and differs from D1).
void nu_fbs_redistribute2(nu_fbs_fit& f, nu_spline* D1, nu_spline* D2, int n)
{
  if (D2 == D1) D2 = nullptr;
  nu_fbs_set_seg_count(f, n);
  n = nu_fbs_seg_count(f);
  const double total = lastSample(f)->L;
  const double h1 = lastKnot(D1) / n, h2 = D2 ? lastKnot(D2) / n : 0;
  nu_fbs_seg* g = f.seg;
  nu_fbs_smp* boundary = f.smp;
  g->head = boundary;
  for (int i = 1; i <= n; ++i) {
    nu_fbs_smp* b = lastSample(f);
    if (i < n) {
      const double share = D2 ? 0.5 * (distributionAt(D1, i * h1) + distributionAt(D2, i * h2)) : distributionAt(D1, i * h1);
      const double target = share * total;
      nu_fbs_smp* r = boundary->next;
      while (r != lastSample(f) && r->L < target) r = r->next;
      nu_fbs_smp* pr = r->prev;
      const double gap = r->L - pr->L;
      const double frac = gap > 0 ? (target - pr->L) / gap : 1.0;
      b = boundaryIn(f, pr, frac, boundary, true);
    }
    g->tail = b;
    g->dev = -1.0;
    g = g->next;
    if (i < n) g->head = b;
    boundary = b;
  }
}

void nu_fbs_redistribute(nu_fbs_fit& f, nu_spline* D, int n) { nu_fbs_redistribute2(f, D, nullptr, n); }

// Fits at the present span count while moving the knots so that every span
// carries about the same error; D (the working distribution) is updated.
void nu_fbs_equidistribute(nu_fbs_fit& f, double tol, nu_spline** D, int passes)
{
  nu_fbs_smp_arclen(f);
  nu_fbs_densify(f, f.K);
  nu_fbs_smp_arclen(f);
  nu_fbs_weights(f);
  double previous = 0;
  for (int i = 1; i <= passes; ++i) {
    nu_fbs_lsq(f);
    nu_fbs_reparam_damped(f);
    for (int k = 0; k < 2; ++k) {
      nu_fbs_lsq(f);
      nu_fbs_reparam(f);
    }
    if (f.bs->n == 1 || i == passes) continue;
    const double dev = nu_fbs_fit_dev(f);
    if (dev < tol || (i >= 3 && dev > previous)) break;
    previous = dev;
    if (nu_spline* fresh = nu_fbs_dist_bs(f, tol)) {
      deleteSpline(*D);
      *D = fresh;
    }
    if (*D) nu_fbs_redistribute(f, *D, f.bs->n);
    nu_fbs_smp_arclen(f);
    nu_fbs_thin(f, f.K);
    nu_fbs_densify(f, f.K);
    nu_fbs_smp_arclen(f);
    nu_fbs_weights(f);
  }
  for (int k = 0; k < 3; ++k) {
    nu_fbs_lsq(f);
    nu_fbs_reparam(f);
  }
}

nu_spline* copySpline(nu_spline* bs) { return reinterpret_cast<nu_spline*>(nu_copy(O(bs))); }

// Replaces *D by a fresh distribution of the segments (kept when none can be
// built).
void renewDistribution(const nu_fbs_fit& f, double tol, nu_spline** D)
{
  if (nu_spline* fresh = nu_fbs_dist_bs(f, tol)) {
    deleteSpline(*D);
    *D = fresh;
  }
}

// Searches the span count between one that meets tol and one that does not,
// equidistributing the error at each count; the fit ends as the best one
// found (fewest spans within tol, else the smallest deviation). 0 when it
// meets tol, 1 otherwise.
int nu_fbs_optimise(nu_fbs_fit& f, double tol)
{
  double loDev = 0, hiDev = 0;
  nu_fbs_seg_dev_range(f, &loDev, &hiDev);
  if (f.bs->n == 1 && hiDev <= tol) return 0;
  nu_spline* best = copySpline(f.bs);
  if (!best) return hiDev <= tol ? 0 : 1;
  double bestDev = hiDev;
  int good = bestDev <= tol ? f.bs->n : 0, bad = 0;
  nu_spline* Dbest = nu_fbs_dist_bs(f, tol);
  nu_spline* Dbad = Dbest ? copySpline(Dbest) : nullptr;
  nu_spline* work = Dbest ? copySpline(Dbest) : nullptr;
  for (int step = 0; step < kSearchSteps && Dbest && Dbad && work; ++step) {
    int m = 0;
    if (good && bad) {
      m = (good + bad) / 2;
      if (m == good || m == bad) break;
    } else {
      const double E = good ? 0.5 * (lastKnot(Dbad) + lastKnot(Dbest)) : lastKnot(Dbad);
      m = E < kMaxSpans ? int(E) : kMaxSpans;
      if (bestDev < tol && m >= best->n) break;
      if (bad && m < bad) m = bad + 2;
      else if (good && m > good) m = good - 2;
      m = std::max(m, 1);
    }
    if (m > kMaxSpans) {
      if (bad >= kMaxSpans) break;  // the largest count was tried already
      m = kMaxSpans;
    }
    nu_fbs_redistribute2(f, Dbest, Dbad, m);
    nu_fbs_equidistribute(f, tol, &work, 5);
    nu_fbs_fit_dev(f);
    double newLo = 0, newDev = 0;
    nu_fbs_seg_dev_range(f, &newLo, &newDev);
    const int spans = f.bs->n;
    const bool better = (bestDev > tol && newDev < bestDev) || (spans < best->n && newDev < tol) ||
                        (spans == best->n && newDev < bestDev);
    if (better) {
      if (nu_spline* copy = copySpline(f.bs)) {
        deleteSpline(best);
        best = copy;
        bestDev = newDev;
        renewDistribution(f, tol, &Dbest);
        if (newDev < tol) good = spans;
      }
    }
    if (newDev > tol) {
      bad = spans;
      renewDistribution(f, tol, &Dbad);
    }
  }
  std::swap(f.bs->node0, best->node0);
  std::swap(f.bs->noden, best->noden);
  std::swap(f.bs->n, best->n);
  f.bs->node = f.bs->node0;
  best->node = best->node0;
  nu_boxdel(O(f.bs));
  nu_boxdel(O(best));
  deleteSpline(best);
  deleteSpline(Dbest);
  deleteSpline(Dbad);
  deleteSpline(work);
  return bestDev > tol ? 1 : 0;
}

// ---------------------------------------------------------------------------
// One piece

// The first samples, segments and fit of a piece.
bool nu_fbs_setup(nu_fbs_fit& f)
{
  f.bs = nu_Bez_get(f.p, 0, 0, 3);
  if (!f.bs || !nu_fbs_init_segs(f, kInitialSagitta)) return false;
  nu_fbs_smp_arclen(f);
  if (!(lastSample(f)->L > 0)) return false;
  nu_fbs_densify(f, f.K);
  nu_fbs_smp_arclen(f);
  nu_fbs_smp_par_arclen(f);
  nu_fbs_weights(f);
  nu_fbs_lsq(f);
  nu_fbs_reparam(f);
  nu_fbs_fit_dev(f);
  return true;
}

// Fits one piece: 0 within tol, 1 with the best fit found, -1 none.
int nu_fbs_fit_piece(nu_spline* piece, nu_surface* srf, double tol, int p, nu_spline** out)
{
  *out = nullptr;
  if (!piece) return -1;
  nu_fbs_fit f;
  f.src = nu_fbs_src{*piece->node0->t, *piece->noden->t, piece, srf};
  f.p = p;
  f.K = (3 * p + 7) / 2;
  f.tgap = kParameterGap * (f.src.t1 - f.src.t0);
  int r = -1;
  if (nu_fbs_setup(f)) {
    nu_fbs_adapt(f, tol, tol / std::pow(2.0, p), 5);
    r = nu_fbs_optimise(f, tol);
  }
  nu_fbs_smp_free_all(&f.smp);
  nu_fbs_seg_free_all(&f.seg);
  if (r < 0) deleteSpline(f.bs);
  *out = f.bs;
  return r;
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
