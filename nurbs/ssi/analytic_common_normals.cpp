#include "nurbs/ssi/analytic_common_normals.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/curves/power_basis.h"
#include "nurbs/ssi/angle_roots.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec add(const Vec& a, double s, const Vec& b) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
Vec sub(const Vec& a, const Vec& b) { return add(a, -1, b); }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double len(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec cross(const Vec& a, const Vec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec vec(const double* p) { return {p[0], p[1], p[2]}; }

// The unit vector along a, or false when a is shorter than tol.
bool unitOf(const Vec& a, Vec* out, double tol = NU_tol_mach)
{
  const double l = len(a);
  if (l <= tol) return false;
  *out = {a[0] / l, a[1] / l, a[2] / l};
  return true;
}

// The component of a perpendicular to the unit vector z.
Vec across(const Vec& a, const Vec& z) { return add(a, -dot(a, z), z); }

// The surfaces' descriptions reduced to what the constructions use.
struct Round {
  int type = 0;
  Vec O{}, n{};        // plane: point and unit normal; cylinder, cone, torus: centre or axis point and unit axis
  Vec M{};             // sphere centre
  double r = 0;        // sphere, cylinder and torus tube radius
  double R = 0;        // torus major radius
  Vec V{};             // cone apex
  double H = 0, r2 = 0;  // cone: apex to large circle, large radius
};

bool describe(nu_surface* srf, Round* out, int* err)
{
  out->type = nu_get_srf_type(srf);
  void* pro = nu_get_srf_pro(srf, err);
  if (*err) return false;
  if (!pro) {
    *err = 1;
    return false;
  }
  switch (out->type) {
  case NU_PLANE:
  case NU_PLNQUAD: {
    auto* p = static_cast<nu_pro_pln*>(pro);
    out->O = vec(p->P);
    return unitOf(vec(p->N), &out->n) || (*err = 1, false);
  }
  case NU_SPHERE: {
    auto* p = static_cast<nu_pro_sph*>(pro);
    out->M = vec(p->ctr), out->r = p->R;
    return true;
  }
  case NU_CYLINDER: {
    auto* p = static_cast<nu_pro_cyl*>(pro);
    out->O = vec(p->base), out->r = p->r;
    return unitOf(vec(p->axis), &out->n) || (*err = 1, false);
  }
  case NU_CONE: {
    auto* p = static_cast<nu_pro_cne*>(pro);
    if (!unitOf(vec(p->axis), &out->n) || p->r2 <= p->r1) return (*err = 1, false);
    out->r2 = p->r2;
    if (p->r1 < NU_tol_mach) {
      out->V = vec(p->C1), out->H = p->h;
    } else {
      out->H = p->r2 * p->h / (p->r2 - p->r1);
      out->V = add(vec(p->C2), -out->H, out->n);
    }
    out->O = out->V;
    return true;
  }
  case NU_TORUS: {
    auto* p = static_cast<nu_pro_tor*>(pro);
    out->O = vec(p->ctr), out->R = p->R, out->r = p->r;
    return unitOf(vec(p->axis), &out->n) || (*err = 1, false);
  }
  default:
    *err = 1;
    return false;
  }
}

// Candidate pairs: first the point of the row's first surface, then the
// second's.
using Candidates = std::vector<std::pair<Vec, Vec>>;

void spherePlane(const Round& s, const Round& p, Candidates* c)
{
  const Vec F = add(s.M, dot(sub(p.O, s.M), p.n), p.n);
  c->push_back({add(s.M, s.r, p.n), F});
  c->push_back({add(s.M, -s.r, p.n), F});
}

// Four pairs (K1 +- r1 d, K2 +- r2 d).
void bothSigns(const Vec& K1, double r1, const Vec& K2, double r2, const Vec& d, Candidates* c)
{
  for (double s1 : {1.0, -1.0})
    for (double s2 : {1.0, -1.0}) c->push_back({add(K1, s1 * r1, d), add(K2, s2 * r2, d)});
}

void sphereSphere(const Round& a, const Round& b, Candidates* c)
{
  Vec d;
  if (len(sub(a.M, b.M)) < NU_tol_dist || !unitOf(sub(a.M, b.M), &d)) return;
  bothSigns(a.M, a.r, b.M, b.r, d, c);
}

void sphereCylinder(const Round& s, const Round& y, Candidates* c)
{
  const Vec F = add(y.O, dot(sub(s.M, y.O), y.n), y.n);
  Vec d;
  if (len(sub(s.M, F)) < NU_tol_dist || !unitOf(sub(s.M, F), &d)) return;
  bothSigns(s.M, s.r, F, y.r, d, c);
}

void sphereCone(const Round& s, const Round& k, Candidates* c)
{
  const double t0 = dot(sub(s.M, k.V), k.n);
  const Vec F = add(k.V, t0, k.n);
  const double rho = len(sub(s.M, F));
  if (rho < NU_tol_dist) return;
  const double slant = std::sqrt(k.H * k.H + k.r2 * k.r2);
  for (double sign : {1.0, -1.0}) {
    const double t = t0 + sign * rho * k.r2 / k.H;
    const Vec Q = add(k.V, t, k.n);
    const double kk = t * k.r2 / slant;
    Vec d;
    if (!unitOf(sub(s.M, Q), &d)) continue;
    const Vec onCone = add(Q, sign * kk, d);
    c->push_back({add(s.M, s.r, d), onCone});
    c->push_back({add(s.M, -s.r, d), onCone});
  }
}

// The two spine points of the torus in the meridian plane holding the
// direction w (its component across the axis); false when w runs along
// the axis.
bool spinePoints(const Round& t, const Vec& w, Vec K[2])
{
  const Vec flat = across(w, t.n);
  const double l = len(flat);
  if (l < 1e-12) return false;
  K[0] = add(t.O, t.R / l, flat);
  K[1] = add(t.O, -t.R / l, flat);
  return true;
}

void torusSphere(const Round& t, const Round& s, Candidates* c)
{
  Vec K[2];
  if (!spinePoints(t, sub(s.M, t.O), K)) return;
  for (const Vec& k : K) {
    Vec d;
    if (unitOf(sub(k, s.M), &d)) bothSigns(k, t.r, s.M, s.r, d, c);
  }
}

void torusPlane(const Round& t, const Round& p, Candidates* c)
{
  Vec K[2];
  if (!spinePoints(t, p.n, K)) return;
  for (const Vec& k : K) {
    const Vec F = add(k, -dot(sub(k, p.O), p.n), p.n);
    c->push_back({add(k, t.r, p.n), F});
    c->push_back({add(k, -t.r, p.n), F});
  }
}

void cylinderCylinder(const Round& a, const Round& b, Candidates* c)
{
  const double cosine = dot(a.n, b.n);
  if (1 - cosine * cosine < 1e-10) return;
  const Vec q = sub(b.O, a.O);
  const double s = (dot(q, a.n) - dot(q, b.n) * cosine) / (1 - cosine * cosine);
  const Vec K1 = add(a.O, s, a.n);
  const Vec K2 = add(b.O, s * cosine - dot(q, b.n), b.n);
  const Vec gap = sub(K1, K2);
  if (std::fabs(dot(gap, a.n)) > 1e-7 || std::fabs(dot(gap, b.n)) > 1e-7) return;
  Vec d;
  if (unitOf(cross(a.n, b.n), &d)) bothSigns(K1, a.r, K2, b.r, d, c);
}

// The sine of a cone's half-angle.
double coneSine(const Round& k) { return k.r2 / std::sqrt(k.H * k.H + k.r2 * k.r2); }

// The unit directions n with n . L = 0 (L a unit axis) and n . a = s, into
// out (at most two; their opposites have n . a = -s). None when a runs
// along L.
int directionsAcross(const Vec& L, const Vec& a, double s, Vec out[2])
{
  const Vec aPerp = across(a, L);
  const double m2 = dot(aPerp, aPerp);
  if (m2 < NU_tol_mach10) return 0;
  const double m = std::sqrt(m2);
  const Vec e1 = {aPerp[0] / m, aPerp[1] / m, aPerp[2] / m}, e2 = cross(L, e1);
  // n and -n name one line: the directions with n . a = -s are the
  // opposites of these.
  const double c = s / m;
  if (std::fabs(c) > 1) return 0;
  const double si = std::sqrt(1 - c * c);
  int count = 0;
  out[count++] = add(add(Vec{}, c, e1), si, e2);
  if (si > 0) out[count++] = add(add(Vec{}, c, e1), -si, e2);
  return count;
}

// The unit directions n with n . a1 = s1 and n . a2 = +-s2, into out (at
// most four; their opposites have n . a1 = -s1). None for parallel axes.
int directionsAtBothAngles(const Vec& a1, double s1, const Vec& a2, double s2, Vec out[4])
{
  const Vec w = cross(a1, a2);
  const double w2 = dot(w, w);
  if (w2 < NU_tol_mach10) return 0;
  const double c = dot(a1, a2);
  int count = 0;
  // n . a1 = +s1 only: the opposites of these directions give -s1.
  for (double g2 : {1.0, -1.0}) {
    // n = x a1 + y a2 + z w with n . a1 = s1 and n . a2 = g2 s2.
    const double p = s1, q = g2 * s2;
    const double x = (p - c * q) / (1 - c * c), y = (q - c * p) / (1 - c * c);
    const Vec inPlane = add(add(Vec{}, x, a1), y, a2);
    const double rest = 1 - dot(inPlane, inPlane);
    if (rest < -1e-10) continue;
    const double z = std::sqrt(std::max(rest, 0.0) / w2);
    out[count++] = add(inPlane, z, w);
    if (z > 0) out[count++] = add(inPlane, -z, w);
  }
  return count;
}

// The line along n through a point of each axis (P1 + t1 d1, P2 + t2 d2):
// false when the three directions are dependent.
bool lineAcrossAxes(const Vec& P1, const Vec& d1, const Vec& P2, const Vec& d2, const Vec& n, double* t1,
                    double* t2)
{
  // t1 d1 - t2 d2 - lambda n = P2 - P1.
  const Vec m2 = {-d2[0], -d2[1], -d2[2]}, mn = {-n[0], -n[1], -n[2]}, rhs = sub(P2, P1);
  const double det = dot(d1, cross(m2, mn));
  if (std::fabs(det) < 1e-12) return false;
  *t1 = dot(rhs, cross(m2, mn)) / det;
  *t2 = dot(d1, cross(rhs, mn)) / det;
  return true;
}

// A common normal along n that meets a cylinder's or cone's axis at foot
// F and a cone's axis at A (t: A's axial coordinate from the apex): the
// cone's point lies |t| sin from A along +-n, the other surface's at
// reach from F along +-n. All four sign pairs are proposed.
void alongNormal(const Vec& F, double reach, const Vec& A, double coneReach, const Vec& n, Candidates* c)
{
  for (double g1 : {1.0, -1.0})
    for (double g2 : {1.0, -1.0}) c->push_back({add(F, g1 * reach, n), add(A, g2 * coneReach, n)});
}

void cylinderCone(const Round& y, const Round& k, Candidates* c)
{
  const double s = coneSine(k);
  Vec dirs[2];
  const int count = directionsAcross(y.n, k.n, s, dirs);
  for (int i = 0; i < count; ++i) {
    double sy = 0, t = 0;
    if (!lineAcrossAxes(y.O, y.n, k.V, k.n, dirs[i], &sy, &t)) continue;
    alongNormal(add(y.O, sy, y.n), y.r, add(k.V, t, k.n), std::fabs(t) * s, dirs[i], c);
  }
}

void coneCone(const Round& k1, const Round& k2, Candidates* c)
{
  const double s1 = coneSine(k1), s2 = coneSine(k2);
  Vec dirs[4];
  const int count = directionsAtBothAngles(k1.n, s1, k2.n, s2, dirs);
  for (int i = 0; i < count; ++i) {
    double t1 = 0, t2 = 0;
    if (!lineAcrossAxes(k1.V, k1.n, k2.V, k2.n, dirs[i], &t1, &t2)) continue;
    alongNormal(add(k1.V, t1, k1.n), std::fabs(t1) * s1, add(k2.V, t2, k2.n), std::fabs(t2) * s2, dirs[i], c);
  }
}

// Polynomials in c = cos t and s = sin t, reduced by s^2 = 1 - c^2 to
// P(c) + s Q(c), the form the angle solver takes. Degrees stay small: the
// torus equations are at most quartic in (c, s).
struct Trig {
  static constexpr int kSize = 9;
  double P[kSize] = {}, Q[kSize] = {};
  int dP = -1, dQ = -1;
};

Trig trigLinear(double k0, double kc, double ks)
{
  Trig t;
  t.P[0] = k0, t.P[1] = kc, t.dP = 1;
  t.Q[0] = ks, t.dQ = 0;
  return t;
}

Trig trigSum(const Trig& a, const Trig& b, double sign = 1)
{
  Trig r;
  Trig nb;
  nu_pow_aP(sign, b.P, b.dP, nb.P, &nb.dP);
  nu_pow_aP(sign, b.Q, b.dQ, nb.Q, &nb.dQ);
  nu_pow_PpP(a.P, a.dP, nb.P, nb.dP, r.P, &r.dP);
  nu_pow_PpP(a.Q, a.dQ, nb.Q, nb.dQ, r.Q, &r.dQ);
  return r;
}

Trig trigScaled(double k, const Trig& a)
{
  Trig r;
  nu_pow_aP(k, a.P, a.dP, r.P, &r.dP);
  nu_pow_aP(k, a.Q, a.dQ, r.Q, &r.dQ);
  return r;
}

// (Pa + s Qa)(Pb + s Qb) = Pa Pb + (1 - c^2) Qa Qb + s (Pa Qb + Qa Pb).
Trig trigProduct(const Trig& a, const Trig& b)
{
  assert(std::max(a.dP + b.dP, a.dQ + b.dQ + 2) < Trig::kSize);
  static const double oneMinusSquare[3] = {1, 0, -1};
  Trig r;
  double PP[Trig::kSize], QQ[Trig::kSize], WQQ[Trig::kSize], PQ[Trig::kSize], QP[Trig::kSize];
  int dPP = -1, dQQ = -1, dWQQ = -1, dPQ = -1, dQP = -1;
  nu_pow_PQ(a.P, a.dP, b.P, b.dP, PP, &dPP);
  nu_pow_PQ(a.Q, a.dQ, b.Q, b.dQ, QQ, &dQQ);
  nu_pow_PQ(oneMinusSquare, 2, QQ, dQQ, WQQ, &dWQQ);
  nu_pow_PpP(PP, dPP, WQQ, dWQQ, r.P, &r.dP);
  nu_pow_PQ(a.P, a.dP, b.Q, b.dQ, PQ, &dPQ);
  nu_pow_PQ(a.Q, a.dQ, b.P, b.dP, QP, &dQP);
  nu_pow_PpP(PQ, dPQ, QP, dQP, r.Q, &r.dQ);
  return r;
}

using TrigVec = std::array<Trig, 3>;

Trig trigDot(const TrigVec& a, const TrigVec& b)
{
  Trig r;
  for (int k = 0; k < 3; ++k) r = trigSum(r, trigProduct(a[k], b[k]));
  return r;
}

Trig trigDot(const TrigVec& a, const Vec& b)
{
  Trig r;
  for (int k = 0; k < 3; ++k) r = trigSum(r, trigScaled(b[k], a[k]));
  return r;
}

// The spine circle of a torus, K(t) = T + R (cos t e1 + sin t e2), with
// (e1, e2, z) a right-handed frame.
struct Spine {
  Vec T, e1, e2;
  double R;

  Vec at(double t) const { return add(add(T, R * std::cos(t), e1), R * std::sin(t), e2); }
  Vec tangent(double t) const { return add(add(Vec{}, -std::sin(t), e1), std::cos(t), e2); }
  // (K(t) - X) / R: lengths relative to the major radius keep the
  // coefficients of the angle equations near 1 whatever the model's size.
  TrigVec from(const Vec& X) const
  {
    const Vec D = sub(T, X);
    TrigVec v;
    for (int k = 0; k < 3; ++k) v[k] = trigLinear(D[k] / R, e1[k], e2[k]);
    return v;
  }
  TrigVec tangent() const
  {
    TrigVec v;
    for (int k = 0; k < 3; ++k) v[k] = trigLinear(0, e2[k], -e1[k]);
    return v;
  }
};

Spine spineOf(const Round& t, const Vec& e1)
{
  return {t.O, e1, cross(t.n, e1), t.R};
}

// A spine with any frame across the torus axis.
Spine spineOf(const Round& t)
{
  Vec u, v, w;
  nu_V_basis_3d(t.n.data(), u.data(), v.data(), w.data());
  return spineOf(t, v);
}

// A spine angle and the branch of the construction it solves.
struct SpineRoot {
  double t;
  int branch;
};

// A residual of a construction at a spine angle, relative to the major
// radius; zero where the angle solves the branch.
using Residual = std::function<double(double)>;

// Newton steps on f from t (central differences), kept within a small
// neighbourhood: the solver's roots of the squared equation lose digits at
// multiple roots, the residual itself has simple ones there.
double refinedAngle(double t, const Residual& f)
{
  const double h = 1e-7, reach = 1e-2;
  const double start = t;
  double best = t, bestValue = std::fabs(f(t));
  for (int step = 0; step < 12 && bestValue > 1e-15; ++step) {
    const double slope = (f(t + h) - f(t - h)) / (2 * h);
    if (slope == 0 || !std::isfinite(slope)) break;
    t -= f(t) / slope;
    if (!std::isfinite(t) || std::fabs(t - start) > reach) break;
    const double value = std::fabs(f(t));
    if (!(value < bestValue)) break;
    best = t, bestValue = value;
  }
  return best;
}

// The spine angles at which E(cos t, sin t) = 0 and a branch's residual is
// below tol, each angle and branch once. None when E vanishes identically
// (a continuous family of common normals) or has no roots.
std::vector<SpineRoot> spineRoots(const Trig& E, const std::vector<Residual>& branches, double tol)
{
  const double zero = 0;
  const double* P = E.dP >= 0 ? E.P : &zero;
  const double* Q = E.dQ >= 0 ? E.Q : &zero;
  const int dP = std::max(E.dP, 0), dQ = std::max(E.dQ, 0);
  std::vector<double> angles(static_cast<std::size_t>(2 * std::max(2 * dP, 2 * dQ + 2)));
  const int n = nu_ssx_rooter(P, dP, Q, dQ, angles.data());
  std::vector<SpineRoot> roots;
  const double twoPi = 6.283185307179586;
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < static_cast<int>(branches.size()); ++b) {
      const Residual& f = branches[static_cast<std::size_t>(b)];
      double t = refinedAngle(angles[static_cast<std::size_t>(i)], f);
      if (!(std::fabs(f(t)) < tol)) continue;
      t = std::fmod(t + twoPi, twoPi);
      bool seen = false;
      for (const SpineRoot& r : roots) {
        const double gap = std::fabs(r.t - t);
        seen = seen || (r.branch == b && std::min(gap, twoPi - gap) < 1e-9);
      }
      if (!seen) roots.push_back({t, b});
    }
  return roots;
}

// Cylinder normals meet the axis at a right angle: the spine points whose
// foot on the axis lies in their meridian plane.
void torusCylinder(const Round& t, const Round& y, Candidates* c)
{
  const Spine spine = spineOf(t);
  const Vec& a = y.n;
  const auto footOf = [&](const Vec& K) { return add(y.O, dot(sub(K, y.O), a), a); };
  // E = (K - F) . tangent with K - F = X - (X . a) a, X = K - O.
  const TrigVec X = spine.from(y.O), tn = spine.tangent();
  const Trig E = trigSum(trigDot(X, tn), trigProduct(trigDot(X, a), trigDot(tn, a)), -1);
  const Residual residual = [&](double th) {
    const Vec K = spine.at(th);
    return dot(sub(K, footOf(K)), spine.tangent(th)) / spine.R;
  };
  for (const SpineRoot& root : spineRoots(E, {residual}, 1e-7)) {
    const Vec K = spine.at(root.t), F = footOf(K);
    Vec d;
    // A spine point on the axis: the normal runs across both the spine and
    // the axis.
    if (!(len(sub(K, F)) > NU_tol_dist ? unitOf(sub(K, F), &d)
                                        : unitOf(cross(spine.tangent(root.t), a), &d) || unitOf(sub(K, t.O), &d)))
      continue;
    bothSigns(K, t.r, F, y.r, d, c);
  }
}

// Cone normals in a meridian plane meet the axis at A+- = V + (z +- rho
// tan) a for a point at axial coordinate z and axis distance rho: the
// spine points whose line to A+ or A- crosses the spine at a right angle.
void torusCone(const Round& t, const Round& k, Candidates* c)
{
  const Spine spine = spineOf(t);
  const Vec& a = k.n;
  const double slope = k.r2 / k.H, sine = coneSine(k);
  // L = X . tangent - z (a . tangent), X = (K - V) / R, z = X . a; the
  // branches are L = +-rho tan (a . tangent), squared:
  // E = L^2 - tan^2 (X . X - z^2) (a . tangent)^2.
  const TrigVec X = spine.from(k.V), tn = spine.tangent();
  const Trig z = trigDot(X, a), at = trigDot(tn, a);
  const Trig L = trigSum(trigDot(X, tn), trigProduct(z, at), -1);
  const Trig rho2 = trigSum(trigDot(X, X), trigProduct(z, z), -1);
  const Trig E =
      trigSum(trigProduct(L, L), trigScaled(slope * slope, trigProduct(rho2, trigProduct(at, at))), -1);
  const auto axisPoint = [&](const Vec& K, double sign) {
    const Vec KV = sub(K, k.V);
    return add(k.V, dot(KV, a) + sign * len(across(KV, a)) * slope, a);
  };
  const auto branch = [&](double sign) -> Residual {
    return [&, sign](double th) {
      const Vec K = spine.at(th);
      return dot(sub(K, axisPoint(K, sign)), spine.tangent(th)) / spine.R;
    };
  };
  std::vector<double> seen;
  for (const SpineRoot& root : spineRoots(E, {branch(1), branch(-1)}, 1e-6)) {
    const Vec u = spine.at(root.t);
    seen.insert(seen.end(), u.begin(), u.end());
    if (!nu_q_new_pt_in_array(seen.data(), static_cast<int>(seen.size() / 3) - 1)) continue;
    const auto propose = [&](const Vec& A, double kk, const Vec& w) {
      const Vec onCone = add(A, kk, w);
      c->push_back({add(u, -t.r, w), onCone});
      c->push_back({add(u, t.r, w), onCone});
    };
    const Vec Aplus = axisPoint(u, 1);
    Vec w;
    if (unitOf(sub(u, Aplus), &w, NU_tol_dist)) {
      for (double sign : {1.0, -1.0}) {
        const Vec A = axisPoint(u, sign);
        if (unitOf(sub(u, A), &w, NU_tol_dist)) propose(A, sign * len(sub(A, k.V)) * sine, w);
      }
      continue;
    }
    // u on the cone's axis: its normals there form a cone around the axis;
    // the two across the spine tangent, each side, both tilts.
    Vec across0;
    if (!unitOf(cross(cross(sub(u, t.O), t.n), a), &across0, NU_tol_dist)) continue;
    const double kk = len(sub(Aplus, k.V)) * sine;
    for (double tilt : {1.0, -1.0}) {
      if (!unitOf(add(across0, tilt * slope, a), &w, NU_tol_dist)) continue;
      propose(Aplus, kk, w);
      propose(Aplus, -kk, w);
    }
  }
}

// Pairs of spine points whose chord crosses both spines at a right angle:
// for a point K1 of the first spine the partner lies in the second torus's
// meridian plane through K1, K2 = T2 +- R2 w / |w| (w: K1 - T2 across z2).
void torusTorus(const Round& t1, const Round& t2, Candidates* c)
{
  const Vec axesNormal = cross(t1.n, t2.n);
  Vec e1;
  const Spine one = len(axesNormal) > 1e-7 && unitOf(axesNormal, &e1) ? spineOf(t1, e1) : spineOf(t1);
  const double ratio = t2.R / t1.R;
  // A = (K1 - T2) . tangent, B = w . tangent; the branches are A |w| = +-
  // ratio B, squared: E = A^2 |w|^2 - ratio^2 B^2 (lengths over R1).
  const TrigVec X = one.from(t2.O), tn = one.tangent();
  const Trig A = trigDot(X, tn), z = trigDot(X, t2.n);
  const Trig B = trigSum(A, trigProduct(z, trigDot(tn, t2.n)), -1);
  const Trig w2 = trigSum(trigDot(X, X), trigProduct(z, z), -1);
  const Trig E = trigSum(trigProduct(trigProduct(A, A), w2), trigScaled(ratio * ratio, trigProduct(B, B)), -1);
  const auto partner = [&](const Vec& K1, double sign, Vec* K2) {
    Vec w;
    if (!unitOf(across(sub(K1, t2.O), t2.n), &w, NU_tol_dist)) return false;
    *K2 = add(t2.O, sign * t2.R, w);
    return true;
  };
  const auto chordOf = [&](double th, double sign, Vec* K1, Vec* K2) {
    *K1 = one.at(th);
    return partner(*K1, sign, K2);
  };
  // The chord against the first spine's tangent; against the second's it
  // vanishes by the partner's construction, checked once a root is found.
  const auto branch = [&](double sign) -> Residual {
    return [&, sign](double th) {
      Vec K1{}, K2{};
      if (!chordOf(th, sign, &K1, &K2)) return HUGE_VAL;
      return dot(sub(K1, K2), one.tangent(th)) / one.R;
    };
  };
  for (const SpineRoot& root : spineRoots(E, {branch(1), branch(-1)}, 1e-7)) {
    Vec K1{}, K2{};
    if (!chordOf(root.t, root.branch == 0 ? 1 : -1, &K1, &K2)) continue;
    const Vec tangent2 = cross(t2.n, sub(K2, t2.O));
    Vec n = sub(K1, K2);
    if (std::fabs(dot(n, tangent2)) / (t2.R * one.R) >= 1e-7) continue;
    // Spines that meet: the normal runs across both tangents there.
    if (len(n) <= NU_tol_dist) n = cross(one.tangent(root.t), tangent2);
    if (!unitOf(n, &n, NU_tol_dist)) continue;
    bothSigns(K1, t1.r, K2, t2.r, n, c);
  }
}

bool planar(int type) { return type == NU_PLANE || type == NU_PLNQUAD; }

// The construction of the pair's types, in the order (first, second) its
// row is written; swapped tells that the first is B.
void construct(const Round& a, const Round& b, Candidates* c, bool* swapped)
{
  const auto run = [&](int t1, void (*f)(const Round&, const Round&, Candidates*), bool (*second)(int)) {
    if (a.type == t1 && second(b.type)) {
      *swapped = false;
      f(a, b, c);
      return true;
    }
    if (b.type == t1 && second(a.type)) {
      *swapped = true;
      f(b, a, c);
      return true;
    }
    return false;
  };
  const auto isPlanar = [](int t) { return planar(t); };
  const auto isSphere = [](int t) { return t == NU_SPHERE; };
  const auto isCylinder = [](int t) { return t == NU_CYLINDER; };
  const auto isCone = [](int t) { return t == NU_CONE; };
  const auto isTorus = [](int t) { return t == NU_TORUS; };
  run(NU_SPHERE, spherePlane, isPlanar) || run(NU_SPHERE, sphereSphere, isSphere) ||
      run(NU_SPHERE, sphereCylinder, isCylinder) || run(NU_SPHERE, sphereCone, isCone) ||
      run(NU_TORUS, torusSphere, isSphere) || run(NU_TORUS, torusPlane, isPlanar) ||
      run(NU_TORUS, torusCylinder, isCylinder) || run(NU_TORUS, torusCone, isCone) ||
      run(NU_TORUS, torusTorus, isTorus) || run(NU_CYLINDER, cylinderCylinder, isCylinder) ||
      run(NU_CYLINDER, cylinderCone, isCone) || run(NU_CONE, coneCone, isCone);
}

// Runs the construction and keeps the candidates whose points lie on their
// surfaces, as global records.
void computeGlobal(nu_Hspsp* H, int* id, int* err)
{
  nu_cnormh* h = H->cnormh;
  h->status = 1;
  Round a, b;
  if (!describe(H->srfA, &a, err) || !describe(H->srfB, &b, err)) return;
  Candidates found;
  bool swapped = false;
  construct(a, b, &found, &swapped);
  for (auto& pair : found) {
    const Vec& Pa = swapped ? pair.second : pair.first;
    const Vec& Pb = swapped ? pair.first : pair.second;
    double uva[2], uvb[2];
    int status = 0;
    if (!nu_pt_on_srf(H->srfA, Pa.data(), &uva[0], &uva[1], 1e-7, &status)) continue;
    if (!nu_pt_on_srf(H->srfB, Pb.data(), &uvb[0], &uvb[1], 1e-7, &status)) continue;
    double Ea[3], Eb[3], Na[3], Nb[3];
    if (nu_eval_srf_0_n(uva[0], uva[1], H->srfA, Ea, Na) < 0 || nu_eval_srf_0_n(uvb[0], uvb[1], H->srfB, Eb, Nb) < 0)
      continue;
    nu_cnormd* r = nu_add_cnormd(h);
    r->V_id = ++*id;
    nu_V_copy(Pa.data(), r->Va, 3);
    nu_V_copy(Pb.data(), r->Vb, 3);
    nu_V_copy(Na, r->Na, 3);
    nu_V_copy(Nb, r->Nb, 3);
    nu_V_copy(uva, r->pVa, 2);
    nu_V_copy(uva, r->uva, 2);
    nu_V_copy(uvb, r->pVb, 2);
    nu_V_copy(uvb, r->uvb, 2);
    r->dist = nu_v_dist(Ea, Eb, 3);
    r->samedir = nu_v_dot(Na, Nb, 3) > 0 ? 1 : 0;
  }
}

bool within(const double* p, const nu_snode* span)
{
  double lo[2], hi[2];
  nu_get_corner_uv(span, 0, &lo[0], &lo[1]);
  nu_get_corner_uv(span, 2, &hi[0], &hi[1]);
  return p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1];
}

}  // namespace

int nu_find_cnorm_spec(nu_Hspsp* H, nu_spAspB* pair, nu_cnormd** ring, int* id, int* err)
{
  *ring = nullptr;
  if (!H || !pair || !pair->owner) {
    *err = 1;
    return 0;
  }
  nu_Hspsp_cnormh_init(H);
  if (H->cnormh->status == 0) {
    computeGlobal(H, id, err);
    if (*err) return 0;
  }
  if (H->cnormh->status != 1 || !H->cnormh->cnorm0) return 0;
  int count = 0;
  nu_cnormd* g = H->cnormh->cnorm0;
  do {
    if (within(g->pVa, pair->owner->snodeA) && within(g->pVb, pair->snodeB)) {
      // The copy takes the source's box bounds: give the source point boxes
      // first so that the copy's are not empty.
      nu_ck_cnorm_uvboxes(g);
      nu_copy_cnormd(g, nu_add_cnormd_refd(ring));
      ++count;
    }
    g = g->next;
  } while (g != H->cnormh->cnorm0);
  return count;
}
