// Vector arithmetic on plain double arrays. Plain loops: the compiler
// unrolls and vectorises them, and every coordinate is read before written.

#include "nurbs/core/vectors.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"

#include <cmath>

double nu_v_dist(const double* x, const double* y, int n) { return std::sqrt(nu_v_dist2(x, y, n)); }

// Sum of absolute differences: (1, 5) and (4, 1) give 3 + 4 = 7, where nu_v_dist gives 5.
double nu_v_dist1(const double* x, const double* y, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += std::fabs(x[i] - y[i]);
  return s;
}

double nu_v_dist2(const double* x, const double* y, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    double d = x[i] - y[i];
    s += d * d;
  }
  return s;
}

double nu_v_dot(const double* x, const double* y, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

// With z of unit length this is the signed distance of x from the plane through y with normal z.
double nu_v_difdot(const double* x, const double* y, const double* z, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += (x[i] - y[i]) * z[i];
  return s;
}

double nu_v_len(const double* x, int n) { return std::sqrt(nu_v_len2(x, n)); }

double nu_v_len1(const double* x, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += std::fabs(x[i]);
  return s;
}

double nu_v_len2(const double* x, int n) { return nu_v_dot(x, x, n); }

double nu_v_sum(const double* x, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i];
  return s;
}

double nu_v_trip(const double* x, const double* y, const double* z)
{
  return x[0] * (y[1] * z[2] - y[2] * z[1]) + x[1] * (y[2] * z[0] - y[0] * z[2]) +
         x[2] * (y[0] * z[1] - y[1] * z[0]);
}

double nu_v_wedge(const double* x, const double* y) { return x[0] * y[1] - x[1] * y[0]; }

// With dim 2, x is not read; any other dim reads three coordinates of all three arrays.
double nu_v_gwedge(const double* x, const double* y, const double* z, int dim)
{
  return dim == 2 ? nu_v_wedge(y, z) : nu_v_trip(x, y, z);
}

double nu_v_xnorm2(const double* x, const double* y)
{
  double c[3];
  nu_V_AxB(x, y, c);
  return nu_v_len2(c, 3);
}

double nu_v_xnorm(const double* x, const double* y) { return std::sqrt(nu_v_xnorm2(x, y)); }

double nu_v_ang2(const double* x, const double* y, int n)
{
  double lx = nu_v_len(x, n);
  double ly = nu_v_len(y, n);
  // Tested before the division, so a zero vector gives angle 0 and not NaN.
  if (lx < NU_tol_mach10 || ly < NU_tol_mach10) return 0.0;
  double c = nu_v_dot(x, y, n) / (lx * ly);
  // Rounding can push the quotient for parallel vectors just past 1 or -1, where acos returns NaN,
  // so both ends are answered directly.
  if (c >= 1.0) return 0.0;
  if (c <= -1.0) return M_PI;
  return std::acos(c);
}

void nu_V_AmB(const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] - y[i];
}

void nu_V_ApB(const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] + y[i];
}

void nu_V_AmbB(const double* x, double b, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] - b * y[i];
}

void nu_V_ApbB(const double* x, double b, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] + b * y[i];
}

void nu_V_aA(double a, const double* x, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i];
}

void nu_V_apA(double a, const double* x, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] + a;
}

void nu_V_aApbB(double a, const double* x, double b, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + b * y[i];
}

void nu_V_aAmbB(double a, const double* x, double b, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] - b * y[i];
}

void nu_V_aAmB(double a, const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] - y[i];
}

void nu_V_aApB(double a, const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + y[i];
}

void nu_V_ApbBpcC(const double* x, double b, const double* y, double c, const double* z,
                  double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] + b * y[i] + c * z[i];
}

void nu_V_aApbBpcC(double a, const double* x, double b, const double* y, double c,
                   const double* z, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + b * y[i] + c * z[i];
}

void nu_V_aApbBpC(double a, const double* x, double b, const double* y, const double* z,
                  double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + b * y[i] + z[i];
}

void nu_V_aApbBmC(double a, const double* x, double b, const double* y, const double* z,
                  double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + b * y[i] - z[i];
}

// Linear interpolation: 2 and 10 with a = 0.25 give 2 + 0.25 * 8 = 4. Values of a outside 0 to 1
// extrapolate.
void nu_V_ApaBmA(const double* x, double a, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] + a * (y[i] - x[i]);
}

void nu_V_aA_4sum(double a, const double* x, double b, const double* y, double c,
                  const double* z, double d, const double* w, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] + b * y[i] + c * z[i] + d * w[i];
}

void nu_V_peq(double a, const double* x, double* y, int n)
{
  for (int i = 0; i < n; ++i) y[i] += a * x[i];
}

void nu_V_meq(double a, const double* x, double* y, int n)
{
  for (int i = 0; i < n; ++i) y[i] -= a * x[i];
}

void nu_V_mid(const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = 0.5 * (x[i] + y[i]);
}

void nu_V_neg(const double* x, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = -x[i];
}

// Copies upwards, so a partly overlapping out must start below x, not above it.
void nu_V_copy(const double* x, double* out, int n)
{
  if (x == out) return;
  for (int i = 0; i < n; ++i) out[i] = x[i];
}

void nu_V_swap(double* x, double* y, int n)
{
  for (int i = 0; i < n; ++i) {
    double t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

int nu_V_con(double* x, double v, int n)
{
  for (int i = 0; i < n; ++i) x[i] = v;
  return n;
}

int nu_V_zero(double* x, int n)
{
  nu_V_con(x, 0.0, n);
  return 0;
}

double* nu_V_set2(double* x, double a, double b)
{
  x[0] = a;
  x[1] = b;
  return x;
}

double* nu_V_set3(double* x, double a, double b, double c)
{
  x[0] = a;
  x[1] = b;
  x[2] = c;
  return x;
}

double* nu_V_set4(double* x, double a, double b, double c, double d)
{
  x[0] = a;
  x[1] = b;
  x[2] = c;
  x[3] = d;
  return x;
}

void nu_V_AB(const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = x[i] * y[i];
}

void nu_V_aAB(double a, const double* x, const double* y, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = a * x[i] * y[i];
}

double* nu_V_AxB(const double* x, const double* y, double* out)
{
  // Writing out[0] would otherwise change x0 or y0, which the other two lines still need when out
  // is x or y.
  double x0 = x[0], x1 = x[1], x2 = x[2];
  double y0 = y[0], y1 = y[1], y2 = y[2];
  out[0] = x1 * y2 - x2 * y1;
  out[1] = x2 * y0 - x0 * y2;
  out[2] = x0 * y1 - x1 * y0;
  return out;
}

// NaN fails the comparison and passes through unchanged; a tiny negative value becomes plain 0.
void nu_V_true_up(const double* x, double* out, int n)
{
  for (int i = 0; i < n; ++i) out[i] = std::fabs(x[i]) < NU_tol_mach ? 0.0 : x[i];
}

// Divides by the weight in x[n] and keeps it: (6, 4, 2) with n = 2 becomes (3, 2, 2). The weight
// must not be zero.
void nu_V_Pw_to_real(const double* x, double* out, int n)
{
  double w = x[n];
  for (int i = 0; i < n; ++i) out[i] = x[i] / w;
  out[n] = w;
}

// Inverse of nu_V_Pw_to_real: (3, 2, 2) with n = 2 becomes (6, 4, 2).
void nu_V_Pw_to_hom(const double* x, double* out, int n)
{
  double w = x[n];
  for (int i = 0; i < n; ++i) out[i] = w * x[i];
  out[n] = w;
}

int nu_V_norm(double* x, int n)
{
  double l2 = nu_v_len2(x, n);
  // The squared length is compared with a squared tolerance, so a rejected vector costs no square
  // root.
  if (l2 < NU_tol_mach2) {
    nu_V_aA(0.0, x, x, n);
    return 0;
  }
  nu_V_aA(1.0 / std::sqrt(l2), x, x, n);
  return 1;
}

int nu_V_unit_eps(const double* x, double* out, int n, double eps)
{
  double l = nu_v_len(x, n);
  // The second test keeps a floor under the divisor even when eps is zero or negative. A short
  // vector is passed on unscaled here, while nu_V_norm clears it.
  if (l < eps || l < NU_tol_mach) {
    nu_V_copy(x, out, n);
    return 0;
  }
  nu_V_aA(1.0 / l, x, out, n);
  return 1;
}

int nu_V_unit(const double* x, double* out, int n, int* flag)
{
  *flag = 0;
  if (n < 1) return 0;
  nu_V_copy(x, out, n);
  if (nu_V_norm(out, n)) return 1;
  // The caller still gets a unit vector, so only the result and flag tell that this direction is a
  // substitute.
  nu_V_zero(out, n);
  out[n - 1] = 1.0;
  *flag = -1;
  return 0;
}

int nu_V_unit1(const double* x, double* out, int n, int* status)
{
  double s = nu_v_len1(x, n);
  // Only an exact zero sum is refused; a tiny vector is still scaled. (1, -3) has the sum 4 and
  // becomes (0.25, -0.75).
  if (s == 0.0) return nu_error(7122, 1, 902, 2, status);
  nu_V_aA(1.0 / s, x, out, n);
  return 0;
}

int nu_V_AxB_ok(const double* x, const double* y, double* out)
{
  // Both lengths are taken before the product, because out may overwrite x or y.
  double lx = nu_v_len(x, 3);
  double ly = nu_v_len(y, 3);
  nu_V_AxB(x, y, out);
  int code = 0;
  // The <= makes a zero vector count as short, so two zero vectors set both bits and return 3.
  if (lx <= NU_tol_mach10 * ly) code |= 1;
  if (ly <= NU_tol_mach10 * lx) code |= 2;
  if (code) return code;
  // |out| is |x||y| times the sine of the angle, so 4 means nearly parallel or opposite vectors.
  return nu_v_len(out, 3) <= lx * ly * NU_tol_machsqrt ? 4 : 0;
}

// Gives a direction perpendicular to y: the cross product for dim 3, otherwise y turned a quarter
// turn counterclockwise, (1, 0) to (0, 1), without reading x. A nonzero flag reverses it.
void nu_V_prp(const double* x, int flag, const double* y, double* out, int dim)
{
  if (dim == 3) {
    nu_V_AxB(x, y, out);
    if (flag) nu_V_neg(out, out, 3);
    return;
  }
  double y0 = y[0], y1 = y[1];
  if (flag)
    nu_V_set2(out, y1, -y0);
  else
    nu_V_set2(out, -y1, y0);
}

void nu_V_Pw_copy(const double* x, int ratx, double* out, int ratout, int n)
{
  // A missing weight counts as 1, for which real and homogeneous coordinates agree, so those
  // points are just copied.
  double w = ratx ? x[n] : 1.0;
  if (ratx == 1 && ratout < 0)
    nu_V_aA(w, x, out, n);
  else if (ratx == -1 && ratout >= 0)
    nu_V_aA(1.0 / w, x, out, n);
  else
    nu_V_copy(x, out, n);
  // With ratout 0 the weight is dropped and out needs room for only n doubles.
  if (ratout) out[n] = w;
}

double* nu_V_basis_3d(const double* d, double* u, double* v, double* w)
{
  nu_V_copy(d, u, 3);
  // On failure u has been cleared by nu_V_norm, while v and w are untouched.
  if (!nu_V_norm(u, 3)) return nullptr;
  // Picks the largest coordinate of u. It is at least 1/sqrt(3) for a unit vector, which keeps r
  // well away from zero.
  int i = 0;
  if (std::fabs(u[2]) > std::fabs(u[1]) && std::fabs(u[2]) > std::fabs(u[0]))
    i = 2;
  else if (std::fabs(u[1]) > std::fabs(u[0]))
    i = 1;
  int j = (i + 1) % 3;
  double r = std::sqrt(u[i] * u[i] + u[j] * u[j]);
  // The index 3 - i - j is the one left over. v is the (i, j) part of u turned a quarter turn, so
  // it is perpendicular to u: (0, 0, 1) has i = 2, j = 0 and gives v = (1, 0, 0), w = (0, 1, 0).
  v[3 - i - j] = 0.0;
  v[i] = -u[j] / r;
  v[j] = u[i] / r;
  return nu_V_AxB(u, v, w);
}

double* nu_V_rotate_3d(const double* p, double angle, const double* axis, double* out)
{
  double h[3] = {1.0, 0.0, 0.0};
  // Chooses a coordinate axis h whose component in the unit axis is at most about 0.87, so the
  // cross product below cannot vanish.
  if (std::fabs(axis[0]) > 0.5)
    nu_V_set3(h, 0.0, 1.0, 0.0);
  else if (std::fabs(axis[1]) > 0.5)
    nu_V_set3(h, 0.0, 0.0, 1.0);
  double w[3], e[3];
  nu_V_AxB(axis, h, w);
  nu_V_unit_eps(w, w, 3, NU_tol_mach10);
  nu_V_AxB(w, axis, e);
  // All three parts of p are taken before out is written, so out may be p.
  double pe = nu_v_dot(p, e, 3), pw = nu_v_dot(p, w, 3), pa = nu_v_dot(p, axis, 3);
  double c = std::cos(angle), s = std::sin(angle);
  double a = pe * c - pw * s, b = pe * s + pw * c;
  // The part along the axis stays and the other two turn. Since e × w = axis, a positive angle is
  // counterclockwise seen from the axis tip: (1, 0, 0) about z by a quarter turn gives (0, 1, 0).
  for (int k = 0; k < 3; ++k) out[k] = a * e[k] + b * w[k] + pa * axis[k];
  return out;
}
