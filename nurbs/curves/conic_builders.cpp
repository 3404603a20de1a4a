/*
 * Builds conic splines from a weighted control triangle, a shoulder point, a shape value, the
 * vectors of a parabola, hyperbola or ellipse, points on a known conic, or sampled points and
 * tangents. The vector forms are first reduced to two end points, two end tangents and one point
 * between; the tangent lines then give the apex and the point gives the weight. Triangle data ends
 * in nu_bs_conic_w1, which lifts the points to three coordinates and calls the piece builder.
 * Longer ellipses and fitted curves make their pieces in order of travel and join them through
 * appendPiece.
 */
#include "nurbs/curves/conic_builders.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/point_on_conic.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/spline_chains.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each level of fitConic halves the interval, so level 40 would work on 2^-40 of the range first
// asked for.
constexpr int kMaxFitDepth = 40;

void to3d(const double* P, int dim, double* out)
{
  // Zeroed before the copy: a 2-D point then lies in the plane z = 0, while a 3-D point overwrites
  // the zero with its own z.
  out[2] = 0.0;
  nu_V_copy(P, out, dim);
}

int typeByWeight(double w)
{
  // The band around 1 lets a computed weight that misses 1 by rounding still count as a parabola.
  if (w > 1 + NU_tol_mach10) return NU_HYPERBOLA;
  if (w < 1 - NU_tol_mach10) return NU_ELLIPSE;
  return NU_PARABOLA;
}

// A conic of the weight's type, the weight set to exactly 1 for a parabola.
nu_spline* conicOfWeight(const double* P0, const double* T, const double* P2, double w, int dim)
{
  const int type = typeByWeight(w);
  return nu_bs_conic_w1(P0, T, P2, type == NU_PARABOLA ? 1.0 : w, nullptr, nullptr, dim, type);
}

// The piece through the end points and their unit tangents, with the
// shoulder point S.
nu_spline* pieceFromTangents(const double* Q0, double* T0, const double* Q2, double* T2,
                             const double* S, int dim)
{
  // Both tangents are scaled to unit length in place, so the caller's arrays change. A zero
  // tangent gives no line to intersect and ends the piece.
  if (!nu_V_norm(T0, dim) || !nu_V_norm(T2, dim)) return nullptr;
  double apex[3];
  nu_x_ray_ray(Q0, T0, Q2, T2, apex, dim);
  // S need not be the shoulder itself: the area ratio that nu_bs_sho_conic takes has the same
  // value at every point of one conic, so callers may pass the point at their middle parameter.
  return nu_bs_sho_conic(Q0, apex, Q2, S, dim);
}

void ellipsePoint(const double* O, const double* U, const double* V, double theta, double* X,
                  int dim)
{
  nu_V_aApbB(std::cos(theta), U, std::sin(theta), V, X, dim);
  nu_V_ApB(O, X, X, dim);
}

// This is the derivative of ellipsePoint by theta, so it points towards increasing theta and its
// length varies with U and V.
void ellipseTangent(const double* U, const double* V, double theta, double* T, int dim)
{
  nu_V_aApbB(-std::sin(theta), U, std::cos(theta), V, T, dim);
}

// Appends piece to *result (or makes it the result); a piece that does not
// merge is destroyed.
void appendPiece(nu_spline** result, nu_spline* piece)
{
  if (!piece) return;
  // The first piece becomes the chain itself and now belongs to *result, so it must not reach the
  // destroy call below.
  if (!*result) {
    *result = piece;
    return;
  }
  nu_bs_merge(*result, &piece);
  nu_db_bs(&piece);
}

struct FitSample {
  double P[3], T[3];
};

int sampleCurve(nu_conic_pcrv_fn f, void* data, double t, FitSample* s, int dim)
{
  // All three coordinates are cleared because fitConic takes dot products over three values even
  // for a 2-D curve, where the callback may write two.
  nu_V_zero(s->P, 3);
  nu_V_zero(s->T, 3);
  (void)dim;
  return f(t, data, s->P, s->T);
}

// Signed areas with respect to Pm: 3-D as triple products with the normal
// of P0, Pm, P2; 2-D as wedges.
double area(const double* X, const double* Y, const double* N, int dim)
{
  if (dim == 2) return nu_v_wedge(X, Y);
  double c[3];
  nu_V_AxB(X, Y, c);
  return nu_v_dot(c, N, 3);
}

// Tries one conic through the samples at a, the middle and b, and splits at the middle when the
// shape does not suit one span. *status is written only on failure, so the caller must set it to 0
// first.
nu_spline* fitConic(double a, double b, nu_conic_pcrv_fn f, void* data, int dim, int depth,
                    int* status)
{
  FitSample s0, sm, s2;
  const double m = (a + b) / 2;
  if (sampleCurve(f, data, a, &s0, dim) || sampleCurve(f, data, m, &sm, dim) ||
      sampleCurve(f, data, b, &s2, dim)) {
    *status = 1;
    return nullptr;
  }
  // With b below a the travel runs against the parameter, so the tangents are turned round to
  // point from a towards b.
  if (b < a) {
    nu_V_neg(s0.T, s0.T, 3);
    nu_V_neg(sm.T, sm.T, 3);
    nu_V_neg(s2.T, s2.T, 3);
  }
  // All three pairs must coincide. A closed curve whose two ends meet still passes, since its
  // middle sample lies elsewhere.
  if (nu_q_dist(s0.P, sm.P, NU_tol_dist, dim) && nu_q_dist(sm.P, s2.P, NU_tol_dist, dim) &&
      nu_q_dist(s0.P, s2.P, NU_tol_dist, dim)) {
    *status = 2;
    return nullptr;
  }
  // P0 + u T0 = P2 - v T2 in the least-squares sense.
  double w[3];
  nu_V_AmB(s2.P, s0.P, w, 3);
  const double aa = nu_v_dot(s0.T, s0.T, 3), bb = nu_v_dot(s0.T, s2.T, 3),
               cc = nu_v_dot(s2.T, s2.T, 3);
  const double det = aa * cc - bb * bb;
  double u = 0, v = 0;
  // Parallel tangents make det vanish and leave u = v = 0, which leads to the straight-line test
  // below. For a quarter circle from (1,0) to (0,1), with T0 = (0,1) and T2 = (-1,0), w is (-1,1),
  // det is 1 and u = v = 1, so the apex is (1,1).
  if (std::fabs(det) > NU_tol_machsqrt) {
    u = (cc * nu_v_dot(w, s0.T, 3) - bb * nu_v_dot(w, s2.T, 3)) / det;
    v = (aa * nu_v_dot(w, s2.T, 3) - bb * nu_v_dot(w, s0.T, 3)) / det;
  }
  // Both distances must be positive: the apex then lies ahead of the start and behind the end, as
  // it does for an arc that turns less than half a turn.
  if (u > 0.1 * NU_tol_dist && v > 0.1 * NU_tol_dist) {
    double apex[3], N[3] = {0, 0, 1}, e0[3], e2[3], ea[3];
    nu_V_ApbB(s0.P, u, s0.T, apex, 3);
    if (dim == 3) nu_nrm_3pt(s0.P, sm.P, s2.P, 3, N);
    nu_V_AmB(s0.P, sm.P, e0, 3);
    nu_V_AmB(s2.P, sm.P, e2, 3);
    nu_V_AmB(apex, sm.P, ea, 3);
    // Here beta is the area between the two end vectors; in nu_bs_sho_conic that part is played by
    // gamma. Equal signs mean the middle sample lies inside the control triangle.
    const double alpha = area(e2, ea, N, dim), beta = area(e0, e2, N, dim),
                 gamma = area(ea, e0, N, dim);
    if (nu_q_sign_3v(alpha, beta, gamma)) {
      const double sum = std::fabs(alpha) + std::fabs(beta) + std::fabs(gamma);
      // A share below a thousandth of the total makes the ratio below unreliable, so the piece
      // takes weight 1.
      if (std::fabs(alpha) < 0.001 * sum || std::fabs(beta) < 0.001 * sum ||
          std::fabs(gamma) < 0.001 * sum)
        return nu_bs_conic_w1(s0.P, apex, s2.P, 1.0, &a, &b, dim, -1);
      // For the quarter circle |beta| is 0.4142 and the other two areas are 0.2929, so the weight
      // is 0.4142 / 0.5858 = 0.7071, the cosine of half the sweep.
      const double weight = std::fabs(beta) / (2 * std::sqrt(std::fabs(alpha) * std::fabs(gamma)));
      // A smaller weight means a strongly turning arc (for a circle, more than about 145 degrees),
      // which is split instead.
      if (weight > 0.3) return nu_bs_conic_w1(s0.P, apex, s2.P, weight, &a, &b, dim, -1);
    }
  } else if (nu_q_line_3pt(s0.P, s0.T, sm.P, s2.P, s2.T, NU_tol_dist, dim)) {
    double apex[3];
    // A weight of 1 with the middle control point halfway along the chord gives a straight span
    // traversed at constant speed.
    nu_V_mid(s0.P, s2.P, apex, 3);
    return nu_bs_conic_w1(s0.P, apex, s2.P, 1.0, &a, &b, dim, -1);
  }
  if (depth >= kMaxFitDepth) {
    *status = 1;
    return nullptr;
  }
  int sub = 0;
  // Both halves are always tried, even after the left one failed, so a partial chain can come back
  // with the status set; nu_bs_conic_pcrv discards it. A collapsed half is passed up as 1, not 2.
  nu_spline* left = fitConic(a, m, f, data, dim, depth + 1, &sub);
  if (sub) *status = 1;
  sub = 0;
  nu_spline* right = fitConic(m, b, f, data, dim, depth + 1, &sub);
  if (sub) *status = 1;
  nu_spline* result = nullptr;
  appendPiece(&result, left);
  appendPiece(&result, right);
  return result;
}

void reportRrBl(int code, int* status)
{
  int hookStatus = 0;
  // The hook gets a status variable of its own, so whatever it writes there cannot replace the
  // code given to the caller.
  nu_error(1227, code, 904, 2, &hookStatus);
  *status = code;
}

}  // namespace

nu_spline* nu_bs_conic_w1(const double* P0, const double* T, const double* P2, double w,
                          const double* t0, const double* t1, int dim, int ctype)
{
  if (dim < 1 || dim > 3) return nullptr;
  double E[2][3], M[1][3];
  to3d(P0, dim, E[0]);
  to3d(P2, dim, E[1]);
  to3d(T, dim, M[0]);
  const double start = t0 ? *t0 : 0.0;
  // The weight goes in by address as an array of one, matching the single piece. A negative ctype
  // takes the type from w but leaves w as it is, even when it is merely close to 1.
  nu_spline* bs = nu__bs_rq_pieces(dim, ctype < 0 ? typeByWeight(w) : ctype, 1, E, M, &w, &start, t1);
  return bs;
}

nu_curve* nu_crv_conic_w1(const double* P0, const double* T, const double* P2, double w,
                          const double* t0, const double* t1, int dim, int ctype)
{
  nu_spline* bs = nu_bs_conic_w1(P0, T, P2, w, t0, t1, dim, ctype);
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_spline* nu_bs_sho_conic(const double* P0, const double* T, const double* P2, const double* S,
                           int dim)
{
  double A[3], B[3], C[3], Sh[3], N[3];
  to3d(P0, dim, A);
  to3d(T, dim, B);
  to3d(P2, dim, C);
  to3d(S, dim, Sh);
  // A collinear triangle has no plane normal, and the areas below are measured against that
  // normal.
  if (nu_nrm_3pt(A, B, C, 3, N)) return nullptr;
  double a[3], b[3], c[3];
  nu_V_AmB(C, Sh, a, 3);
  nu_V_AmB(B, Sh, b, 3);
  nu_V_AmB(A, Sh, c, 3);
  // With P0 = (0,0), T = (1,2), P2 = (2,0) and S = (1,1), alpha and beta are both 1 and gamma is 2
  // in size, so w = 2 / (2 * 1) = 1, a parabola. The length of N cancels in the ratio.
  const double alpha = nu_v_trip(N, a, b), beta = nu_v_trip(N, b, c);
  const double gamma = std::fabs(nu_v_trip(N, c, a));
  double w = 1.0;
  // When S lies on a side of the triangle one of the areas vanishes; w then stays 1 and the
  // parabola of the triangle results.
  if (std::fabs(alpha * beta) > NU_tol_mach && gamma > NU_tol_mach)
    w = gamma / (2 * std::sqrt(std::fabs(alpha * beta)));
  return conicOfWeight(P0, T, P2, w, dim);
}

nu_spline* nu_bs_rho_conic(const double* P0, const double* T, const double* P2, double rho,
                           int dim)
{
  // Snapping to 0.5 makes the quotient below exactly 1. Otherwise rho 0.25 gives w = 1/3, an
  // ellipse, and 0.75 gives w = 3, a hyperbola.
  if (rho >= 0.5 - NU_tol_mach10 && rho <= 0.5 + NU_tol_mach10) rho = 0.5;
  // At rho = 1 the quotient would divide by zero, and beyond it the weight would turn negative.
  if (rho >= 1.0) return nullptr;
  return conicOfWeight(P0, T, P2, rho / (1 - rho), dim);
}

nu_spline* nu_bs_prb(const double* V, const double* U, const double* W, double a, double b, int dim)
{
  double Q0[3] = {0, 0, 0}, Q2[3] = {0, 0, 0}, S[3] = {0, 0, 0}, T0[3] = {0, 0, 0},
         T2[3] = {0, 0, 0};
  const double s[3] = {a, (a + b) / 2, b};
  double* X[3] = {Q0, S, Q2};
  for (int i = 0; i < 3; ++i) {
    nu_V_aApbB(s[i], U, s[i] * s[i], W, X[i], dim);
    nu_V_ApB(V, X[i], X[i], dim);
  }
  // The end tangents are the derivative U + 2 s W. For U = (1,0), W = (0,1) and s from 0 to 2 they
  // are (1,0) and (1,4), which meet at the apex (1,0).
  nu_V_ApbB(U, 2 * a, W, T0, dim);
  nu_V_ApbB(U, 2 * b, W, T2, dim);
  return pieceFromTangents(Q0, T0, Q2, T2, S, dim);
}

nu_spline* nu_bs_hyp(const double* O, const double* U, const double* W, double a, double b, int dim)
{
  if (std::fabs(a - b) <= NU_tol_knot) return nullptr;
  double Q0[3] = {0, 0, 0}, Q2[3] = {0, 0, 0}, S[3] = {0, 0, 0}, T0[3] = {0, 0, 0},
         T2[3] = {0, 0, 0};
  const double s[3] = {a, (a + b) / 2, b};
  double* X[3] = {Q0, S, Q2};
  for (int i = 0; i < 3; ++i) {
    nu_V_aApbB(s[i], U, std::sqrt(s[i] * s[i] + 1), W, X[i], dim);
    nu_V_ApB(O, X[i], X[i], dim);
  }
  // The derivative of sqrt(s² + 1) is s / sqrt(s² + 1), so at s = 0 the tangent is U alone.
  nu_V_ApbB(U, a / std::sqrt(a * a + 1), W, T0, dim);
  nu_V_ApbB(U, b / std::sqrt(b * b + 1), W, T2, dim);
  return pieceFromTangents(Q0, T0, Q2, T2, S, dim);
}

nu_spline* nu_sp_ell(const double* O, const double* U, const double* V, double theta0,
                     double theta1, int dim, int* status)
{
  *status = 0;
  // Over a short sweep the end tangents are nearly parallel and their meeting point is poorly
  // determined, so such arcs are cut out of a wider one.
  if (std::fabs(theta1 - theta0) <= 0.05) return nu_bs_small_ell(O, U, V, theta0, theta1, dim, status);
  double Q0[3] = {0, 0, 0}, Q2[3] = {0, 0, 0}, S[3] = {0, 0, 0}, T0[3] = {0, 0, 0},
         T2[3] = {0, 0, 0};
  ellipsePoint(O, U, V, theta0, Q0, dim);
  ellipsePoint(O, U, V, theta1, Q2, dim);
  ellipsePoint(O, U, V, (theta0 + theta1) / 2, S, dim);
  ellipseTangent(U, V, theta0, T0, dim);
  ellipseTangent(U, V, theta1, T2, dim);
  return pieceFromTangents(Q0, T0, Q2, T2, S, dim);
}

nu_spline* nu_bs_small_ell(const double* O, const double* U, const double* V, double theta0,
                           double theta1, int dim, int* status)
{
  *status = 0;
  double X0[3] = {0, 0, 0}, X1[3] = {0, 0, 0};
  ellipsePoint(O, U, V, theta0, X0, dim);
  ellipsePoint(O, U, V, theta1, X1, dim);
  // End points this close are joined by a straight span, with no search on the conic.
  if (nu_q_dist(X0, X1, NU_tol_dist, dim)) {
    double mid[3];
    nu_V_mid(X0, X1, mid, dim);
    return nu_bs_conic_w1(X0, mid, X1, 1.0, nullptr, nullptr, dim, -1);
  }
  // Widened in the direction of travel, so that theta0 comes first.
  const double side = theta1 >= theta0 ? 0.5 : -0.5;
  // The widened sweep is at least 1, well above the 0.05 limit, so nu_sp_ell does not come back
  // here. For theta from 0 to 0.04 it builds -0.5 to 0.54.
  nu_spline* bs = nu_sp_ell(O, U, V, theta0 - side, theta1 + side, dim, status);
  if (!bs) return nullptr;
  nu_sp_pro pro{};  // empty: filled on its first use as the cache
  double ta = 0, tb = 0;
  int s0 = 0, s1 = 0;
  const int found = nu_pt_on_conic(bs, &pro, X0, &ta, 1e-7, &s0) &&
                    nu_pt_on_conic(bs, &pro, X1, &tb, 1e-7, &s1);
  // The start must come before the end on the widened arc, or the two cuts below would leave no
  // span between them.
  if (!found || ta >= tb) {
    *status = 1;
    nu_db_bs(&bs);
    return nullptr;
  }
  nu_Bez_spl_r(bs, ta);
  nu_Bez_spl_l(bs, tb);
  // Cutting a rational span leaves end weights other than 1. They are brought back to 1 before the
  // middle weight is read for the type.
  nu_bs_reset_w1(bs);
  if (bs->node0->next->Pw[bs->dim] == 1.0) bs->ctype = NU_PARABOLA;
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_ell(const double* O, const double* U, const double* V, double theta0,
                     double theta1, int dim, int* status)
{
  *status = 0;
  const double size = std::fabs(theta1 - theta0);
  if (size <= NU_tol_knot) return nullptr;
  // Each piece covers at most a quarter turn, give or take the tolerance, which keeps its end
  // tangents far from parallel. A sweep of 3 radians needs two pieces of 1.5; a sweep above a full
  // turn is cut to one turn in its own direction.
  int k = 4;
  if (size <= kPi / 2 + NU_tol_knot)
    k = 1;
  else if (size <= kPi + NU_tol_knot)
    k = 2;
  else if (size <= 1.5 * kPi + NU_tol_knot)
    k = 3;
  else if (size > 2 * kPi)
    theta1 = theta1 > theta0 ? theta0 + 2 * kPi : theta0 - 2 * kPi;
  nu_spline* result = nullptr;
  for (int i = 0; i < k; ++i) {
    int pieceStatus = 0;
    const double a = theta0 + (theta1 - theta0) * i / k;
    // The last piece ends at theta1 itself and not at a recomputed value that rounding could
    // shift.
    const double b = i + 1 == k ? theta1 : theta0 + (theta1 - theta0) * (i + 1) / k;
    nu_spline* piece = nu_sp_ell(O, U, V, a, b, dim, &pieceStatus);
    if (!piece || pieceStatus) *status = 1;
    appendPiece(&result, piece);
  }
  return nu_set_form_bs_invalid(result);
}

nu_spline* nu_bs_ellp(const double* O, const double* U, double a, const double* V, double b,
                      const double* P0, const double* P1, int dim, int* status)
{
  *status = 0;
  double theta[2];
  const double* P[2] = {P0, P1};
  for (int i = 0; i < 2; ++i) {
    double d[3];
    nu_V_AmB(P[i], O, d, dim);
    // This is the eccentric angle, not the polar one: both offsets are multiplied by the other
    // semi-axis instead of being divided by their own. With a = 2, b = 1 and offsets 1.4142 along
    // U and 0.7071 along V, both arguments are 1.4142 and the angle is 45 degrees.
    double t = std::atan2(a * nu_v_dot(d, V, dim), b * nu_v_dot(d, U, dim));
    // A tiny negative angle would otherwise become almost a full turn in the next step.
    if (std::fabs(t) < NU_tol_mach10) t = 0.0;
    if (t < 0) t += 2 * kPi;
    theta[i] = t;
  }
  // The end angle must exceed the start angle. From 270 to 90 degrees the end becomes 450, a sweep
  // of 180.
  if (std::fabs(theta[1] - theta[0]) < NU_tol_dist)
    theta[1] = theta[0] + 2 * kPi;
  else if (theta[1] < theta[0])
    theta[1] += 2 * kPi;
  double Ua[3], Vb[3];
  nu_V_aA(a, U, Ua, dim);
  nu_V_aA(b, V, Vb, dim);
  return nu_bs_ell(O, Ua, Vb, theta[0], theta[1], dim, status);
}

nu_spline* nu_bs_parab(const double* V, const double* across, const double* axis, double p,
                       const double* P0, const double* P1, int dim)
{
  double U[3], W[3];
  nu_V_copy(across, U, dim);
  nu_V_copy(axis, W, dim);
  if (!nu_V_norm(U, dim) || !nu_V_norm(W, dim) || p == 0.0) return nullptr;
  // With U and W unit vectors the height at distance s from the axis is s² / (4p); for p = 1 and s
  // = 2 it is 1.
  nu_V_aA(1 / (4 * p), W, W, dim);
  // Only the distance across the axis is taken from P0 and P1, so a point off the parabola is
  // replaced by the parabola point at the same distance.
  const double s0 = nu_v_difdot(P0, V, U, dim), s1 = nu_v_difdot(P1, V, U, dim);
  if (std::fabs(s0 - s1) <= NU_tol_knot) return nullptr;
  return nu_bs_prb(V, U, W, s0, s1, dim);
}

nu_spline* nu_bs_hyper(const double* O, const double* conjugate, double b, const double* transverse,
                       double a, const double* P0, const double* P1, int dim)
{
  if (b == 0.0) return nullptr;
  double Uh[3], Wh[3];
  nu_V_aA(b, conjugate, Uh, dim);
  // The sign of P0 along the transverse axis picks the branch. P1 contributes only its conjugate
  // coordinate, so the arc stays on that branch.
  nu_V_aA(nu_v_difdot(P0, O, transverse, dim) < 0 ? -a : a, transverse, Wh, dim);
  const double s0 = nu_v_difdot(P0, O, conjugate, dim) / b;
  const double s1 = nu_v_difdot(P1, O, conjugate, dim) / b;
  return nu_bs_hyp(O, Uh, Wh, s0, s1, dim);
}

nu_spline* nu_bs_conic_pcrv(double a, double b, nu_conic_pcrv_fn f, void* data, int dim,
                            int* status)
{
  *status = 0;
  if (!f || dim < 2 || dim > 3) {
    *status = 1;
    return nullptr;
  }
  nu_spline* bs = fitConic(a, b, f, data, dim, 0, status);
  // A chain with a failed piece in it is destroyed, so the caller never gets a curve with a gap.
  if (*status) nu_db_bs(&bs);
  return bs;
}

nu_spline* nu_bs_cnc_rr_bl(const double* P0, const double* T0, const double* P1, const double* T1,
                           int dim, int* status)
{
  *status = 0;
  const double t00 = nu_v_dot(T0, T0, dim), t11 = nu_v_dot(T1, T1, dim);
  if (t00 < NU_tol_mach) return reportRrBl(1, status), nullptr;
  if (t11 < NU_tol_mach) return reportRrBl(2, status), nullptr;
  double N[3], D[3];
  // N is T0 without its part along T1, scaled by t11, so it is perpendicular to T1.
  nu_V_aAmbB(t11, T0, nu_v_dot(T0, T1, dim), T1, N, dim);
  const double t0n = nu_v_dot(T0, N, dim);
  // T0 · N vanishes when T0 has no part across T1, which means parallel tangents; it is also the
  // divisor for the apex.
  if (std::fabs(t0n) < NU_tol_mach) return reportRrBl(3, status), nullptr;
  nu_V_AmB(P1, P0, D, dim);
  const double dlen = nu_v_len(D, dim);
  if (dlen < NU_tol_mach) return reportRrBl(4, status), nullptr;
  double X[3];
  // The step along T0 stops where the offset from P1 has no part along N. With P0 = (1,0), P1 =
  // (0,1), T0 = (0,1) and T1 = (-1,0) the step is 1 and X is (1,1).
  nu_V_ApbB(P0, nu_v_dot(D, N, dim) / t0n, T0, X, dim);
  // Absolute values make the sense of the tangents irrelevant. In the same example both cosines
  // are 0.7071, so w is the weight of the exact quarter circle.
  const double w = (std::fabs(nu_v_dot(T0, D, dim)) / std::sqrt(t00) +
                    std::fabs(nu_v_dot(T1, D, dim)) / std::sqrt(t11)) /
                   (2 * dlen);
  if (w < 0.0001) return reportRrBl(5, status), nullptr;
  return nu_bs_conic_w1(P0, X, P1, w, nullptr, nullptr, dim, -1);
}
