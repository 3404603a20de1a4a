// Variable-fillet surface fitting: the ranges of a section list, rational
// Hermite patches refined by bisection, and the least-squares cubic fit of
// the sections' arcs refined by halving.

#include "nurbs/blends/variable_fillet_fitting.h"

#include "nurbs/project/seam_closest_points.h"
#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/surfaces/surface_arrays.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using wq_v3::V;
using namespace wq_v3;

// Deepest bisection level at which a patch is still tried. Level 10 covers 1/1024 of the first
// interval in u. A pair that still fails there makes patchPair return null, and with it the whole
// range.
constexpr int kMaxDepth = 10;

// Inputs shared by all steps of one fit. angle_tol is compared with sines of angles, not with the
// angles themselves.
struct FitContext {
  wq_vfi_ve* head;
  nu_ob* law;
  int method;
  double tol, angle_tol;
};

void dropSurface(nu_surface** s)
{
  nu_ob* ob = O(*s);
  nu_delete(&ob);
  *s = nullptr;
}

// Surfaces and joins ------------------------------------------------------

// A 3-D surface of degree (mu, mv) from full knot vectors and control points
// (u fastest, 3 or 4 doubles each; homogeneous with weights).
nu_surface* surfaceFrom(int mu, int nu, const std::vector<double>& uk, int mv, const std::vector<double>& vk,
                        const double* points, int ustride, int vstride, bool rational)
{
  // nu counts spans, so uk must hold nu + 2 * mu - 1 knots and the net nu + mu points along u. In
  // v there is one span, hence mv + 1 columns.
  int status = 0;
  nu_surface* s = nu_srf_array(mu, nu, uk.data(), mv, 1, vk.data(), ustride, vstride, points, 3, rational ? 1 : 0,
                               &status);
  return status == 0 ? s : nullptr;
}

// The control points of the last u column (from the bottom row up) or of
// the first.
std::vector<nu_snode*> columnOf(nu_surface* s, bool last)
{
  std::vector<nu_snode*> out;
  for (nu_snode* row = s->node0; row; row = row->vnext) {
    nu_snode* n = row;
    while (last && n->unext) n = n->unext;
    out.push_back(n);
  }
  return out;
}

// Appends *b after a along u. Edge control points that differ by no more
// than tol are made equal to a's first, so that two separately fitted
// neighbours can be joined. false (both kept) when they cannot be joined.
bool joinAlongU(nu_surface* a, nu_surface** b, double tol)
{
  if (!a || !b || !*b) return false;
  // The edges are adjusted only when the surfaces do not already fit together. Degrees, v spans
  // and rationality must agree first, since moving points cannot repair those.
  if (!nu_srf_srf_chku(a, *b)) {
    if (a->mv != (*b)->mv || a->nv != (*b)->nv || a->mu != (*b)->mu || a->ratu != (*b)->ratu ||
        a->ratv != (*b)->ratv)
      return false;
    std::vector<nu_snode*> ea = columnOf(a, true), eb = columnOf(*b, false);
    if (ea.size() != eb.size()) return false;
    const int w = 3 + (a->ratu || a->ratv ? 1 : 0);
    // All points are checked before any is moved, so a gap that is too wide leaves *b as it was.
    // With weights, the distance is taken between the weighted coordinates.
    for (std::size_t k = 0; k < ea.size(); ++k) {
      double d2 = 0;
      for (int x = 0; x < 3; ++x) d2 += (ea[k]->Pw[x] - eb[k]->Pw[x]) * (ea[k]->Pw[x] - eb[k]->Pw[x]);
      if (d2 > tol * tol) return false;
    }
    // The weight is copied along with the coordinates, because a homogeneous point with another
    // weight is another point in space.
    for (std::size_t k = 0; k < ea.size(); ++k) std::copy(ea[k]->Pw, ea[k]->Pw + w, eb[k]->Pw);
    // The box of *b was made for the old control points and no longer holds once the edge has
    // moved.
    nu_boxdel(O(*b));
    if (!nu_srf_srf_chku(a, *b)) return false;
  }
  nu_srf_mrg_u(a, b);
  return true;
}

// Appends *b (consumed) after *acc along u; *acc takes *b when empty. A
// failed join drops *b and answers false.
bool appendAlongU(nu_surface** acc, nu_surface** b, double tol)
{
  if (!*acc) {
    *acc = *b;
    *b = nullptr;
    return true;
  }
  if (joinAlongU(*acc, b, tol)) return true;
  dropSurface(b);
  return false;
}

// Side objects ------------------------------------------------------------

// The distance and the sine between the normals of point P (normal n) and
// the nearest object of one side over all spine segments (a face's point
// must lie on it). false when no object offers a point.
bool nearestSide(const FitContext& c, bool sideB, const V& P, const V& n, double& dist, double& sine)
{
  // A negative distance means that no object has offered a point yet. It lets the first hit win
  // and gives the return value.
  dist = -1;
  wq_vfi_ve* ve = c.head;
  // The loop ends at null or back at the head, so it handles an open list as well as a ring.
  do {
    nu_ob* obj = sideB ? ve->obj_b : ve->obj_a;
    const int side = sideB ? ve->side_b : ve->side_a;
    nu_face* face = nullptr;
    nu_surface* srf = nullptr;
    wq_vfi_obj_get_fsrf(obj, side, &face, &srf);
    double uv[2] = {}, Q[3], N[3];
    // The closest point is searched on the whole surface, so for a face it may fall outside the
    // face's bounds. Such a point is skipped, and another segment's object has to supply the
    // nearest one.
    if (srf && jxw_clspt_srf(srf, P.data(), 0, uv) >= 0 && (!face || wq_vfi_f_uv_act(face, uv, NU_tol_dist)) &&
        wq_srf_nrm_eval(srf, 1, uv[0], uv[1], Q, nullptr, nullptr, N, nullptr, nullptr) == 0) {
      const double d = len(of(Q) - P);
      if (dist < 0 || d < dist) {
        dist = d;
        const double cs = dot(of(N), n);
        // The sine does not depend on which way either normal points: a cosine of 0.6 or -0.6
        // gives 0.8. fabs guards against a cosine that rounding has pushed just past 1. The sine
        // belongs to the nearest object, even if another one has a smaller angle.
        sine = std::sqrt(std::fabs(1 - cs * cs));
      }
    }
    ve = ve->next;
  } while (ve && ve != c.head);
  return dist >= 0;
}

bool surfacePointNormal(nu_surface* s, double u, double v, V& P, V& n)
{
  double p[3], N[3];
  if (nu_eval2_0normal(u, v, O(s), 1, p, N) < 0) return false;
  P = of(p);
  n = of(N);
  return true;
}

// Hermite patches -----------------------------------------------------------

// Arc data of one section: F the meeting point of the end tangents, w the
// arc weight, and their derivatives along u.
struct ArcData {
  // F is an ordinary point here. hermitePatch multiplies it by w when it fills the homogeneous
  // net.
  V A, B, dA, dB, F, dF;
  double w, dw;
};

bool arcData(const wq_vfi_xse* s, ArcData& a)
{
  const V Z = of(s->center), dZ = of(s->dcenter);
  a.A = of(s->contact_a);
  a.B = of(s->contact_b);
  a.dA = of(s->dcontact_a);
  a.dB = of(s->dcontact_b);
  const double r = s->r, dr = s->dr;
  // m runs from the centre to the middle of the chord. Its length over r is the cosine of half the
  // arc angle, which is the weight. With centre 0, r = 1, A = (1,0,0) and B = (0,1,0), m =
  // (0.5,0.5,0), w = 0.7071, q = 0.5, k = 2 and F = (1,1,0).
  const V m = 0.5 * (a.A + a.B) - Z;
  const double lm = len(m), q = dot(m, a.A - Z);
  // A half circle has m = 0 and parallel end tangents, so F does not exist. A zero radius is
  // refused here too, before the divisions below.
  if (lm * r < NU_tol_mach10 || std::fabs(q) < NU_tol_mach10) return false;
  a.w = lm / r;
  const double k = r * r / q;
  a.F = Z + k * m;
  const V dm = 0.5 * (a.dA + a.dB) - dZ;
  // The quotient rule on w = |m| / r. dF below is likewise the derivative of Z + (r * r / q) * m,
  // with r, q, m and Z all varying along u.
  a.dw = dot(dm, m) / (lm * r) - a.w * dr / r;
  const double dq = dot(a.dA - dZ, m) + dot(dm, a.A - Z);
  a.dF = dZ + k * (dm - (dq / q) * m) + (2 * r * dr / q) * m;
  return true;
}

// The rational patch of degree 3 in u and 2 in v between two sections.
nu_surface* hermitePatch(const wq_vfi_xse* s0, const wq_vfi_xse* s1)
{
  // Column 0 follows contact A, column 2 contact B, and column 1 the weighted tangent points. In u
  // each column is a cubic Bezier whose inner points lie a third of the end derivative away from
  // the ends. The sections' derivatives are therefore taken per unit of a patch parameter running
  // from 0 to 1, and must be set for this pair beforehand.
  ArcData a0, a1;
  if (!arcData(s0, a0) || !arcData(s1, a1)) return nullptr;
  double net[3][4][4];  // [v column][u row][x, y, z, w]
  auto set = [&](int col, int row, const V& p, double w) {
    for (int x = 0; x < 3; ++x) net[col][row][x] = p[x];
    net[col][row][3] = w;
  };
  set(0, 0, a0.A, 1);
  set(0, 1, a0.A + (1.0 / 3) * a0.dA, 1);
  set(0, 2, a1.A - (1.0 / 3) * a1.dA, 1);
  set(0, 3, a1.A, 1);
  set(2, 0, a0.B, 1);
  set(2, 1, a0.B + (1.0 / 3) * a0.dB, 1);
  set(2, 2, a1.B - (1.0 / 3) * a1.dB, 1);
  set(2, 3, a1.B, 1);
  set(1, 0, a0.w * a0.F, a0.w);
  set(1, 1, a0.w * a0.F + (1.0 / 3) * (a0.dw * a0.F + a0.w * a0.dF), a0.w + a0.dw / 3);
  set(1, 2, a1.w * a1.F - (1.0 / 3) * (a1.dw * a1.F + a1.w * a1.dF), a1.w - a1.dw / 3);
  set(1, 3, a1.w * a1.F, a1.w);
  // The inner weights are extrapolated and can drop to zero or below: w = 0.7 with dw = -2.4 gives
  // -0.1. Such a patch could have a pole, so null is returned and patchPair bisects instead.
  for (int row : {1, 2})
    if (net[1][row][3] <= NU_tol_mach10) return nullptr;
  const std::vector<double> uk = {s0->u, s0->u, s0->u, s1->u, s1->u, s1->u}, vk = {0, 0, 1, 1};
  return surfaceFrom(3, 1, uk, 2, vk, &net[0][0][0], 4, 16, true);
}

// Checks both contact edges at the start, middle and end of the patch. One distance maximum serves
// both edges, while each edge keeps its own sine. An evaluation or search that fails counts as not
// passing.
bool patchPasses(const FitContext& c, nu_surface* patch, double u0, double u1)
{
  double maxDist = 0, maxSine[2] = {0, 0};
  for (double u : {u0, 0.5 * (u0 + u1), u1}) {
    for (int e = 0; e < 2; ++e) {
      V P, n;
      double d = 0, s = 0;
      if (!surfacePointNormal(patch, u, e, P, n) || !nearestSide(c, e == 1, P, n, d, s)) return false;
      maxDist = std::max(maxDist, d);
      maxSine[e] = std::max(maxSine[e], s);
    }
  }
  return maxDist <= c.tol && maxSine[0] <= c.angle_tol && maxSine[1] <= c.angle_tol;
}

// Returns one surface from s0 to s1, either a single patch or the join of two recursive halves.
// Sections made on the way stay in the list, even when the result is null.
nu_surface* patchPair(const FitContext& c, wq_vfi_xse* s0, wq_vfi_xse* s1, int depth)
{
  if (depth > kMaxDepth) return nullptr;
  // The derivatives are stored in the sections and depend on the distance between this pair's
  // centres. A section shared by two patches is therefore set again for each, and this must happen
  // right before hermitePatch reads it.
  const double speed = len(of(s1->center) - of(s0->center));
  if (!wq_vfi_xse_set_derivs(s0, c.law, speed) || !wq_vfi_xse_set_derivs(s1, c.law, speed)) return nullptr;
  nu_surface* patch = hermitePatch(s0, s1);
  if (patch && patchPasses(c, patch, s0->u, s1->u)) return patch;
  if (patch) dropSurface(&patch);
  // The middle section is first computed in a local record, and only a successful one is copied
  // into the list.
  wq_vfi_xse mid{};
  if (!wq_vfi_xse_calc_u(c.head, c.law, 0.5 * (s0->u + s1->u), &mid)) return nullptr;
  wq_vfi_xse* m = wq_vfi_bld_xse_from_xse(s0, &mid);
  if (!m) return nullptr;
  nu_surface* left = patchPair(c, s0, m, depth + 1);
  if (!left) return nullptr;
  nu_surface* right = patchPair(c, m, s1, depth + 1);
  // Both halves take their common edge from the same section m, so the tight NU_tol_dist is enough
  // here.
  if (!right || !joinAlongU(left, &right, NU_tol_dist)) {
    if (right) dropSurface(&right);
    dropSurface(&left);
    return nullptr;
  }
  return left;
}

nu_surface* hermiteRange(const FitContext& c, const std::vector<wq_vfi_xse*>& range)
{
  nu_surface* acc = nullptr;
  // The range is a fixed copy of section pointers, so sections inserted while one pair is refined
  // do not change which pairs follow.
  for (std::size_t k = 0; k + 1 < range.size(); ++k) {
    nu_surface* p = patchPair(c, range[k], range[k + 1], 0);
    // appendAlongU has already dropped p when it fails, which leaves only the accumulated surface
    // to free.
    if (!p || !appendAlongU(&acc, &p, NU_tol_dist)) {
      if (acc) dropSurface(&acc);
      return nullptr;
    }
  }
  return acc;
}

// Least-squares fit -----------------------------------------------------------

// The section's arc as a cubic Bezier: four control points.
std::array<V, 4> arcBezier(const wq_vfi_xse* s)
{
  const V A = of(s->contact_a), B = of(s->contact_b), Z = of(s->center);
  const V chord = B - A;
  const double lc = len(chord);
  // An arc without length becomes four equal points. If this happens at an end of the range, that
  // edge of the surface collapses to a point, which lsqFit looks for afterwards.
  if (lc < NU_tol_machsqrt) return {A, A, A, A};
  V tA = chord, tB = chord;
  V a = A - Z, b = B - Z;
  // Taking the radial part out of the chord leaves the arc's tangent at that end, already pointing
  // from A towards B. If nothing is left, the chord direction replaces it.
  if (unit(a, NU_tol_mach10)) tA = chord - dot(chord, a) * a;
  if (unit(b, NU_tol_mach10)) tB = chord - dot(chord, b) * b;
  if (!unit(tA, NU_tol_mach10)) tA = (1.0 / lc) * chord;
  if (!unit(tB, NU_tol_mach10)) tB = (1.0 / lc) * chord;
  // The handle length for a circular arc, with the tangent-to-chord cosine in the divisor. For a
  // quarter circle of radius 1, lc = 1.4142 and the cosine is 0.7071, so h = 0.9428 / 1.7071 =
  // 0.5523. When the tangent is the chord itself, h is a third of the chord.
  const double h = (2.0 / 3.0) * lc / (1 + dot(tA, chord) / lc);
  return {A, A + h * tA, B - h * tB, B};
}

// Total turning angle of a polygon.
double turning(const std::vector<V>& p)
{
  double total = 0;
  for (std::size_t k = 1; k + 1 < p.size(); ++k) {
    V d0 = p[k] - p[k - 1], d1 = p[k + 1] - p[k];
    // A repeated point gives a step without direction, so the corners next to it add nothing.
    if (!unit(d0, NU_tol_mach10) || !unit(d1, NU_tol_mach10)) continue;
    total += std::acos(std::clamp(dot(d0, d1), -1.0, 1.0));
  }
  return total;
}

// The lower end of the law's box, or 0 when there is no usable box.
double smallestRadius(nu_ob* law)
{
  double lo = 0, hi = 0;
  if (nu_box_get(law, &lo, &hi) != 0 || hi < lo) return 0;
  return lo;
}

// The five points of a section's arc at 1/5 .. 5/5 of its angle from A.
std::vector<V> arcSamples(const wq_vfi_xse* s)
{
  const V A = of(s->contact_a), B = of(s->contact_b), Z = of(s->center);
  std::vector<V> out;
  // Five samples are returned here too, so the caller needs no special case for a collapsed arc.
  if (len(B - A) <= NU_tol_dist) return std::vector<V>(5, A);
  V a = A - Z, b = B - Z;
  const double ra = len(a);
  V axis = cross(a, b);
  // Parallel radii define no plane for the arc, so the samples are spread along the chord instead.
  if (!unit(axis, NU_tol_mach10) || ra < NU_tol_mach10) {
    for (int k = 1; k <= 5; ++k) out.push_back(A + (k / 5.0) * (B - A));
    return out;
  }
  V ua = a;
  unit(ua, NU_tol_mach10);
  unit(b, NU_tol_mach10);
  const V ub = cross(axis, ua);
  const double theta = std::acos(std::clamp(dot(ua, b), -1.0, 1.0));
  const double rb = len(B - Z);
  for (int k = 1; k <= 5; ++k) {
    // The radius is blended from ra to rb so that the last sample lands on B even when the
    // contacts are not equally far from the centre. With ra = 1 and rb = 1.1, the third sample has
    // radius 1.06.
    const double t = k * theta / 5, rr = ra + (rb - ra) * k / 5.0;
    out.push_back(Z + rr * (std::cos(t) * ua + std::sin(t) * ub));
  }
  return out;
}

// Projection of P on the surface from start (uv in: the start, out: the
// better of the searches with and without it, or the start itself).
double project(nu_surface* s, const V& P, double* uv)
{
  auto distAt = [&](const double* q) {
    double X[3];
    // A failed evaluation counts as very far away, so any candidate that can be evaluated beats
    // it.
    if (nu_eval2_0(q[0], q[1], O(s), X) < 0) return 1e300;
    return len(of(X) - P);
  };
  double best[2] = {uv[0], uv[1]};
  double bestD = distAt(best);
  // Each search overwrites its parameters, so both get their own copy of the start.
  double a[2] = {uv[0], uv[1]}, b[2] = {uv[0], uv[1]};
  if (jxw_clspt_srf(s, P.data(), 20, a) >= 0 && distAt(a) < bestD) {
    bestD = distAt(a);
    std::copy(a, a + 2, best);
  }
  if (jxw_clspt_srf(s, P.data(), 0, b) >= 0 && distAt(b) < bestD) {
    bestD = distAt(b);
    std::copy(b, b + 2, best);
  }
  std::copy(best, best + 2, uv);
  return bestD;
}

// Compares the fit with its own sections, not with side objects between them. The distance is that
// of each section's arc samples from the surface, and the normals are compared at both contact
// edges.
bool lsqPasses(const FitContext& c, nu_surface* s, const std::vector<wq_vfi_xse*>& range)
{
  const int n = static_cast<int>(range.size());
  const int vflag = s->polev;
  // Bit 1 of polev marks a collapsed first edge and bit 2 a collapsed last one, as set in lsqFit.
  // The section there is left out. The normal test also leaves out the first and last remaining
  // sections: with 6 sections and flag 1, normals are tested at 2 to 4 and distances at 1 to 5.
  const int lo = (vflag == 1 || vflag == 3) ? 1 : 0, hiCut = (vflag == 2 || vflag == 3) ? 1 : 0;
  double maxSine[2] = {0, 0}, maxDist = 0;
  for (int k = 1 + lo; k < n - 1 - hiCut; ++k) {
    const wq_vfi_xse* x = range[k];
    for (int e = 0; e < 2; ++e) {
      V P, ns;
      if (!surfacePointNormal(s, x->u, e, P, ns)) return false;
      nu_surface* side = nullptr;
      wq_vfi_obj_get_fsrf(e ? x->obj_b : x->obj_a, e ? x->side_b : x->side_a, nullptr, &side);
      // The search on the side object starts from the section's own contact parameters, which lie
      // near the wanted point.
      double uv[2] = {e ? x->uv_b[0] : x->uv_a[0], e ? x->uv_b[1] : x->uv_a[1]}, N[3];
      if (!side || jxw_clspt_srf(side, P.data(), 20, uv) < 0 ||
          wq_srf_nrm_eval(side, 1, uv[0], uv[1], nullptr, nullptr, nullptr, N, nullptr, nullptr) != 0)
        return false;
      const double cs = dot(ns, of(N));
      maxSine[e] = std::max(maxSine[e], std::sqrt(std::fabs(1 - cs * cs)));
    }
  }
  for (int k = lo; k < n - hiCut; ++k) {
    // The samples run from A to B, so each projection starts from the previous result, beginning
    // at v = 0.
    double uv[2] = {range[k]->u, 0};
    for (const V& p : arcSamples(range[k])) maxDist = std::max(maxDist, project(s, p, uv));
  }
  return maxDist < c.tol && maxSine[0] < c.angle_tol && maxSine[1] < c.angle_tol;
}

// Fits the four Bezier points of all arcs as one cubic curve in 12 dimensions. The four rows then
// share one knot vector, so the curve can be read directly as a surface with u along the spine.
nu_surface* lsqFit(const FitContext& c, const std::vector<wq_vfi_xse*>& range)
{
  const int n = static_cast<int>(range.size());
  if (n < 2) return nullptr;
  std::vector<double> data(static_cast<std::size_t>(12 * n));
  std::vector<double*> pts(static_cast<std::size_t>(n));
  std::vector<V> pa, pb;
  for (int k = 0; k < n; ++k) {
    const std::array<V, 4> q = arcBezier(range[k]);
    for (int j = 0; j < 4; ++j)
      for (int x = 0; x < 3; ++x) data[static_cast<std::size_t>(12 * k + 3 * j + x)] = q[j][x];
    // pts points into data, so data must keep its size from here until the fit is done.
    pts[k] = &data[static_cast<std::size_t>(12 * k)];
    pa.push_back(of(range[k]->contact_a));
    pb.push_back(of(range[k]->contact_b));
  }
  const double total = n < 3 ? 0 : turning(pa) + turning(pb);
  // One span, plus one for each full 0.7854 radians that the two contact polygons turn together. A
  // total of 2.0 gives 1 + 2 = 3 spans.
  const int spans = 1 + static_cast<int>(total / 0.7854);
  // The fit tolerance also shrinks with the angle tolerance and the smallest radius. With tol
  // 0.01, angle_tol 0.02 and radius 1, it is min(0.01, 0.005) = 0.005.
  const double d = std::min(c.tol, 0.25 * c.angle_tol * smallestRadius(c.law));
  int err = 0;
  nu_spline* bs = nu_bs_cub_fit_lsq_pts_dir(12, n, pts.data(), nullptr, nullptr, d, 0.2, spans, nullptr, &err);
  if (!bs) return nullptr;
  // Maps the curve's parameters onto the sections' u range, since lsqPasses evaluates the surface
  // at section parameters and neighbouring ranges must meet at the same u.
  nu_bs_chv_ln(bs, range.front()->u, range.back()->u);
  // The full knot vector from the first node and the control points from
  // node0 on (12 doubles each: four rows of three coordinates).
  std::vector<double> uk, cp;
  nu_cnode* first = bs->node0;
  // Up to m - 1 knots lie before node0. They belong to the full knot vector, while the control
  // points are read from node0 on.
  for (int k = 1; k < bs->m && first->prev; ++k) first = first->prev;
  for (nu_cnode* nd = first; nd; nd = nd->next) {
    uk.push_back(*nd->t);
    if (static_cast<int>(uk.size()) == bs->n + 2 * bs->m - 1) break;
  }
  int count = 0;
  for (nu_cnode* nd = bs->node0; nd && count < bs->n + bs->m; nd = nd->next, ++count)
    cp.insert(cp.end(), nd->Pw, nd->Pw + 12);
  // Degree and span count are saved because the checks and the surface below need them after the
  // spline is deleted.
  const int m = bs->m, nsp = bs->n;
  nu_ob* bo = O(bs);
  nu_delete(&bo);
  if (static_cast<int>(uk.size()) != nsp + 2 * m - 1 || count != nsp + m) return nullptr;
  // Along u the points are 12 doubles apart, one whole section. Along v they are 3 apart, the next
  // Bezier point of the same arc.
  nu_surface* s = surfaceFrom(m, nsp, uk, 3, {0, 0, 0, 1, 1, 1}, cp.data(), 12, 3, false);
  if (!s) return nullptr;
  // The collapsed edges are recorded on the surface because lsqPasses reads polev to choose which
  // sections to test.
  s->polev = (nu_q_srf_sing(s, 0) ? 1 : 0) | (nu_q_srf_sing(s, 2) ? 2 : 0);
  s->poleu = (nu_q_srf_sing(s, 1) ? 2 : 0) | (nu_q_srf_sing(s, 3) ? 1 : 0);
  return s;
}

// Halves the list until each part passes or is too short to split. Both halves contain section h -
// 1, so they meet at the same u.
nu_surface* lsqRange(const FitContext& c, const std::vector<wq_vfi_xse*>& range)
{
  nu_surface* s = lsqFit(c, range);
  if (!s || lsqPasses(c, s, range)) return s;
  const int n = static_cast<int>(range.size()), h = n / 2;
  // Too few sections to split: the fit is returned although it misses the tolerances. With 5
  // sections h = 2, which stops here. With 6, h = 3 and the parts have 3 and 4 sections.
  if (h <= 2 || n - h + 1 <= 2) return s;
  dropSurface(&s);
  const std::vector<wq_vfi_xse*> first(range.begin(), range.begin() + h), second(range.begin() + (h - 1), range.end());
  nu_surface* a = lsqRange(c, first);
  if (!a) return nullptr;
  nu_surface* b = lsqRange(c, second);
  // The halves are fitted separately and meet only approximately at the shared section, so the
  // join gets the full tolerance.
  if (!b || !joinAlongU(a, &b, c.tol)) {
    if (b) dropSurface(&b);
    dropSurface(&a);
    return nullptr;
  }
  return a;
}

// Inspection curve ----------------------------------------------------------

// The cubic of a section's arc for display: handles from the end tangents,
// a third of the chord where a tangent runs along the chord.
nu_spline* arcCubic(const wq_vfi_xse* s)
{
  const V A = of(s->contact_a), B = of(s->contact_b), Z = of(s->center);
  const V chord = B - A;
  const double lc = len(chord);
  V a = A - Z, b = B - Z;
  if (lc < NU_tol_machsqrt || !unit(a, NU_tol_mach10) || !unit(b, NU_tol_mach10)) return nullptr;
  V tA = chord - dot(chord, a) * a, tB = chord - dot(chord, b) * b;
  if (!unit(tA, NU_tol_mach10) || !unit(tB, NU_tol_mach10)) return nullptr;
  const double cA = dot(tA, chord) / lc, cB = dot(tB, chord) / lc;
  // Each handle uses the tangent cosine of the other end. For a circular arc the two are equal,
  // and the result matches arcBezier.
  const double hs = cA >= NU_tol_parall ? lc / 3 : (2.0 / 3.0) * lc / (1 + cB);
  const double he = cB >= NU_tol_parall ? lc / 3 : (2.0 / 3.0) * lc / (1 + cA);
  const V P1 = A + hs * tA, P2 = B - he * tB;
  const double P[12] = {A[0], A[1], A[2], P1[0], P1[1], P1[2], P2[0], P2[1], P2[2], B[0], B[1], B[2]};
  const double K[6] = {0, 0, 0, 1, 1, 1};
  return nu_bs_data(3, 0, 3, 1, 0, 0, P, K);
}

// Ranges ---------------------------------------------------------------------

std::vector<wq_vfi_xse*> sectionsFrom(wq_vfi_xse* from, int n)
{
  // Returns fewer than n sections when the list ends early.
  std::vector<wq_vfi_xse*> out;
  for (wq_vfi_xse* s = from; s && static_cast<int>(out.size()) < n; s = s->next) out.push_back(s);
  return out;
}

nu_surface* fitRange(const FitContext& c, const std::vector<wq_vfi_xse*>& range)
{
  if (range.size() < 2) return nullptr;
  return c.method == 1 ? hermiteRange(c, range) : lsqRange(c, range);
}

// Number of links from one section to the other. The limit ends the walk when the target is not
// found, even in a closed list.
int stepsBetween(wq_vfi_xse* from, wq_vfi_xse* to, int limit)
{
  int k = 0;
  for (wq_vfi_xse* s = from; s && s != to && k <= limit; s = s->next) ++k;
  return k;
}

}  // namespace

nu_surface* wq_vfi_fit_srf(wq_vfi_ve* head, nu_ob* law, int count, int method, wq_vfi_xse* head_section,
                           wq_vfi_xse* first, wq_vfi_xse* last, double tol, double angle_tol, double /*spare*/,
                           int* status)
{
  if (status) *status = -1;
  if (!head || !law || !head_section || !first || !last || count < 2) return nullptr;
  const FitContext c{head, law, method, tol, angle_tol};
  // i sections lie before first and k after last. With count 10, first at position 2 and last at
  // 7, both are 2: the main range gets 6 sections and each extension 3, because it includes the
  // shared first or last one.
  const int i = stepsBetween(head_section, first, count);
  const int k = count - 1 - stepsBetween(head_section, last, count);
  // The ranges are read before fitting: the bisection inserts sections.
  const std::vector<wq_vfi_xse*> main = sectionsFrom(first, count - i - k);
  const std::vector<wq_vfi_xse*> start = i > 0 ? sectionsFrom(head_section, i + 1) : std::vector<wq_vfi_xse*>{};
  const std::vector<wq_vfi_xse*> end = k > 0 ? sectionsFrom(last, k + 1) : std::vector<wq_vfi_xse*>{};
  nu_surface* body = fitRange(c, main);
  if (!body) return nullptr;
  nu_surface* result = nullptr;
  if (!start.empty()) result = fitRange(c, start);
  // A failed join leaves both surfaces alive. The start extension is then given up and the main
  // surface carries on alone as the result.
  if (!result || !joinAlongU(result, &body, tol)) {
    if (result) dropSurface(&result);
    result = body;
  }
  body = nullptr;
  if (!end.empty()) {
    nu_surface* tail = fitRange(c, end);
    if (tail && !joinAlongU(result, &tail, tol)) dropSurface(&tail);
  }
  // Reached whenever the main range was fitted. A missing extension does not show in the status.
  if (status) *status = 0;
  return result;
}

nu_curve* wq_vfi_crv_from_xses(wq_vfi_xse* section, int count, int* errors)
{
  int bad = 0;
  nu_curve* crv = nullptr;
  // The first piece creates the curve and later ones are appended to it. A null piece is counted
  // and skipped, so one degenerate arc does not lose the rest.
  auto append = [&](nu_spline* bs) {
    if (!bs) {
      ++bad;
      return;
    }
    if (!crv) crv = nu_crv_bs(bs);
    else nu_crv_app_bs(crv, bs);
  };
  for (const wq_vfi_xse* s : sectionsFrom(section, count)) {
    append(arcCubic(s));
    for (int side = 0; side < 2; ++side) {
      const double* C = side ? s->contact_b : s->contact_a;
      const double* dC = side ? s->dcontact_b : s->dcontact_a;
      // The line ends at the contact plus its stored derivative, so its length shows the size of
      // the motion. The derivatives must have been set on the sections before the call.
      const double E[3] = {C[0] + dC[0], C[1] + dC[1], C[2] + dC[2]};
      append(nu_bs_line_2pt(C, E, 3));
    }
  }
  if (errors) *errors = bad;
  return crv;
}
