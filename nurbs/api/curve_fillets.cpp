#include "nurbs/api/curve_fillets.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/iteration_drivers.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

void dropSpline(nu_spline*& bs) { nu_db_bs(&bs); }

V3 operator+(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 operator-(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 operator*(double s, V3 a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }
V3 unit(V3 a)
{
  const double l = norm(a);
  return l > 0 ? (1.0 / l) * a : a;
}
V3 mid(V3 a, V3 b) { return 0.5 * (a + b); }

double objectTolerance()
{
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  return tol;
}

double t0Of(const nu_spline* bs) { return *bs->node0->t; }
double t1Of(const nu_spline* bs) { return *bs->noden->t; }
double clampInto(const nu_spline* bs, double t) { return std::clamp(t, t0Of(bs), t1Of(bs)); }

// The first coordinates (up to 3) of a spline's point and derivatives;
// false when the evaluation fails.
bool eval2(nu_spline* bs, double t, V3& P, V3& D1, V3& D2)
{
  double p[8] = {}, d1[8] = {}, d2[8] = {};
  if (nu_eval_bs_2(t, bs, p, d1, d2) < 0) return false;
  P = D1 = D2 = {0, 0, 0};
  for (int k = 0; k < std::min(bs->dim, 3); ++k) {
    P[k] = p[k];
    D1[k] = d1[k];
    D2[k] = d2[k];
  }
  return true;
}

// Point, unit tangent of one-parameter object at t (from the right).
bool pointTangent(nu_spline* bs, double t, V3& P, V3& T)
{
  double p[8] = {}, tt[8] = {};
  if (nu_eval1_0tk(t, O(bs), 1, p, tt, nullptr) < 0) return false;
  P = T = {0, 0, 0};
  for (int k = 0; k < std::min(bs->dim, 3); ++k) {
    P[k] = p[k];
    T[k] = tt[k];
  }
  T = unit(T);
  return true;
}

// --- offset intersection -------------------------------------------------

struct OffsetMeeting {
  nu_spline* A;
  nu_spline* B;
  V3 VA, VB;
  V3 X{0, 0, 0};
};

// The offset point P + (P' x V) / |P'| and its derivative.
bool offsetAt(nu_spline* bs, double t, V3 V, V3& Q, V3& Q1)
{
  V3 P, D1, D2;
  if (!eval2(bs, t, P, D1, D2)) return false;
  const double L = norm(D1);
  if (!(L > 0)) return false;
  Q = P + (1.0 / L) * cross(D1, V);
  Q1 = D1 + (1.0 / (L * L * L)) * cross(dot(D1, D1) * D2 - dot(D1, D2) * D1, V);
  return true;
}

// One linearised step: ds, dt and the objective; false for a singular step.
bool linearStep(OffsetMeeting& m, double tA, double tB, double& ds, double& dt, double& objective)
{
  V3 QA, QA1, QB, QB1;
  if (!offsetAt(m.A, tA, m.VA, QA, QA1) || !offsetAt(m.B, tB, m.VB, QB, QB1)) return false;
  const V3 r = QA - QB, b = -1.0 * QB1;
  const double aa = dot(QA1, QA1), ab = dot(QA1, b), bb = dot(b, b);
  const double det = aa * bb - ab * ab;
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double ra = -dot(QA1, r), rb = -dot(b, r);
  ds = (ra * bb - ab * rb) / det;
  dt = (aa * rb - ab * ra) / det;
  m.X = QA + ds * QA1;
  const V3 e1 = QA - QB, e2 = QA - m.X, e3 = QB - m.X;
  objective = (dot(e1, e1) + dot(e2, e2) + dot(e3, e3)) / NU_tol_dist2;
  return true;
}

// The linear step at the driver's parameters; a singular one is the
// driver's error.
bool stepAtDriver(nu_gen_iter_crv_rec* rec, double& ds, double& dt, double& objective)
{
  auto* m = static_cast<OffsetMeeting*>(rec->data);
  if (linearStep(*m, rec->bs_t[0], rec->bs_t[1], ds, dt, objective)) return true;
  rec->error = 1;
  return false;
}

void meetingStep(nu_gen_iter_crv_rec* rec)
{
  double ds = 0, dt = 0, f = 0;
  if (!stepAtDriver(rec, ds, dt, f)) return;
  rec->bs_target[0] = rec->bs_t[0] + ds;
  rec->bs_target[1] = rec->bs_t[1] + dt;
}

void meetingMeasure(nu_gen_iter_crv_rec* rec)
{
  double ds = 0, dt = 0, f = 0;
  if (stepAtDriver(rec, ds, dt, f)) rec->measure = f;
}

// --- circular fillet -----------------------------------------------------

// The conic tangent to both curves where their offsets meet, or null.
nu_spline* filletWhereOffsetsMeet(nu_spline* A, nu_spline* B, double* tA, double* tB, double* rA, double* rB,
                                  const double* n, int choose)
{
  double X[3] = {0, 0, 0};
  if (NUI_isectSplineOffsets(rA, A, tA, rB, B, tB, n, X, choose) != 0) return nullptr;
  V3 PA, DA, D2A, PB, DB, D2B;
  if (!eval2(A, *tA, PA, DA, D2A) || !eval2(B, *tB, PB, DB, D2B)) return nullptr;
  int st = 0;
  nu_spline* conic = nu_bs_cnc_rr_bl(PA.data(), DA.data(), PB.data(), DB.data(), A->dim, &st);
  if (st != 0) dropSpline(conic);
  return conic;
}

V3 pointOf(nu_spline* bs, double t)
{
  double p[8] = {};
  nu_eval1_0(t, O(bs), p);
  V3 P{0, 0, 0};
  for (int k = 0; k < std::min(bs->dim, 3); ++k) P[k] = p[k];
  return P;
}

// The circumcentre of three points (their own plane), for a fillet that is
// no circle.
V3 circumcentre(V3 a, V3 b, V3 c)
{
  const V3 u = b - a, v = c - a, w = cross(u, v);
  const double w2 = dot(w, w);
  if (!(w2 > 0)) return mid(a, c);
  return a + (1.0 / (2 * w2)) * (dot(u, u) * cross(v, w) + dot(v, v) * cross(w, u));
}

// The angle the fillet turns through: a full turn when its ends meet, else
// twice the angle from its start to its middle point about the centre.
double sweepOf(nu_spline* fillet)
{
  const double a = t0Of(fillet), b = t1Of(fillet);
  const V3 S = pointOf(fillet, a), M = pointOf(fillet, 0.5 * (a + b)), E = pointOf(fillet, b);
  if (nu_q_V_equal(S.data(), E.data(), 3)) return 2 * std::numbers::pi;
  double c[3] = {0, 0, 0}, radius = 0, normal[3] = {0, 0, 0};
  V3 C;
  if (nu_pro_cir(fillet, nullptr, c, &radius, normal) == 1) {
    C = {c[0], c[1], fillet->dim > 2 ? c[2] : 0.0};
  } else {
    C = circumcentre(S, M, E);
  }
  const V3 p = S - C, q = M - C;
  return 2.0 * std::atan2(norm(cross(p, q)), dot(p, q));
}

// --- free-form fillets ---------------------------------------------------

double remappedShape(double c)
{
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.5 ? 0.8 * c : 0.4 + 1.2 * (c - 0.5);
}

V3 projectOnLine(V3 X, V3 P, V3 T) { return P + dot(X - P, T) * T; }

nu_spline* fivePointFillet(int dim, V3 PA, V3 E, V3 H, V3 G, V3 PB)
{
  const double k1 = norm(H - PA) + 0.0001;
  const double k2 = k1 + norm(PB - H) + 0.0001;
  const double knots[7] = {0, 0, 0, k1, k2, k2, k2};
  const V3 pts[5] = {PA, E, H, G, PB};
  double C[15];
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < dim; ++k) C[i * dim + k] = pts[i][k];
  int st = 0;
  return nu_bs_array(3, 2, knots, dim, C, dim, 0, &st);
}

}  // namespace

int NUI_isectSplineOffsets(double* rA, nu_spline* A, double* tA, double* rB, nu_spline* B, double* tB,
                           const double* n, double* X, int choose)
{
  if (!rA || !A || !tA || !rB || !B || !tB || !n || !X || !A->node0 || !B->node0) return -1;
  *tA = clampInto(A, *tA);
  *tB = clampInto(B, *tB);
  nu_find_cnode(*tA, A);
  nu_find_cnode(*tB, B);
  const V3 N{n[0], n[1], n[2]};
  if (choose) {
    V3 PA, DA, D2, PB, DB;
    if (!eval2(A, *tA, PA, DA, D2) || !eval2(B, *tB, PB, DB, D2)) return -1;
    const V3 f = PB - PA;
    *rA = dot(cross(f, DA), N) > 0 ? std::fabs(*rA) : -std::fabs(*rA);
    *rB = dot(cross(DB, f), N) > 0 ? std::fabs(*rB) : -std::fabs(*rB);
  }
  OffsetMeeting m{A, B, *rA * N, *rB * N};
  nu_gen_iter_crv_rec rec{};
  rec.nbs = 2;
  rec.bs[0] = A;
  rec.bs[1] = B;
  rec.bs_wrap[0] = nu_q_bs_clsd(A) ? 1 : 0;
  rec.bs_wrap[1] = nu_q_bs_clsd(B) ? 1 : 0;
  rec.bs_t[0] = *tA;
  rec.bs_t[1] = *tB;
  rec.step = meetingStep;
  rec.measure_fn = meetingMeasure;
  rec.data = &m;
  rec.max_steps = 20;
  rec.extra_steps = 2;
  const int status = nu_gen_iter_crv(&rec);
  if (status < 0) return -1;
  *tA = rec.bs_t[0];
  *tB = rec.bs_t[1];
  double ds = 0, dt = 0, f = 0;
  if (!linearStep(m, *tA, *tB, ds, dt, f)) return -1;
  for (int k = 0; k < std::min(A->dim, 3); ++k) X[k] = m.X[k];
  return f <= 1.0 ? 0 : 1;
}

int NUI_createCircularCurveFillet(nu_spline* A, nu_spline* B, double* tA, double* tB, double* rA, double* rB,
                                  const double* n, int choose, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!out || !A || !B || !tA || !tB || !rA || !rB || !n || !A->node0 || !B->node0) return -1;
  *tA = clampInto(A, *tA);
  *tB = clampInto(B, *tB);
  const double startA = *tA, startB = *tB;
  int code = 0;
  nu_spline* fillet = filletWhereOffsetsMeet(A, B, tA, tB, rA, rB, n, choose);
  if (!fillet) {
    *tA = startA;
    *tB = startB;
    V3 PA, TA, PB, TB;
    if (!pointTangent(A, *tA, PA, TA) || !pointTangent(B, *tB, PB, TB)) return -1;
    const V3 D = PA - PB;
    const double along = std::max(dot(TA, D) * dot(TA, D), dot(TB, D) * dot(TB, D));
    const double r = std::sqrt(std::max(0.0, dot(D, D) - along)) / (1 + std::fabs(dot(TA, TB)));
    *rA = *rB = r;
    fillet = filletWhereOffsetsMeet(A, B, tA, tB, rA, rB, n, choose);
    if (!fillet) return -1;
    code = 1;
  }
  if (fillet->dim == 2) {
    nu_mmbox* box = nu_box(O(fillet));
    if (box && nu_v_dist(box->min, box->max, 2) < 1e-6) {
      dropSpline(fillet);
      return -2;
    }
  }
  const double h = sweepOf(fillet);
  double degrees = 0;
  NUI_getAngleTolerance(&degrees);
  if (std::fabs(h) < degrees * std::numbers::pi / 180.0) {
    dropSpline(fillet);
    return -3;
  }
  nu_bs_chv_ln(fillet, 0.0, h);
  if (nu_set_deg_bs(fillet, 3) != 0) {
    dropSpline(fillet);
    return -1;
  }
  *out = fillet;
  return code;
}

int NUI_createFreeformCurveFillet(nu_spline* A, nu_spline* B, double tA, double tB, double shape, double bias,
                                  unsigned type, nu_spline** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!A || !B || !A->node0 || !B->node0) return -2;
  if (type >= 2) {
    if (type <= 5) NUI_createNuFreeformCurveFillet(A, B, tA, tB, shape, static_cast<int>(type), out);
    return *out ? 0 : -3;
  }
  V3 PA, TA, PB, TB;
  if (!pointTangent(A, tA, PA, TA) || !pointTangent(B, tB, PB, TB)) return -3;
  const double c = remappedShape(shape);
  V3 KA, KB;
  if (type == 0) {
    const V3 QA = projectOnLine(PB, PA, TA), QB = projectOnLine(PA, PB, TB), M = mid(QA, QB);
    KA = projectOnLine(M, PA, TA);
    KB = projectOnLine(M, PB, TB);
  } else {
    double dist = 0;
    KA = KB = {0, 0, 0};
    nu_dist_ray_ray(PA.data(), TA.data(), PB.data(), TB.data(), &dist, KA.data(), KB.data(), 3);
    const double reach = 3 * norm(PB - PA), far = norm(mid(KA, KB) - mid(PA, PB));
    if (far > reach) {
      KA = PA + (reach / far) * (KA - PA);
      KB = PB + (reach / far) * (KB - PB);
    }
  }
  const V3 E = PA + c * (KA - PA), G = PB + c * (KB - PB);
  V3 H = mid(E, G) + c * (mid(KA, KB) - mid(E, G));
  H = bias > 0 ? H + bias * (G - H) : H + std::fabs(bias) * (E - H);
  *out = fivePointFillet(A->dim, PA, E, H, G, PB);
  return *out ? 0 : -3;
}

int NUI_createNuFreeformCurveFillet(nu_spline* A, nu_spline* B, double tA, double tB, double k, int type,
                                    nu_spline** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!A || !B || !A->node0 || !B->node0) return -2;
  V3 PA, TA, PB, TB;
  if (!pointTangent(A, tA, PA, TA) || !pointTangent(B, tB, PB, TB)) return -4;
  const V3 e = PB - PA;
  const double L = norm(e), half = L / 2;
  if (objectTolerance() >= L) return -3;
  const double c = dot(TA, TB);
  double lA = dot(e, TA) - dot(e, TB) * c, lB = dot(e, TB) - dot(e, TA) * c;
  if (std::fabs(c) <= NU_tol_parall) {
    const double w = std::fabs(dot(e, unit(cross(TA, TB))));
    const double low = (0.8 * w / L + 0.2) * half;
    const bool flipA = lA < 0, flipB = lB < 0;
    lA = std::fabs(lA) / (1 - c * c);
    lB = std::fabs(lB) / (1 - c * c);
    lA = lA > half ? half : lA < low ? low : lA;
    lB = lB > half ? half : lB < low ? low : lB;
    if (flipA) TA = -1.0 * TA;
    if (flipB) TB = -1.0 * TB;
  } else {
    lA = lB = half;
    if (c > 0) TB = -1.0 * TB;
  }
  if (type == 3 || type == 4) TA = -1.0 * TA;
  if (type == 3 || type == 5) TB = -1.0 * TB;
  const V3 P1 = PA + (k * lA) * TA, P2 = PB - (k * lB) * TB, M = mid(P1, P2);
  nu_spline* bez = nu_Bez_get(3, 0, 0, 3);
  if (!bez) return -4;
  const V3 pts[4] = {PA, P1, P2, PB};
  nu_cnode* node = bez->node0;
  for (int i = 0; i < 4 && node; ++i, node = node->next)
    for (int x = 0; x < 3; ++x) node->Pw[x] = pts[i][x];
  const double length = norm(M - PA) + norm(PB - M);
  if (!(length > 0)) {
    nu_Bez_ret(&bez);
    return -4;
  }
  nu_bs_chv_ln(bez, 0.0, length);
  *out = bez;
  return 0;
}

int NUI_findFilletPlane(nu_spline* A, nu_spline* B, double* n)
{
  if (!A || !B || !n || !A->node0 || !B->node0) return 1;
  auto controlPoints = [](nu_spline* bs) {
    std::vector<V3> P;
    nu_cnode* c = bs->node0;
    for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
      V3 p{0, 0, 0};
      const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
      for (int k = 0; k < std::min(bs->dim, 3); ++k) p[k] = c->Pw[k] / w;
      P.push_back(p);
    }
    return P;
  };
  const std::vector<V3> PA = controlPoints(A), PB = controlPoints(B);
  if (A->dim == 3) {
    for (const std::vector<V3>* poly : {&PA, &PB}) {
      V3 s{0, 0, 0};
      for (std::size_t i = 0; i < poly->size(); ++i) {
        const V3& p = (*poly)[i];
        const V3& q = (*poly)[(i + 1) % poly->size()];
        s = s + V3{(p[1] - q[1]) * (p[2] + q[2]), (p[2] - q[2]) * (p[0] + q[0]), (p[0] - q[0]) * (p[1] + q[1])};
      }
      if (dot(s, s) >= 1e-6) {
        const V3 u = unit(s);
        std::copy(u.begin(), u.end(), n);
        return 0;
      }
    }
  }
  for (std::size_t i = 1; i < PA.size(); ++i)
    for (std::size_t j = 1; j < PB.size(); ++j) {
      const V3 a = PA[i] - PA[0], b = PB[j] - PB[j - 1];
      double x[3];
      if (nu_V_AxB_ok(a.data(), b.data(), x) == 0) {
        const V3 u = unit({x[0], x[1], x[2]});
        std::copy(u.begin(), u.end(), n);
        return 0;
      }
    }
  return 1;
}

int NUI_trimCurveToFillet(nu_spline* S, nu_spline* F, double t, nu_spline** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S || !F || !S->node0 || !F->node0) return -2;
  double p[8] = {}, d[8] = {};
  nu_eval1_1(t, O(S), p, d);
  V3 P{0, 0, 0}, D{0, 0, 0};
  for (int k = 0; k < std::min(S->dim, 3); ++k) {
    P[k] = p[k];
    D[k] = d[k];
  }
  V3 FS, TS, FE, TE;
  if (!pointTangent(F, t0Of(F), FS, TS) || !pointTangent(F, t1Of(F), FE, TE)) return -3;
  bool keepBefore = false;
  const double tol = objectTolerance();
  if (nu_q_dist(P.data(), FS.data(), tol, 3))
    keepBefore = dot(D, TS) > 0;
  else if (nu_q_dist(P.data(), FE.data(), tol, 3))
    keepBefore = dot(D, TE) < 0;
  else
    return -3;
  nu_spline* copy = reinterpret_cast<nu_spline*>(nu_copy(O(S)));
  if (!copy) return -3;
  // The copy keeps the part after t; the part before comes back (the copy
  // itself when t is at or past the end, nothing when at or before the
  // start).
  nu_spline* divided = nu_bs_div(copy, t);
  nu_spline* before = divided;
  nu_spline* after = copy;
  if (divided == copy) after = nullptr;
  nu_spline* kept = keepBefore ? before : after;
  nu_spline* other = keepBefore ? after : before;
  if (other) dropSpline(other);
  if (!kept) return -3;
  *out = kept;
  return 0;
}
