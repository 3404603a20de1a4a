#include "nurbs/brep/rib_sweeps.h"

#include "nurbs/brep/shell_containment.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_compat.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/project/brep_navigation.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double len(const V3& a) { return std::sqrt(dot(a, a)); }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
bool unit(V3& a)
{
  const double l = len(a);
  if (l <= NU_tol_mach10) return false;
  a = scaled(a, 1 / l);
  return true;
}

// Owns the working curves of one sweep.
struct Curves {
  std::vector<nu_curve*> all;
  nu_curve* keep(nu_curve* c)
  {
    if (c) all.push_back(c);
    return c;
  }
  void drop(nu_curve* c)
  {
    for (nu_curve*& k : all)
      if (k == c) k = nullptr;
    nu_db_crv(&c);
  }
  ~Curves()
  {
    for (nu_curve* c : all) nu_db_crv(&c);
  }
};

bool closedCurve(nu_curve* c) { return nu_get_form_crv(c) > 0; }

bool domainOf(nu_curve* c, double* d) { return nu_domain(O(c), d) == 0; }

// ---- contacts --------------------------------------------------------------

enum class Contact { found, none, unmarked };

// The contact of the rib with the rail: of the intersection points within
// 100 NU_tol_dist, in list order, each nearer than all before it counts
// when it lies on a knot or an end of the rail or of the rib. *s on the
// rail, *r on the rib. Points none of which lies on a knot give no
// contact: the parameters would be unset.
Contact contactOf(nu_curve* rail, nu_curve* rib, double* s, double* r)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(O(rail), O(rib), 100 * NU_tol_dist, nullptr);
  int status = 0;
  nu_x_crv_crv_eps(h, &status);
  Contact result = h->ccxd0 ? Contact::unmarked : Contact::none;
  if (h->ccxd0) {
    double least = h->ccxd0->dist + 1;
    for (nu_ccxd_eps* p : nu_ring::members(h->ccxd0)) {
      if (p->dist >= least) continue;
      least = p->dist;
      if (p->at_s_knot || p->at_t_knot) {
        *s = p->s;
        *r = p->t;
        result = Contact::found;
      }
    }
  }
  nu_db_ccxh_eps(&h);
  return result;
}

// ---- curve helpers ---------------------------------------------------------

// The closed curve restarted at x: domain [x, x + period]; null when x
// lies outside its domain.
nu_curve* restarted(nu_curve* c, double x)
{
  double d[2];
  if (!domainOf(c, d)) return nullptr;
  const double period = d[1] - d[0], e = std::fabs(period) * NU_tol_knot;
  nu_curve* copy = nu_crv_copy(c, nullptr);
  if (std::fabs(x - d[0]) <= e) return copy;
  if (std::fabs(x - d[1]) <= e) {
    nu_crv_chv_ln(copy, x, x + period);
    return copy;
  }
  if (x < d[0] || x > d[1]) {
    nu_db_crv(&copy);
    return nullptr;
  }
  nu_curve* head = nu_crv_div(copy, x);
  if (!head || head == copy) {
    if (head != copy) nu_db_crv(&head);
    nu_db_crv(&copy);
    return nullptr;
  }
  nu_crv_combine(copy, head);
  nu_db_crv(&head);
  nu_set_form_crv(copy);
  return copy;
}

// Point and unit tangent of the curve at x, from the given side at a
// joint (1 from above, -1 from below).
bool pointTangent(nu_curve* c, double x, int side, V3& P, V3& T)
{
  double p[4] = {}, d[4] = {};
  double* out[2] = {p, d};
  if (nu_eval1_n(x, O(c), side, 1, out) < 0) return false;
  P = {p[0], p[1], p[2]};
  T = {d[0], d[1], d[2]};
  return unit(T);
}

// The splines of the curve in order.
std::vector<nu_spline*> splinesOf(nu_curve* c) { return nu_ring::members(c->bs0); }

// The rib's control polygon normal: the sum of the cross products of the
// differences of successive control points from the first.
V3 polygonNormal(nu_curve* c)
{
  std::vector<V3> pts;
  for (nu_spline* bs : splinesOf(c))
    for (nu_cnode* n = bs->node0; n; n = n->next) {
      const double w = bs->rat == -1 ? n->Pw[bs->dim] : 1;
      pts.push_back({n->Pw[0] / w, n->Pw[1] / w, n->Pw[2] / w});
    }
  V3 N{0, 0, 0};
  for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
    const V3 c2 = cross(sub(pts[k], pts[0]), sub(pts[k + 1], pts[0]));
    N = {N[0] + c2[0], N[1] + c2[1], N[2] + c2[2]};
  }
  return N;
}

// Maps the curve's domain linearly onto [a, b].
void rangeOf(nu_curve* c, double a, double b) { nu_crv_chv_ln(c, a, b); }

// The curve parts [start, t] and [t, end] as [a, a + 1] and [a + 1, a + 2],
// joined in one curve; null when t is not inside.
nu_curve* splitInTwo(nu_curve* c, double t, double a)
{
  nu_curve* copy = nu_crv_copy(c, nullptr);
  nu_curve* head = nu_crv_div(copy, t);
  if (!head || head == copy) {
    if (head != copy) nu_db_crv(&head);
    nu_db_crv(&copy);
    return nullptr;
  }
  rangeOf(head, a, a + 1);
  rangeOf(copy, a + 1, a + 2);
  nu_crv_combine(head, copy);
  nu_db_crv(&copy);
  return head;
}

// ---- the sweep context -----------------------------------------------------

struct Rib {
  double s = 0, r = 0, t = 0, q = 0;
  nu_curve* local = nullptr;  // in the frame at s, compatible with every other rib
};

// The minimal rotation taking unit a to unit b, applied to v.
V3 turned(const V3& a, const V3& b, const V3& v)
{
  const V3 k = cross(a, b);
  const double c = dot(a, b);
  if (c <= -1 + NU_tol_machsqrt) return v;  // a reversal has no minimal rotation
  const V3 kv = cross(k, v), kkv = cross(k, kv);
  return {v[0] + kv[0] + kkv[0] / (1 + c), v[1] + kv[1] + kkv[1] / (1 + c), v[2] + kv[2] + kkv[2] / (1 + c)};
}

// The rotation-minimising normal of one rail piece sampled densely.
struct NormalRun {
  double x0 = 0, x1 = 0;
  std::vector<V3> n;  // at x0 + (x1 - x0) k / (size - 1)
};

struct Sweep {
  nu_curve* rail1 = nullptr;
  nu_curve* rail2 = nullptr;  // null: one rail with the normal table
  std::vector<double> map1, map2;    // rail-1 to rail-2 parameters, piecewise linear
  std::vector<NormalRun> normals;    // per rail-1 piece
  std::vector<double> breaks;        // rail joints without tangent continuity
  double break_w = 0;                // half-width of the averaged frame there
  std::vector<Rib> ribs;             // sorted by s

  double onRail2(double x) const
  {
    const std::size_t n = map1.size();
    if (n == 1) return map2[0] + (x - map1[0]);
    std::size_t k = 0;
    while (k + 2 < n && x > map1[k + 1]) ++k;
    const double f = (x - map1[k]) / (map1[k + 1] - map1[k]);
    return map2[k] + f * (map2[k + 1] - map2[k]);
  }

  // The normal at x (from the side at a joint), perpendicular to T.
  V3 normalAt(double x, int side, const V3& T) const
  {
    std::size_t r = 0;
    while (r + 1 < normals.size() && (side < 0 ? x > normals[r].x1 : x >= normals[r].x1)) ++r;
    const NormalRun& run = normals[r];
    const std::size_t last = run.n.size() - 1;
    double f = run.x1 > run.x0 ? (x - run.x0) / (run.x1 - run.x0) * last : 0;
    f = std::fmin(std::fmax(f, 0.0), double(last));
    const std::size_t k = std::min(static_cast<std::size_t>(f), last > 0 ? last - 1 : 0);
    const double g = f - k;
    const V3& a = run.n[k];
    const V3& b = run.n[std::min(k + 1, last)];
    V3 N{a[0] + g * (b[0] - a[0]), a[1] + g * (b[1] - a[1]), a[2] + g * (b[2] - a[2])};
    N = sub(N, scaled(T, dot(N, T)));
    unit(N);
    return N;
  }

  // The frame's origin, rail-1 tangent and rail-2 point at x from the
  // side; at a tangent break the averages of the limits from below at
  // x - w and from above at x + w (the tangent at least 0.001 long).
  bool railsAt(double x, int side, V3& O, V3& T, V3& P2) const
  {
    bool at_break = false;
    for (double b : breaks) at_break = at_break || std::fabs(x - b) <= break_w;
    V3 T2;
    if (!at_break) return pointTangent(rail1, x, side, O, T) && (!rail2 || pointTangent(rail2, onRail2(x), side, P2, T2));
    V3 Oa, Ta, Ob, Tb, Pa{}, Pb{};
    if (!pointTangent(rail1, x - break_w, -1, Oa, Ta) || !pointTangent(rail1, x + break_w, 1, Ob, Tb)) return false;
    if (rail2 && (!pointTangent(rail2, onRail2(x - break_w), -1, Pa, T2) ||
                  !pointTangent(rail2, onRail2(x + break_w), 1, Pb, T2)))
      return false;
    O = scaled({Oa[0] + Ob[0], Oa[1] + Ob[1], Oa[2] + Ob[2]}, 0.5);
    P2 = scaled({Pa[0] + Pb[0], Pa[1] + Pb[1], Pa[2] + Pb[2]}, 0.5);
    T = scaled({Ta[0] + Tb[0], Ta[1] + Tb[1], Ta[2] + Tb[2]}, 0.5);
    if (len(T) < 0.001) return false;
    return unit(T);
  }

  // The frame at x from the side: origin O and axes X, Y, Z.
  bool frame(double x, int side, V3& O, V3& X, V3& Y, V3& Z) const
  {
    V3 T, P2;
    if (!railsAt(x, side, O, T, P2)) return false;
    if (rail2) {
      X = sub(P2, O);
      Z = cross(X, T);
      if (!unit(Z)) return false;
      Y = cross(Z, X);
      if (!unit(Y)) return false;
      const double l = len(X);
      Y = scaled(Y, l);
      Z = scaled(Z, l);
      return true;
    }
    X = normalAt(x, side, T);
    Z = cross(X, T);
    if (!unit(Z)) return false;
    Y = cross(Z, X);
    return unit(Y);
  }

  // The rotation-minimising normal of rail 1, piece by piece: the first a
  // unit vector perpendicular to the first tangent, each next one the
  // previous carried by the double reflection between samples, turned
  // minimally onto the next piece's tangent at a joint.
  bool buildNormals()
  {
    V3 N{}, T{};
    bool started = false;
    for (nu_spline* bs : nu_ring::members(rail1->bs0)) {
      NormalRun run;
      double d[2];
      if (nu_domain(::O(bs), d) != 0) return false;
      run.x0 = d[0];
      run.x1 = d[1];
      V3 P, U;
      if (!pointTangent(rail1, d[0], 1, P, U)) return false;
      if (!started) {
        const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        int k = 0;
        for (int i = 1; i < 3; ++i)
          if (std::fabs(U[i]) < std::fabs(U[k])) k = i;
        N = sub(axes[k], scaled(U, U[k]));
        started = true;
      } else {
        N = turned(T, U, N);
      }
      unit(N);
      T = U;
      run.n.push_back(N);
      const int samples = 64;
      for (int i = 1; i <= samples; ++i) {
        const double x = d[0] + (d[1] - d[0]) * i / samples;
        V3 Q;
        if (!pointTangent(rail1, x, -1, Q, U)) return false;
        const V3 v1 = sub(Q, P);
        const double c1 = dot(v1, v1);
        if (c1 > NU_tol_mach) {
          const V3 rN = sub(N, scaled(v1, 2 * dot(v1, N) / c1));
          const V3 rT = sub(T, scaled(v1, 2 * dot(v1, T) / c1));
          const V3 v2 = sub(U, rT);
          const double c2 = dot(v2, v2);
          N = c2 > NU_tol_mach ? sub(rN, scaled(v2, 2 * dot(v2, rN) / c2)) : rN;
          unit(N);
        }
        run.n.push_back(N);
        P = Q;
        T = U;
      }
      normals.push_back(run);
    }
    return !normals.empty();
  }

  // The joints of rail 1's pieces away from the ribs where rail 1 or rail
  // 2 is not tangent-continuous.
  void findBreaks()
  {
    double d[2];
    if (!domainOf(rail1, d)) return;
    break_w = (d[1] - d[0]) * 1e-9 + NU_tol_knot;
    const double e = (d[1] - d[0]) * NU_tol_knot;
    for (nu_spline* bs : nu_ring::members(rail1->bs0)) {
      double b[2];
      if (nu_domain(::O(bs), b) != 0 || b[1] >= d[1] - e) continue;
      bool at_rib = false;
      for (const Rib& rib : ribs) at_rib = at_rib || std::fabs(rib.s - b[1]) <= e;
      if (at_rib) continue;
      if (!nu_q_G1_at_t(::O(rail1), b[1], NU_tol_parall) || (rail2 && !nu_q_G1_at_t(::O(rail2), onRail2(b[1]), NU_tol_parall)))
        breaks.push_back(b[1]);
    }
  }

  bool rational = false;
};

// Control points of a spline as (x, w) pairs in real form.
void realPoint(const nu_spline* bs, const double* Pw, V3& P, double& w)
{
  w = bs->rat ? Pw[bs->dim] : 1;
  const double d = bs->rat == -1 ? w : 1;
  P = {Pw[0] / d, Pw[1] / d, Pw[2] / d};
}

void storePoint(const nu_spline* bs, double* Pw, const V3& P, double w)
{
  const double m = bs->rat == -1 ? w : 1;
  for (int i = 0; i < 3; ++i) Pw[i] = P[i] * m;
  if (bs->rat) Pw[bs->dim] = w;
}

// The rib taken into the frame at its own rail parameter.
bool toLocal(const Sweep& sw, Rib& rib, int side)
{
  V3 O, X, Y, Z;
  if (!sw.frame(rib.s, side, O, X, Y, Z)) return false;
  const double xx = dot(X, X), yy = dot(Y, Y), zz = dot(Z, Z);
  for (nu_spline* bs : splinesOf(rib.local))
    for (nu_cnode* n = bs->node0; n; n = n->next) {
      V3 P;
      double w;
      realPoint(bs, n->Pw, P, w);
      const V3 d = sub(P, O);
      storePoint(bs, n->Pw, {dot(d, X) / xx, dot(d, Y) / yy, dot(d, Z) / zz}, w);
    }
  nu_boxdel(::O(rib.local));
  return true;
}

// The blended section at x: for every control point of rib piece `piece`,
// placed in the frame at x (from the side), its homogeneous coordinates
// (w x, w) scaled by rail_w when homogeneous is set, else x.
bool section(const Sweep& sw, int piece, double x, int side, bool homogeneous, double rail_w,
             std::vector<double>& out)
{
  const std::vector<Rib>& ribs = sw.ribs;
  std::size_t k = 0;
  while (k + 1 < ribs.size() && x > ribs[k + 1].s) ++k;
  double beta = 1;
  std::size_t other = k;
  if (ribs.size() > 1 && x > ribs[k].s && k + 1 < ribs.size()) {
    other = k + 1;
    const double c = std::cos((x - ribs[k].s) * (M_PI / 2) / (ribs[k + 1].s - ribs[k].s));
    beta = c * c;
  }
  V3 O, X, Y, Z;
  if (!sw.frame(x, side, O, X, Y, Z)) return false;
  nu_spline* a = splinesOf(ribs[k].local)[static_cast<std::size_t>(piece)];
  nu_spline* b = splinesOf(ribs[other].local)[static_cast<std::size_t>(piece)];
  out.clear();
  for (nu_cnode *na = a->node0, *nb = b->node0; na && nb; na = na->next, nb = nb->next) {
    V3 La, Lb;
    double wa, wb;
    realPoint(a, na->Pw, La, wa);
    realPoint(b, nb->Pw, Lb, wb);
    V3 L;
    for (int i = 0; i < 3; ++i) L[i] = beta * La[i] + (1 - beta) * Lb[i];
    const double w = std::pow(wa, beta) * std::pow(wb, 1 - beta) * rail_w;
    for (int i = 0; i < 3; ++i) {
      const double P = O[i] + L[0] * X[i] + L[1] * Y[i] + L[2] * Z[i];
      out.push_back(homogeneous ? P * w : P);
    }
    if (homogeneous) out.push_back(w);
  }
  return true;
}

// ---- surfaces --------------------------------------------------------------

// The surface over the rail piece (u) and rib piece (v): rows of control
// points fitted by least squares to sections at samples of the piece, the
// end rows exactly the end sections. A rational rail or rib makes the fit
// homogeneous, the sections' weights scaled by the rail's weight function.
// Null when a frame fails.
nu_surface* fitPatch(const Sweep& sw, nu_spline* rail_piece, int piece)
{
  nu_spline* rib_piece = splinesOf(sw.ribs[0].local)[static_cast<std::size_t>(piece)];
  const int ncu = rail_piece->n + rail_piece->m, ncv = rib_piece->n + rib_piece->m;
  const bool rational_u = rail_piece->rat != 0, homogeneous = sw.rational || rational_u;
  const int width = homogeneous ? 4 : 3, row = ncv * width;
  double d[2];
  nu_domain(O(rail_piece), d);

  // Samples inside every span (soft), and the ribs inside the piece: hard,
  // but soft with weight 2 within a tenth of the end spans of the ends.
  struct Sample {
    double x, weight;
    bool hard;
  };
  std::vector<Sample> xs;
  std::vector<double> spans;
  nu_cnode* c = rail_piece->node0;
  for (int k = 0; k < rail_piece->n; ++k, c = c->next) {
    const double a = *c->t, b = *c->next->t;
    if (b - a <= NU_tol_knot) continue;
    spans.push_back(b - a);
    const int inner = 2 * (rail_piece->m + 1);
    for (int i = 1; i <= inner; ++i) xs.push_back({a + (b - a) * i / (inner + 1), 1, false});
  }
  const double near0 = 0.1 * spans.front(), near1 = 0.1 * spans.back();
  for (const Rib& r : sw.ribs)
    if (r.s > d[0] + 1e-5 && r.s < d[1] - 1e-5) {
      const bool soft = r.s < d[0] + near0 || r.s > d[1] - near1;
      xs.push_back({r.s, soft ? 2.0 : 1.0, !soft});
    }

  // Basis values of the rail piece's knots: a spline whose control point
  // j is the j-th unit vector.
  nu_spline* basis = nu_bld_bskn(rail_piece, ncu, nullptr, nullptr, 0, 0, 0, NU_tol_knot);
  int j = 0;
  for (nu_cnode* n = basis->node0; n; n = n->next, ++j)
    for (int i = 0; i < ncu; ++i) n->Pw[i] = i == j ? 1 : 0;

  // The rail's weights at its control points, and its weight function.
  std::vector<double> rail_w;
  for (nu_cnode* n = rail_piece->node0; n; n = n->next) rail_w.push_back(rational_u ? n->Pw[rail_piece->dim] : 1);
  std::vector<double> N(static_cast<std::size_t>(ncu));
  auto weightAt = [&](double x) {
    if (!rational_u || nu_eval1_0(x, O(basis), N.data()) < 0) return 1.0;
    double w = 0;
    for (int i = 0; i < ncu; ++i) w += N[i] * rail_w[static_cast<std::size_t>(i)];
    return w;
  };

  std::vector<double> first, last, S;
  bool ok = section(sw, piece, d[0], 1, homogeneous, rail_w.front(), first) &&
            section(sw, piece, d[1], -1, homogeneous, rail_w.back(), last);
  // The inner rows solve the weighted normal equations of the soft
  // samples bordered by the hard ones (Lagrange multipliers); with more
  // hard samples than inner rows they all count as soft.
  const int inner = ncu - 2;
  int hard = 0;
  for (const Sample& x : xs) hard += x.hard;
  if (hard > inner) {
    for (Sample& x : xs)
      if (x.hard) {
        x.hard = false;
        x.weight = 2;
      }
    hard = 0;
  }
  const int size = inner + hard;
  std::vector<double> M(static_cast<std::size_t>(std::max(size, 1) * std::max(size, 1)), 0.0);
  std::vector<double> rhs(static_cast<std::size_t>(std::max(size, 1) * row), 0.0);
  int h = inner;
  for (std::size_t k = 0; ok && inner > 0 && k < xs.size(); ++k) {
    const Sample& x = xs[k];
    ok = section(sw, piece, x.x, 1, homogeneous, weightAt(x.x), S) && nu_eval1_0(x.x, O(basis), N.data()) >= 0;
    if (!ok) break;
    auto target = [&](int e) { return S[e] - N[0] * first[e] - N[ncu - 1] * last[e]; };
    if (x.hard) {
      for (int i = 0; i < inner; ++i) {
        M[static_cast<std::size_t>(h * size + i)] = N[i + 1];
        M[static_cast<std::size_t>(i * size + h)] = N[i + 1];
      }
      for (int e = 0; e < row; ++e) rhs[static_cast<std::size_t>(h * row + e)] = target(e);
      ++h;
      continue;
    }
    for (int i = 0; i < inner; ++i) {
      for (int l = 0; l < inner; ++l) M[static_cast<std::size_t>(i * size + l)] += x.weight * N[i + 1] * N[l + 1];
      for (int e = 0; e < row; ++e) rhs[static_cast<std::size_t>(i * row + e)] += x.weight * N[i + 1] * target(e);
    }
  }
  nu_db_bs(&basis);
  std::vector<double> rows(static_cast<std::size_t>(ncu * row));
  if (ok && inner > 0) {
    std::vector<double> inv(M.size());
    std::vector<double*> mr(static_cast<std::size_t>(size)), ir(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
      mr[i] = &M[static_cast<std::size_t>(i * size)];
      ir[i] = &inv[static_cast<std::size_t>(i * size)];
    }
    double det = 0;
    ok = nu_M_inv(mr.data(), size, ir.data(), &det) == 0;
    for (int i = 0; ok && i < inner; ++i)
      for (int e = 0; e < row; ++e) {
        double v = 0;
        for (int l = 0; l < size; ++l) v += inv[static_cast<std::size_t>(i * size + l)] * rhs[static_cast<std::size_t>(l * row + e)];
        rows[static_cast<std::size_t>((i + 1) * row + e)] = v;
      }
  }
  if (!ok) return nullptr;
  for (int e = 0; e < row; ++e) {
    rows[static_cast<std::size_t>(e)] = first[e];
    rows[static_cast<std::size_t>((ncu - 1) * row + e)] = last[e];
  }

  nu_spline* bsu = nu_bld_bskn(rail_piece, 1, nullptr, nullptr, 0, rational_u ? -1 : 0, 0, NU_tol_knot);
  nu_spline* bsv = nu_bld_bskn(rib_piece, 1, nullptr, nullptr, 0, sw.rational ? -1 : 0, 0, NU_tol_knot);
  nu_set_form_bs_value(bsu, 0);
  nu_set_form_bs_value(bsv, 0);
  nu_surface* srf = nu_bld_srf_uv_bs(3, bsu, bsv);
  nu_db_bs(&bsu);
  nu_db_bs(&bsv);
  srf->formu = srf->formv = 0;
  nu_snode* col = srf->node0;
  for (int i = 0; i < ncu; ++i, col = col->unext) {
    nu_snode* n = col;
    for (int k = 0; k < ncv; ++k, n = n->vnext)
      for (int e = 0; e < width; ++e) n->Pw[e] = rows[static_cast<std::size_t>(i * row + k * width + e)];
  }
  if (homogeneous) nu_srf_to_real(srf);
  return srf;
}

// The k-th tedge (from 0) of the boundary.
nu_tedge* sideTedge(nu_boundary* b, int k)
{
  nu_tedge* te = b->te0;
  while (k-- > 0) te = te->next;
  return te;
}

// The tedge without a 3-D curve runs against its twin's edge.
void twinSides(nu_tedge* bare, nu_tedge* holder)
{
  nu_crv_rev_par(reinterpret_cast<nu_curve*>(bare->pedge));
  bare->revedge = 1;
  bare->twin = holder;
  holder->twin = bare;
}

// The shell of the grid of surfaces (rail pieces outer, rib pieces inner).
nu_shell* gridShell(std::vector<std::vector<nu_surface*>>& grid, bool closed_rail, bool closed_ribs)
{
  const std::size_t nu = grid.size(), nv = grid[0].size();
  std::vector<std::vector<nu_boundary*>> b(nu, std::vector<nu_boundary*>(nv));
  nu_face* ring = nullptr;
  for (std::size_t i = 0; i < nu; ++i)
    for (std::size_t j = 0; j < nv; ++j) {
      b[i][j] = nu_bld_srf_bnd(grid[i][j], 0);
      nu_bnd_add_e(0, b[i][j], grid[i][j]);
      nu_bnd_add_e(3, b[i][j], grid[i][j]);
    }
  for (std::size_t i = 0; i < nu; ++i)
    for (std::size_t j = 0; j < nv; ++j) {
      if (i + 1 < nu || closed_rail)
        twinSides(sideTedge(b[i][j], 1), sideTedge(b[(i + 1) % nu][j], 3));
      else
        nu_bnd_add_e(1, b[i][j], grid[i][j]);
      if (j + 1 < nv || closed_ribs)
        twinSides(sideTedge(b[i][j], 2), sideTedge(b[i][(j + 1) % nv], 0));
      else
        nu_bnd_add_e(2, b[i][j], grid[i][j]);
      nu_ring::appendToRing(ring, nu_bld_face(nullptr, nullptr, nullptr, grid[i][j], 0, 0, b[i][j]));
      grid[i][j] = nullptr;
    }
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, ring);
  nu_sh_set_outer(shell);
  return shell;
}

// ---- preparation -----------------------------------------------------------

// Open ribs between two rails: turned to run from the rail-1 contact to
// the rail-2 contact, that part on [1, 2]; the overhang before the first
// contact on [0, 1] and the one after the second on [2, 3] when every rib
// has it, else cut off.
bool openRibsBetweenRails(std::vector<Rib>& ribs, Curves& keep)
{
  bool all_before = true, all_after = true;
  std::vector<std::array<double, 2>> domains;
  for (Rib& rib : ribs) {
    if (rib.q < rib.r) {
      nu_crv_rev_dir(rib.local);
      rib.r = -rib.r;
      rib.q = -rib.q;
    }
    double d[2];
    domainOf(rib.local, d);
    const double e = (d[1] - d[0]) * 100 * NU_tol_knot;
    all_before = all_before && rib.r > d[0] + e;
    all_after = all_after && rib.q < d[1] - e;
    domains.push_back({d[0], d[1]});
  }
  for (std::size_t k = 0; k < ribs.size(); ++k) {
    Rib& rib = ribs[k];
    nu_curve* whole = keep.keep(nu_crv_trim(rib.local, rib.r, rib.q));
    if (!whole) return false;
    rangeOf(whole, 1, 2);
    if (all_before) {
      nu_curve* head = nu_crv_trim(rib.local, domains[k][0], rib.r);
      if (!head) return false;
      rangeOf(head, 0, 1);
      nu_crv_combine(head, whole);
      keep.drop(whole);
      whole = keep.keep(head);
    }
    if (all_after) {
      nu_curve* tail = nu_crv_trim(rib.local, rib.q, domains[k][1]);
      if (!tail) return false;
      rangeOf(tail, 2, 3);
      nu_crv_combine(whole, tail);
      nu_db_crv(&tail);
    }
    keep.drop(rib.local);
    rib.local = whole;
  }
  return true;
}

// Re-parametrises the working copies of the ribs around their contacts
// (the rail-1 contact at 1, a rail-2 contact at 2); false when a rib does
// not fit the rules.
bool ribsAroundContacts(Sweep& sw, Curves& keep, bool two, bool closed)
{
  std::vector<Rib>& ribs = sw.ribs;
  if (closed) {
    for (Rib& rib : ribs) {
      double d[2];
      domainOf(rib.local, d);
      const double period = d[1] - d[0];
      nu_curve* c = keep.keep(restarted(rib.local, rib.r));
      if (!c) return false;
      keep.drop(rib.local);
      rib.local = c;
      if (!two) {
        rangeOf(c, 1, 2);
        continue;
      }
      double q = rib.q;
      if (q < rib.r) q += period;
      nu_curve* two_part = keep.keep(splitInTwo(c, q, 1));
      if (!two_part) return false;
      keep.drop(c);
      rib.local = two_part;
    }
    return true;
  }
  if (two) return openRibsBetweenRails(ribs, keep);
  // Open ribs: 0 contact at the start, 1 at the end, 2 inside.
  int first_kind = -1;
  for (Rib& rib : ribs) {
    double d[2];
    domainOf(rib.local, d);
    const double e = (d[1] - d[0]) * 100 * NU_tol_knot;
    const int kind = rib.r <= d[0] + e ? 0 : rib.r >= d[1] - e ? 1 : 2;
    if (first_kind < 0) first_kind = kind;
    if ((kind == 2) != (first_kind == 2)) return false;
    if (kind == 2) {
      nu_curve* c = keep.keep(splitInTwo(rib.local, rib.r, 0));
      if (!c) return false;
      keep.drop(rib.local);
      rib.local = c;
      continue;
    }
    if (kind != first_kind) {
      nu_crv_rev_dir(rib.local);
      rib.r = -rib.r;
    }
    rangeOf(rib.local, first_kind == 0 ? 1 : 0, first_kind == 0 ? 2 : 1);
  }
  return true;
}

}  // namespace

nu_shell* nu_sh_ribs_2rail(nu_curve* rail1, nu_curve* rail2, int n, nu_curve** ribs, int* err)
{
  if (!err) return nullptr;
  *err = 0;
  if (!rail1 || n < 1 || !ribs) return nullptr;
  for (int i = 0; i < n; ++i)
    if (!ribs[i]) return nullptr;
  const bool closed_rail = closedCurve(rail1);
  if (rail2 && closedCurve(rail2) != closed_rail) {
    *err = 1;
    return nullptr;
  }

  // Contacts with rail 1, then the ribs in rail order.
  std::vector<double> s(static_cast<std::size_t>(n)), r(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    if (contactOf(rail1, ribs[i], &s[i], &r[i]) != Contact::found) return nullptr;
  std::vector<int> order(static_cast<std::size_t>(n));
  nu_heap_sort_dk(s.data(), order.data(), n);

  Curves keep;
  Sweep sw;
  double d1[2];
  domainOf(rail1, d1);
  const double s0 = s[order[0]];
  sw.rail1 = keep.keep(closed_rail ? restarted(rail1, s0) : nu_crv_copy(rail1, nullptr));
  if (!sw.rail1) return nullptr;
  for (int k = 0; k < n; ++k) {
    Rib rib;
    rib.s = s[order[k]];
    if (closed_rail && rib.s < s0) rib.s += d1[1] - d1[0];
    rib.r = r[order[k]];
    sw.ribs.push_back(rib);
  }

  if (rail2) {
    double t0 = 0, q0 = 0;
    if (contactOf(rail2, ribs[order[0]], &t0, &q0) != Contact::found) {
      *err = 2;
      return nullptr;
    }
    V3 P1, T1, P2, T2;
    if (!pointTangent(rail1, s0, 1, P1, T1) || !pointTangent(rail2, t0, 1, P2, T2)) return nullptr;
    const double cosine = dot(T1, T2);
    if (std::fabs(cosine) <= 0.01) {
      *err = 3;
      return nullptr;
    }
    sw.rail2 = keep.keep(closedCurve(rail2) ? restarted(rail2, t0) : nu_crv_copy(rail2, nullptr));
    if (!sw.rail2) return nullptr;
    if (cosine < 0) {
      nu_crv_rev_dir(sw.rail2);
      t0 = -t0;
    }
    double d2[2];
    domainOf(sw.rail2, d2);
    for (std::size_t k = 0; k < sw.ribs.size(); ++k) {
      Rib& rib = sw.ribs[k];
      if (k == 0) {
        rib.t = t0;
        rib.q = q0;
        continue;
      }
      const Contact c = contactOf(sw.rail2, ribs[order[k]], &rib.t, &rib.q);
      if (c == Contact::none) {
        *err = 2;
        return nullptr;
      }
      if (c != Contact::found) return nullptr;
      if (closedCurve(rail2) && rib.t < t0) rib.t += d2[1] - d2[0];
    }
    // Rail 2 follows rail 1 piecewise linearly between the contacts, and
    // beyond them as far as both rails reach; what only rail 1 has is cut.
    const double kn1 = (d1[1] - d1[0]) * NU_tol_knot, kn2 = (d2[1] - d2[0]) * NU_tol_knot;
    const Rib &lo = sw.ribs.front(), &hi = sw.ribs.back();
    double w1[2];
    domainOf(sw.rail1, w1);
    const bool before = lo.s > w1[0] + kn1 && lo.t > d2[0] + kn2;
    const bool after = hi.s < w1[1] - kn1 && hi.t < d2[1] - kn2;
    if (before) {
      sw.map1.push_back(w1[0]);
      sw.map2.push_back(d2[0]);
    }
    for (const Rib& rib : sw.ribs) {
      if (!sw.map1.empty() && (rib.s <= sw.map1.back() || rib.t <= sw.map2.back())) return nullptr;
      sw.map1.push_back(rib.s);
      sw.map2.push_back(rib.t);
    }
    if (after) {
      sw.map1.push_back(w1[1]);
      sw.map2.push_back(d2[1]);
    }
    if (sw.map1.size() < 2 || !before || !after) {
      if (sw.map1.size() < 2) return nullptr;  // one rib and no common overhang
      nu_curve* cut = keep.keep(nu_crv_trim(sw.rail1, sw.map1.front(), sw.map1.back()));
      if (!cut) return nullptr;
      keep.drop(sw.rail1);
      sw.rail1 = cut;
    }
  } else if (!sw.buildNormals()) {
    return nullptr;
  }
  sw.findBreaks();

  // Ribs: all closed or all open; closed ones turned against rail 1.
  const bool closed_ribs = closedCurve(ribs[0]);
  for (int i = 1; i < n; ++i)
    if (closedCurve(ribs[i]) != closed_ribs) return nullptr;
  for (std::size_t k = 0; k < sw.ribs.size(); ++k) {
    Rib& rib = sw.ribs[k];
    nu_curve* caller = ribs[order[k]];
    if (closed_ribs) {
      V3 P, T;
      if (!pointTangent(sw.rail1, rib.s, 1, P, T)) return nullptr;
      if (dot(polygonNormal(caller), T) > 0) {
        nu_crv_rev_dir(caller);
        rib.r = -rib.r;
        rib.q = -rib.q;
      }
    }
    rib.local = keep.keep(nu_crv_copy(caller, nullptr));
  }
  if (!ribsAroundContacts(sw, keep, rail2 != nullptr, closed_ribs)) return nullptr;
  std::vector<nu_curve*> locals;
  for (Rib& rib : sw.ribs) locals.push_back(rib.local);
  if (nu_crv_compat(static_cast<int>(locals.size()), locals.data()) != 0) return nullptr;
  for (nu_spline* bs : splinesOf(locals[0])) sw.rational = sw.rational || bs->rat != 0;
  for (std::size_t k = 0; k < sw.ribs.size(); ++k) {
    // A rib at a rail joint takes the frame of the span after it.
    if (!toLocal(sw, sw.ribs[k], 1)) return nullptr;
  }

  // One surface per (rail piece, rib piece).
  const std::vector<nu_spline*> rail_pieces = splinesOf(sw.rail1);
  const int rib_pieces = locals[0]->nbs;
  std::vector<std::vector<nu_surface*>> grid(rail_pieces.size(), std::vector<nu_surface*>(rib_pieces, nullptr));
  bool ok = true;
  for (std::size_t i = 0; ok && i < rail_pieces.size(); ++i)
    for (int j = 0; ok && j < rib_pieces; ++j) ok = (grid[i][j] = fitPatch(sw, rail_pieces[i], j)) != nullptr;
  if (!ok) {
    for (auto& line : grid)
      for (nu_surface*& srf : line) nu_db_srf(&srf);
    return nullptr;
  }
  return gridShell(grid, closed_rail, closed_ribs);
}
