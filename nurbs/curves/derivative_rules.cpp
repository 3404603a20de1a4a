/*
 * Computes derivative lists and tables one order at a time from defining identities. Each
 * quotient, root or inverse is isolated from its product or chain rule, so the entries it depends
 * on must already be final. The one-parameter functions walk record chains through at; most of the
 * two-parameter ones share eachEntry, which fixes the order of evaluation. Unit vectors chain
 * squared length, root and division, and offsets build on unit vectors. State lives in caller
 * storage or on the stack, and a failing root or division passes its status up.
 */
#include "nurbs/curves/derivative_rules.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

double binom(int n, int k) { return NU_binom[n][k]; }

// Walks from the head on every call and gives null when the chain has no record k.
double* at(nu_cpoint* list, int k)
{
  for (int i = 0; i < k && list; ++i) list = list->next;
  return list ? list->P : nullptr;
}

// Calls fn(i, j) for every entry of a table in order of total degree.
template <class Fn>
void eachEntry(int a, int b, Fn fn)
{
  // The bound on i + j is the larger of a and b, so a = 2, b = 1 visits (0,0), (1,0), (0,1),
  // (2,0), (1,1). Rising total order lets the recursive rules read lower entries that are already
  // finished.
  int top = std::max(a, b);
  for (int order = 0; order <= top; ++order)
    for (int i = std::min(order, a); i >= 0 && order - i <= b; --i) fn(i, order - i);
}

// The row stride is 5 whatever a and b are.
double* T(double** table, int i, int j) { return table[5 * i + j]; }

double factorial(int k)
{
  double f = 1.0;
  for (int i = 2; i <= k; ++i) f *= i;
  return f;
}

// Sums over the ways to split order r into parts of size at most p, with q counting the parts
// already taken, which selects the derivative of f. The factorials are divided out here, and
// nu_der1_fog multiplies by k! at the end. For k = 2, m = 0 gives g1² f2 / 2 and m = 1 gives g2 f1
// / 2, hence g1² f2 + g2 f1.
double faaDiBruno(const double* f, const double* g, int p, int r, int q)
{
  if (p == 1) return std::pow(g[1], r) * f[q + r] / factorial(r);
  double sum = 0.0;
  double term = 1.0;  // (g_p / p!)^m / m!
  double gp = g[p] / factorial(p);
  for (int m = 0; m * p <= r; ++m) {
    sum += term * faaDiBruno(f, g, p - 1, r - m * p, q + m);
    term *= gp / (m + 1);
  }
  return sum;
}

}  // namespace

void nu_der1_prod_1m(const double* f, nu_cpoint* V, int dim, nu_cpoint* out, int n)
{
  for (int k = 0; k <= n; ++k) {
    double* o = at(out, k);
    if (!o) continue;
    nu_V_zero(o, dim);
    for (int i = 0; i <= k; ++i) nu_V_peq(binom(k, i) * f[i], at(V, k - i), o, dim);
  }
}

// Solves N = w q for its k-th derivative: the terms with lower derivatives of q are subtracted,
// then the rest is divided by w[0], which must not be zero. For k = 1 this is (N1 - w1 q0) / w0.
void nu_der1_quot_1m(nu_cpoint* N, int dim, const double* w, nu_cpoint* out, int n)
{
  for (int k = 0; k <= n; ++k) {
    double* q = at(out, k);
    nu_V_copy(at(N, k), q, dim);
    for (int j = 0; j < k; ++j) nu_V_meq(binom(k, j) * w[k - j], at(out, j), q, dim);
    nu_V_aA(1.0 / w[0], q, q, dim);
  }
}

void nu_der1_prod_x(nu_cpoint* A, nu_cpoint* B, nu_cpoint* out, int n)
{
  for (int k = 0; k <= n; ++k) {
    double* o = at(out, k);
    // The result is cleared before the factors are read, so out must not share vectors with A or
    // B.
    nu_V_zero(o, 3);
    for (int i = 0; i <= k; ++i) {
      double c[3];
      nu_V_AxB(at(A, i), at(B, k - i), c);
      nu_V_peq(binom(k, i), c, o, 3);
    }
  }
}

void nu_der1_norm_2(nu_cpoint* V, int dim, double* out, int n)
{
  for (int k = 0; k <= n; ++k) {
    double s = 0.0;
    // The terms i and k - i are equal, so each pair is computed once and doubled; an even k has an
    // unpaired middle term, added below. For k = 2 the sum is 2 V0·V2 + 2 V1·V1.
    for (int i = 0; 2 * i < k; ++i) s += 2.0 * binom(k, i) * nu_v_dot(at(V, i), at(V, k - i), dim);
    if (k % 2 == 0) s += binom(k, k / 2) * nu_v_dot(at(V, k / 2), at(V, k / 2), dim);
    out[k] = s;
  }
}

// Differentiates g² = f and isolates g[k], which appears twice with factor g[0]; f[0] must be
// positive once n is 1 or more. With f = 4, 4, 2 the results are 2, 4 / 4 = 1 and (2 - 2) / 4 = 0.
void nu_der1_sqrt(const double* f, double* g, int n)
{
  g[0] = std::sqrt(f[0]);
  for (int k = 1; k <= n; ++k) {
    double s = f[k];
    for (int i = 1; i < k; ++i) s -= binom(k, i) * g[i] * g[k - i];
    g[k] = s / (2.0 * g[0]);
  }
}

void nu_der1_inv(const double* s, double* t, int n)
{
  t[0] = s[0];
  if (n < 1) return;
  // The slope s[1] must not be zero. Later orders reuse t[2] and t[3], so the assignments must
  // stay in this sequence.
  double a = 1.0 / s[1], b = a * a;
  t[1] = a;
  if (n < 2) return;
  t[2] = -s[2] * a * b;
  if (n < 3) return;
  t[3] = (3.0 * s[2] * s[2] - s[1] * s[3]) * b * b * a;
  if (n < 4) return;
  t[4] = -a * (b * b * s[4] + 6.0 * b * s[3] * t[2] + 4.0 * a * s[2] * t[3] + 3.0 * s[2] * t[2] * t[2]);
}

double nu_der1_fog(const double* f, const double* g, int k)
{
  if (k <= 0) return f[0];
  return factorial(k) * faaDiBruno(f, g, k, k, 0);
}

void nu_der1_crv_xy(nu_cpoint* P, int n, const double* O, const double* X, const double* Y,
                    double* out, double* work, int dim)
{
  double x[5], y[5], local[5];
  double* t = work ? work : local;
  for (int k = 0; k <= n; ++k) {
    x[k] = nu_v_dot(at(P, k), X, dim);
    y[k] = nu_v_dot(at(P, k), Y, dim);
  }
  // Only order 0 depends on the origin, since a constant vanishes on differentiation. The inverse
  // below needs x[1] nonzero: the tangent must have a component along X.
  x[0] -= nu_v_dot(O, X, dim);
  y[0] -= nu_v_dot(O, Y, dim);
  nu_der1_inv(x, t, n);
  for (int j = 0; j <= n; ++j) out[j] = nu_der1_fog(y, t, j);
}

void nu_D2_ApbB(double** A, double s, double** B, double** R, int a, int b, int dim)
{
  eachEntry(a, b, [&](int i, int j) { nu_V_ApbB(T(A, i, j), s, T(B, i, j), T(R, i, j), dim); });
}

void nu_D2_AxB(double** A, double** B, double** R, int a, int b)
{
  eachEntry(a, b, [&](int i, int j) {
    double* r = T(R, i, j);
    nu_V_zero(r, 3);
    for (int k = 0; k <= i; ++k)
      for (int l = 0; l <= j; ++l) {
        double c[3];
        nu_V_AxB(T(A, k, l), T(B, i - k, j - l), c);
        nu_V_peq(binom(i, k) * binom(j, l), c, r, 3);
      }
  });
}

void nu_D2_len2(double** A, double** R, int a, int b, int dim)
{
  eachEntry(a, b, [&](int i, int j) {
    double s = 0.0;
    for (int k = 0; k <= i; ++k)
      for (int l = 0; l <= j; ++l)
        s += binom(i, k) * binom(j, l) * nu_v_dot(T(A, k, l), T(A, i - k, j - l), dim);
    R[i][j] = s;
  });
}

int nu_D2_sqrt(double** f, double** g, int a, int b, int* status)
{
  // Refusing here also keeps negative values from the root and a zero from the division by 2 g00.
  if (f[0][0] < NU_tol_mach) return nu_error(4195, 1, 904, 2, status);
  double g00 = std::sqrt(f[0][0]);
  eachEntry(a, b, [&](int i, int j) {
    if (i == 0 && j == 0) {
      g[0][0] = g00;
      return;
    }
    double s = f[i][j];
    for (int k = 0; k <= i; ++k)
      for (int l = 0; l <= j; ++l) {
        // These two terms contain the unknown g[i][j] itself; together they make the divisor 2
        // g00.
        if ((k == 0 && l == 0) || (k == i && l == j)) continue;
        s -= binom(i, k) * binom(j, l) * g[k][l] * g[i - k][j - l];
      }
    g[i][j] = s / (2.0 * g00);
  });
  return 0;
}

int nu_D2_Adf(double** A, double** f, double** R, int a, int b, int dim, int* status)
{
  // The limit scales with the numerator, and the added tolerance keeps it positive when nu_v_len1
  // gives 0, so a zero f00 is still refused.
  if (std::fabs(f[0][0]) < NU_tol_mach * (nu_v_len1(T(A, 0, 0), dim) + NU_tol_mach))
    return nu_error(4191, 1, 904, 2, status);
  eachEntry(a, b, [&](int i, int j) {
    double* r = T(R, i, j);
    nu_V_copy(T(A, i, j), r, dim);
    for (int k = 0; k <= i; ++k)
      for (int l = 0; l <= j; ++l) {
        if (k == 0 && l == 0) continue;
        nu_V_meq(binom(i, k) * binom(j, l) * f[k][l], T(R, i - k, j - l), r, dim);
      }
    nu_V_aA(1.0 / f[0][0], r, r, dim);
  });
  return 0;
}

int nu_D2_unit(double** A, double** R, int a, int b, int dim, int* status)
{
  double len2[5][5], len[5][5];
  double* l2[5] = {len2[0], len2[1], len2[2], len2[3], len2[4]};
  double* l[5] = {len[0], len[1], len[2], len[3], len[4]};
  nu_D2_len2(A, l2, a, b, dim);
  // The status is cleared before the calls because the root and the division leave it untouched on
  // success; a stale value would read as a failure in the test that follows.
  int local = 0;
  int* s = status ? status : &local;
  *s = 0;
  if (nu_D2_sqrt(l2, l, a, b, s) != 0 || *s != 0) return *s;
  return nu_D2_Adf(A, l, R, a, b, dim, s);
}

int nu_D2_off(double** S, double d, int flip, double** R, int a, int b, int* status)
{
  double store[3][25][3];
  double* Su[25] = {};
  double* Sv[25] = {};
  double* cross[25];
  double* normal[25];
  for (int k = 0; k < 25; ++k) {
    cross[k] = store[1][k];
    normal[k] = store[2][k];
  }
  // Shifts the indices so that Su and Sv act as tables of the two partial derivatives of S.
  // Reading one order further means a and b may be at most 3 in a 5 by 5 table.
  eachEntry(a, b, [&](int i, int j) {
    Su[5 * i + j] = T(S, i + 1, j);
    Sv[5 * i + j] = T(S, i, j + 1);
  });
  nu_D2_AxB(Su, Sv, cross, a, b);
  int local = 0;
  int* s = status ? status : &local;
  *s = 0;
  // On failure R has not been written yet.
  if (nu_D2_unit(cross, normal, a, b, 3, s) != 0 || *s != 0) return *s;
  nu_D2_ApbB(S, flip ? -d : d, normal, R, a, b, 3);
  return 0;
}

int nu_D2_inv1(double** Tm, double** Ti)
{
  double xu = T(Tm, 1, 0)[0], yu = T(Tm, 1, 0)[1], xv = T(Tm, 0, 1)[0], yv = T(Tm, 0, 1)[1];
  double D = xu * yv - yu * xv;
  if (D == 0.0) return 1;
  // These are the columns of the inverse Jacobian; the order 0 entry of Ti is not set. For x = 2u,
  // y = 4v, D is 8 and the columns are (0.5, 0) and (0, 0.25).
  nu_V_set2(T(Ti, 1, 0), yv / D, -yu / D);
  nu_V_set2(T(Ti, 0, 1), -xv / D, xu / D);
  return 0;
}

int nu_D2_inv2(double** Tm, double** Ti)
{
  // First derivatives go into Ti before Tm is read again, so the two tables must not share
  // vectors. They also remain written if the second-order solve fails.
  if (nu_D2_inv1(Tm, Ti)) return 1;
  double xu = T(Tm, 1, 0)[0], yu = T(Tm, 1, 0)[1], xv = T(Tm, 0, 1)[0], yv = T(Tm, 0, 1)[1];
  // Differentiating the identity inverse(map(u, v)) = (u, v) twice gives three linear equations,
  // for uu, uv and vv. X, Y and Z are the coefficients of the unknown xx, xy and yy derivatives,
  // and the known first-order terms move to the right side. The system is solved once for u and
  // once for v.
  const double X[3] = {xu * xu, xu * xv, xv * xv};
  const double Y[3] = {2.0 * xu * yu, xu * yv + yu * xv, 2.0 * xv * yv};
  const double Z[3] = {yu * yu, yu * yv, yv * yv};
  const double* second[3] = {T(Tm, 2, 0), T(Tm, 1, 1), T(Tm, 0, 2)};
  for (int c = 0; c < 2; ++c) {
    double gx = c == 0 ? T(Ti, 1, 0)[0] : T(Ti, 1, 0)[1];
    double gy = c == 0 ? T(Ti, 0, 1)[0] : T(Ti, 0, 1)[1];
    double rhs[3], out[3], det;
    for (int r = 0; r < 3; ++r) rhs[r] = -(gx * second[r][0] + gy * second[r][1]);
    if (nu_slv_eqn3(X, Y, Z, rhs, out, &det)) return 1;
    T(Ti, 2, 0)[c] = out[0];
    T(Ti, 1, 1)[c] = out[1];
    T(Ti, 0, 2)[c] = out[2];
  }
  return 0;
}

void nu_D2_crv_srf(nu_cpoint* uv, double** S, nu_cpoint* out, int n, int dim)
{
  nu_V_copy(T(S, 0, 0), at(out, 0), dim);
  if (n <= 0) return;
  double p[5][2] = {};
  for (int k = 1; k <= std::min(n, 4); ++k) {
    p[k][0] = at(uv, k)[0];
    p[k][1] = at(uv, k)[1];
  }
  // The letters pair up as the first to fourth derivatives of (u, v); orders above n stay zero.
  // For u = t², v = t at t = 1, a = 2, b = 1, c = 2, d = 0, so the second derivative is 2 Su + 4
  // Suu + 4 Suv + Svv.
  double a = p[1][0], b = p[1][1], c = p[2][0], d = p[2][1], e = p[3][0], f = p[3][1],
         g = p[4][0], h = p[4][1];
  auto sum = [&](double* o, std::initializer_list<std::pair<double, double*>> terms) {
    nu_V_zero(o, dim);
    for (const auto& [w, v] : terms) nu_V_peq(w, v, o, dim);
  };
  sum(at(out, 1), {{a, T(S, 1, 0)}, {b, T(S, 0, 1)}});
  if (n >= 2)
    sum(at(out, 2), {{c, T(S, 1, 0)}, {d, T(S, 0, 1)}, {a * a, T(S, 2, 0)}, {2 * a * b, T(S, 1, 1)},
                     {b * b, T(S, 0, 2)}});
  if (n >= 3)
    sum(at(out, 3), {{e, T(S, 1, 0)},
                     {f, T(S, 0, 1)},
                     {a * a * a, T(S, 3, 0)},
                     {3 * a * a * b, T(S, 2, 1)},
                     {3 * a * b * b, T(S, 1, 2)},
                     {b * b * b, T(S, 0, 3)},
                     {3 * a * c, T(S, 2, 0)},
                     {3 * (a * d + b * c), T(S, 1, 1)},
                     {3 * b * d, T(S, 0, 2)}});
  if (n >= 4)
    sum(at(out, 4), {{g, T(S, 1, 0)},
                     {h, T(S, 0, 1)},
                     {a * a * a * a, T(S, 4, 0)},
                     {4 * a * a * a * b, T(S, 3, 1)},
                     {6 * a * a * b * b, T(S, 2, 2)},
                     {4 * a * b * b * b, T(S, 1, 3)},
                     {b * b * b * b, T(S, 0, 4)},
                     {6 * a * a * c, T(S, 3, 0)},
                     {12 * a * b * c + 6 * a * a * d, T(S, 2, 1)},
                     {6 * b * b * c + 12 * a * b * d, T(S, 1, 2)},
                     {6 * b * b * d, T(S, 0, 3)},
                     {4 * a * e + 3 * c * c, T(S, 2, 0)},
                     {4 * a * f + 4 * b * e + 6 * c * d, T(S, 1, 1)},
                     {4 * b * f + 3 * d * d, T(S, 0, 2)}});
  for (int k = 5; k <= n; ++k)
    if (double* o = at(out, k)) nu_V_zero(o, dim);
}
