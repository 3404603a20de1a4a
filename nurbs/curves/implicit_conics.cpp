/*
 * Converts conics between the implicit equation c0 x² + c1 xy + c2 y² + c3 x + c4 y + c5 = 0 and
 * their geometry, and builds splines from the equation. Classification first rotates the equation
 * so that the xy term vanishes, then completes the squares to find centre, axes and lengths. The
 * type number it returns (0 none, 1 line, 2 parabola, 3 circle, 4 ellipse, 5 hyperbola) selects
 * the spline builder. The work is two-dimensional; a third coordinate is set to zero.
 */
#include "nurbs/curves/implicit_conics.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/lines.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The equation in its principal frame: primed coefficients and the frame
// R1, R2 (2-D).
struct Principal {
  // The rotated equation is c1 X² + c3 Y² + c4 X + c5 Y + c6 = 0, with X along R1 and Y along R2.
  double c1, c3, c4, c5, c6;
  double R1[2], R2[2];
};

Principal principalFrame(const double* c)
{
  Principal p{c[0], c[2], c[3], c[4], c[5], {1, 0}, {0, 1}};
  // Without an xy term the given axes already are the principal ones.
  if (std::fabs(c[1]) < NU_tol_mach) return p;
  const double L = std::sqrt((c[0] - c[2]) * (c[0] - c[2]) + c[1] * c[1]);
  double sigma = 1, gamma2 = 0;
  if (L >= NU_tol_dist2) {
    sigma = std::fabs(c[1]) / L;
    // sigma and gamma2 are the sine and cosine of twice the rotation angle. The sign is chosen so
    // that the sine is not negative, which keeps the angle between 0 and 90 degrees and lets both
    // square roots below be taken as positive.
    gamma2 = c[1] > 0 ? (c[0] - c[2]) / L : (c[2] - c[0]) / L;
  }
  const double sin2 = (1 - gamma2) / 2, cos2 = 1 - sin2;
  const double sn = std::sqrt(std::fabs(sin2)), cs = std::sqrt(std::fabs(cos2));
  // For xy - 1 = 0, sin2 and cos2 are 0.5, so c1 = 0.5. Rotation keeps the sum of the two square
  // coefficients, so c3 = 0 - 0.5 = -0.5.
  p.c1 = c[1] * sigma / 2 + c[0] * cos2 + c[2] * sin2;
  p.c3 = c[0] + c[2] - p.c1;
  p.c4 = c[3] * cs + c[4] * sn;
  p.c5 = c[4] * cs - c[3] * sn;
  p.R1[0] = cs;
  p.R1[1] = sn;
  p.R2[0] = -sn;
  p.R2[1] = cs;
  return p;
}

// out (dim doubles, z = 0) = a R1 + b R2.
void inFrame(const Principal& p, double a, double b, double* out, int dim)
{
  out[0] = a * p.R1[0] + b * p.R2[0];
  out[1] = a * p.R1[1] + b * p.R2[1];
  if (dim == 3) out[2] = 0.0;
}

void setAxis(const double* R, double sign, double* out, int dim)
{
  out[0] = sign * R[0];
  out[1] = sign * R[1];
  if (dim == 3) out[2] = 0.0;
}

int parabola(const Principal& p, bool alongR1, double* centre, double* axis1, double* a,
             double* axis2, int dim)
{
  // Exchange roles so that the squared term is c1' along R1.
  const double cq = alongR1 ? p.c1 : p.c3, cl = alongR1 ? p.c4 : p.c5,
               cn = alongR1 ? p.c5 : p.c4;
  const double* Rq = alongR1 ? p.R1 : p.R2;
  const double* Rn = alongR1 ? p.R2 : p.R1;
  // Without a linear term across the squared direction the equation describes no parabola.
  if (std::fabs(cn) <= NU_tol_mach) return 0;
  // The vertex, from completing the square along Rq and solving for the other coordinate. x² - 4y
  // = 0 has cq = 1, cl = 0 and cn = -4: vertex at the origin, focal length 4/4 = 1, opening along
  // +Rn because -cn/cq = 4 is positive.
  const double u = -cl / (2 * cq), v = (cl * cl / (4 * cq) - p.c6) / cn;
  centre[0] = u * Rq[0] + v * Rn[0];
  centre[1] = u * Rq[1] + v * Rn[1];
  if (dim == 3) centre[2] = 0.0;
  *a = std::fabs(cn / (4 * cq));
  setAxis(Rn, -cn / cq > 0 ? 1.0 : -1.0, axis1, dim);
  setAxis(Rq, 1.0, axis2, dim);
  return 2;
}

// The angle of P about O from axis1 towards axis2, in [0, 2 pi).
double angleOf(const double* P, const double* O, const double* axis1, const double* axis2)
{
  double d[2] = {P[0] - O[0], P[1] - O[1]};
  // A point at the centre has no direction and gets the angle 0.
  if (!nu_V_norm(d, 2)) return 0.0;
  double dot = nu_v_dot(d, axis1, 2);
  // Rounding can push the product just past 1, where acos gives NaN.
  dot = dot > 1 ? 1 : (dot < -1 ? -1 : dot);
  const double angle = std::acos(dot);
  // acos covers only half a turn; a direction opposite to axis2 gives pi/2 and becomes 3 pi/2.
  return nu_v_dot(d, axis2, 2) < 0 ? 2 * kPi - angle : angle;
}

}  // namespace

int nu_coef_ell_hyp(const double* O, const double* U, double a, const double* V, double b,
                    int hyperbola, int dim, double* c)
{
  (void)dim;
  double u[2] = {U[0], U[1]}, v[2] = {V[0], V[1]};
  if (nu_v_len(u, 2) < NU_tol_dist || nu_v_len(v, 2) < NU_tol_dist || a < NU_tol_dist ||
      b < NU_tol_dist) {
    nu_V_zero(c, 6);
    return 1;
  }
  nu_V_norm(u, 2);
  nu_V_norm(v, 2);
  // Axes that are not perpendicular are refused with c left as it was, unlike the case above,
  // which zeroes it.
  if (std::fabs(nu_v_dot(u, v, 2)) > NU_tol_ortho) return 1;
  // The minus sign lets the formulas below serve both conics.
  const double aa = a * a, bb = hyperbola ? -b * b : b * b;
  double R1[2], alpha, beta;
  if (std::fabs(v[0]) < NU_tol_mach || std::fabs(u[0]) < NU_tol_mach) {
    nu_V_set2(R1, 1.0, 0.0);
    const bool uAlongX = std::fabs(u[0]) >= std::fabs(v[0]);
    alpha = uAlongX ? aa : bb;
    beta = uAlongX ? bb : aa;
  } else {
    // Reversing an axis does not change the conic. With both in the upper half plane, the one with
    // x >= 0 is R1 and the other is R1 turned by a quarter turn, as R2 is below. alpha belongs to
    // R1 and beta to R2.
    if (u[1] < 0) nu_V_neg(u, u, 2);
    if (v[1] < 0) nu_V_neg(v, v, 2);
    const bool uFirst = u[0] >= 0;
    nu_V_copy(uFirst ? u : v, R1, 2);
    alpha = uFirst ? aa : bb;
    beta = uFirst ? bb : aa;
  }
  const double R2[2] = {-R1[1], R1[0]};
  const double cs = R1[0], sn = R1[1];
  const double G = nu_v_dot(R1, O, 2), H = nu_v_dot(R2, O, 2);
  // Expands beta (X - G)² + alpha (Y - H)² = alpha beta, with G and H the centre in the rotated
  // frame. Centre 0, a = 2 along x and b = 1 give x² + 4y² - 4 = 0; for a hyperbola beta = -1
  // gives -x² + 4y² + 4 = 0.
  c[0] = alpha * sn * sn + beta * cs * cs;
  c[1] = 2 * cs * sn * (beta - alpha);
  c[2] = beta * sn * sn + alpha * cs * cs;
  c[3] = 2 * sn * alpha * H - 2 * cs * beta * G;
  c[4] = -2 * sn * beta * G - 2 * cs * alpha * H;
  c[5] = alpha * H * H + beta * G * G - alpha * beta;
  return 0;
}

int nu_coef_parab(const double* U, const double* V, double p, int dim, double* c)
{
  (void)dim;
  nu_V_zero(c, 6);
  double u[2] = {U[0], U[1]};
  if (nu_v_len(u, 2) < NU_tol_dist) return 1;
  // With no focal length the parabola collapses onto its axis, so the line through V along U is
  // returned instead, with the result 2.
  if (p < NU_tol_dist) {
    c[3] = U[1];
    c[4] = -U[0];
    c[5] = V[1] * U[0] - V[0] * U[1];
    return 2;
  }
  nu_V_norm(u, 2);
  const double n[2] = {-u[1], u[0]};
  const double nV = nu_v_dot(n, V, 2), uV = nu_v_dot(u, V, 2);
  // Expands (n · (X - V))² = 4p u · (X - V). The vertex at the origin, u = (1, 0) and p = 1 give
  // y² - 4x = 0.
  c[0] = n[0] * n[0];
  c[1] = 2 * n[0] * n[1];
  c[2] = n[1] * n[1];
  c[3] = -2 * nV * n[0] - 4 * p * u[0];
  c[4] = -2 * nV * n[1] - 4 * p * u[1];
  c[5] = nV * nV + 4 * p * uV;
  return 0;
}

int nu_coef_type(const double* c, int dim, double* centre, double* axis1, double* a, double* axis2,
                 double* b)
{
  const Principal p = principalFrame(c);
  const bool q1 = std::fabs(p.c1) > NU_tol_mach, q3 = std::fabs(p.c3) > NU_tol_mach;
  if (q1 && q3) {
    // F0 is the constant left after moving the origin to the centre; p1 and p2 are then the
    // squared half axes with their signs. xy - 1 = 0 gives F0 = -1, p1 = 2 and p2 = -2, a
    // hyperbola with both lengths sqrt(2).
    const double F0 = p.c6 - p.c4 * p.c4 / (4 * p.c1) - p.c5 * p.c5 / (4 * p.c3);
    const double p1 = -F0 / p.c1, p2 = -F0 / p.c3;
    // With neither positive no real curve remains, as for x² + y² + 1 = 0, and the outputs stay
    // untouched.
    if (p1 <= NU_tol_mach && p2 <= NU_tol_mach) return 0;
    const double s1 = std::sqrt(std::fabs(p1)), s2 = std::sqrt(std::fabs(p2));
    inFrame(p, -p.c4 / (2 * p.c1), -p.c5 / (2 * p.c3), centre, dim);
    // p / s is the length with the sign of p, so a hyperbola with equal half axes is not mistaken
    // for a circle.
    if (std::fabs(p1 / s1 - p2 / s2) < NU_tol_dist) {
      const double r =
          std::sqrt(std::fabs((c[3] * c[3] + c[4] * c[4] - 4 * p.c1 * p.c6) / (4 * p.c1 * p.c1)));
      *a = *b = r;
      setAxis(p.R1, 1.0, axis1, dim);
      setAxis(p.R2, 1.0, axis2, dim);
      return 3;
    }
    // The larger value goes first: an ellipse's major axis, or a hyperbola's positive one, on
    // which its vertices lie.
    const bool firstLarger = p1 >= p2;
    setAxis(firstLarger ? p.R1 : p.R2, 1.0, axis1, dim);
    setAxis(firstLarger ? p.R2 : p.R1, 1.0, axis2, dim);
    *a = firstLarger ? s1 : s2;
    *b = firstLarger ? s2 : s1;
    return p1 * p2 > 0 ? 4 : 5;
  }
  // No squares are left, so this is a line, and only centre and axis1 are set. 3x + 4y - 8 = 0
  // gives the point (0, 2) and the direction (0.8, -0.6).
  if (!q1 && !q3) {
    if (std::fabs(p.c5) > NU_tol_mach) {
      inFrame(p, 0.0, -p.c6 / p.c5, centre, dim);
      double d[2] = {p.c5 * p.R1[0] - p.c4 * p.R2[0], p.c5 * p.R1[1] - p.c4 * p.R2[1]};
      nu_V_norm(d, 2);
      setAxis(d, 1.0, axis1, dim);
    } else {
      if (std::fabs(p.c4) <= NU_tol_mach) return 0;
      inFrame(p, -p.c6 / p.c4, 0.0, centre, dim);
      setAxis(p.R2, 1.0, axis1, dim);
    }
    return 1;
  }
  return parabola(p, q1, centre, axis1, a, axis2, dim);
}

nu_spline* nu_bs_conic_coef(const double* c, const double* P0, const double* P1, int dim,
                            int* status)
{
  *status = 0;
  if (dim != 2 && dim != 3) return nullptr;
  double O[3] = {0, 0, 0}, ax1[3] = {0, 0, 0}, ax2[3] = {0, 0, 0}, a = 0, b = 0;
  // Classified with three coordinates whatever dim is, because the cross products below need them.
  const int type = nu_coef_type(c, 3, O, ax1, &a, ax2, &b);
  nu_spline* bs = nullptr;
  switch (type) {
  case 1: {
    double Q0[3] = {0, 0, 0}, Q1[3] = {0, 0, 0};
    // The given ends need not lie on the line; their projections onto it become the end points.
    nu_V_ApbB(O, nu_v_difdot(P0, O, ax1, 2), ax1, Q0, 2);
    nu_V_ApbB(O, nu_v_difdot(P1, O, ax1, 2), ax1, Q1, 2);
    bs = nu_bs_line_2pt(Q0, Q1, dim);
    break;
  }
  case 2: bs = nu_bs_parab(O, ax2, ax1, a, P0, P1, dim); break;
  case 3: {
    double a0 = angleOf(P0, O, ax1, ax2), a1 = angleOf(P1, O, ax1, ax2);
    // Ends at the same angle mean the full circle; otherwise the arc runs from P0 towards axis2.
    // Angles of 270 and 90 degrees become 270 and 450, half a turn.
    if (std::fabs(a1 - a0) < NU_tol_dist)
      a1 = a0 + 2 * kPi;
    else if (a1 < a0)
      a1 += 2 * kPi;
    double N[3], X[3];
    nu_V_AxB(ax1, ax2, N);
    nu_V_ApB(O, ax1, X, 3);
    bs = nu_bs_carc_ang(O, N, a, X, a0, a1, dim);
    break;
  }
  case 4: {
    double N[3];
    nu_V_AxB(ax1, ax2, N);
    // When the larger axis is R2 the pair is left-handed. Axes (0, 1) and (1, 0) have N[2] = -1,
    // so the second becomes (-1, 0).
    if (N[2] < 0) nu_V_neg(ax2, ax2, 3);
    int ellStatus = 0;
    bs = nu_bs_ellp(O, ax1, a, ax2, b, P0, P1, dim, &ellStatus);
    if (ellStatus) *status = -1;
    break;
  }
  // The second axis goes before the first here, as in the parabola call.
  case 5: bs = nu_bs_hyper(O, ax2, b, ax1, a, P0, P1, dim); break;
  default: return nullptr;
  }
  // The finished spline is analysed again. If another type comes out, that type goes into *status
  // and the spline is still returned; lines are not checked.
  if (bs && *status == 0 && type != 1) {
    nu_conic_pro pro;
    int proStatus = 0;
    const int found = nu_pro_conic(bs, &pro, &proStatus);
    if (found != type) *status = found;
  }
  return bs;
}
