// Polynomials of Bezier pieces in power basis.

#include "nurbs/cci/bezier_polynomials.h"

#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/point_on_curves.h"

#include <cmath>
#include <vector>

namespace {

using Poly = std::vector<double>;

// Builds the polynomials that vanish where a Bezier piece meets a plane or sphere, and finds their
// roots. nu_get_coef_Bez lays the control points out as homogeneous rows of four, nu_get_pow_Bez
// turns a column into power basis on [0, 1], and small polynomial operations, lowest power first,
// combine the columns. Roots of the sphere functions are then checked at the ends and mapped to
// the piece's own interval; nu_x_Bez_ipl stays in Bezier form and needs no change of basis.
Poly operator*(const Poly& a, const Poly& b)
{
  Poly c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

Poly& operator+=(Poly& a, const Poly& b)
{
  if (a.size() < b.size()) a.resize(b.size(), 0.0);
  for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

Poly scaled(Poly a, double s)
{
  for (double& x : a) x *= s;
  return a;
}

Poly derivative(const Poly& a)
{
  // A constant gives the single term 0 rather than an empty vector, because the product sizes its
  // result as a + b - 1 terms.
  if (a.size() < 2) return Poly{0.0};
  Poly d(a.size() - 1);
  for (std::size_t i = 1; i < a.size(); ++i) d[i - 1] = static_cast<double>(i) * a[i];
  return d;
}

// On [0, 1] the polynomial's size cannot exceed this sum, so a sum within tolerance means the
// whole piece counts as lying in the surface.
double absSum(const Poly& a)
{
  double s = 0;
  for (double x : a) s += std::fabs(x);
  return s;
}

// Column k (0..3) of the coefficient rows in power basis.
Poly powerColumn(const std::vector<double>& coef, int m, int k)
{
  Poly p(static_cast<std::size_t>(m) + 1);
  for (int i = 0; i <= m; ++i) p[i] = coef[4 * i + k];
  nu_get_pow_Bez(p.data(), m);
  return p;
}

// Roots of p on [0, 1], both ends included, corrected and mapped to Z.
int rootsOnPiece(const nu_spline* Z, const Poly& p, double* roots)
{
  const int degree = static_cast<int>(p.size()) - 1;
  if (absSum(p) <= NU_tol_dist) return -1;
  int count = nu_ply_zero(p.data(), degree, 0.0, 1, 1.0, 1, roots);
  if (count < 0) return -1;
  nu_ply_zero_corr_x(Z, p.data(), degree, 0.0, 1.0, roots, &count);
  return count;
}

}  // namespace

void nu_get_coef_Bez(const nu_spline* Z, double* coef)
{
  const nu_cnode* c = Z->node0;
  for (int i = 0; i <= Z->m; ++i, c = c->next) {
    const double* Pw = c->Pw;
    const double w = Z->rat ? Pw[Z->dim] : 1.0;
    for (int k = 0; k < 3; ++k) {
      const double x = k < Z->dim ? Pw[k] : 0.0;
      // Only rat 1 holds plain coordinates beside the weight, which are multiplied here; for other
      // values they are taken as stored.
      coef[4 * i + k] = Z->rat == 1 ? x * w : x;
    }
    coef[4 * i + 3] = w;
  }
}

void nu_get_pow_Bez(double* coef, int m)
{
  // Leaves the i-th forward difference of the first coefficient in coef[i]; running j downwards
  // keeps coef[j - 1] from the previous round. For m = 2, the values 1, 2, 4 become 1, 1, 1 and
  // after the binomials 1, 2, 1, that is 1 + 2s + s².
  for (int i = 1; i <= m; ++i)
    for (int j = m; j >= i; --j) coef[j] -= coef[j - 1];
  for (int i = 1; i <= m; ++i) coef[i] *= NU_binom[m][i];
}

void nu_ply_zero_corr(const nu_spline* Z, double* roots, int count)
{
  const double a = *Z->node0->t, b = *Z->noden->t;
  // A root 0.25 on the interval [2, 6] becomes 2 * 0.75 + 6 * 0.25 = 3.
  for (int i = 0; i < count; ++i) roots[i] = a * (1.0 - roots[i]) + b * roots[i];
}

void nu_ply_zero_corr_x(const nu_spline* Z, const double* poly, int degree, double lo, double hi,
                        double* roots, int* count)
{
  if (*count <= 0) return;
  // An end in the list is kept only if the polynomial is really zero there. This must come before
  // the mapping, while the roots can still be compared with lo and hi.
  if (roots[0] == lo && !nu_q_ply_zero(poly, degree, lo)) {
    for (int i = 1; i < *count; ++i) roots[i - 1] = roots[i];
    --*count;
  }
  if (*count > 0 && roots[*count - 1] == hi && !nu_q_ply_zero(poly, degree, hi)) --*count;
  nu_ply_zero_corr(Z, roots, *count);
}

int nu_x_Bez_ipl(const nu_spline* Z, const double* Q, const double* N, double* roots)
{
  const int m = Z->m;
  std::vector<double> coef(4 * (static_cast<std::size_t>(m) + 1)), c(static_cast<std::size_t>(m) + 1);
  nu_get_coef_Bez(Z, coef.data());
  double sum = 0;
  for (int i = 0; i <= m; ++i) {
    const double w = coef[4 * i + 3];
    for (int k = 0; k < Z->dim && k < 3; ++k) c[i] += (coef[4 * i + k] - w * Q[k]) * N[k];
    sum += std::fabs(c[i]);
  }
  if (sum <= NU_tol_dist) return -1;
  return nu_Bez_zero(c.data(), m, *Z->node0->t, 1, *Z->noden->t, 1, roots);
}

int nu_x_pow_ipl(const double* pow, int m, int dim, double t0, double t1, const double* Q, const double* N,
                 double* roots)
{
  Poly p(static_cast<std::size_t>(m) + 1, 0.0);
  for (int i = 0; i <= m; ++i)
    for (int k = 0; k < dim && k < 3; ++k) p[i] += (pow[4 * i + k] - pow[4 * i + 3] * Q[k]) * N[k];
  if (absSum(p) <= NU_tol_dist) return -1;
  const int count = nu_ply_zero(p.data(), m, 0.0, 1, 1.0, 1, roots);
  for (int i = 0; i < count; ++i) roots[i] = t0 * (1.0 - roots[i]) + t1 * roots[i];
  return count;
}

namespace {

// G = sum (X_k - M_k W)^2 - r^2 W^2 of piece Z in power basis, and W^2.
void sphereFunction(const nu_spline* Z, const double* centre, double radius, Poly& G, Poly& W2)
{
  const int m = Z->m;
  std::vector<double> coef(4 * (static_cast<std::size_t>(m) + 1));
  nu_get_coef_Bez(Z, coef.data());
  const Poly W = powerColumn(coef, m, 3);
  W2 = W * W;
  G = scaled(W2, -radius * radius);
  for (int k = 0; k < Z->dim && k < 3; ++k) {
    Poly d = powerColumn(coef, m, k);
    d += scaled(W, -centre[k]);
    G += d * d;
  }
}

}  // namespace

int nu_x_Bez_isph(const nu_spline* Z, const double* centre, double radius, double* roots)
{
  Poly G, W2;
  sphereFunction(Z, centre, radius, G, W2);
  return rootsOnPiece(Z, G, roots);
}

void nu_x_Bez_isph_eps(const nu_spline* Z, const double* centre, double radius, double* roots1, int* c1,
                       double* roots2, int* c2)
{
  // G / W^2 + r^2 is the squared distance to the centre.
  Poly G, W2;
  sphereFunction(Z, centre, radius, G, W2);
  *c1 = rootsOnPiece(Z, G, roots1);
  // Stationary distance: (G / W^2)' = 0.
  Poly S = derivative(G) * W2;
  // This completes the numerator of the quotient rule; the denominator W^4 is left out, as it
  // moves no zero while the weight is not zero.
  S += scaled(G * derivative(W2), -1.0);
  *c2 = rootsOnPiece(Z, S, roots2);
}
