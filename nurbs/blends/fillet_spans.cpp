#include "nurbs/blends/fillet_spans.h"

#include "nurbs/blends/fillet_bezier_runs.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace wq_v3;
using nu_fil::Fillet;
using V2 = std::array<double, 2>;

constexpr int kMiddleRoutine = 3132;
constexpr int kNewtonSteps = 17;
constexpr int kMaxDepth = 10;

// namespace reporting: the hook, and the status set here as well so that
// a host hook that leaves it alone still stops the fillet.
void reportFailure(int routine, int subcode, int* status)
{
  nu_error(routine, subcode, 909, 2, status);
  if (*status == 0) *status = routine;
}

namespace evaluation {

struct Frame {
  V P, Su, Sv, N;
};

bool frameAt(nu_surface* s, const double* uv, Frame* f)
{
  if (nu_eval_srf_1(uv[0], uv[1], s, f->P.data(), f->Su.data(), f->Sv.data()) < 0) return false;
  f->N = cross(f->Su, f->Sv);
  return unit(f->N, NU_tol_mach);
}

V image(const Frame& f, const double* duv) { return duv[0] * f.Su + duv[1] * f.Sv; }

}  // namespace evaluation

namespace middle_station {

using evaluation::Frame;

// The start parameters at the fraction g of the cubic through the ends
// along their parameter directions (linear when the ends are close).
void startParameters(const double* uv0, const double* pd0, const double* uv1, const double* pd1, double g,
                     double* uv)
{
  const double L = std::hypot(uv1[0] - uv0[0], uv1[1] - uv0[1]) / 3;
  for (int k = 0; k < 2; ++k) {
    if (L < NU_tol_dist) {
      uv[k] = (1 - g) * uv0[k] + g * uv1[k];
      continue;
    }
    const double b1 = uv0[k] + L * pd0[k], b2 = uv1[k] - L * pd1[k], h = 1 - g;
    uv[k] = h * h * h * uv0[k] + 3 * h * h * g * b1 + 3 * h * g * g * b2 + g * g * g * uv1[k];
  }
}

// The centre tangent from the two normals, oriented as the ends run.
bool centreDirection(const V& nA, const V& nB, const nu_fil_span& sp, V* T)
{
  if (nu_set_ssx_dir(nA.data(), nB.data(), T->data()) != 0) return false;
  if (dot(*T, of(sp.s0.cdir) + of(sp.s1.cdir)) < 0) *T = -1.0 * *T;
  return true;
}

// Contact point and unit contact tangent on a base surface.
bool contactOn(nu_surface* base, const double* uv, const double* pdir, double* contact, double* tan)
{
  Frame f;
  if (nu_eval_srf_1(uv[0], uv[1], base, f.P.data(), f.Su.data(), f.Sv.data()) < 0) return false;
  V t = evaluation::image(f, pdir);
  if (!unit(t, NU_tol_machsqrt)) return false;
  put(f.P, contact);
  put(t, tan);
  return true;
}

// The station at converged parameters.
bool convergedStation(const nu_xoo_header* h, nu_fil_span* sp, const V& X, const Frame& fA, const Frame& fB)
{
  nu_fil_sp_station& m = sp->sm;
  V T;
  if (!centreDirection(fA.N, fB.N, *sp, &T)) return false;
  int st = 0;
  nu_set_ssx_pdir(T.data(), fA.Su.data(), fA.Sv.data(), m.pdirA, &st);
  if (st != 0) return false;
  nu_set_ssx_pdir(T.data(), fB.Su.data(), fB.Sv.data(), m.pdirB, &st);
  if (st != 0) return false;
  put(X, m.centre);
  put(T, m.cdir);
  return contactOn(h->baseA, m.uvA, m.pdirA, m.contactA, m.tanA) &&
         contactOn(h->baseB, m.uvB, m.pdirB, m.contactB, m.tanB);
}

// The station interpolated between the ends when Newton does not settle.
bool fallbackStation(const nu_xoo_header* h, nu_fil_span* sp, double g)
{
  nu_fil_sp_station& m = sp->sm;
  startParameters(sp->s0.uvA, sp->s0.pdirA, sp->s1.uvA, sp->s1.pdirA, g, m.uvA);
  startParameters(sp->s0.uvB, sp->s0.pdirB, sp->s1.uvB, sp->s1.pdirB, g, m.uvB);
  Frame fA, fB;
  V T;
  if (!evaluation::frameAt(h->srfA, m.uvA, &fA) || !evaluation::frameAt(h->srfB, m.uvB, &fB) ||
      !centreDirection(fA.N, fB.N, *sp, &T))
    return false;
  put(0.5 * (fA.P + fB.P), m.centre);
  put(T, m.cdir);
  for (int k = 0; k < 2; ++k) {
    m.pdirA[k] = sp->s1.uvA[k] - sp->s0.uvA[k];
    m.pdirB[k] = sp->s1.uvB[k] - sp->s0.uvB[k];
  }
  return contactOn(h->baseA, m.uvA, m.pdirA, m.contactA, m.tanA) &&
         contactOn(h->baseB, m.uvB, m.pdirB, m.contactB, m.tanB);
}

// The mid-chord plane of the centre points, tilted towards the rays.
void chordPlane(const nu_fil_span& sp, V* M, V* N)
{
  const V P0 = of(sp.s0.centre), P1 = of(sp.s1.centre);
  *M = 0.5 * (P0 + P1);
  V u = P1 - P0;
  unit(u, NU_tol_mach);
  V S0, S1, n{};
  const int kind = nu_quad_rayray(P0.data(), sp.s0.cdir, P1.data(), sp.s1.cdir, S0.data(), S1.data());
  if (kind == 1) n = cross(S0 - *M, cross(P1 - P0, S0 - *M));
  if (kind == 2) n = cross(S1 - *M, S0 - *M);
  *N = kind != 0 && unit(n, NU_tol_mach) && std::fabs(dot(n, u)) >= 0.25 ? n : u;
}

enum class Newton { converged, degenerate, unsettled, failed };

// Newton on the two offsets towards the line where their tangent planes
// meet, cut by the plane (M, N).
Newton iterate(const nu_xoo_header* h, nu_fil_span* sp, const V& M, const V& N, V* X, Frame* fA, Frame* fB)
{
  double* uvA = sp->sm.uvA;
  double* uvB = sp->sm.uvB;
  for (int step = 0; step < kNewtonSteps; ++step) {
    if (!evaluation::frameAt(h->srfA, uvA, fA) || !evaluation::frameAt(h->srfB, uvB, fB)) return Newton::failed;
    const V hd = cross(fB->N, fA->N), l = cross(hd, fA->N);
    const double ln = dot(l, fB->N), hn = dot(hd, N);
    if (std::fabs(ln) < NU_tol_machsqrt || std::fabs(hn) < NU_tol_machsqrt) return Newton::degenerate;
    const V W = fA->P + (dot(fB->P - fA->P, fB->N) / ln) * l;
    *X = W + (dot(M - W, N) / hn) * hd;
    if (len(*X - fA->P) <= NU_tol_dist && len(*X - fB->P) <= NU_tol_dist) return Newton::converged;
    double dA[2], dB[2];
    if (!nu_tanpl_duv(X->data(), fA->P.data(), fA->Su.data(), fA->Sv.data(), dA) ||
        !nu_tanpl_duv(X->data(), fB->P.data(), fB->Su.data(), fB->Sv.data(), dB))
      return Newton::degenerate;
    nu_set_duv(uvA, dA, nullptr, h->srfA);
    nu_set_duv(uvB, dB, nullptr, h->srfB);
  }
  return Newton::unsettled;
}

}  // namespace middle_station

namespace rails {

struct Rays {
  V S0, S1;
  int kind;
};

Rays raysOf(const V& P0, const V& T0, const V& P1, const V& T1)
{
  Rays r;
  r.kind = nu_quad_rayray(P0.data(), T0.data(), P1.data(), T1.data(), r.S0.data(), r.S1.data());
  return r;
}

double distanceToLine(const V& P, const V& O, const V& T)
{
  const V d = P - O;
  return len(d - dot(d, T) * T);
}

// Whether the piece from (P0, T0) to (P1, T1) through Pm is a line.
bool straight(const V& P0, const V& T0, const V& Pm, const V& P1, const V& T1, double ftol)
{
  if (len(Pm - P0) <= NU_tol_dist && len(P1 - P0) <= NU_tol_dist) return true;
  if (dot(Pm - P0, T0) < NU_tol_dist || distanceToLine(Pm, P0, T0) > ftol) return false;
  if (dot(Pm - P1, T1) > -NU_tol_dist || distanceToLine(Pm, P1, T1) > ftol) return false;
  V c = P1 - P0;
  const double L = len(c);
  if (L < NU_tol_dist) return true;
  c = (1 / L) * c;
  const double a = dot(Pm - P0, c);
  return a >= NU_tol_dist && a <= L - NU_tol_dist && distanceToLine(Pm, P0, c) <= ftol;
}

// A cubic piece (points and unit weights) with inner points a third of the
// chord along the directions to the ray points.
void cubicPiece(const V& P0, const V& T0, const V& P1, const V& T1, double* out)
{
  const Rays r = raysOf(P0, T0, P1, T1);
  const double third = len(P1 - P0) / 3;
  V d0 = r.S0 - P0, d1 = r.S1 - P1;
  if (!unit(d0, NU_tol_mach)) d0 = {};
  if (!unit(d1, NU_tol_mach)) d1 = {};
  const V pts[4] = {P0, P0 + third * d0, P1 + third * d1, P1};
  for (int i = 0; i < 4; ++i) {
    put(pts[i], out + 4 * i);
    out[4 * i + 3] = 1;
  }
}

}  // namespace rails

namespace pcurves {

// The 2-D shape class of a parameter piece: 1 straight, 2 a proper conic
// arc on one side of the chord, 0 otherwise; -1 for a chord of zero length.
int shapeClass(const double* uv0, const double* pd0, const double* uvm, const double* uv1, const double* pd1)
{
  V2 u = {uv1[0] - uv0[0], uv1[1] - uv0[1]};
  const double L = std::hypot(u[0], u[1]);
  if (L < NU_tol_dist) return -1;
  u = {u[0] / L, u[1] / L};
  const V2 n = {-u[1], u[0]};
  auto along = [&](const double* p) { return p[0] * u[0] + p[1] * u[1]; };
  auto across = [&](const double* p) { return p[0] * n[0] + p[1] * n[1]; };
  const double a = (uvm[0] - uv0[0]) * u[0] + (uvm[1] - uv0[1]) * u[1];
  const double m = (uvm[0] - uv0[0]) * n[0] + (uvm[1] - uv0[1]) * n[1];
  for (const double* pd : {pd0, pd1}) {
    const double l2 = pd[0] * pd[0] + pd[1] * pd[1];
    if (l2 <= 0 || 1 - across(pd) * across(pd) / l2 <= NU_tol_machsqrt) return 0;
  }
  const double f = a / along(pd0) * across(pd0), g = (a - L) / along(pd1) * across(pd1);
  const double small = 10 * NU_tol_dist10;
  if (std::fabs(f) < small && std::fabs(g) < small && std::fabs(m) < small) return 1;
  if (f > NU_tol_dist10 && g > NU_tol_dist10 && m > NU_tol_dist && m < std::min(f, g) - NU_tol_dist) return 2;
  if (f < -NU_tol_dist10 && g < -NU_tol_dist10 && m < -NU_tol_dist && m > std::max(f, g) + NU_tol_dist) return 2;
  return 0;
}

// The rational quadratic piece (x, y, w) through the three parameter
// points: a line, a conic through the middle point, or the quadratic with
// the middle point as its middle control point. Returns the class, or -1
// after reporting a failure.
int piece(const double* uv0, const double* pd0, const double* uvm, const double* uv1, const double* pd1,
          double* out, int* status)
{
  const int cls = shapeClass(uv0, pd0, uvm, uv1, pd1);
  if (cls < 0) {
    reportFailure(kMiddleRoutine, 3, status);
    return -1;
  }
  double mid[2] = {uvm[0], uvm[1]}, w = 1;
  const double p0[3] = {uv0[0], uv0[1], 0}, u0[3] = {pd0[0], pd0[1], 0}, pm[3] = {uvm[0], uvm[1], 0};
  const double p1[3] = {uv1[0], uv1[1], 0}, u1[3] = {pd1[0], pd1[1], 0};
  if (cls == 1 && nu_q_line_3pt(p0, u0, pm, p1, u1, 0.1 * NU_tol_dist, 2)) {
    mid[0] = 0.5 * (uv0[0] + uv1[0]);
    mid[1] = 0.5 * (uv0[1] + uv1[1]);
  } else if (cls == 2) {
    int st = 0;
    if (!nu_set_Pw1_sh2d(uv0, pd0, uvm, uv1, pd1, mid, &w, &st)) {
      if (*status == 0) *status = st ? st : 1349;
      return -1;
    }
  }
  const double pts[9] = {uv0[0], uv0[1], 1, mid[0], mid[1], w, uv1[0], uv1[1], 1};
  std::copy(pts, pts + 9, out);
  return cls;
}

}  // namespace pcurves

namespace sections {

// The shoulder point, its derivative along the rails and the weight of the
// cross-section at the fraction s of a span's rail pieces.
void shoulder(const double* cen, const double* ra, const double* rb, double s, double dt, V* S, V* dS, double* w)
{
  V Z, A, B, dZ, dA, dB;
  nu_fil::bezierPoint(cen, 3, 3, true, s, Z.data(), dZ.data());
  nu_fil::bezierPoint(ra, 3, 3, true, s, A.data(), dA.data());
  nu_fil::bezierPoint(rb, 3, 3, true, s, B.data(), dB.data());
  dZ = (1 / dt) * dZ, dA = (1 / dt) * dA, dB = (1 / dt) * dB;
  const V vA = A - Z, vB = B - Z, wA = dA - dZ, wB = dB - dZ;
  const double e = dot(vA, vA), d = dot(vB, vB), f = dot(vA, vB), g = d * e - f * f;
  V h;
  if (f * f * NU_tol_mach >= std::fabs(g) || e < f || d < f) {
    h = 0.5 * (vA + vB);
    *S = Z + h;
    *dS = dZ + 0.5 * (wA + wB);
    *w = 1;
    return;
  }
  const double de = 2 * dot(vA, wA), dd = 2 * dot(vB, wB), df = dot(wA, vB) + dot(vA, wB);
  const double dg = dd * e + d * de - 2 * f * df;
  const V num = (d * (e - f)) * vA + (e * (d - f)) * vB;
  const V dnum = (dd * (e - f) + d * (de - df)) * vA + (d * (e - f)) * wA + (de * (d - f) + e * (dd - df)) * vB +
                 (e * (d - f)) * wB;
  h = (1 / g) * num;
  *S = Z + h;
  *dS = dZ + (1 / (g * g)) * (g * dnum - dg * num);
  const double D = 4 * dot(h, h) - 2 * e - 2 * d, F = 4 * dot(vA, h) + 4 * dot(vB, h) - 4 * e - 4 * d;
  const double q = dot(vA - vB, vA - vB);
  *w = std::fabs(2 * D) <= 1e-6 ? 1.0 : (std::sqrt(F * F + 4 * D * q) - F) / std::fabs(2 * D);
}

}  // namespace sections

namespace span_pieces {

// One span's rails (cubic, width 4), pcurves (quadratic, width 3), four
// surface columns and straight flags.
struct BezierRun {
  double rail[3][16];
  double pc[2][9];
  double cols[4 * 4 * 4];
  int straight[5];
};

bool build(const nu_fil_span& sp, int nonrational, double ftol, BezierRun* out, int* status)
{
  const nu_fil_sp_station* st[3] = {&sp.s0, &sp.sm, &sp.s1};
  auto railData = [](const nu_fil_sp_station* s, int k, V* P, V* T) {
    *P = of(k == 0 ? s->centre : k == 1 ? s->contactA : s->contactB);
    *T = of(k == 0 ? s->cdir : k == 1 ? s->tanA : s->tanB);
  };
  for (int k = 0; k < 3; ++k) {
    V P[3], T[3];
    for (int i = 0; i < 3; ++i) railData(st[i], k, &P[i], &T[i]);
    out->straight[k] = rails::straight(P[0], T[0], P[1], P[2], T[2], ftol) ? 1 : 0;
    rails::cubicPiece(P[0], T[0], P[2], T[2], out->rail[k]);
  }
  for (int k = 0; k < 2; ++k) {
    auto uv = [k](const nu_fil_sp_station* s) { return k == 0 ? s->uvA : s->uvB; };
    auto pd = [k](const nu_fil_sp_station* s) { return k == 0 ? s->pdirA : s->pdirB; };
    const int cls = pcurves::piece(uv(st[0]), pd(st[0]), uv(st[1]), uv(st[2]), pd(st[2]), out->pc[k], status);
    if (cls < 0) return false;
    out->straight[3 + k] = cls == 1 ? 1 : 0;
  }
  // Cross-sections on the rails' control points; the shoulder row follows
  // the shoulder curve's ends and end derivatives.
  const double dt = sp.t1 - sp.t0;
  V S0, dS0, S1, dS1;
  double w0, w1;
  sections::shoulder(out->rail[0], out->rail[1], out->rail[2], 0, dt, &S0, &dS0, &w0);
  sections::shoulder(out->rail[0], out->rail[1], out->rail[2], 1, dt, &S1, &dS1, &w1);
  const V Sh[4] = {S0, S0 + (dt / 3) * dS0, S1 - (dt / 3) * dS1, S1};
  const double wt[4] = {w0, w0, w1, w1};
  const int rows = nonrational ? 4 : 3, width = nonrational ? 3 : 4;
  for (int i = 0; i < 4; ++i) {
    const V A = of(out->rail[1] + 4 * i), B = of(out->rail[2] + 4 * i);
    double* c = out->cols + i * rows * width;
    if (nonrational) {
      const double k = 4 * wt[i] / (3 * (1 + wt[i]));
      const V row[4] = {A, A + k * (Sh[i] - A), B + k * (Sh[i] - B), B};
      for (int j = 0; j < 4; ++j) put(row[j], c + 3 * j);
    } else {
      const V row[3] = {A, Sh[i], B};
      const double rw[3] = {1, wt[i], 1};
      for (int j = 0; j < 3; ++j) {
        put(row[j], c + 4 * j);
        c[4 * j + 3] = rw[j];
      }
    }
  }
  return true;
}

void append(const nu_fil_span& sp, const BezierRun& p, Fillet* f)
{
  for (int k = 0; k < 3; ++k) f->rail[k].append(p.rail[k], sp.t0, sp.t1);
  for (int k = 0; k < 2; ++k) f->rail[3 + k].append(p.pc[k], sp.t0, sp.t1);
  f->srf.append(p.cols, sp.t0, sp.t1);
}

}  // namespace span_pieces

namespace refinement {

struct Run {
  const nu_xoo_header* h;
  int refine;
  double atol;
  int nonrational;
  int* status;
  Fillet* out;
};

double sine(V a, V b)
{
  if (!unit(a, NU_tol_mach) || !unit(b, NU_tol_mach)) return 1;
  return len(cross(a, b));
}

// Whether the span's present pieces pass through a half's middle station
// and the fillet's normals there agree with the surfaces'.
bool agrees(const Run& run, const nu_fil_span& sp, const span_pieces::BezierRun& p, const nu_fil_span& half)
{
  const double s = (half.tm - sp.t0) / (sp.t1 - sp.t0), tol = 0.8 * run.h->ftol;
  const double* targets[3] = {half.sm.centre, half.sm.contactA, half.sm.contactB};
  for (int k = 0; k < 3; ++k) {
    V X;
    nu_fil::bezierPoint(p.rail[k], 3, 3, true, s, X.data(), nullptr);
    if (len(X - of(targets[k])) > tol) return false;
  }
  const double* uvs[2] = {half.sm.uvA, half.sm.uvB};
  for (int k = 0; k < 2; ++k) {
    double X[2];
    nu_fil::bezierPoint(p.pc[k], 2, 2, true, s, X, nullptr);
    if (std::hypot(X[0] - uvs[k][0], X[1] - uvs[k][1]) > tol) return false;
  }
  const int mv = run.nonrational ? 3 : 2;
  for (int k = 0; k < 2; ++k) {
    V Xs, Xv;
    nu_fil::patchPoint(p.cols, mv, !run.nonrational, s, k, nullptr, &Xs, &Xv);
    evaluation::Frame f;
    if (!evaluation::frameAt(k == 0 ? run.h->baseA : run.h->baseB, uvs[k], &f)) return false;
    if (sine(cross(Xs, Xv), f.N) > 0.8 * run.atol) return false;
  }
  return true;
}

void halve(const nu_fil_span& sp, nu_fil_span* a, nu_fil_span* b)
{
  *a = sp;
  *b = sp;
  a->s1 = sp.sm;
  a->t1 = sp.tm;
  b->s0 = sp.sm;
  b->t0 = sp.tm;
  a->tm = 0.5 * (a->t0 + a->t1);
  b->tm = 0.5 * (b->t0 + b->t1);
}

// Accepts the span or halves it until its pieces fit; false when the
// segment fails.
bool fit(const Run& run, const nu_fil_span& sp, const span_pieces::BezierRun& p, int depth)
{
  const bool allStraight = std::all_of(p.straight, p.straight + 5, [](int s) { return s != 0; });
  if (!run.refine || depth > kMaxDepth || allStraight) {
    span_pieces::append(sp, p, run.out);
    return true;
  }
  nu_fil_span half[2];
  halve(sp, &half[0], &half[1]);
  span_pieces::BezierRun hp[2];
  bool fallback = false;
  for (int k = 0; k < 2; ++k) {
    const int r = nu_fil_mid_station(run.h, &half[k], nullptr, nullptr, run.status);
    if (r == NU_FIL_MID_FAILED) return false;
    fallback = fallback || r == NU_FIL_MID_FALLBACK;
  }
  if (fallback) {
    span_pieces::append(sp, p, run.out);
    return true;
  }
  for (int k = 0; k < 2; ++k)
    if (!span_pieces::build(half[k], run.nonrational, run.h->ftol, &hp[k], run.status)) return false;
  if (agrees(run, sp, p, half[0]) && agrees(run, sp, p, half[1])) {
    span_pieces::append(sp, p, run.out);
    return true;
  }
  return fit(run, half[0], hp[0], depth + 1) && fit(run, half[1], hp[1], depth + 1);
}

}  // namespace refinement

}  // namespace

nu_xood* nu_fil_span_start(const nu_xoo_seg* seg, nu_xood* p)
{
  if (!seg || !seg->xood0) return nullptr;
  if (!p) p = seg->xood0;
  while (p->m_seg > 0 && p != seg->xood1) {
    p = p->next;
    if (!p || p == seg->xood0) return nullptr;
  }
  return p == seg->xood1 || !p->next ? nullptr : p;
}

void nu_fil_station_from_point(const nu_xood* p, nu_fil_sp_station* s)
{
  for (int k = 0; k < 3; ++k) {
    s->centre[k] = p->V[k];
    s->cdir[k] = p->dV[k];
    s->contactA[k] = p->pdA.P[k];
    s->contactB[k] = p->pdB.P[k];
    s->tanA[k] = p->pdA.T[k];
    s->tanB[k] = p->pdB.T[k];
  }
  for (int k = 0; k < 2; ++k) {
    s->uvA[k] = p->pdA.pV[k];
    s->uvB[k] = p->pdB.pV[k];
    s->pdirA[k] = p->pdA.dpV[k];
    s->pdirB[k] = p->pdB.dpV[k];
  }
}

int nu_fil_mid_station(const nu_xoo_header* h, nu_fil_span* sp, const double* M, const double* N, int* status)
{
  using namespace middle_station;
  V Mv, Nv;
  if (M && N) {
    Mv = of(M), Nv = of(N);
  } else {
    chordPlane(*sp, &Mv, &Nv);
  }
  sp->tm = 0.5 * (sp->t0 + sp->t1);
  double g = 0.5;
  for (int attempt = 0; attempt < 4; ++attempt, g *= 0.5) {
    startParameters(sp->s0.uvA, sp->s0.pdirA, sp->s1.uvA, sp->s1.pdirA, g, sp->sm.uvA);
    startParameters(sp->s0.uvB, sp->s0.pdirB, sp->s1.uvB, sp->s1.pdirB, g, sp->sm.uvB);
    V X{};
    evaluation::Frame fA, fB;
    const Newton r = iterate(h, sp, Mv, Nv, &X, &fA, &fB);
    if (r == Newton::degenerate) continue;
    if (r == Newton::converged && convergedStation(h, sp, X, fA, fB)) return NU_FIL_MID_CONVERGED;
    if (r == Newton::unsettled) {
      const int saved = *status;
      nu_error(kMiddleRoutine, 1, 909, 1, status);
      *status = saved;
      if (fallbackStation(h, sp, g)) return NU_FIL_MID_FALLBACK;
    }
    break;
  }
  reportFailure(kMiddleRoutine, 2, status);
  return NU_FIL_MID_FAILED;
}

int nu_fil_fit_spans(const nu_xoo_header* h, nu_xoo_seg* seg, int refine, double atol, int nonrational,
                     int* status)
{
  if (!h || !seg || !status) return 0;
  Fillet f;
  for (int k = 0; k < 3; ++k) f.rail[k].rational = true;
  for (int k = 3; k < 5; ++k) f.rail[k].m = 2, f.rail[k].dim = 2, f.rail[k].rational = true;
  f.srf.mv = nonrational ? 3 : 2;
  f.srf.rational = !nonrational;
  const refinement::Run run{h, refine, atol, nonrational, status, &f};
  bool ok = true;
  double a = 0;
  for (nu_xood* p = nu_fil_span_start(seg, nullptr); p && ok; p = nu_fil_span_start(seg, p->next)) {
    if (len(of(p->V) - of(p->next->V)) <= NU_tol_dist) continue;  // two copies of one point
    nu_fil_span sp{};
    nu_fil_station_from_point(p, &sp.s0);
    nu_fil_station_from_point(p->next, &sp.s1);
    sp.t0 = 0, sp.t1 = 1;
    if (nu_fil_mid_station(h, &sp, nullptr, nullptr, status) == NU_FIL_MID_FAILED) {
      ok = false;
      break;
    }
    const double L = len(of(sp.s0.centre) - of(sp.sm.centre)) + len(of(sp.sm.centre) - of(sp.s1.centre));
    sp.t0 = a, sp.t1 = a + L, sp.tm = a + L / 2;
    span_pieces::BezierRun pieces;
    ok = span_pieces::build(sp, nonrational, h->ftol, &pieces, status) && refinement::fit(run, sp, pieces, 1);
    a = sp.t1;
  }
  if (f.srf.breaks.size() < 2) return 0;  // nothing to span: no fillet, nothing failed
  if (!f.store(seg) && ok) {
    reportFailure(kMiddleRoutine, 4, status);
    ok = false;
  }
  return ok ? 1 : 0;
}
