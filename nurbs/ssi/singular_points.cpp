/*
 * Finds the directions in which intersection curves can leave a pole, a point to which a whole
 * side of a surface has collapsed. The tangents across that side form a fan over the side
 * parameter: against a regular surface the branches are the zeros of the fan's dot product with
 * the surface normal, and against another pole they are the directions common to both fans. Each
 * solution becomes one or more linked records holding parameters, span flags, direction and
 * crossing signs. The evaluations move the surfaces' current spans, so the entry points save the
 * nodes of singular surfaces and restore them at the end.
 */
#include "nurbs/ssi/singular_points.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/spline_arithmetic.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/spline_zeros.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/ssi/circle_knot_points.h"
#include "nurbs/ssi/homogeneous_projection.h"
#include "nurbs/ssi/side_tangents.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// Links a zeroed record between prev and next, which must already be direct neighbours; to append
// with next null, prev has to be the tail. A mismatch or failed allocation gives null and leaves
// the list unchanged.
nu_xss_sing_pt* nu_bld_xss_sing_pt(nu_xss_sing_pt* prev, nu_xss_sing_pt* next)
{
  if ((prev && prev->next != next) || (next && next->prev != prev))
    return nullptr;
  auto* rec = static_cast<nu_xss_sing_pt*>(nu_al_mem(sizeof(nu_xss_sing_pt)));
  if (!rec)
    return nullptr;
  std::memset(rec, 0, sizeof(nu_xss_sing_pt));
  rec->prev = prev;
  rec->next = next;
  if (prev)
    prev->next = rec;
  if (next)
    next->prev = rec;
  return rec;
}

int nu_db_xss_sing_pt(nu_xss_sing_pt** rec)
{
  if (!rec || !*rec)
    return 1;
  nu_xss_sing_pt* r = *rec;
  if (r->prev)
    r->prev->next = r->next;
  if (r->next)
    r->next->prev = r->prev;
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_xss_sing_pt));
  *rec = nullptr;
  return 0;
}

void nu_db_xss_sing_pt_lst(nu_xss_sing_pt** list)
{
  if (!list || !*list)
    return;
  nu_xss_sing_pt* r = *list;
  // Rewinding first lets the caller pass any record of the list, not just its head.
  while (r->prev)
    r = r->prev;
  while (r) {
    nu_xss_sing_pt* next = r->next;
    nu_db_xss_sing_pt(&r);
    r = next;
  }
  *list = nullptr;
}

namespace {

struct Vec3 {
  double x[3];
  double operator[](int i) const { return x[i]; }
};

Vec3 sub(const double* a, const double* b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 scaled(const Vec3& a, double c) { return {{a[0] * c, a[1] * c, a[2] * c}}; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 unitOr(const Vec3& a)
{
  const double n = norm(a);
  return n > 0.0 ? scaled(a, 1.0 / n) : a;
}
int signOf(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }
void store(double* out, const Vec3& v)
{
  for (int i = 0; i < 3; ++i)
    out[i] = v[i];
}

// The knots along a side's varying parameter (distinct values in order).
std::vector<double> sideKnots(const nu_surface* srf, int side)
{
  std::vector<double> k;
  const bool alongU = side % 2 == 0;
  // Equal neighbouring knots are merged and the walk stops at the last node's value: nodes at 0,
  // 1, 1, 2 give {0, 1, 2}.
  for (const nu_snode* n = srf->node0; n; n = alongU ? n->unext : n->vnext) {
    const double t = alongU ? *n->u : *n->v;
    if (k.empty() || t != k.back())
      k.push_back(t);
    if (n == srf->noden || (alongU ? *n->u == *srf->noden->u : *n->v == *srf->noden->v))
      break;
  }
  return k;
}

// The span flags a side parameter can take: one flag, or (1, -1) on an
// inner knot.
std::vector<int> sideFlags(const std::vector<double>& knots, double t)
{
  if (knots.empty())
    return {0};
  if (t <= knots.front())
    return {-2};
  if (t >= knots.back())
    return {2};
  // Derivatives may jump at an inner knot, so both adjoining spans are reported: 1 for the span
  // ending there, -1 for the one starting there. With knots {0, 1, 2}, t = 1 gives {1, -1} and t =
  // 1.5 gives {0}. The comparison is exact.
  for (std::size_t i = 1; i + 1 < knots.size(); ++i)
    if (t == knots[i])
      return {1, -1};
  return {0};
}

double fixedParameter(const nu_surface* srf, int side)
{
  switch (side) {
    case 0:
      return *srf->node0->v;
    case 1:
      return *srf->noden->u;
    case 2:
      return *srf->noden->v;
    default:
      return *srf->node0->u;
  }
}

// The side's parameters as (u, v) and their flags.
void sideUv(const nu_surface* srf, int side, double t, int flag, double* uv, int* uflag, int* vflag)
{
  const double fixed = fixedParameter(srf, side);
  const int fixedFlag = (side == 0 || side == 3) ? -2 : 2;
  if (side % 2 == 0) {
    uv[0] = t;
    uv[1] = fixed;
    *uflag = flag;
    *vflag = fixedFlag;
  } else {
    uv[0] = fixed;
    uv[1] = t;
    *uflag = fixedFlag;
    *vflag = flag;
  }
}

// Unit parameter-space direction of a branch whose side parameter changes
// at rate w per unit step into the surface.
void sideDuv(int side, double w, double* duv)
{
  // On all four sides w is the ratio of the side parameter's change to the cross parameter's
  // change; the pair is negated on sides 1 and 2 so that it points into the domain. Side 1 with w
  // 0.75 gives (-1, -0.75), of length 1.25, hence (-0.8, -0.6). The length is at least 1, so the
  // division is always defined.
  double d[2];
  switch (side) {
    case 0:
      d[0] = w, d[1] = 1.0;
      break;
    case 1:
      d[0] = -1.0, d[1] = -w;
      break;
    case 2:
      d[0] = -w, d[1] = -1.0;
      break;
    default:
      d[0] = 1.0, d[1] = w;
      break;
  }
  const double n = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  duv[0] = d[0] / n;
  duv[1] = d[1] / n;
}

// The derivative frame of a surface at a pole point: T across the side
// (into the surface), the mixed derivative M, the aux vector U and the
// curvature vectors V and Q of the branch equations.
struct PoleFrame {
  Vec3 T, M, U, V, Q;
  bool ok = false;
};

PoleFrame poleFrame(nu_surface* srf, int side, const double* uv, int flag)
{
  PoleFrame f;
  // Flag 1 means the span that ends at the knot, so the search looks backwards; otherwise the
  // second derivatives would come from the span after it.
  const double dt = flag == 1 ? -1.0 : 1.0;
  if (side % 2 == 0)
    nu_find_snode_dir(uv[0], uv[1], dt, 0.0, srf);
  else
    nu_find_snode_dir(uv[0], uv[1], 0.0, dt, srf);
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  if (nu_eval_srf_2(uv[0], uv[1], srf, P, Su, Sv, Suu, Suv, Svv) < 0)
    return f;
  const double zero[3] = {0, 0, 0};
  const double* across = side % 2 == 0 ? Sv : Su;
  const double* second = side % 2 == 0 ? Svv : Suu;
  f.T = sub(across, zero);
  if (side == 1 || side == 2)
    f.T = scaled(f.T, -1.0);
  f.M = sub(Suv, zero);
  const Vec3 TxM = cross(f.T, f.M);
  f.U = unitOr(side % 2 == 0 ? scaled(TxM, -1.0) : TxM);
  const double t2 = dot(f.T, f.T);
  if (t2 == 0.0)
    return f;
  // (T x M) x T is |T|^2 times the part of M perpendicular to T, so V is that part divided by
  // |T|^2, and Q is the same for the second derivative. For T = (0, 0, 2) and M = (3, 0, 5) the
  // product is (12, 0, 0) and V is (0.75, 0, 0).
  f.V = scaled(cross(TxM, f.T), 1.0 / (t2 * t2));
  f.Q = scaled(cross(cross(f.T, sub(second, zero)), f.T), 1.0 / (t2 * t2));
  f.ok = true;
  return f;
}

// Least squares of VA d - VB c = R through the 2 by 2 normal equations,
// falling back on the larger diagonal term when they are singular.
void branchRates(const Vec3& VA, const Vec3& VB, const Vec3& R, double* d, double* c)
{
  // The matrix is [a b; b e] with right side (ra, rb). For VA = (1, 0, 0), VB = (0, 2, 0) and R =
  // (3, 4, 0) this gives det 4, d = 3 and c = -2, and 3 VA + 2 VB is R again.
  const double a = dot(VA, VA), b = -dot(VA, VB), e = dot(VB, VB);
  const double ra = dot(VA, R), rb = -dot(VB, R);
  const double det = a * e - b * b;
  *d = *c = 0.0;
  // A zero determinant means the two vectors are parallel or one is zero. Then only the rate with
  // the longer vector is solved for and the other stays 0; with both vectors zero, both rates stay
  // 0.
  if (det != 0.0) {
    *d = (ra * e - b * rb) / det;
    *c = (a * rb - b * ra) / det;
  } else if (a >= e && a != 0.0) {
    *d = ra / a;
  } else if (e != 0.0) {
    *c = rb / e;
  }
}

// Appends the records of one common direction (s on A's side, t on B's).
nu_xss_sing_pt* appendCommonDirection(nu_surface* A, int sideA, nu_surface* B, int sideB, double s, double t,
                                      nu_xss_sing_pt* last)
{
  const std::vector<int> fa = sideFlags(sideKnots(A, sideA), s), fb = sideFlags(sideKnots(B, sideB), t);
  std::vector<std::pair<int, int>> combos;
  // When the direction falls on inner knots of both sides, four span pairs meet there and each
  // gets its own record, those with equal flags first. Otherwise there are one or two pairs.
  if (fa.size() == 2 && fb.size() == 2)
    combos = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
  else
    for (int x : fa)
      for (int y : fb)
        combos.push_back({x, y});
  for (const auto& [flagA, flagB] : combos) {
    nu_xss_sing_pt* r = nu_bld_xss_sing_pt(last, nullptr);
    if (!r)
      return last;
    last = r;
    sideUv(A, sideA, s, flagA, r->uvA, &r->uflagA, &r->vflagA);
    sideUv(B, sideB, t, flagB, r->uvB, &r->uflagB, &r->vflagB);
    const PoleFrame pa = poleFrame(A, sideA, r->uvA, flagA), pb = poleFrame(B, sideB, r->uvB, flagB);
    if (!pa.ok || !pb.ok) {
      // The record stays in the list with its parameters and flags but without directions or a
      // kind, so readers must test degenerate first.
      r->degenerate = 1;
      continue;
    }
    double d = 0.0, c = 0.0;
    branchRates(pa.V, pb.V, sub(pb.Q.x, pa.Q.x), &d, &c);
    sideDuv(sideA, d, r->duvA);
    sideDuv(sideB, c, r->duvB);
    store(r->dir, unitOr(pa.T));
    store(r->auxA, pa.U);
    store(r->auxB, pb.U);
    r->cross = signOf(dot(cross(pb.U, pa.U), pa.T));
    r->kind = 2;
    // The sign after the branch is taken as the opposite, not measured. A zero stays zero on both
    // sides and so does not count as a sign change.
    r->signA_before = signOf(dot(pa.M, pb.U));
    r->signA_after = -r->signA_before;
    r->signB_before = signOf(dot(pb.M, pa.U));
    r->signB_after = -r->signB_before;
    r->order = 99;
    r->reserved = 99;
  }
  return last;
}

// Box of the control values of coordinate i.
void coordinateRange(const nu_spline* bs, int i, double* lo, double* hi)
{
  *lo = HUGE_VAL;
  *hi = -HUGE_VAL;
  // A polynomial spline lies within the box of its control values, so these bounds hold for the
  // whole fan and not just at samples. A list without control points leaves lo above hi.
  for (const nu_cnode* c = bs->node0; c && c->Pw; c = c->next) {
    *lo = std::min(*lo, c->Pw[i]);
    *hi = std::max(*hi, c->Pw[i]);
  }
}

// Intersects two curves within NU_tol_dist; the (s, t) pairs in the order
// of the intersection list. The curves are consumed.
bool curvePairs(nu_curve* ca, nu_curve* cb, std::vector<std::pair<double, double>>& out)
{
  int status = 0;
  nu_xcc_header* h = nu_bld_ccxh_eps(O(ca), O(cb), NU_tol_dist, nullptr);
  nu_x_crv_crv_eps(h, &status);
  if (status == 0 && h->ccxd0) {
    const nu_ccxd_eps* p = h->ccxd0;
    do {
      out.push_back({p->s, p->t});
      p = p->next;
    } while (p && p != h->ccxd0);
  }
  nu_db_ccxh_eps(&h);
  // The curves are deleted whether or not the intersection succeeded, so callers that still need a
  // spline must hand over a copy.
  nu_ob* a = O(ca);
  nu_ob* b = O(cb);
  nu_delete(&a);
  nu_delete(&b);
  return status == 0;
}

nu_curve* projectedCurve(const nu_spline* bs, int i)
{
  nu_spline* p = nu_bs_proj(bs, i);
  if (!p)
    return nullptr;
  nu_bs_to_real(p);
  return nu_crv_bs(p);
}

// Usable: no zero vector at the samples and the unit directions not all
// collinear (a fan that is a plane through the pole gives no circle).
bool fanSamples(nu_spline* bs, double out[3][3])
{
  const double lo = *bs->node0->t, hi = *bs->noden->t;
  const double at[4] = {lo, 0.5 * (lo + hi), hi, lo + 0.25 * (hi - lo)};
  double P[4][3];
  for (int k = 0; k < 4; ++k) {
    if (nu_eval_bs_0(at[k], bs, P[k]) < 0)
      return false;
    const double n2 = P[k][0] * P[k][0] + P[k][1] * P[k][1] + P[k][2] * P[k][2];
    if (n2 <= NU_tol_dist2)
      return false;
    for (double& x : P[k])
      x /= std::sqrt(n2);
  }
  // A closed fan (a whole cone) starts and ends on one direction: the
  // quarter sample then stands in for the end.
  if (nu_q_collinear(P[0], P[1], P[2], NU_tol_ortho, NU_tol_dist, 3)) {
    // A line meets the unit sphere in at most two points, so collinear samples mean that some of
    // them coincide. Over [0, 4] the samples are at 0, 2 and 4; if 0 and 4 agree, the one at 1
    // replaces the last, provided it differs from the others.
    if (nu_q_collinear(P[0], P[3], P[1], NU_tol_ortho, NU_tol_dist, 3))
      return false;
    for (int x = 0; x < 3; ++x)
      P[2][x] = P[3][x];
  }
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 3; ++x)
      out[k][x] = P[k][x];
  return true;
}

// The circle method: the circle through A's fan directions against the
// plane through B's; the common directions are then found on A's fan
// against a line (or two) from the origin.
bool circlePairs(nu_spline* tanA, nu_spline* tanB, std::vector<std::pair<double, double>>& out)
{
  double a[3][3], b[3][3];
  if (!fanSamples(tanA, a) || !fanSamples(tanB, b))
    return true;
  double centre[3], radius = 0.0, n[3], N[3], cuts[2][3];
  if (nu_cir_CrN_3pt(a[0], a[1], a[2], 3, centre, &radius, n) != 0)
    return true;
  nu_nrm_3pt(b[0], b[1], b[2], 3, N);
  // A circle through three unit vectors lies on the unit sphere, so where A's circle meets B's
  // plane the point is also on B's circle. Each cut is therefore a candidate common direction, and
  // there are at most two.
  const int found = nu_x_circ_ipl(centre, n, radius, b[0], N, NU_tol_machsqrt, NU_tol_dist, cuts);
  if (found == 0)
    return true;
  double size = 0.0;
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i)
    coordinateRange(tanB, i, &lo[i], &hi[i]);
  for (int i = 0; i < 3; ++i)
    size += lo[i] * lo[i] + hi[i] * hi[i];
  // The root of the summed squares of the box corners is at least as long as any vector of B's
  // fan, so a unit cut scaled by it reaches beyond that fan.
  size = std::sqrt(size);
  const double knots[] = {0, 1, 2};
  // The line runs from the first cut to the origin and, if there is a second cut, on to that one.
  // Parameters below 1 thus belong to the first direction and those above 1 to the second.
  std::vector<double> pts = {cuts[0][0] * size, cuts[0][1] * size, cuts[0][2] * size, 0, 0, 0};
  if (found == 2)
    pts.insert(pts.end(), {cuts[1][0] * size, cuts[1][1] * size, cuts[1][2] * size});
  int status = 0;
  nu_spline* line = nu_bs_array(1, found, knots, 0, pts.data(), 3, 0, &status);
  if (!line)
    return false;
  // The line's parameter is no side parameter of B: both fans are cut by
  // the line, and hits on the same leg (before or after the origin at 1)
  // are the same direction.
  std::vector<std::pair<double, double>> onA, onB;
  // The copy is made before the first intersection because that call consumes the line; the fans
  // are copied as well, since the caller still frees them.
  nu_spline* lineB = nu_bs_copy(line, nullptr, nullptr);
  const bool ok = curvePairs(nu_crv_bs(nu_bs_copy(tanA, nullptr, nullptr)), nu_crv_bs(line), onA) &&
                  curvePairs(nu_crv_bs(nu_bs_copy(tanB, nullptr, nullptr)), nu_crv_bs(lineB), onB);
  // Each hit on A takes the first hit on B from the same leg. With (0.3, 0.4) on A and (0.7, 1.6),
  // (0.2, 0.5) on B, the legs match for 0.4 and 0.5, giving the pair (0.3, 0.2).
  for (const auto& a : onA)
    for (const auto& b : onB)
      if ((a.second < 1.0) == (b.second < 1.0)) {
        out.push_back({a.first, b.first});
        break;
      }
  return ok;
}

// Where t lies in the span [a, b] of a surface running over [lo, hi].
int spanFlag(double t, double a, double b, double lo, double hi)
{
  // The surface's ends are tested before the span's, so they win where both coincide: in span [1,
  // 2] of a surface over [0, 2], t = 1 gives -1 but t = 2 gives 2.
  if (t == lo) return -2;
  if (t == hi) return 2;
  if (t == a) return -1;
  if (t == b) return 1;
  return 0;
}

// B's current span holds (u, v) and is not degenerate; the flags of (u, v).
bool currentSpanHolds(const nu_surface* B, double u, double v, int* uflag, int* vflag)
{
  const nu_snode* n = B ? B->node : nullptr;
  if (!n || !n->unext || !n->vnext || !B->node0 || !B->noden) return false;
  const double u0 = *n->u, u1 = *n->unext->u, v0 = *n->v, v1 = *n->vnext->v;
  // The span must have positive width both ways, and its bounds are inclusive without tolerance.
  // The flags are written only on success.
  if (!(u0 < u1 && v0 < v1) || u < u0 || u > u1 || v < v0 || v > v1) return false;
  *uflag = spanFlag(u, u0, u1, *B->node0->u, *B->noden->u);
  *vflag = spanFlag(v, v0, v1, *B->node0->v, *B->noden->v);
  return true;
}

// B's unit normal n, the normal's derivatives turned into nu' and nv',
// |N| and the first fundamental form at (u, v).
struct TangentPlane {
  Vec3 Su, Sv, n, nu, nv;
  double lenN = 0.0, E = 0.0, F = 0.0, G = 0.0;
};

bool tangentPlane(nu_surface* B, double u, double v, TangentPlane& p)
{
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  if (nu_eval_srf_2(u, v, B, P, Su, Sv, Suu, Suv, Svv) < 0) return false;
  const double zero[3] = {0, 0, 0};
  p.Su = sub(Su, zero);
  p.Sv = sub(Sv, zero);
  const Vec3 N = cross(p.Su, p.Sv);
  p.lenN = norm(N);
  if (p.lenN == 0.0) return false;
  p.n = scaled(N, 1.0 / p.lenN);
  // Removing the part along n and dividing by -|N| gives minus the derivative of the unit normal.
  // For N = (0, 0, 2) and dN = (4, 0, 6) the result is (-2, 0, 0).
  auto turned = [&](const Vec3& dN) {
    const Vec3 along = scaled(p.n, dot(dN, p.n));
    return scaled(sub(dN.x, along.x), -1.0 / p.lenN);
  };
  const Vec3 dNu = cross(sub(Suu, zero), p.Sv), dNu2 = cross(p.Su, sub(Suv, zero));
  const Vec3 dNv = cross(sub(Suv, zero), p.Sv), dNv2 = cross(p.Su, sub(Svv, zero));
  p.nu = turned({{dNu[0] + dNu2[0], dNu[1] + dNu2[1], dNu[2] + dNu2[2]}});
  p.nv = turned({{dNv[0] + dNv2[0], dNv[1] + dNv2[1], dNv[2] + dNv2[2]}});
  p.E = dot(p.Su, p.Su);
  p.F = dot(p.Su, p.Sv);
  p.G = dot(p.Sv, p.Sv);
  return true;
}

// Fills one record of a root of the tangency function at side parameter s.
void fillFanBranch(nu_surface* A, int side, const TangentPlane& B, const nu_bspt* root, nu_xss_sing_pt* r)
{
  double uv[2];
  int uflag = 0, vflag = 0;
  sideUv(A, side, root->t, root->pos, uv, &uflag, &vflag);
  const double dt = root->pos == 1 ? -1.0 : 1.0;
  if (side % 2 == 0) nu_find_snode_dir(uv[0], uv[1], dt, 0.0, A);
  else nu_find_snode_dir(uv[0], uv[1], 0.0, dt, A);
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  const double zero[3] = {0, 0, 0};
  if (nu_eval_srf_2(uv[0], uv[1], A, P, Su, Sv, Suu, Suv, Svv) < 0) {
    r->degenerate = 1;
    return;
  }
  const Vec3 T = sub(side % 2 == 0 ? Sv : Su, zero);
  const Vec3 second = sub(side % 2 == 0 ? Svv : Suu, zero), M = sub(Suv, zero);
  const double lenT = norm(T);
  if (lenT == 0.0) {
    r->degenerate = 1;
    return;
  }
  r->uvA[0] = uv[0];
  r->uvA[1] = uv[1];
  r->uflagA = uflag;
  r->vflagA = vflag;
  Vec3 t = scaled(T, 1.0 / lenT);
  const Vec3 tM = cross(t, M);
  // T has not been turned into the surface yet, so the sign depends on the side here; the outcome
  // agrees with U in PoleFrame, where T is turned before the product.
  store(r->auxA, scaled(unitOr(tM), side <= 1 ? -1.0 : 1.0));
  store(r->auxB, B.n);
  const double ts = dot(t, B.Su), tv = dot(t, B.Sv);
  // These are the coefficients of t in the basis Su, Sv, times E G - F^2, which equals |N|^2. The
  // direction needs no division; the factor is taken out when Y is formed below.
  const double du = ts * B.G - tv * B.F, dv = tv * B.E - ts * B.F;
  const double lenDuv = std::sqrt(du * du + dv * dv);
  double duvB[2] = {lenDuv > 0.0 ? du / lenDuv : 0.0, lenDuv > 0.0 ? dv / lenDuv : 0.0};
  // w balances curvature along B's normal: the second derivative across the side plus 2 w M must
  // have the normal component that B's normal curvature along t gives, times |T|^2. With |T| 2,
  // curvature 0.5, a second-derivative part of 1 and k 2, w = (0.5 * 4 - 1) / 2 = 0.5. If k is
  // zero the rate stays 0.
  const double k = 2.0 * dot(cross(tM, t), B.n);
  double w = 0.0;
  if (k != 0.0) {
    const Vec3 Y = scaled({{du * B.nu[0] + dv * B.nv[0], du * B.nu[1] + dv * B.nv[1], du * B.nu[2] + dv * B.nv[2]}},
                          1.0 / (B.lenN * B.lenN));
    w = (dot(Y, t) * lenT * lenT - dot(cross(cross(t, second), t), B.n)) / k;
  }
  // Reversing t does not change w, so the turn into the surface can wait until here. The direction
  // and B's parameter step must be reversed together, while sideDuv handles A's own sign.
  if (side == 1 || side == 2) {
    t = scaled(t, -1.0);
    duvB[0] = -duvB[0];
    duvB[1] = -duvB[1];
  }
  store(r->dir, t);
  r->duvB[0] = duvB[0];
  r->duvB[1] = duvB[1];
  sideDuv(side, w, r->duvA);
  // Only a strict change of sign gives a nonzero value; a root where the function merely touches
  // zero keeps 0. On side 2, signs -1 then 1 give -1 here and 1 in the record. The local name
  // hides the vector product from this point on.
  int cross = 0;
  if (root->left == -1 && root->right == 1) cross = -1;
  else if (root->left == 1 && root->right == -1) cross = 1;
  r->cross = side >= 2 ? -cross : cross;
  r->kind = 1;
  r->order = root->order;
  r->signA_before = root->left;
  r->signA_after = root->right;
  r->signB_before = r->signB_after = 99;
  r->reserved = 99;
}

}  // namespace

nu_xss_sing_pt* nu_xss_at_singAB(nu_surface* A, int sideA, nu_surface* B, int sideB, int* err)
{
  *err = 0;
  if (!A || sideA < 0 || sideA > 3 || !nu_q_srf_sing(A, sideA)) {
    *err = 1;
    return nullptr;
  }
  if (!B || sideB < 0 || sideB > 3 || !nu_q_srf_sing(B, sideB)) {
    *err = 2;
    return nullptr;
  }
  // Building the frames moves the current spans, so the nodes are kept and put back before
  // returning.
  nu_snode* nodeA = A->node;
  nu_snode* nodeB = B->node;
  nu_spline* tanA = nu_bs_srf_side_tan(A, static_cast<unsigned>(sideA));
  nu_spline* tanB = nu_bs_srf_side_tan(B, static_cast<unsigned>(sideB));
  std::vector<std::pair<double, double>> pairs;
  bool ok = tanA && tanB, decided = false, apart = false;
  // The first coordinate with usable signs decides. If A's range is [1, 3], a B range of [-2, -1]
  // rules out a common direction, [0, 4] allows the search on projected curves, and [-1, 4] passes
  // on to the next coordinate. When none of the three decides, the circle method is used.
  for (int i = 0; ok && i < 3 && !decided; ++i) {
    double loA, hiA, loB, hiB;
    coordinateRange(tanA, i, &loA, &hiA);
    coordinateRange(tanB, i, &loB, &hiB);
    if ((loA > 0.0 && hiB < 0.0) || (hiA < 0.0 && loB > 0.0)) {
      decided = apart = true;
    } else if ((loA >= 0.0 && loB >= 0.0) || (hiA <= 0.0 && hiB <= 0.0)) {
      decided = true;
      ok = curvePairs(projectedCurve(tanA, i), projectedCurve(tanB, i), pairs);
    }
  }
  if (ok && !decided)
    ok = circlePairs(tanA, tanB, pairs);
  nu_db_bs(&tanA);
  nu_db_bs(&tanB);
  nu_xss_sing_pt *first = nullptr, *last = nullptr;
  if (!ok)
    *err = 3;
  else if (!apart)
    for (const auto& [s, t] : pairs) {
      last = appendCommonDirection(A, sideA, B, sideB, s, t, last);
      if (!first)
        first = last;
    }
  A->node = nodeA;
  B->node = nodeB;
  return first;
}

nu_xss_sing_pt* nu_xss_at_singA(nu_surface* A, int side, nu_surface* B, double u, double v, int* err)
{
  *err = 0;
  int uflagB = 0, vflagB = 0;
  // The caller must have set B's current node to a span containing (u, v); this is checked, not
  // searched for, because the span determines which derivatives apply.
  if (!currentSpanHolds(B, u, v, &uflagB, &vflagB)) {
    *err = 5;
    return nullptr;
  }
  if (!A || side < 0 || side > 3 || !nu_q_srf_sing(A, side)) {
    *err = 1;
    return nullptr;
  }
  TangentPlane plane;
  if (!tangentPlane(B, u, v, plane)) {
    *err = 3;
    return nullptr;
  }
  nu_snode* nodeA = A->node;
  nu_spline* fan = nu_bs_srf_side_tan(A, static_cast<unsigned>(side));
  // At a zero the fan's tangent is perpendicular to B's normal and so lies in B's tangent plane,
  // which an intersection curve through the pole requires. The signs beside the zero later tell a
  // crossing from a touch.
  nu_spline* tangency = fan ? nu_bs_dot_C(fan, plane.n.x) : nullptr;
  nu_bspt* roots = tangency ? nu_zeros_bs(tangency) : nullptr;
  nu_xss_sing_pt *first = nullptr, *last = nullptr;
  for (const nu_bspt* root = roots; root; root = root->next) {
    nu_xss_sing_pt* r = nu_bld_xss_sing_pt(last, nullptr);
    if (!r) break;
    last = r;
    if (!first) first = r;
    fillFanBranch(A, side, plane, root, r);
    // A degenerate record stays linked but gets no parameters on B.
    if (r->degenerate) continue;
    r->uvB[0] = u;
    r->uvB[1] = v;
    r->uflagB = uflagB;
    r->vflagB = vflagB;
  }
  nu_db_bspt(&roots);
  nu_db_bs(&tangency);
  nu_db_bs(&fan);
  A->node = nodeA;
  return first;
}
