#include "nurbs/api/iges_face_check.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

// The global closest-point searches this thread's checks have made.
thread_local long globalSearches = 0;

double distance3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The knots of the object's splines (a curve or a spline) inside [lo, hi],
// in the object's own parameter, appended to *out.
void knotsOf(nu_ob* ob, std::vector<double>* out)
{
  std::vector<nu_spline*> splines;
  if (nu_id_object(ob) == NU_SPLINE_ID) splines.push_back(as<nu_spline>(ob));
  else if (nu_id_object(ob) == NU_CURVE_ID) splines = nu_ring::members(as<nu_curve>(ob)->bs0);
  for (nu_spline* bs : splines)
    for (nu_cnode* node = bs->node0; node; node = node->next) {
      if (node->t) out->push_back(*node->t);
      if (node == bs->noden) break;
    }
}

// The parameters at which the tedge is sampled: the ends of every span of
// its pedge and of its 3-D edge (taken into the tedge's parameter), and
// NU_IGES_FACE_SAMPLES_PER_SPAN points inside each.
std::vector<double> sampleParameters(nu_tedge* te, nu_ob* edge, const double* domain)
{
  std::vector<double> knots = {domain[0], domain[1]};
  knotsOf(te->pedge, &knots);
  std::vector<double> edgeKnots;
  knotsOf(edge, &edgeKnots);
  for (double s : edgeKnots) knots.push_back(te->revedge == 1 ? -s : s);
  std::sort(knots.begin(), knots.end());
  const double slack = 1e-12 * (std::fabs(domain[0]) + std::fabs(domain[1]) + 1);
  std::vector<double> breaks;
  for (double t : knots) {
    if (t < domain[0] - slack || t > domain[1] + slack) continue;
    t = std::clamp(t, domain[0], domain[1]);
    if (breaks.empty() || t - breaks.back() > slack) breaks.push_back(t);
  }
  std::vector<double> samples;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
    for (int j = 0; j < NU_IGES_FACE_SAMPLES_PER_SPAN; ++j)
      samples.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * j / NU_IGES_FACE_SAMPLES_PER_SPAN);
  samples.push_back(domain[1]);
  return samples;
}

// The Newton steps of a local search from the previous sample's answer.
constexpr int kLocalSteps = 16;

// What the closest-point searches of one tedge's samples have spent and
// where the last one ended: a sample's search starts locally from the
// previous answer, and the global search runs only where that finds no
// point within tol, as often as the budget allows.
struct EdgeSearch {
  nu_ob* edge;
  double domain[2];  // the edge's own
  int searches = 0;  // the global searches made so far
  bool started = false;
  double last = 0;   // the edge parameter of the previous answer
};

// The distance from the surface point S to the edge point at the edge
// parameter s; HUGE_VAL where it cannot be evaluated.
double toEdgeAt(nu_ob* edge, const double* S, double s)
{
  double E[4] = {};
  return nu_eval1_0(s, edge, E) < 0 ? HUGE_VAL : distance3(S, E);
}

// The distance from the surface point S of the pedge at the tedge's
// parameter t to the edge: to the edge's point at the same parameter, or,
// where that is farther than tol, to the edge's closest point (searched
// from the previous sample's answer, then globally). A negative answer: a
// point could not be evaluated; NU_IGES_FACE_UNCHECKED: the global
// searches would spend more than their budget.
double offEdge(nu_tedge* te, const double* S, double t, double tol, EdgeSearch* search)
{
  double T[4] = {};
  if (nu_eval1_0(t, O(te), T) < 0) return -1;
  const double same = distance3(S, T);
  if (same <= tol) return same;
  // Any point of the edge within tol proves the sample, wherever the local
  // steps stopped.
  double s = search->last;
  if (search->started) {
    jxw_clspt_crv_it(search->edge, &s, S, kLocalSteps);
    s = std::clamp(s, search->domain[0], search->domain[1]);
    const double local = toEdgeAt(search->edge, S, s);
    if (local <= tol) {
      search->last = s;
      return std::min(same, local);
    }
  }
  if (++search->searches > NU_IGES_FACE_GLOBAL_SEARCHES) return NU_IGES_FACE_UNCHECKED;
  ++globalSearches;
  s = te->revedge == 1 ? -t : t;
  if (jxw_clspt_crv(search->edge, S, 0, &s) != 0) return same;
  const double global = toEdgeAt(search->edge, S, s);
  if (!std::isfinite(global)) return same;
  search->started = true;
  search->last = s;
  return std::min(same, global);
}

// ---- distances remembered by what they were measured on ----

// A 64-bit digest of doubles and integers, mixed in turn.
struct Digest {
  std::uint64_t value = 0x9e3779b97f4a7c15ull;
  void add(std::uint64_t x)
  {
    value ^= x + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    value *= 0xff51afd7ed558ccdull;
    value ^= value >> 33;
  }
  void add(double x)
  {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    add(bits);
  }
  void add(int x) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(x))); }
};

// The knots and control points of a curve's or a spline's splines.
void digestCurve(nu_ob* ob, Digest* d)
{
  std::vector<nu_spline*> splines;
  if (nu_id_object(ob) == NU_SPLINE_ID) splines.push_back(as<nu_spline>(ob));
  else if (nu_id_object(ob) == NU_CURVE_ID) splines = nu_ring::members(as<nu_curve>(ob)->bs0);
  d->add(nu_id_object(ob));
  for (nu_spline* bs : splines) {
    d->add(bs->n), d->add(bs->m), d->add(bs->rat), d->add(bs->dim);
    const int width = nu_bs_width(bs);
    int k = 0;
    for (nu_cnode* node = bs->node0; node; node = node->next, ++k) {
      if (node->t) d->add(*node->t);
      if (node->Pw && k < bs->n + bs->m)
        for (int c = 0; c < width; ++c) d->add(node->Pw[c]);
      if (node == bs->noden) break;
    }
  }
}

// The knots and control points of the surface.
std::uint64_t surfaceDigest(nu_surface* srf)
{
  Digest d;
  d.add(srf->mu), d.add(srf->mv), d.add(srf->nu), d.add(srf->nv), d.add(srf->ratu), d.add(srf->ratv);
  d.add(srf->dim), d.add(srf->formu), d.add(srf->formv);
  const int width = nu_srf_width(srf);
  nu_snode* row = srf->node0;
  for (int j = 0; j < srf->nv + srf->mv && row; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i < srf->nu + srf->mu && n; ++i, n = n->unext) {
      if (n->u) d.add(*n->u);
      if (n->v) d.add(*n->v);
      if (n->Pw)
        for (int c = 0; c < width; ++c) d.add(n->Pw[c]);
    }
  }
  return d.value;
}

// The distances measured on this thread, by the digest of what they were
// measured on (the pedge, the edge and its sense, the surface, the
// tolerance): the reader measures a boundary when it makes it and again
// on each face it trims, and a copy measures as its original. Held to a
// bounded number, cleared when full.
constexpr std::size_t kRememberedDistances = 1 << 16;
thread_local std::unordered_map<std::uint64_t, double> rememberedDistances;

std::uint64_t tedgeDigest(nu_tedge* te, nu_ob* edge, std::uint64_t surface, double tol)
{
  Digest d;
  d.add(surface);
  d.add(tol);
  d.add(te->revedge);
  digestCurve(te->pedge, &d);
  digestCurve(edge, &d);
  return d.value;
}

// The largest distance of the tedge's mapped pedge from its 3-D edge;
// NU_IGES_FACE_UNCHECKED when its searches ran out of their budget.
double measuredTedgeDistance(nu_tedge* te, nu_surface* srf, double tol);

double tedgeDistance(nu_tedge* te, nu_surface* srf, std::uint64_t surface, double tol)
{
  nu_ob* edge = nu_edge_of_te(te);
  if (!edge || !te->pedge) return 0;
  const std::uint64_t key = tedgeDigest(te, edge, surface, tol);
  if (auto it = rememberedDistances.find(key); it != rememberedDistances.end()) return it->second;
  const double d = measuredTedgeDistance(te, srf, tol);
  if (rememberedDistances.size() >= kRememberedDistances) rememberedDistances.clear();
  rememberedDistances.emplace(key, d);
  return d;
}

double measuredTedgeDistance(nu_tedge* te, nu_surface* srf, double tol)
{
  nu_ob* edge = nu_edge_of_te(te);
  double domain[2] = {0, 0};
  if (!edge || !te->pedge || nu_domain(te->pedge, domain) != 0) return 0;
  EdgeSearch search{edge, {0, 0}};
  if (nu_domain(edge, search.domain) != 0) return 0;
  double worst = 0;
  for (double t : sampleParameters(te, edge, domain)) {
    double uv[3] = {}, S[4] = {};
    srf->node = srf->node0;
    if (nu_eval1_0(t, te->pedge, uv) < 0 || nu_eval2_0(uv[0], uv[1], O(srf), S) < 0) return HUGE_VAL;
    const double d = offEdge(te, S, t, tol, &search);
    if (d < 0) return HUGE_VAL;
    if (d == NU_IGES_FACE_UNCHECKED) return d;
    worst = std::max(worst, d);
  }
  return worst;
}

// ---- the area a face's loops bound (Green's theorem in its parameters) ----

// The area the loops bound on the surface is the integral, along them, of
// F(u, v) dv, F(u, v) the integral of |Su x Sv| across u from a fixed u0 to
// u at v (or of -G du, G the integral across v, where the loops cross
// fewer knot spans in v): the outer integral by a 3-point Gauss rule over
// each span of every pedge, cut into one piece more than the knot lines it
// crosses, the inner one by a 5-point Gauss rule over each of the
// surface's knot spans it crosses (|Su x Sv| is smooth inside a span: a
// ten-thousandth of the area or better on the test files). Over a surface
// whose |Su x Sv| is constant (a flat patch of degree 1 and one span, a
// parallelogram) F is that constant times u - u0.
constexpr double kOuterNode = 0.774596669241483377;
constexpr double kOuterWeights[2] = {0.555555555555555556, 0.888888888888888889};
constexpr double kInnerNodes[2] = {0.906179845938663993, 0.538469310105683091};
constexpr double kInnerWeights[3] = {0.236926885056189088, 0.478628670499366468, 0.568888888888888889};
// The rough rule across: 2-point Gauss (a sign and a size, to a percent).
constexpr double kRoughNode = 0.577350269189625765;

struct AreaIntegrand {
  nu_surface* srf;
  int across = 0;  // the coordinate the inner integrals run in (the other one: along)
  double from = 0;  // where they start
  std::vector<double> knots;  // the distinct domain knots in that coordinate, ascending
  std::vector<double> allKnots[2];  // those of both coordinates
  double constant = -1;       // |Su x Sv| where it is constant, else negative
  bool rough = false;         // one 2-point rule a span across, no pieces along
  bool failed = false;

  double jacobian(double u, double v)
  {
    double P[4] = {}, Su[4] = {}, Sv[4] = {};
    if (nu_eval2_1(u, v, O(srf), P, Su, Sv) < 0) {
      failed = true;
      return 0;
    }
    return std::hypot(Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]);
  }

  // The inner integral at the point uv, from `from` to its coordinate
  // `across`, signed so that the outer integral of it against the other
  // coordinate's derivative gives the area counter-clockwise loops bound
  // (F dv across u, -G du across v).
  double inner(const double* uv)
  {
    const double x = uv[across], sign = across == 0 ? 1 : -1;
    if (constant >= 0) return sign * constant * (x - from);
    const double lo = std::min(from, x), hi = std::max(from, x);
    double sum = 0, a = lo;
    auto at = [&](double t) { return across == 0 ? jacobian(t, uv[1]) : jacobian(uv[0], t); };
    auto piece = [&](double b) {
      const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
      if (rough) {
        sum += half * (at(mid - half * kRoughNode) + at(mid + half * kRoughNode));
        a = b;
        return;
      }
      double part = kInnerWeights[2] * at(mid);
      for (int k = 0; k < 2; ++k) part += kInnerWeights[k] * (at(mid - half * kInnerNodes[k]) + at(mid + half * kInnerNodes[k]));
      sum += half * part;
      a = b;
    };
    for (double knot : knots)
      if (knot > lo && knot < hi) piece(knot);
    piece(hi);
    return sign * (x >= from ? sum : -sum);
  }
};

// The integral of F dv along the parameter-space curve over [t0, t1],
// and into *length the length of its image on the surface.
double alongSpan(AreaIntegrand& f, nu_ob* pcurve, double t0, double t1, double* length)
{
  const double mid = 0.5 * (t0 + t1), half = 0.5 * (t1 - t0);
  auto value = [&](double t, double weight) {
    double uv[3] = {}, d[3] = {}, P[4] = {}, Su[4] = {}, Sv[4] = {};
    if (nu_eval1_1(t, pcurve, uv, d) < 0 || (length && nu_eval2_1(uv[0], uv[1], O(f.srf), P, Su, Sv) < 0)) {
      f.failed = true;
      return 0.0;
    }
    if (length)
      *length += half * weight *
                 std::hypot(Su[0] * d[0] + Sv[0] * d[1], Su[1] * d[0] + Sv[1] * d[1], Su[2] * d[0] + Sv[2] * d[1]);
    return f.inner(uv) * d[1 - f.across];
  };
  const double w = kOuterWeights[0];
  return half * (w * (value(mid - half * kOuterNode, w) + value(mid + half * kOuterNode, w)) +
                 kOuterWeights[1] * value(mid, kOuterWeights[1]));
}

// How many of the surface's knot lines the curve's piece over [t0, t1]
// crosses, as far as the box of five of its points tells; at most 63.
int knotLinesCrossed(const AreaIntegrand& f, nu_ob* pcurve, double t0, double t1)
{
  if (f.constant >= 0) return 0;
  double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k <= 4; ++k) {
    double uv[3] = {};
    if (nu_eval1_0(t0 + (t1 - t0) * k / 4, pcurve, uv) < 0) return 0;
    for (int c = 0; c < 2; ++c) low[c] = std::min(low[c], uv[c]), high[c] = std::max(high[c], uv[c]);
  }
  int crossed = 0;
  for (int c = 0; c < 2; ++c)
    for (double knot : f.allKnots[c]) crossed += knot > low[c] && knot < high[c];
  return std::min(crossed, 63);
}

// The signed area a closed chain of parameter-space curves bounds
// (positive counter-clockwise), span by span of each; its length on the
// surface into *length (may be null).
double loopArea(AreaIntegrand& f, const std::vector<nu_ob*>& pcurves, double* length)
{
  double sum = 0;
  for (nu_ob* pcurve : pcurves) {
    double domain[2] = {0, 0};
    if (!pcurve || nu_domain(pcurve, domain) != 0) {
      f.failed = true;
      continue;
    }
    std::vector<double> breaks = {domain[0], domain[1]};
    knotsOf(pcurve, &breaks);
    std::sort(breaks.begin(), breaks.end());
    const double slack = 1e-12 * (std::fabs(domain[0]) + std::fabs(domain[1]) + 1);
    double last = domain[0];
    for (double t : breaks) {
      if (t <= last + slack || t > domain[1] + slack) continue;
      t = std::min(t, domain[1]);
      // The integrand bends where the span crosses the surface's knot
      // lines: the span is cut into as many equal pieces as it crosses
      // lines, and one.
      const int pieces = f.rough ? 1 : 1 + knotLinesCrossed(f, pcurve, last, t);
      for (int k = 0; k < pieces; ++k)
        sum += alongSpan(f, pcurve, last + (t - last) * k / pieces, last + (t - last) * (k + 1) / pieces, length);
      last = t;
    }
  }
  return sum;
}

std::vector<nu_ob*> pedgesOf(nu_boundary* bnd)
{
  std::vector<nu_ob*> out;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) out.push_back(te->pedge);
  return out;
}

double boundaryArea(AreaIntegrand& f, nu_boundary* bnd) { return loopArea(f, pedgesOf(bnd), nullptr); }

// The distinct knots of the domain in the coordinate, ascending.
std::vector<double> distinctKnots(nu_surface* srf, int c)
{
  std::vector<double> uk(static_cast<std::size_t>(srf->nu) + 1), vk(static_cast<std::size_t>(srf->nv) + 1), out;
  nu_kni_srf(srf, uk.data(), vk.data());
  for (double k : c == 0 ? uk : vk)
    if (out.empty() || k > out.back()) out.push_back(k);
  return out;
}

// The integrand over srf: the inner integrals run across the coordinate in
// which the curves' box crosses fewer knot spans, from the box's low side
// (the whole domain's without curves), so that they cross as few spans as
// they must.
AreaIntegrand integrandOf(nu_surface* srf, const std::vector<nu_ob*>& pcurves)
{
  AreaIntegrand f{srf, 0, 0, {}, {}};
  double range[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(srf, range[0], range[1]);
  double low[2] = {range[0][0], range[1][0]}, high[2] = {range[0][1], range[1][1]};
  if (!pcurves.empty()) {
    low[0] = low[1] = HUGE_VAL;
    high[0] = high[1] = -HUGE_VAL;
    for (nu_ob* pcurve : pcurves)
      if (nu_mmbox* box = pcurve ? nu_box(pcurve) : nullptr)
        for (int c = 0; c < 2; ++c) low[c] = std::min(low[c], box->min[c]), high[c] = std::max(high[c], box->max[c]);
    for (int c = 0; c < 2; ++c) low[c] = std::clamp(low[c], range[c][0], range[c][1]);
  }
  std::vector<double> knots[2] = {distinctKnots(srf, 0), distinctKnots(srf, 1)};
  int crossed[2] = {0, 0};
  for (int c = 0; c < 2; ++c)
    for (double k : knots[c]) crossed[c] += k > low[c] && k < high[c];
  f.across = pcurves.empty() || crossed[0] <= crossed[1] ? 0 : 1;
  f.from = low[f.across];
  f.knots = knots[f.across];
  f.allKnots[0] = knots[0];
  f.allKnots[1] = knots[1];
  // A flat parallelogram: degree 1, one span, its corners' |Su x Sv| equal.
  if (srf->mu == 1 && srf->mv == 1 && srf->nu == 1 && srf->nv == 1 && !nu_srf_rational(srf)) {
    const double u0 = range[0][0], u1 = range[0][1], v0 = range[1][0], v1 = range[1][1];
    const double J[4] = {f.jacobian(u0, v0), f.jacobian(u1, v0), f.jacobian(u0, v1), f.jacobian(u1, v1)};
    const double most = std::max(std::max(J[0], J[1]), std::max(J[2], J[3]));
    const double least = std::min(std::min(J[0], J[1]), std::min(J[2], J[3]));
    if (most - least <= 1e-12 * most) f.constant = 0.25 * (J[0] + J[1] + J[2] + J[3]);
  }
  return f;
}

}  // namespace

long nu__iges_face_check_global_searches()
{
  return globalSearches;
}

double nu__iges_boundary_area(nu_boundary* bnd, nu_surface* srf, double* length, bool inParameters)
{
  if (length) *length = 0;
  if (!bnd || !srf) return NAN;
  const std::vector<nu_ob*> pedges = pedgesOf(bnd);
  AreaIntegrand f = integrandOf(srf, pedges);
  if (inParameters) f.constant = 1;
  const double area = loopArea(f, pedges, length);
  return f.failed ? NAN : area;
}

double nu__iges_loop_area(nu_curve* loop, nu_surface* srf, bool inParameters)
{
  if (!loop || !srf) return NAN;
  std::vector<nu_ob*> splines;
  for (nu_spline* bs : nu_ring::members(loop->bs0)) splines.push_back(O(bs));
  AreaIntegrand f = integrandOf(srf, splines);
  if (inParameters) f.constant = 1;
  const double area = loopArea(f, splines, nullptr);
  return f.failed ? NAN : area;
}

namespace {

double faceLoopArea(nu_face* face, bool rough)
{
  if (!face || !face->srf) return NAN;
  const std::vector<nu_boundary*> loops = nu_ring::members(face->ob);
  std::vector<nu_ob*> pedges;
  for (nu_boundary* bnd : loops)
    for (nu_ob* pedge : pedgesOf(bnd)) pedges.push_back(pedge);
  AreaIntegrand f = integrandOf(face->srf, pedges);
  f.rough = rough;
  double area = 0;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const double a = std::fabs(boundaryArea(f, loops[k]));
    area += k == 0 ? a : -a;
  }
  if (loops.empty()) {
    // No loop: the whole domain, the inner integral taken across u up to
    // its high edge, span by span of v.
    double range[2][2] = {{0, 0}, {0, 0}};
    nu_dom_def_srf(face->srf, range[0], range[1]);
    const std::vector<double> vKnots = distinctKnots(face->srf, 1);
    for (std::size_t j = 0; j + 1 < vKnots.size(); ++j) {
      const double mid = 0.5 * (vKnots[j] + vKnots[j + 1]), half = 0.5 * (vKnots[j + 1] - vKnots[j]);
      auto at = [&](double v) {
        const double uv[2] = {range[0][1], v};
        return f.inner(uv);
      };
      area += half * (kOuterWeights[0] * (at(mid - half * kOuterNode) + at(mid + half * kOuterNode)) + kOuterWeights[1] * at(mid));
    }
  }
  return f.failed ? NAN : area;
}

}  // namespace

double nu__iges_face_loop_area(nu_face* face) { return faceLoopArea(face, false); }

double nu__iges_boundary_edge_distance(nu_boundary* bnd, nu_surface* srf, double tol, int* which)
{
  if (which) *which = 0;
  if (!bnd || !srf) return 0;
  double worst = 0;
  int edge = 0;
  const std::uint64_t surface = surfaceDigest(srf);
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    ++edge;
    const double d = tedgeDistance(te, srf, surface, tol);
    if (d > worst && d > tol && which) *which = edge;
    worst = std::max(worst, d);
  }
  return worst;
}

double nu__iges_face_edge_distance(nu_face* face, double tol, std::string* where)
{
  if (where) where->clear();
  if (!face || !face->srf) return 0;
  double worst = 0;
  int loop = 0;
  for (nu_boundary* bnd : nu_ring::members(face->ob)) {
    ++loop;
    int edge = 0;
    const double d = nu__iges_boundary_edge_distance(bnd, face->srf, tol, &edge);
    if (d > worst && edge > 0 && where) {
      char text[160];
      std::snprintf(text, sizeof text, "trimming edge %d of loop %d", edge, loop);
      *where = text;
    }
    worst = std::max(worst, d);
  }
  return worst;
}

double nu__iges_edge_tolerance()
{
  double fitting = 0;
  Nu_get_fitting_tolerance(&fitting);
  return 2 * std::max(fitting, nu__hl_object_tolerance());
}

nu_iges_face_verdict nu__iges_check_face(nu_face* face, std::string* why, double* areaOut)
{
  why->clear();
  if (areaOut) *areaOut = 0;
  const double tol = nu__iges_edge_tolerance();
  std::string where;
  const double off = nu__iges_face_edge_distance(face, tol, &where);
  char text[512];
  if (off > tol) {
    if (off == NU_IGES_FACE_UNCHECKED)
      std::snprintf(text, sizeof text, "%s: its parameter-space curve could not be compared with its 3-D curve"
                    " within %d global closest-point searches: not proven to follow it", where.c_str(),
                    NU_IGES_FACE_GLOBAL_SEARCHES);
    else if (std::isfinite(off))
      std::snprintf(text, sizeof text, "%s: its parameter-space curve lies %.3g off its 3-D curve on the surface"
                    " (more than %.3g, twice the fitting tolerance)", where.c_str(), off, tol);
    else std::snprintf(text, sizeof text, "%s: its curves cannot be evaluated", where.c_str());
    *why = text;
    if (areaOut) *areaOut = nu__iges_face_loop_area(face);
    return NU_IGES_FACE_OFF_ITS_EDGES;
  }
  // A rough measure tells a positive area; only a face it does not vouch
  // for is measured closely.
  double area = faceLoopArea(face, true);
  if (!std::isfinite(area) || !(area > 0) || areaOut) area = nu__iges_face_loop_area(face);
  if (areaOut) *areaOut = area;
  if (!std::isfinite(area) || !(area > 0)) {
    std::snprintf(text, sizeof text, "the area its loops bound comes to %.6g, not a positive number", area);
    *why = text;
    return NU_IGES_FACE_WRONG;
  }
  return NU_IGES_FACE_RIGHT;
}
