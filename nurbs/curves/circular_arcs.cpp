/*
 * Builds arcs and circles in two steps: the end points of the pieces are placed on the circle,
 * then the middle control points and weights are derived and passed on to make the spline. The
 * geometry runs in 3-D work arrays, with z = 0 in the plane case. The three-point builders get
 * centre, radius and normal from circleThrough, and that normal fixes the direction of travel; the
 * angle builder makes its own axes. The twelve-piece degree-4 circle fills its nodes itself. The
 * curve functions wrap a finished spline, and one of them appends closing lines.
 */
#include "nurbs/curves/circular_arcs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/setup_helpers.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void to3d(const double* P, int dim, double* out)
{
  out[2] = 0.0;
  nu_V_copy(P, out, dim);
}

// Middle points and weights of the pieces between consecutive end points
// about the centre O; *status becomes 3 when a piece is degenerate.
void cornerPoints(int k, const double (*E)[3], const double* O, double (*M)[3], double* w,
                  int* status)
{
  for (int i = 0; i < k; ++i) {
    int error = 0;
    nu_pt_elp_vtx_3d(E[i], E[i + 1], O, M[i], &w[i], &error);
    // Written only on an error, so the caller must have set *status before; the remaining pieces
    // are still computed.
    if (error) *status = 3;
  }
}

// O + r (cos a u + sin a v), cleaned of coordinates below machine precision.
void circlePoint(const double* O, double r, const double* u, const double* v, double a, double* out)
{
  double P[3];
  nu_V_aApbB(r * std::cos(a), u, r * std::sin(a), v, P, 3);
  nu_V_ApB(O, P, P, 3);
  nu_V_true_up(P, out, 3);
}

// The pieces of an arc from P0 to P1 about O (3-D work points): the end
// points into E, the count returned. 0 when a direction is zero.
int arcEndPoints(const double* P0, const double* P1, const double* O, const double* N, double r,
                 double (*E)[3])
{
  double chord[3], w[3], b[3];
  nu_V_AmB(P1, P0, chord, 3);
  // N x chord points from O to the middle of an arc run in the negative sense, also past a half
  // turn. For N = +z, P0 = (0, 1), P1 = (1, 0) about the origin: chord (1, -1), w along (1, 1).
  nu_V_AxB(N, chord, w);
  nu_V_AmB(P1, O, b, 3);
  // Coinciding P0 and P1 leave no chord, so a full circle cannot be made this way.
  if (!nu_V_norm(w, 3) || !nu_V_norm(b, 3)) return 0;
  // d is the cosine of half the sweep, so the cosines of 45, 90 and 135 degrees separate one, two,
  // three and four pieces. eps keeps a sweep that rounding pushed just past a limit in the smaller
  // count.
  const double d = nu_v_dot(w, b, 3), eps = NU_tol_machsqrt, half = std::sqrt(0.5);
  nu_V_copy(P0, E[0], 3);
  if (d > half - eps) {
    nu_V_copy(P1, E[1], 3);
    return 1;
  }
  if (d > -eps) {
    nu_V_ApbB(O, r, w, E[1], 3);
    nu_V_copy(P1, E[2], 3);
    return 2;
  }
  if (d > -half - eps) {
    double e[3];
    // e is not normalised, so N must be a unit vector for the points below to lie on the circle.
    nu_V_AxB(N, w, e);
    // The two interior ends lie a sixth of the sweep either side of w, the +e side first because
    // P0 is there. A sweep of 240 degrees has d = -0.5 and alpha = 40 degrees, giving three pieces
    // of 80.
    const double alpha = std::acos(d) / 3;
    for (int side = 0; side < 2; ++side) {
      const double sign = side == 0 ? 1.0 : -1.0;
      nu_V_aApbB(sign * r * std::sin(alpha), e, r * std::cos(alpha), w, E[1 + side], 3);
      nu_V_ApB(O, E[1 + side], E[1 + side], 3);
    }
    nu_V_copy(P1, E[3], 3);
    return 3;
  }
  double Mid[3], leg[3], q[3];
  nu_V_ApbB(O, r, w, Mid, 3);
  // Each half of the arc is split by the same rule: N x its chord points to its middle.
  nu_V_AmB(Mid, P0, leg, 3);
  nu_V_AxB(N, leg, q);
  if (!nu_V_norm(q, 3)) return 0;
  nu_V_ApbB(O, r, q, E[1], 3);
  nu_V_copy(Mid, E[2], 3);
  nu_V_AmB(P1, Mid, leg, 3);
  nu_V_AxB(N, leg, q);
  if (!nu_V_norm(q, 3)) return 0;
  nu_V_ApbB(O, r, q, E[3], 3);
  nu_V_copy(P1, E[4], 3);
  return 4;
}

// The circle through three points in 3-D work coordinates: 0, or the
// status of a failure (1 bad dimension, 2 no circle).
int circleThrough(const double* P0, const double* P1, const double* P2, int dim, double* O,
                  double* r, double* N)
{
  if (dim != 2 && dim != 3) return 1;
  // Only dim coordinates of the centre are written by the next call, so z needs its value here for
  // 2-D.
  O[2] = 0.0;
  if (nu_cir_CrN_3pt(P0, P1, P2, dim, O, r, N)) return 2;
  return 0;
}

// The arc-length circle's shape value g(pi / 12), or 0 when unusable.
double arcLengthShape()
{
  // a is the cosine of 3 degrees and the result about 1.0115. The numerator is positive for a in
  // [-1, 1], so 0 is free to mean failure.
  double a = std::cos(kPi / 12 / 5);
  a = a < -1 ? -1 : (a > 1 ? 1 : a);
  const double den = 8 * a * a * a - 4 * a - 1;
  if (den <= NU_tol_mach) return 0.0;
  return (a + 4 - 2 * a * a * a) / den;
}

}  // namespace

nu_spline* nu__bs_rq_pieces(int dim, int ctype, int k, const double (*E)[3], const double (*M)[3],
                            const double* w, const double* t0, const double* t1)
{
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, ctype, 2, 2 * k - 1, 1, 0, 0);
  if (!bs) return nullptr;
  double t = t0 ? *t0 : 0.0;
  nu_set_cnode_1(bs, t, E[0], 1.0);
  for (int i = 0; i < k; ++i) {
    // t1 counts only for a single piece; otherwise t accumulates. Four quarters of the unit circle
    // end at 1.531, 3.061, 4.592 and 6.123.
    if (t1 && k == 1)
      t = *t1;
    else
      t += nu_fn_conic_dt(E[i], M[i], E[i + 1], w[i], dim);
    nu_set_cnode_2(bs, &t, M[i], w[i]);
    nu_set_cnode_2(bs, nullptr, E[i + 1], 1.0);
  }
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_carc_radius(const double* P0, const double* P1, const double* centre,
                             const double* N, double r, int dim, int* status)
{
  *status = 0;
  if (dim != 2 && dim != 3) {
    *status = 1;
    return nullptr;
  }
  double A[3], B[3], O[3], E[5][3], M[4][3], w[4];
  to3d(P0, dim, A);
  to3d(P1, dim, B);
  to3d(centre, dim, O);
  // Only N[2] is read in 2-D, so N needs three entries there too.
  const double Nz[3] = {0, 0, N[2]};
  const double* normal = dim == 2 ? Nz : N;
  // P0 and P1 are kept as the ends and r places only points between them, so r must agree with
  // their distance from the centre.
  const int k = arcEndPoints(A, B, O, normal, r, E);
  if (k == 0) {
    *status = 2;
    return nullptr;
  }
  cornerPoints(k, E, O, M, w, status);
  return nu__bs_rq_pieces(dim, NU_CIRCLE, k, E, M, w, nullptr, nullptr);
}

nu_spline* nu_bs_carc_3pt(const double* P0, const double* P1, const double* P2, int dim,
                          int* status)
{
  *status = 0;
  double O[3], r, N[3];
  if ((*status = circleThrough(P0, P1, P2, dim, O, &r, N)) != 0) return nullptr;
  return nu_bs_carc_radius(P0, P2, O, N, r, dim, status);
}

nu_spline* nu_bs_carc_ang(const double* centre, const double* N, double r, const double* X,
                          double start, double end, int dim)
{
  if ((dim != 2 && dim != 3) || r < NU_tol_dist) return nullptr;
  // The angle whose arc is NU_tol_dist long; it is the slack in the tests for an empty sweep, a
  // full turn and the piece count.
  const double delta = NU_tol_dist / r;
  double sweep = end - start;
  bool full = false;
  if (dim == 2) {
    if (std::fabs(sweep) < delta) return nullptr;
    if (std::fabs(sweep) > 2 * kPi - delta) {
      sweep = sweep > 0 ? 2 * kPi : -2 * kPi;
      full = true;
    }
  } else {
    if (sweep < delta) return nullptr;
    if (sweep > 2 * kPi - delta) {
      sweep = 2 * kPi;
      full = true;
    }
  }
  double O[3], u[3], v[3];
  to3d(centre, dim, O);
  double Xp[3];
  to3d(X, dim, Xp);
  nu_V_AmB(Xp, O, u, 3);
  if (dim == 3) {
    // Taking v x N afterwards removes the part of X's direction along N. Both axes are normalised,
    // so N may have another length than 1, but an X on the axis through the centre gives null.
    nu_V_AxB(N, u, v);
    if (!nu_V_norm(v, 3)) return nullptr;
    nu_V_AxB(v, N, u);
    if (!nu_V_norm(u, 3)) return nullptr;
  } else {
    if (!nu_V_norm(u, 3)) return nullptr;
    nu_V_set3(v, -u[1], u[0], 0.0);
  }
  const double size = std::fabs(sweep);
  const int k = size < delta + kPi / 2 ? 1 : size < delta + kPi ? 2 : size < delta + 1.5 * kPi ? 3 : 4;
  double E[5][3], M[4][3], w[4];
  for (int i = 0; i <= k; ++i) circlePoint(O, r, u, v, start + i * sweep / k, E[i]);
  // The cosine and sine at start + 2 pi can round differently from those at start, so the closing
  // point is copied.
  if (full) nu_V_copy(E[0], E[k], 3);
  // The cosine is even, so a clockwise sweep gets the same weight. The middle control point lies r
  // / weight from O on the piece's bisector: for the unit quarter from (1, 0) to (0, 1) the weight
  // is 0.7071 and the distance 1.4142, which is (1, 1).
  const double weight = std::cos(sweep / (2 * k));
  for (int i = 0; i < k; ++i) {
    double mid[3];
    nu_V_mid(E[i], E[i + 1], mid, 3);
    nu_V_AmB(mid, O, mid, 3);
    if (!nu_V_norm(mid, 3)) return nullptr;
    double P[3];
    nu_V_ApbB(O, r / weight, mid, P, 3);
    nu_V_true_up(P, M[i], 3);
    w[i] = weight;
  }
  nu_spline* bs = nu__bs_rq_pieces(dim, NU_CIRCLE, k, E, M, w, nullptr, nullptr);
  return nu_set_form_bs_invalid(bs);
}

nu_spline* nu_bs_carc_ang_2d(const double* centre, double r, const double* X, double start,
                             double end)
{
  // The 2-D branch does not read N; this only fills the argument.
  const double N[3] = {0, 0, 1};
  return nu_bs_carc_ang(centre, N, r, X, start, end, 2);
}

nu_spline* nu_bs_carc_ang_3d(const double* centre, const double* N, double r, const double* X,
                             double start, double end)
{
  return nu_bs_carc_ang(centre, N, r, X, start, end, 3);
}

nu_spline* nu_bs_cir_3pt(const double* P0, const double* P1, const double* P2, int dim,
                         int* status)
{
  *status = 0;
  double O[3], r, N[3];
  if ((*status = circleThrough(P0, P1, P2, dim, O, &r, N)) != 0) return nullptr;
  double A[3], u[3], side[3];
  to3d(P0, dim, A);
  nu_V_AmB(O, A, u, 3);
  if (!nu_V_norm(u, 3)) {
    *status = 2;
    return nullptr;
  }
  // u runs from P0 to the centre, so O + r u lies opposite P0, and N x u is the side met first in
  // the negative sense. For N = +z, P0 = (-1, 0) and the unit circle at the origin, the ends are
  // (0, 1), (1, 0), (0, -1).
  nu_V_AxB(N, u, side);
  double E[5][3], M[4][3], w[4];
  nu_V_copy(A, E[0], 3);
  nu_V_ApbB(O, r, side, E[1], 3);
  nu_V_ApbB(O, r, u, E[2], 3);
  nu_V_ApbB(O, -r, side, E[3], 3);
  nu_V_copy(A, E[4], 3);
  cornerPoints(4, E, O, M, w, status);
  return nu_set_form_bs_invalid(nu__bs_rq_pieces(dim, NU_CIRCLE, 4, E, M, w, nullptr, nullptr));
}

nu_spline* nu_bs_cir_CrN(const double* centre, double r, const double* N, int dim, int* status)
{
  *status = 0;
  if (r <= NU_tol_dist) {
    *status = 1;
    return nullptr;
  }
  double normal[3] = {0, 0, 1};
  if (dim == 3) {
    nu_V_copy(N, normal, 3);
    if (!nu_V_norm(normal, 3)) {
      *status = 2;
      return nullptr;
    }
  } else if (dim != 2) {
    *status = 4;
    return nullptr;
  }
  double e0[3], e1[3], e2[3], O[3];
  nu_V_basis_3d(normal, e0, e1, e2);
  to3d(centre, dim, O);
  double Q0[3], Q1[3], Q2[3];
  // The points are a quarter turn and then a half turn apart; their order sets the sense of the
  // circle, since its normal is derived again from them.
  nu_V_ApbB(O, r, e2, Q0, 3);
  nu_V_ApbB(O, r, e1, Q1, 3);
  nu_V_ApbB(O, -r, e1, Q2, 3);
  nu_spline* bs = nu_bs_cir_3pt(Q0, Q1, Q2, dim, status);
  // This includes the degenerate weight, where bs is not null, so a caller seeing 3 may still own
  // a spline.
  if (*status) *status = 3;
  return bs;
}

nu_spline* nu_bs_arclen_cir_3pt(const double* P0, const double* P1, const double* P2, int dim,
                                int* status)
{
  *status = 0;
  double O[3], r, N[3];
  if ((*status = circleThrough(P0, P1, P2, dim, O, &r, N)) != 0) return nullptr;
  double A[3], e1[3], e2[3], minusN[3];
  to3d(P0, dim, A);
  nu_V_AmB(A, O, e1, 3);
  nu_V_neg(N, minusN, 3);
  if (!nu_V_norm(e1, 3)) {
    *status = 2;
    return nullptr;
  }
  // The negated normal makes growing angles run the way of P0, P1, P2.
  nu_V_AxB(minusN, e1, e2);
  if (!nu_V_norm(e2, 3)) {
    *status = 2;
    return nullptr;
  }
  double Q[12][3];
  for (int i = 0; i < 12; ++i) circlePoint(O, r, e1, e2, i * kPi / 6, Q[i]);
  const double lambda = arcLengthShape();
  if (lambda == 0.0) {
    *status = 3;
    return nullptr;
  }
  // One control point and then four per piece make 49, which is 45 plus the degree.
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, NU_CIRCLE, 4, 45, 1, 0, 0);
  if (!bs) return nullptr;
  nu_set_cnode_1(bs, 0.0, Q[0], 1.0);
  for (int i = 0; i < 12 && *status == 0; ++i) {
    const double* Ai = Q[i];
    // The last piece wraps to Q[0], so both ends are the same point exactly.
    const double* Bi = Q[(i + 1) % 12];
    double M[3], wm;
    int error = 0;
    nu_pt_elp_vtx_3d(Ai, Bi, O, M, &wm, &error);
    const double am = nu_v_dist(Ai, M, 3), ab = nu_v_dist(Ai, Bi, 3), bm = nu_v_dist(Bi, M, 3);
    if (error || 2 * am * ab <= NU_tol_mach) {
      *status = 1;
      break;
    }
    // Law of cosines at Ai, guarded above against a zero divisor: the cosine of the angle between
    // the chord and the leg to M, 15 degrees here, so c is about 0.9659.
    const double c = (am * am + ab * ab - bm * bm) / (2 * am * ab);
    // q is the sum of the middle point's coefficients before division, so after it they add up to
    // 1.
    const double q = c + lambda * lambda * (1 + c);
    double R[3];
    const double knot = (i + 1) / 12.0;
    nu_V_aApbB(1 / (1 + c), Ai, c / (1 + c), M, R, 3);
    nu_set_cnode_2(bs, &knot, R, lambda * (1 + c) / 2);
    nu_V_aApbBpcC(lambda * lambda / (2 * q), Ai, c * (lambda * lambda + 1) / q, M,
                  lambda * lambda / (2 * q), Bi, R, 3);
    nu_set_cnode_2(bs, nullptr, R, q / 3);
    nu_V_aApbB(1 / (1 + c), Bi, c / (1 + c), M, R, 3);
    nu_set_cnode_2(bs, nullptr, R, lambda * (1 + c) / 2);
    nu_set_cnode_2(bs, nullptr, Bi, 1.0);
  }
  // A failure part way leaves a partly filled spline, which is released here.
  if (*status) {
    nu_db_bs(&bs);
    return nullptr;
  }
  bs->node = bs->node0;
  return bs;
}

nu_curve* nu_crv_carc_3pt(const double* P0, const double* P1, const double* P2, int dim,
                          int* status)
{
  nu_spline* bs = nu_bs_carc_3pt(P0, P1, P2, dim, status);
  // Status 3 can come with a spline, which is dropped here. A null spline with status 0 is caught
  // by the last line.
  if (*status > 0) {
    nu_db_bs(&bs);
    return nullptr;
  }
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_curve* nu_crv_carc_3pt_cls(const double* P0, const double* P1, const double* P2, int closing,
                              int dim, int* status)
{
  nu_curve* crv = nu_crv_carc_3pt(P0, P1, P2, dim, status);
  if (!crv) return nullptr;
  if (closing > 0 && nu_v_dist(P0, P2, dim) > NU_tol_dist) {
    if (closing == 1) {
      nu_crv_app_bs(crv, nu_bs_line_2pt(P2, P0, dim));
    } else if (closing == 2) {
      double O[3], r, N[3];
      // The curve does not carry the centre, so it is computed again; on failure the arc already
      // built is released.
      if (nu_cir_CrN_3pt(P0, P1, P2, dim, O, &r, N)) {
        *status = 4;
        nu_db_crv(&crv);
        return nullptr;
      }
      nu_spline* in = nu_bs_line_2pt(P2, O, dim);
      nu_spline* out = nu_bs_line_2pt(O, P0, dim);
      if (in) nu_crv_app_bs(crv, in);
      if (out) nu_crv_app_bs(crv, out);
    }
  }
  return nu_set_form_crv_invalid(crv);
}

nu_curve* nu_crv_carc_ang(const double* centre, const double* N, double r, const double* X,
                          double start, double end, int dim)
{
  nu_spline* bs = nu_bs_carc_ang(centre, N, r, X, start, end, dim);
  return bs ? nu_crv_bs(bs) : nullptr;
}

void nu_bs_reset_w1(nu_spline* bs)
{
  if (!bs || bs->m != 2 || bs->rat == 0 || !bs->node0 || !bs->node0->next ||
      !bs->node0->next->next)
    return;
  const int d = bs->dim;
  double* P0 = bs->node0->Pw;
  double* P1 = bs->node0->next->Pw;
  double* P2 = bs->node0->next->next->Pw;
  const double w0 = P0[d], w2 = P2[d];
  if (w0 == 1.0 && w2 == 1.0) return;
  // Dividing by sqrt(w0 w2) keeps w1^2 / (w0 w2), and with it the piece's shape; only its
  // parametrisation changes. Weights 4, 2, 1 become 1, 1, 1. The end weights must be nonzero and
  // of one sign.
  P1[d] /= std::sqrt(w0 * w2);
  P0[d] = 1.0;
  P2[d] = 1.0;
}
