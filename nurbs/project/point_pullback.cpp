// Point and tangent pullback onto a surface, and seam queries of (u, v)
// points and directions.

#include "nurbs/project/point_pullback.h"

#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Length of the unscaled (a, b) below which a pulled-back direction is reported as too short to
// rely on.
constexpr double kShortDirection = 1e-10;

int defaultStartSearch(jxw_pullback_rec* record, const double* point, double* uv)
{
  double S[4];
  return nu_cls_pt_srf_uv(record->surface, point, &uv[0], &uv[1], S, -1.0);
}

int defaultGlobalSearch(jxw_pullback_rec* record, const double* point, double* uv)
{
  int flag = 0;
  return nu_cls_pt_srf(record->surface, point, uv, &flag);
}

// The closest-point record handed to jxw_clspt_srf_guts: its searches run
// the pullback record's.
struct ForwardingRecord {
  // Must stay the first member: the forwarding functions receive a pointer to base and cast it
  // back to the whole record.
  jxw_clspt_srf_rec base;
  jxw_pullback_rec* pullback;
};

int forwardStart(jxw_clspt_srf_rec* record, const double* point, double* uv)
{
  jxw_pullback_rec* p = reinterpret_cast<ForwardingRecord*>(record)->pullback;
  return p->start_search(p, point, uv);
}

int forwardGlobal(jxw_clspt_srf_rec* record, const double* point, double* uv)
{
  jxw_pullback_rec* p = reinterpret_cast<ForwardingRecord*>(record)->pullback;
  return p->global_search(p, point, uv);
}

// The signs (alpha, beta) of a side's one-sided directions.
void sideSigns(int side, double* alpha, double* beta)
{
  *alpha = side == 2 || side == 3 ? -1.0 : 1.0;
  *beta = side == 3 || side == 4 ? -1.0 : 1.0;
}

double length3(const double* x) { return std::hypot(x[0], x[1], x[2]); }

// The surface's point and partials up to order 2 on a side, with its forms
// open for the evaluation (restored after it).
int evaluateSide(nu_surface* srf, const double* uv, int side, double (*d)[3])
{
  // The forms are changed on the caller's surface itself, so nothing else may use it during the
  // evaluation; they are put back whatever the result.
  const int formu = srf->formu, formv = srf->formv;
  srf->formu = srf->formv = 0;
  double* out[6] = {d[0], d[1], d[2], d[3], d[4], d[5]};
  const int r = nu_eval2_n(uv[0], uv[1], O(srf), side, 2, out);
  srf->formu = formu, srf->formv = formv;
  return r;
}

// Pole code of a given (u, v) against the record's domain.
int givenPoleCode(const jxw_pullback_rec* record, const double* uv)
{
  const double dom[4] = {record->umin, record->vmin, record->umax, record->vmax};
  return jxw_srf_pole_code(record->surface, uv[0], uv[1], dom);
}

// The seam code of coordinate x in a closed direction [lo, hi] (0 none,
// 1 minimum, 2 maximum): exactly at an end, or near one whose surface point
// matches the point's.
int seamCode(jxw_pullback_rec* record, const double* uv, int direction, double lo, double hi)
{
  const double x = uv[direction];
  if (std::fabs(x - lo) < NU_tol_knot) return 1;
  if (std::fabs(x - hi) < NU_tol_knot) return 2;
  // Close to an end, the parameter alone does not decide. On [0, 2] the band is 0.002 wide, so x =
  // 0.0015 counts as the minimum only if its surface point lies within 2 tol of the point at 0.
  const double near = 0.001 * (hi - lo);
  auto samePoint = [&](double end) {
    double P[3], Q[3], at[2] = {uv[0], uv[1]};
    at[direction] = end;
    if (nu_eval2_0(uv[0], uv[1], O(record->surface), P) < 0) return false;
    if (nu_eval2_0(at[0], at[1], O(record->surface), Q) < 0) return false;
    return nu_v_dist(P, Q, 3) <= 2.0 * record->tol;
  };
  if (std::fabs(x - lo) < near && samePoint(lo)) return 1;
  if (std::fabs(x - hi) < near && samePoint(hi)) return 2;
  return 0;
}

}  // namespace

int jxw_pullback_record_init(jxw_pullback_rec* record, nu_surface* surface)
{
  *record = jxw_pullback_rec{};
  // The defaults are set before the null test, so the record has its searches and tolerance even
  // when -1 is returned; the domain then stays zero.
  record->surface = surface;
  record->tol = NU_tol_dist;
  record->start_search = defaultStartSearch;
  record->global_search = defaultGlobalSearch;
  if (!surface) return -1;
  double dom[4];
  const int r = nu_domain(O(surface), dom);
  if (r == 0) record->umin = dom[0], record->vmin = dom[1], record->umax = dom[2], record->vmax = dom[3];
  return r;
}

int jxw_pullback_P_and_T(const double* point, const double* tangent, nu_surface* surface, int iterations, double* uv,
                         double* duv)
{
  if (!surface) return -1;
  jxw_pullback_rec record;
  if (jxw_pullback_record_init(&record, surface) != 0) return -1;
  return jxw_pullback_P_and_T_guts(&record, point, tangent, iterations, uv, duv);
}

int jxw_pullback_P_and_T_guts(jxw_pullback_rec* record, const double* point, const double* tangent, int iterations,
                              double* uv, double* duv)
{
  nu_surface* srf = record->surface;
  if (!srf) return -1;
  // The evaluations below write three coordinates per partial.
  if (srf->dim != 3) return -2;

  int pole = 0;
  // A negative count means uv is already the foot point: no search runs, uv is only read, and just
  // its pole code is worked out.
  if (iterations < 0) {
    pole = givenPoleCode(record, uv);
  } else {
    ForwardingRecord forward{{forwardStart, forwardGlobal, srf}, record};
    pole = jxw_clspt_srf_guts(&forward.base, point, iterations, uv);
    if (pole < 0 || pole > 4) return -1;
  }

  // The four sides are tried in order while the evaluation's answer is positive and no usable
  // direction comes out. After an evaluation answering 0, a zero direction ends the loop and gives
  // -3 without trying the other sides.
  for (int side = 1; side <= 4; ++side) {
    double d[6][3];
    const int evaluated = evaluateSide(srf, uv, side, d);
    if (evaluated < 0) return -2;
    double N[3];
    // Signed height of the point over the surface along the unit normal. Without a normal it is 0,
    // and the tangent is then resolved in the surface's own partials.
    const double distance = jxw_eval_normal(side, d[1], d[2], d[3], d[4], d[5], N) < 0 ? 0.0 : nu_v_difdot(point, d[0], N, 3);
    const int rc = jxw_pullback_offset_T(tangent, distance, d[1], d[2], d[3], d[4], d[5], duv);
    if (rc < 0 && evaluated > 0) continue;
    if (rc == -1 && evaluated == 0) break;
    // 5 marks an approximate direction away from a pole; at a pole the pole code is returned
    // instead.
    return pole == 0 && rc > 0 ? 5 : pole;
  }
  return -3;
}

int jxw_pullback_offset_T(const double* tangent, double d, const double* Su, const double* Sv, const double* Suu,
                          const double* Suv, const double* Svv, double* duv)
{
  bool approximate = false;
  double A[3], B[3];
  nu_V_copy(Su, A, 3);
  nu_V_copy(Sv, B, 3);
  // The tangent belongs to the parallel surface S + d N through the point, whose partials are Su +
  // d Nu and Sv + d Nv. On a sphere of radius 2 with outward normal, a point at d = 1 has partials
  // 1.5 times the surface's.
  if (d != 0.0) {
    double Nu[3], Nv[3];
    if (jxw_eval_normal_partials(Su, Sv, Suu, Suv, Svv, Nu, Nv) == 0) {
      nu_V_peq(d, Nu, A, 3);
      nu_V_peq(d, Nv, B, 3);
    } else {
      approximate = true;
    }
  }
  double a = 0.0, b = 0.0;
  if (nu_vector_decompose3(A, B, tangent, &a, &b) != 0) approximate = true;
  const double len = std::hypot(a, b);
  // Tested before the division below. It happens when the tangent has no component along either
  // partial.
  if (len == 0.0) {
    duv[0] = duv[1] = 0.0;
    return -1;
  }
  duv[0] = a / len, duv[1] = b / len;
  // duv already holds the unit direction at this point, so a caller may still read it after -2.
  if (len < kShortDirection) return -2;
  return approximate ? 1 : 0;
}

int jxw_eval_Jacobian(double E, double F, double G, double* det)
{
  const double EG = E * G, F2 = F * F;
  if (det) *det = EG - F2;
  // One partial is negligible against the other. The comparisons include equality, so two zero
  // partials also count as degenerate.
  if (G * NU_tol_mach >= E || G <= E * NU_tol_mach) return 1;
  // EG - F² is the squared length of Su × Sv, and comparing it with EG makes the test independent
  // of scale. For E = G = 1, F = 0.6 leaves 0.64 and is regular, while F = 1 leaves 0 and is
  // degenerate.
  return std::fabs(EG - F2) <= NU_tol_machsqrt * std::max(EG, F2) ? 1 : 0;
}

int jxw_eval_normal(int side, const double* Su, const double* Sv, const double* Suu, const double* Suv,
                    const double* Svv, double* N)
{
  const double E = nu_v_dot(Su, Su, 3), F = nu_v_dot(Su, Sv, 3), G = nu_v_dot(Sv, Sv, 3);
  int result = 0;
  if (jxw_eval_Jacobian(E, F, G, nullptr) == 0) {
    nu_V_AxB(Su, Sv, N);
  } else {
    // The first-order term of Su × Sv moving into the side's quadrant.
    double alpha = 1.0, beta = 1.0;
    sideSigns(side, &alpha, &beta);
    double a[3], b[3], x[3], y[3];
    // a and b are the changes of Sv and Su for a small move into the side's quadrant, so the
    // product rule gives Su × a + b × Sv. At a pole with Su = 0 only the second product remains.
    nu_V_aApbB(alpha, Suv, beta, Svv, a, 3);
    nu_V_aApbB(alpha, Suu, beta, Suv, b, 3);
    nu_V_AxB(Su, a, x);
    nu_V_AxB(b, Sv, y);
    nu_V_ApB(x, y, N, 3);
    result = 1;
  }
  const double len = length3(N);
  // Written as a negation so that a NaN length is rejected as well.
  if (!(len > 0.0) || !std::isfinite(len)) {
    nu_V_zero(N, 3);
    return -1;
  }
  nu_V_aA(1.0 / len, N, N, 3);
  return result;
}

int jxw_eval_normal_partials(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                             const double* Svv, double* Nu, double* Nv)
{
  const double E = nu_v_dot(Su, Su, 3), F = nu_v_dot(Su, Sv, 3), G = nu_v_dot(Sv, Sv, 3);
  double W[3];
  nu_V_AxB(Su, Sv, W);
  const double len = length3(W);
  if (jxw_eval_Jacobian(E, F, G, nullptr) != 0 || !(len > 0.0) || !std::isfinite(len)) {
    nu_V_zero(Nu, 3);
    nu_V_zero(Nv, 3);
    return -1;
  }
  double Wu[3], Wv[3], x[3], y[3];
  nu_V_ApB(nu_V_AxB(Suu, Sv, x), nu_V_AxB(Su, Suv, y), Wu, 3);
  nu_V_ApB(nu_V_AxB(Suv, Sv, x), nu_V_AxB(Su, Svv, y), Wv, 3);
  // Nu = (Wu - W (Wu . W) / |W|²) / |W|, with W scaled to unit length first.
  double n[3];
  nu_V_aA(1.0 / len, W, n, 3);
  // Removing the part of Wu along n leaves only the turning of the normal, so Nu is perpendicular
  // to the normal.
  nu_V_aApbB(1.0 / len, Wu, -nu_v_dot(Wu, n, 3) / len, n, Nu, 3);
  nu_V_aApbB(1.0 / len, Wv, -nu_v_dot(Wv, n, 3) / len, n, Nv, 3);
  return 0;
}

// Solves V = a A + b B + c C with C = A × B and drops c, the part of V normal to the plane of A
// and B. A = (1,0,0), B = (1,1,0), V = (3,2,5) give a = 1, b = 2, and the 5 is lost in c.
int nu_vector_decompose3(const double* A, const double* B, const double* V, double* a, double* b)
{
  double C[3];
  nu_V_AxB(A, B, C);
  bool degenerate = nu_v_dot(C, C, 3) < NU_tol_mach;
  if (!degenerate) {
    // The 3 × 3 system with columns A, B, C and right-hand side V.
    double M[3][4];
    for (int i = 0; i < 3; ++i) M[i][0] = A[i], M[i][1] = B[i], M[i][2] = C[i], M[i][3] = V[i];
    for (int k = 0; k < 3 && !degenerate; ++k) {
      int pivot = k;
      // The largest remaining entry of the column becomes the pivot; if even that is tiny, the
      // system is treated as degenerate.
      for (int i = k + 1; i < 3; ++i)
        if (std::fabs(M[i][k]) > std::fabs(M[pivot][k])) pivot = i;
      if (std::fabs(M[pivot][k]) < NU_tol_machsqrt) {
        degenerate = true;
        break;
      }
      if (pivot != k) std::swap(M[pivot], M[k]);
      for (int i = k + 1; i < 3; ++i) {
        const double f = M[i][k] / M[k][k];
        for (int j = k; j < 4; ++j) M[i][j] -= f * M[k][j];
      }
    }
    if (!degenerate) {
      double x[3];
      for (int k = 2; k >= 0; --k) {
        double s = M[k][3];
        for (int j = k + 1; j < 3; ++j) s -= M[k][j] * x[j];
        x[k] = s / M[k][k];
      }
      *a = x[0], *b = x[1];
      return 0;
    }
  }
  // With A and B nearly parallel or vanishing, V is assigned to the one with the larger dot
  // product, A on a tie. The value is not divided by a squared length, so only its sign and the
  // choice of axis carry meaning; the pullback normalises it afterwards.
  const double av = nu_v_dot(A, V, 3), bv = nu_v_dot(B, V, 3);
  if (std::fabs(bv) <= std::fabs(av)) *a = av, *b = 0.0;
  else *a = 0.0, *b = bv;
  return 1;
}

int nu_q_seam_P(jxw_pullback_rec* record, const double* uv, double* other_uv, int* code_u, int* code_v)
{
  int cu = 0, cv = 0;
  // Working on a copy lets other_uv be the same array as uv.
  double other[2] = {uv[0], uv[1]};
  nu_surface* srf = record->surface;
  double dom[4];
  if (srf && (srf->formu != 0 || srf->formv != 0) && nu_domain(O(srf), dom) == 0) {
    if (srf->formu != 0) cu = seamCode(record, uv, 0, dom[0], dom[2]);
    if (srf->formv != 0) cv = seamCode(record, uv, 1, dom[1], dom[3]);
    // A point on a seam moves to the opposite end: on [0, 1], u = 0 becomes 1. On both seams at
    // once, both coordinates change.
    if (cu) other[0] = cu == 1 ? dom[2] : dom[0];
    if (cv) other[1] = cv == 1 ? dom[3] : dom[1];
  }
  if (code_u) *code_u = cu;
  if (code_v) *code_v = cv;
  if (other_uv) other_uv[0] = other[0], other_uv[1] = other[1];
  return cu || cv ? 1 : 0;
}

int nu_q_seam_P_and_T(jxw_pullback_rec* record, const double* uv, const double* duv, int* state_u, int* state_v)
{
  int su = JXW_SEAM_NONE, sv = JXW_SEAM_NONE, cu = 0, cv = 0;
  double dom[4];
  const int onSeam = nu_q_seam_P(record, uv, nullptr, &cu, &cv);
  if (onSeam && nu_domain(O(record->surface), dom) == 0) {
    // The probe goes at most half the shorter domain side for a unit duv. On [0, 1] × [0, 2], h is
    // 0.5: from u = 1 a component of 0.1 reaches 1.05 and is OUT, while -0.1 reaches 0.95 and is
    // INTO.
    const double h = 0.5 * std::min(dom[2] - dom[0], dom[3] - dom[1]);
    auto state = [&](int direction, double lo, double hi) {
      const double step = duv[direction];
      // Below a hundredth, the direction is taken to run along the seam, whichever sign it has.
      if (std::fabs(step) < 0.01) return JXW_SEAM_ALONG;
      const double x = uv[direction] + h * step;
      return x < lo || x > hi ? JXW_SEAM_OUT : JXW_SEAM_INTO;
    };
    if (cu) su = state(0, dom[0], dom[2]);
    if (cv) sv = state(1, dom[1], dom[3]);
  }
  if (state_u) *state_u = su;
  if (state_v) *state_v = sv;
  return onSeam;
}
