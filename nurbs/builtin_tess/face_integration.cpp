// Integration over faces and the regions their boundaries enclose: span
// walks over rectangles, fans over pedge spans and segments elsewhere, the
// built-in tessellation where a face is neither one patch nor bounded by
// rectangles.
#include "nurbs/builtin_tess/face_integration.h"

#include "nurbs/brep/surface_integration.h"
#include "nurbs/builtin_tess/tss_face.h"
#include "nurbs/builtin_tess/tss_mesh.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/brep_navigation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using nu_ring::members;

namespace {

using Values = std::vector<double>;

// The deepest level of the Romberg integrators, and the integrand's
// evaluations one pass over a face may take: a face whose pieces would
// take more (an integrand that is not smooth inside a piece, a piece whose
// value nearly vanishes against a relative tolerance) is given up as
// missing its tolerance rather than integrated for minutes (about a
// microsecond an evaluation of an area or volume integrand: a second or
// two at most). The faces that converge take well under a million.
constexpr int kMaxLevel = 20;
constexpr long kEvaluationBudget = 2000000;
// A piece of a fan may take up to this share of the evaluations left, so
// that a face that runs out still has something for its later pieces.
constexpr long kPieceShare = 8;

// Summed values and error estimates, and the sum of the values' absolute
// values (the magnitude of what was added, cancellation left out).
struct Sums {
  explicit Sums(int m)
      : value(static_cast<std::size_t>(m), 0.0), err(value.size(), 0.0), magnitude(value.size(), 0.0)
  {
  }
  Values value, err, magnitude;
  void add(const double* v, const double* e, double sense = 1.0)
  {
    for (std::size_t c = 0; c < value.size(); ++c) {
      value[c] += sense * v[c];
      err[c] += std::fabs(e[c]);
      magnitude[c] += std::fabs(v[c]);
    }
  }
  void add(const Sums& s, double sense = 1.0)
  {
    for (std::size_t c = 0; c < value.size(); ++c) {
      value[c] += sense * s.value[c];
      err[c] += s.err[c];
      magnitude[c] += s.magnitude[c];
    }
  }
  void negate()
  {
    for (double& v : value) v = -v;
  }
};

// The caller's integrand (scalar or m values) with its data, surface slot
// and tolerances.
struct Task {
  nu_integrand_n_fn scalar = nullptr;
  nu_vintegrand_n_fn vector = nullptr;
  void* data = nullptr;
  nu_surface** slot = nullptr;
  int m = 1;
  Values reltol;
  // When set, the face's verdict keeps to these (the caller's) tolerances
  // rather than to the ones its pieces were integrated with.
  const Values* verdictAbstol = nullptr;
  Values verdictReltol;
  // The interior knot lines of the surface being integrated: the
  // integrand is smooth only between them.
  mutable Values uknots, vknots;
  // The integrand's evaluations one pass over a face may take, those it
  // took, and whether a piece stopped short of its tolerance for want of
  // them (the face then misses its tolerance).
  long budget = kEvaluationBudget;
  mutable long calls = 0;
  mutable bool starved = false;

  // The deepest Romberg level at which each of pieces pieces still fits
  // into the evaluations left: 2 at the least, kMaxLevel at the most.
  int levels(long pieces) const
  {
    const double each = static_cast<double>(budget - calls) / static_cast<double>(std::max(pieces, 1L));
    int level = 2;
    while (level < kMaxLevel && std::pow(std::ldexp(1.0, level + 1) + 1.0, 2) <= each) ++level;
    return level;
  }
  // Takes note of a piece's Romberg status at the level it was allowed.
  void took(int status, int level) const
  {
    if (status == 1 && level < kMaxLevel) starved = true;
  }

  // The tolerances scaled by factor: a scalar task keeps a non-positive
  // tolerance as it is.
  Values share(const Values& tol, double factor) const
  {
    Values out(tol);
    for (double& t : out)
      if (vector || t > 0.0) t *= factor;
    return out;
  }
  int verdict(const Sums& s, const Values& abstol) const
  {
    if (starved) return 1;
    if (verdictAbstol)
      return nu_vinteg_bad_tol(s.value.data(), s.err.data(), verdictAbstol->data(), verdictReltol.data(), m);
    return nu_vinteg_bad_tol(s.value.data(), s.err.data(), abstol.data(), reltol.data(), m);
  }
  void store(nu_surface* srf) const
  {
    if (slot) *slot = srf;
  }
  void useKnotsOf(const nu_surface* srf) const;
};

// The distinct knot values strictly inside (lo, hi) along a node chain.
template <class Next, class Value>
Values interiorKnots(nu_snode* first, Next next, Value value, double lo, double hi)
{
  Values out;
  for (nu_snode* n = first; n; n = next(n)) {
    const double k = value(n);
    if (k > lo && k < hi && (out.empty() || k != out.back())) out.push_back(k);
  }
  return out;
}

void Task::useKnotsOf(const nu_surface* srf) const
{
  uknots.clear();
  vknots.clear();
  double d[4];
  if (!srf || !srf->node0 || nu_domain(O(const_cast<nu_surface*>(srf)), d) != 0) return;
  uknots = interiorKnots(srf->node0, [](nu_snode* n) { return n->unext; }, [](nu_snode* n) { return *n->u; }, d[0],
                         d[2]);
  vknots = interiorKnots(srf->node0, [](nu_snode* n) { return n->vnext; }, [](nu_snode* n) { return *n->v; }, d[1],
                         d[3]);
}

// The caller's integrand through its task (the data), its evaluations
// counted.
double countedScalar(const double* x, void* data)
{
  const auto* t = static_cast<const Task*>(data);
  ++t->calls;
  return t->scalar(x, t->data);
}

int countedVector(const double* x, void* data, double* out)
{
  const auto* t = static_cast<const Task*>(data);
  ++t->calls;
  return t->vector(x, t->data, out);
}

// The span walk over a parameter box (umin, vmin, umax, vmax), added to
// sums with the sense; the walk's status (no spans counts as 1).
int integrateBox(const Task& t, nu_surface* srf, const double* box, const Values& abstol, double sense, Sums& sums)
{
  Values v(static_cast<std::size_t>(t.m)), e(v.size());
  int nu = 1, nv = 1;
  nu_span2_count(O(srf), &nu, &nv);
  const int level = t.levels(static_cast<long>(std::max(nu, 1)) * std::max(nv, 1));
  void* task = const_cast<Task*>(&t);
  const int r = t.scalar ? nu_intgr_srf_box(srf, box, countedScalar, task, abstol[0], t.reltol[0], level, v.data(),
                                            e.data())
                         : nu_vintgr_srf_box(srf, box, countedVector, task, abstol.data(), t.reltol.data(), level,
                                             v.data(), e.data(), t.m);
  t.took(r, level);
  sums.add(v.data(), e.data(), sense);
  return r < 0 ? 1 : r;
}

// One fan: from P over a span of a spline (its current node) or, without
// a spline, over the segment from A to B on [0, 1].
struct Fan {
  const Task* task;
  double P[2];
  nu_spline* bs = nullptr;
  double A[2] = {}, B[2] = {};

  // The piece of the ray from P to Q(t) being integrated: s runs from
  // lower(t) to upper(t), where a bound is 0, 1 or the crossing of a knot
  // line (coordinate c at value k; c < 0 for the fixed ends).
  struct Bound {
    int c = -1;
    double k = 0.0;
  };
  Bound lower{-1, 0.0}, upper{-1, 1.0};

  // The curve's point and first derivative at t.
  bool curve(double t, double* Q, double* D) const
  {
    if (bs) return nu_eval_span_1(t, bs, Q, D) == 0;
    for (int k = 0; k < 2; ++k) {
      D[k] = B[k] - A[k];
      Q[k] = A[k] + t * D[k];
    }
    return true;
  }
  double at(const Bound& b, const double* Q) const
  {
    if (b.c < 0) return b.k;
    const double d = Q[b.c] - P[b.c];
    return d == 0.0 ? 0.0 : std::clamp((b.k - P[b.c]) / d, 0.0, 1.0);
  }

  // The mapped point X and the Jacobian at (t, sigma), sigma in [0, 1]
  // across the piece of the ray; false when the curve cannot be
  // evaluated.
  bool map(const double* ts, double* X, double* J) const
  {
    double Q[4] = {}, D[4] = {};
    if (!curve(ts[0], Q, D)) return false;
    const double s0 = at(lower, Q), s1 = at(upper, Q);
    const double s = s0 + ts[1] * (s1 - s0);
    for (int k = 0; k < 2; ++k) X[k] = (1.0 - s) * P[k] + s * Q[k];
    *J = (s1 - s0) * s * ((Q[0] - P[0]) * D[1] - (Q[1] - P[1]) * D[0]);
    return true;
  }
};

double fanScalar(const double* ts, void* data)
{
  const auto* fan = static_cast<const Fan*>(data);
  double X[2], J = 0.0;
  ++fan->task->calls;
  if (!fan->map(ts, X, &J)) return 0.0;
  return fan->task->scalar(X, fan->task->data) * J;
}

int fanVector(const double* ts, void* data, double* out)
{
  const auto* fan = static_cast<const Fan*>(data);
  double X[2], J = 0.0;
  const int m = fan->task->m;
  ++fan->task->calls;
  if (!fan->map(ts, X, &J)) {
    std::fill(out, out + m, 0.0);
    return 0;
  }
  fan->task->vector(X, fan->task->data, out);
  for (int c = 0; c < m; ++c) out[c] *= J;
  return 0;
}

// One piece of a fan over [ta, tb] x [0, 1] in (t, sigma).
void integratePiece(Fan& fan, double ta, double tb, const Values& tol, double sense, Sums& sums)
{
  const Task& t = *fan.task;
  const double lo[2] = {ta, 0.0}, hi[2] = {tb, 1.0};
  Values v(static_cast<std::size_t>(t.m)), e(v.size());
  const int level = t.levels(kPieceShare);
  const int r = t.scalar ? nu_integ_fn3(fanScalar, &fan, lo, hi, 2, tol[0], t.reltol[0], level, v.data(), e.data())
                         : nu_vsum_Romberg3(fanVector, &fan, lo, hi, 2, t.m, tol.data(), t.reltol.data(), level,
                                            v.data(), e.data());
  t.took(r, level);
  sums.add(v.data(), e.data(), sense);
}

// The roots of g on [a, b] found from sign changes between samples,
// refined by bisection, in increasing order.
template <class G>
void rootsOf(const G& g, double a, double b, Values& out)
{
  constexpr int samples = 16;
  double x0 = a, g0 = g(a);
  for (int i = 1; i <= samples; ++i) {
    const double x1 = a + (b - a) * i / samples, g1 = g(x1);
    if ((g0 < 0.0 && g1 > 0.0) || (g0 > 0.0 && g1 < 0.0)) {
      double lo = x0, hi = x1, glo = g0;
      for (int k = 0; k < 60 && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++k) {
        const double mid = 0.5 * (lo + hi), gm = g(mid);
        if ((gm < 0.0) == (glo < 0.0)) {
          lo = mid;
          glo = gm;
        } else {
          hi = mid;
        }
      }
      out.push_back(0.5 * (lo + hi));
    } else if (g1 == 0.0 && i < samples) {
      out.push_back(x1);
    }
    x0 = x1;
    g0 = g1;
  }
}

// The fan from P over the curve on [ta, tb], cut where the integrand is
// not smooth: the surface's knot lines cross the fan along the rays from
// P, so t is split where the curve meets a knot line or where the ray
// passes a crossing of two knot lines, and between those splits every ray
// is cut at the knot lines it crosses. Each piece lies inside one knot
// span, where Romberg's extrapolation holds and its error estimate is
// trustworthy.
void integrateFan(Fan& fan, double ta, double tb, const Values& tol, double sense, Sums& sums)
{
  const Task& t = *fan.task;
  const Values* knots[2] = {&t.uknots, &t.vknots};
  if (t.uknots.empty() && t.vknots.empty()) {
    integratePiece(fan, ta, tb, tol, sense, sums);
    return;
  }
  auto point = [&](double x, double* Q) {
    double D[4] = {};
    Q[0] = Q[1] = 0.0;
    fan.curve(x, Q, D);
  };
  // The knot lines the fan can reach: those within the box of P and a
  // sample of the curve.
  double lo[2] = {fan.P[0], fan.P[1]}, hi[2] = {fan.P[0], fan.P[1]};
  for (int i = 0; i <= 16; ++i) {
    double Q[4];
    point(ta + (tb - ta) * i / 16, Q);
    for (int c = 0; c < 2; ++c) {
      lo[c] = std::min(lo[c], Q[c]);
      hi[c] = std::max(hi[c], Q[c]);
    }
  }
  const double margin = 0.05;
  Values reach[2];
  for (int c = 0; c < 2; ++c) {
    const double pad = margin * (hi[c] - lo[c]) + 1e-12;
    for (double k : *knots[c])
      if (k > lo[c] - pad && k < hi[c] + pad) reach[c].push_back(k);
  }
  if (reach[0].empty() && reach[1].empty()) {
    integratePiece(fan, ta, tb, tol, sense, sums);
    return;
  }
  Values splits{ta, tb};
  for (int c = 0; c < 2; ++c)
    for (double k : reach[c])
      rootsOf([&](double x) {
        double Q[4];
        point(x, Q);
        return Q[c] - k;
      }, ta, tb, splits);
  for (double ku : reach[0])
    for (double kv : reach[1])
      rootsOf([&](double x) {
        double Q[4];
        point(x, Q);
        return (Q[0] - fan.P[0]) * (kv - fan.P[1]) - (Q[1] - fan.P[1]) * (ku - fan.P[0]);
      }, ta, tb, splits);
  std::sort(splits.begin(), splits.end());
  splits.erase(std::unique(splits.begin(), splits.end()), splits.end());

  // The pieces: per t interval, the knot lines the middle ray crosses,
  // ordered along the ray.
  struct Cut {
    double s;
    Fan::Bound bound;
  };
  std::vector<std::pair<std::pair<double, double>, std::pair<Fan::Bound, Fan::Bound>>> pieces;
  for (std::size_t i = 0; i + 1 < splits.size(); ++i) {
    const double a = splits[i], b = splits[i + 1];
    if (!(b > a)) continue;
    double Q[4];
    point(0.5 * (a + b), Q);
    std::vector<Cut> cuts;
    for (int c = 0; c < 2; ++c)
      for (double k : reach[c]) {
        const double d = Q[c] - fan.P[c];
        if (d == 0.0) continue;
        const double s = (k - fan.P[c]) / d;
        if (s > 0.0 && s < 1.0) cuts.push_back({s, {c, k}});
      }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& x, const Cut& y) { return x.s < y.s; });
    Fan::Bound from{-1, 0.0};
    for (const Cut& cut : cuts) {
      pieces.push_back({{a, b}, {from, cut.bound}});
      from = cut.bound;
    }
    pieces.push_back({{a, b}, {from, Fan::Bound{-1, 1.0}}});
  }
  const Values share = t.share(tol, 1.0 / static_cast<double>(std::max<std::size_t>(pieces.size(), 1)));
  for (const auto& piece : pieces) {
    fan.lower = piece.second.first;
    fan.upper = piece.second.second;
    integratePiece(fan, piece.first.first, piece.first.second, share, sense, sums);
  }
  fan.lower = Fan::Bound{-1, 0.0};
  fan.upper = Fan::Bound{-1, 1.0};
}

// The fans over the pedge's spans between the parameters ta and tb (the
// sign flips when tb < ta). With asked given, the host's abort hook is
// asked at the first span and every tenth (counted there): false when it
// answered yes.
bool pedgeFans(Fan& fan, nu_ob* pedge, double ta, double tb, const Values& tol, Sums& sums, int* asked)
{
  double sense = 1.0;
  if (tb < ta) {
    std::swap(ta, tb);
    sense = -1.0;
  }
  for (nu_spline* bs : nu__splines_of(pedge)) {
    if (!bs->node0 || !bs->noden) continue;
    if (*bs->node0->t >= tb) break;
    if (ta >= *bs->noden->t) continue;
    for (nu_cnode* k = bs->node0; k && k != bs->noden && k->next; k = k->next) {
      const double start = *k->t, end = *k->next->t;
      if (start == end) continue;
      if (start >= tb) break;
      if (ta >= end) continue;
      if (asked && (*asked)++ % 10 == 0 && nu_check_abort()) return false;
      bs->node = k;
      fan.bs = bs;
      integrateFan(fan, std::max(ta, start), std::min(tb, end), tol, sense, sums);
    }
  }
  fan.bs = nullptr;
  return true;
}

// The boundary's parameter box (umin, vmin, umax, vmax) and its sense as
// a rectangle (0 when it is none).
int rectangleSense(nu_boundary* bnd, double* box)
{
  const nu_mmbox* b = nu_box(O(bnd));
  if (!nu_q_box_valid(b)) return 0;
  box[0] = b->min[0];
  box[1] = b->min[1];
  box[2] = b->max[0];
  box[3] = b->max[1];
  return nu__bnd_rect_sense(bnd, box);
}

// The first control point of the first spline of the pedge (0, 0 without
// one), in real coordinates.
void fanPoint(nu_boundary* bnd, double* P)
{
  P[0] = P[1] = 0.0;
  std::vector<nu_spline*> s = bnd->te0 ? nu__splines_of(bnd->te0->pedge) : std::vector<nu_spline*>{};
  if (s.empty() || !s.front()->node0 || !s.front()->node0->Pw) return;
  const nu_spline* bs = s.front();
  const double* Pw = bs->node0->Pw;
  const double w = bs->rat == -1 && Pw[bs->dim] != 0.0 ? Pw[bs->dim] : 1.0;
  P[0] = Pw[0] / w;
  P[1] = Pw[1] / w;
}

int boundaryRegion(const Task& t, nu_boundary* bnd, const Values& abstol, Sums& sums)
{
  nu_surface* srf = bnd && bnd->owner ? bnd->owner->srf : nullptr;
  if (!srf) return 1;
  t.store(srf);
  t.useKnotsOf(srf);
  Sums own(t.m);
  double box[4];
  if (const int rect = rectangleSense(bnd, box)) {
    const int r = integrateBox(t, srf, box, abstol, rect < 0 ? -1.0 : 1.0, own);
    sums.add(own);
    if (r == 2) return 2;
  } else {
    Fan fan{&t, {}};
    fanPoint(bnd, fan.P);
    const int spans = nu_n_sp_in_bnd(bnd);
    const Values spanTol = t.share(abstol, 1.0 / std::max(spans, 1));
    int asked = 0;
    const double all = std::numeric_limits<double>::infinity();
    for (nu_tedge* te : members(bnd->te0))
      if (!pedgeFans(fan, te->pedge, -all, all, spanTol, own, &asked)) {
        sums.add(own);
        return 2;
      }
    sums.add(own);
  }
  return t.verdict(own, abstol);
}

int faceByRegions(const Task& t, nu_face* face, const Values& abstol, int sign, Sums& sums)
{
  const std::vector<nu_boundary*> loops = members(face->ob);
  if (loops.empty()) return 0;
  const Values share = t.share(abstol, 1.0 / static_cast<double>(loops.size()));
  Sums own(t.m);
  for (nu_boundary* b : loops)
    if (boundaryRegion(t, b, share, own) == 2) {
      sums.add(own);
      return 2;
    }
  if (sign && face->flipnorm) own.negate();
  sums.add(own);
  return t.verdict(own, abstol);
}

// The start (u, v) of every edge of the polygon in loop order.
std::vector<std::array<double, 2>> edgeStarts(const nu_tss_poly* poly)
{
  std::vector<std::array<double, 2>> out;
  nu_tss_edge* first = nu_tss_poly_first_edge(poly);
  nu_tss_edge* e = first;
  do {
    double uv0[2] = {}, uv1[2] = {};
    nu_tss_edge_get_te_data(e, nullptr, nullptr, nullptr, nullptr, nullptr, uv0, uv1);
    out.push_back({uv0[0], uv0[1]});
    e = nu_tss_poly_next_edge(e);
  } while (e && e != first && out.size() <= 4);
  return out;
}

// Four edges starting, in loop order, at the corners of the polygon's box
// counter-clockwise from (umin, vmin), each within NU_tol_knot.
bool rectanglePolygon(const nu_tss_poly* poly, const double* box)
{
  if (nu_tss_poly_get_num_edge(poly) != 4) return false;
  const std::vector<std::array<double, 2>> starts = edgeStarts(poly);
  if (starts.size() != 4) return false;
  const double corner[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
  std::size_t k = 0;
  while (k < 4 && !(std::fabs(starts[k][0] - box[0]) < NU_tol_knot && std::fabs(starts[k][1] - box[1]) < NU_tol_knot))
    ++k;
  if (k == 4) return false;
  for (std::size_t j = 1; j < 4; ++j) {
    const auto& s = starts[(k + j) % 4];
    if (std::fabs(s[0] - corner[j][0]) > NU_tol_knot || std::fabs(s[1] - corner[j][1]) > NU_tol_knot) return false;
  }
  return true;
}

// The fans from the middle of the polygon's box over its edges: along the
// tedge's pedge on the face boundary, straight elsewhere. Where one edge
// does not end at the start of the next (the tessellation contracts an
// edge that collapses to a point in space, as along a pole, but its ends
// stay apart in (u, v)), a straight fan closes the gap: without it the
// region would miss the triangle between P and the contracted edge.
void polygonFans(const Task& t, const nu_tss_poly* poly, const double* box, const Values& polyTol, Sums& sums)
{
  Fan fan{&t, {0.5 * (box[0] + box[2]), 0.5 * (box[1] + box[3])}};
  const Values edgeTol = t.share(polyTol, 1.0 / (nu_tss_poly_get_num_edge(poly) + 1));
  const double gapTol = 100.0 * NU_tol_mach * (std::fabs(box[0]) + std::fabs(box[2]) + std::fabs(box[1]) +
                                                 std::fabs(box[3]) + 1.0);
  double firstStart[2] = {}, lastEnd[2] = {};
  bool started = false;
  auto closeGap = [&](const double* from, const double* to) {
    if (std::fabs(from[0] - to[0]) <= gapTol && std::fabs(from[1] - to[1]) <= gapTol) return;
    Fan gap{&t, {fan.P[0], fan.P[1]}};
    std::copy(from, from + 2, gap.A);
    std::copy(to, to + 2, gap.B);
    integrateFan(gap, 0.0, 1.0, edgeTol, 1.0, sums);
  };
  nu_tss_edge* first = nu_tss_poly_first_edge(poly);
  nu_tss_edge* e = first;
  do {
    nu_ob* te = nullptr;
    double s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    const int along = nu_tss_edge_get_te_data(e, &te, &s0, &t0, &s1, &t1, fan.A, fan.B);
    if (!started) {
      std::copy(fan.A, fan.A + 2, firstStart);
      started = true;
    } else {
      closeGap(lastEnd, fan.A);
    }
    std::copy(fan.B, fan.B + 2, lastEnd);
    if (te && along)
      pedgeFans(fan, reinterpret_cast<nu_tedge*>(te)->pedge, s0, s1, edgeTol, sums, nullptr);
    else
      integrateFan(fan, 0.0, 1.0, edgeTol, 1.0, sums);
    e = nu_tss_poly_next_edge(e);
  } while (e && e != first);
  if (started) closeGap(lastEnd, firstStart);
}

// The iso-parametric tessellation of one cell per knot span in polygons.
int tessellate(nu_face* face, nu_tss_mesh** mesh)
{
  nu_tss_setup* setup = nu_tss_fetch_setup();
  nu_tss_setup_output_type(setup, 1);
  nu_tss_setup_ini_mesh_isoparam(setup, 3, 1, 0.0, 3, 1, 0.0);
  const int code = nu_tss_face(O(face), setup, mesh);
  nu_tss_return_setup(&setup);
  return code;
}

double unitIntegrand(const double*, void*) { return 1.0; }

// The integrand 1 with tight tolerances and no knot lines (it is smooth
// everywhere): integrated over a region it gives the region's area in
// (u, v).
Task unitTask()
{
  Task t;
  t.scalar = unitIntegrand;
  t.reltol = {1e-13};
  return t;
}

// The polygons of the mesh integrated, each rectangle by a span walk of
// the caller's integrand (when walk is set; else by its box area) and any
// other polygon by fans; 2 when a walk was aborted.
int integrateMesh(const Task& t, nu_surface* srf, nu_tss_mesh* mesh, const Values& abstol, double area, bool walk,
                  Sums& sums)
{
  int status = 0;
  nu_tss_poly* first = nu_tss_mesh_first_poly(mesh);
  nu_tss_poly* poly = first;
  while (poly && status != 2) {
    if (nu_tss_poly_get_num_edge(poly) > 0) {
      double box[4];
      nu_tss_poly_get_uv_maxmin(poly, &box[0], &box[2], &box[1], &box[3]);
      const Values polyTol = t.share(abstol, (box[2] - box[0]) * (box[3] - box[1]) / area);
      if (rectanglePolygon(poly, box)) {
        if (walk) {
          if (integrateBox(t, srf, box, polyTol, 1.0, sums) == 2) status = 2;
        } else {
          const double a = (box[2] - box[0]) * (box[3] - box[1]), e = 0.0;
          sums.add(&a, &e);
        }
      } else {
        polygonFans(t, poly, box, polyTol, sums);
      }
    }
    poly = nu_tss_mesh_next_poly(poly);
    if (poly == first) break;
  }
  return status;
}

// The area in (u, v) that the face's boundaries enclose (outer loops
// counter-clockwise, holes clockwise), by fans over the pedges.
double boundedArea(nu_face* face, double tol)
{
  const Task unit = unitTask();
  const Values abstol{tol};
  Sums sums(1);
  for (nu_boundary* b : members(face->ob)) {
    double box[4];
    if (const int rect = rectangleSense(b, box)) {
      const double a = (rect < 0 ? -1.0 : 1.0) * (box[2] - box[0]) * (box[3] - box[1]), e = 0.0;
      sums.add(&a, &e);
      continue;
    }
    Fan fan{&unit, {}};
    fanPoint(b, fan.P);
    const double all = std::numeric_limits<double>::infinity();
    for (nu_tedge* te : members(b->te0)) pedgeFans(fan, te->pedge, -all, all, abstol, sums, nullptr);
  }
  return sums.value[0];
}

// The face cut into the polygons of its tessellation. The polygons must
// cover exactly the region the boundaries enclose: their area in (u, v)
// is checked against the boundaries' own, and a tessellation that lost
// or doubled a piece misses the tolerance (1) whatever the error
// estimates say, since no estimate sees a region that is not integrated;
// *uncovered tells that case from the others.
int faceByTessellation(const Task& t, nu_face* face, const Values& abstol, int sign, Sums& sums, bool* uncovered)
{
  *uncovered = false;
  nu_surface* srf = face->srf;
  double d[4];
  if (nu_domain(O(srf), d) != 0) return 1;
  const double area = (d[3] - d[1]) * (d[2] - d[0]) + 1e-6;
  nu_tss_mesh* mesh = nullptr;
  tessellate(face, &mesh);
  // The tessellation makes no mesh for some of its fault codes: nothing
  // to integrate, which must not read as a converged zero.
  if (!mesh) return 1;
  Sums own(t.m);
  const int status = integrateMesh(t, srf, mesh, abstol, area, true, own);
  bool covered = true;
  if (status != 2) {
    const double coverTol = 1e-9 * area;
    Sums cover(1);
    integrateMesh(unitTask(), srf, mesh, Values{0.1 * coverTol}, area, false, cover);
    covered = std::fabs(cover.value[0] - boundedArea(face, 0.1 * coverTol)) <= coverTol;
  }
  nu_tss_return_mesh(&mesh);
  if (sign && face->flipnorm) own.negate();
  sums.add(own);
  if (status == 2) return 2;
  *uncovered = !covered;
  // A fault the tessellation reports with a mesh (polygons left open or
  // not triangulated) does not matter to the integration as long as the
  // polygons cover the region: the fans close them.
  return !covered ? 1 : t.verdict(own, abstol);
}

bool boundedByRectangles(nu_face* face)
{
  for (nu_boundary* b : members(face->ob)) {
    double box[4];
    if (!rectangleSense(b, box)) return false;
  }
  return true;
}

int integrateFaceOnce(const Task& t, nu_face* face, const Values& abstol, int sign, Sums& sums)
{
  t.store(face->srf);
  t.useKnotsOf(face->srf);
  const nu_surface* srf = face->srf;
  if ((srf->nu == 1 && srf->nv == 1) || boundedByRectangles(face)) return faceByRegions(t, face, abstol, sign, sums);
  Sums tessellated(t.m);
  bool uncovered = false;
  const int r = faceByTessellation(t, face, abstol, sign, tessellated, &uncovered);
  if (uncovered) {
    // The tessellation lost or doubled a piece (its cuts along the iso
    // lines can fail on a loop that runs round a pole from seam to seam,
    // touching knot lines at its turns): the fans over the loops, cut at
    // the knot lines, integrate the region whatever the tessellation.
    Sums fans(t.m);
    const int f = faceByRegions(t, face, abstol, sign, fans);
    if (f != 1) {
      sums.add(fans);
      return f;
    }
  }
  sums.add(tessellated);
  return r;
}

// The relative tolerance of the pass that measures a face's magnitude.
constexpr double kProbeReltol = 1e-3;

// A piece held to the relative tolerance of its own value alone takes
// ever more levels where that value nearly vanishes (a fan's sliver, a
// piece where the integrand cancels), for nothing the face's sum would
// notice. So a pass at a coarse relative tolerance measures the
// magnitude S of the face's pieces (the sum of their absolute values)
// first; then half the caller's relative tolerance becomes the absolute
// tolerance reltol S / 2, shared out over the pieces like any absolute
// one, and the other half stays relative to each piece's value. The bound
// on the face's error is reltol S either way, as when each piece met the
// relative tolerance on its own; the verdict keeps to the caller's
// tolerances.
int integrateFace(const Task& t, nu_face* face, const Values& abstol, int sign, Sums& sums)
{
  if (!face || !face->srf) return 1;
  bool fine = false;
  for (double r : t.reltol) fine = fine || (r > 0.0 && r < kProbeReltol);
  if (!fine) return integrateFaceOnce(t, face, abstol, sign, sums);
  Task probe = t;
  for (double& r : probe.reltol) r = std::max(r, kProbeReltol);
  Sums measured(t.m);
  if (integrateFaceOnce(probe, face, Values(abstol.size(), 0.0), 0, measured) == 2) return 2;
  Task split = t;
  Values tol(abstol);
  for (std::size_t c = 0; c < tol.size(); ++c) {
    split.reltol[c] = 0.5 * t.reltol[c];
    tol[c] = std::max(abstol[c], 0.5 * t.reltol[c] * measured.magnitude[c]);
  }
  split.verdictAbstol = &abstol;
  split.verdictReltol = t.reltol;
  return integrateFaceOnce(split, face, tol, sign, sums);
}

// Runs one entry point: the sums go to out and err.
template <class Run>
int runTask(const Task& t, const double* abstol, double* out, double* err, Run run)
{
  Sums sums(t.m);
  const int r = run(Values(abstol, abstol + t.m), sums);
  std::copy(sums.value.begin(), sums.value.end(), out);
  std::copy(sums.err.begin(), sums.err.end(), err);
  return r;
}

Task scalarTask(nu_integrand_n_fn f, void* data, nu_surface** slot, double reltol)
{
  Task t;
  t.scalar = f;
  t.data = data;
  t.slot = slot;
  t.reltol = {reltol};
  return t;
}

Task vectorTask(nu_vintegrand_n_fn f, void* data, nu_surface** slot, const double* reltol, int m)
{
  Task t;
  t.vector = f;
  t.data = data;
  t.slot = slot;
  t.m = m;
  t.reltol.assign(reltol, reltol + m);
  return t;
}

}  // namespace

int nu_vinteg_bad_tol(const double* values, const double* errs, const double* abstol, const double* reltol, int m)
{
  for (int c = 0; c < m; ++c)
    if (errs[c] > abstol[c] && errs[c] > reltol[c] * std::fabs(values[c])) return 1;
  return 0;
}

int nu_integ_face(nu_face* face, nu_integrand_n_fn f, void* data, nu_surface** slot, double abstol, double reltol,
                  int sign, double* out, double* err)
{
  const Task t = scalarTask(f, data, slot, reltol);
  return runTask(t, &abstol, out, err,
                 [&](const Values& tol, Sums& sums) { return integrateFace(t, face, tol, sign, sums); });
}

int nu_vintgr_face(nu_face* face, nu_vintegrand_n_fn f, void* data, nu_surface** slot, const double* abstol,
                   const double* reltol, int sign, double* out, double* err, int m)
{
  const Task t = vectorTask(f, data, slot, reltol, m);
  return runTask(t, abstol, out, err,
                 [&](const Values& tol, Sums& sums) { return integrateFace(t, face, tol, sign, sums); });
}

int nu_integ_bnd_rgn(nu_boundary* bnd, nu_integrand_n_fn f, void* data, nu_surface** slot, double abstol,
                     double reltol, double* out, double* err)
{
  const Task t = scalarTask(f, data, slot, reltol);
  return runTask(t, &abstol, out, err,
                 [&](const Values& tol, Sums& sums) { return boundaryRegion(t, bnd, tol, sums); });
}

int nu_vintgr_bndry_rgn(nu_boundary* bnd, nu_vintegrand_n_fn f, void* data, nu_surface** slot,
                        const double* abstol, const double* reltol, double* out, double* err, int m)
{
  const Task t = vectorTask(f, data, slot, reltol, m);
  return runTask(t, abstol, out, err,
                 [&](const Values& tol, Sums& sums) { return boundaryRegion(t, bnd, tol, sums); });
}
