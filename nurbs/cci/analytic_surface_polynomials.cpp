// Polynomials of Bezier spans against planes, cylinders, cones and tori.

#include "nurbs/cci/analytic_surface_polynomials.h"

#include "nurbs/core/heap_sort.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/power_basis.h"
#include "nurbs/project/bezier_polynomials.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A power-basis polynomial on [0, 1]; degree -1 is the zero polynomial.
struct Poly {
  std::vector<double> c;
  int d = -1;
};

Poly operator*(const Poly& a, const Poly& b)
{
  Poly r;
  if (a.d < 0 || b.d < 0) return r;
  r.c.resize(static_cast<std::size_t>(a.d + b.d) + 1);
  nu_pow_PQ(a.c.data(), a.d, b.c.data(), b.d, r.c.data(), &r.d);
  return r;
}

Poly operator+(const Poly& a, const Poly& b)
{
  Poly r;
  r.c.resize(static_cast<std::size_t>(std::max({a.d, b.d, 0})) + 1);
  nu_pow_PpP(a.c.data(), a.d, b.c.data(), b.d, r.c.data(), &r.d);
  return r;
}

Poly operator*(double s, const Poly& a)
{
  Poly r;
  r.c.resize(a.c.size());
  nu_pow_aP(s, a.c.data(), a.d, r.c.data(), &r.d);
  return r;
}

Poly derivative(const Poly& a)
{
  Poly r;
  r.c.resize(a.c.size());
  nu_pow_der(a.c.data(), a.d, r.c.data(), &r.d);
  return r;
}

// The span's homogeneous coordinates relative to a point, in power basis:
// the weight W and, along any direction e, X_e with Bezier coefficients
// w_i (P_i - Q).e.
class Coordinates {
public:
  Coordinates(const nu_spline* Z, const double* Q) : m_(Z->m), coef_(4 * (static_cast<std::size_t>(Z->m) + 1))
  {
    nu_get_coef_Bez(Z, coef_.data());
    for (int i = 0; i <= m_; ++i)
      for (int k = 0; k < 3; ++k) coef_[4 * i + k] -= coef_[4 * i + 3] * Q[k];
    std::vector<double> w(static_cast<std::size_t>(m_) + 1);
    for (int i = 0; i <= m_; ++i) w[i] = coef_[4 * i + 3];
    W = power(w);
  }

  Poly along(const double* e) const
  {
    std::vector<double> b(static_cast<std::size_t>(m_) + 1, 0.0);
    for (int i = 0; i <= m_; ++i)
      for (int k = 0; k < 3; ++k) b[i] += coef_[4 * i + k] * e[k];
    return power(b);
  }

  // The squared length of the homogeneous vector, sum of X_k².
  Poly squaredLength() const
  {
    Poly L;
    for (int k = 0; k < 3; ++k) {
      const double e[3] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
      const Poly x = along(e);
      L = L + x * x;
    }
    return L;
  }

  Poly W;

private:
  Poly power(std::vector<double> b) const
  {
    nu_get_pow_Bez(b.data(), m_);
    return Poly{std::move(b), m_};
  }

  int m_;
  std::vector<double> coef_;
};

// X1² + X2² about an axis: the squared distance from the axis times W².
Poly radial(const Coordinates& x, const double* axis)
{
  double e1[3], e2[3], e3[3];  // e1 is the axis itself
  if (!nu_V_basis_3d(axis, e1, e2, e3)) return x.squaredLength();
  const Poly a = x.along(e2), b = x.along(e3);
  return a * a + b * b;
}

// The roots of p in [0, 1], both ends, corrected and mapped to Z; -1 for a
// negligible p.
int rootsOn(const nu_spline* Z, const Poly& p, double* roots)
{
  double sum = 0;
  for (int i = 0; i <= p.d; ++i) sum += std::fabs(p.c[i]);
  if (p.d < 0 || sum <= NU_tol_dist) return -1;
  int count = nu_ply_zero(p.c.data(), p.d, 0.0, 1, 1.0, 1, roots);
  if (count < 0) return -1;
  nu_ply_zero_corr_x(Z, p.c.data(), p.d, 0.0, 1.0, roots, &count);
  return count;
}

// Roots of F and of F' W^k - F (W^k)'.
void bothLists(const nu_spline* Z, const Poly& F, const Poly& Wk, double* roots, int* nroots, double* extrema,
               int* nextrema)
{
  *nroots = rootsOn(Z, F, roots);
  const Poly E = derivative(F) * Wk + (-1.0) * (F * derivative(Wk));
  *nextrema = rootsOn(Z, E, extrema);
}

}  // namespace

void nu_x_Bez_ipln_eps(nu_spline* Z, const double* Q, const double* N, double* roots, int* nroots,
                       double* extrema, int* nextrema)
{
  const Coordinates x(Z, Q);
  bothLists(Z, x.along(N), x.W, roots, nroots, extrema, nextrema);
}

void nu_x_Bez_icyl_eps(nu_spline* Z, const double* Q, const double* A, double r, double* roots, int* nroots,
                       double* extrema, int* nextrema)
{
  const Coordinates x(Z, Q);
  const Poly W2 = x.W * x.W;
  bothLists(Z, radial(x, A) + (-r * r) * W2, W2, roots, nroots, extrema, nextrema);
}

void nu_x_Bez_icne_eps(nu_spline* Z, const double* B, const double* A, double R, double H, double* roots,
                       int* nroots, double* extrema, int* nextrema)
{
  // The radius at height z over the base is R (H - z) / H.
  const Coordinates x(Z, B);
  const Poly toApex = H * x.W + (-1.0) * x.along(A);
  const Poly F = (H * H) * radial(x, A) + (-R * R) * (toApex * toApex);
  bothLists(Z, F, x.W * x.W, roots, nroots, extrema, nextrema);
}

void nu_x_Bez_itor_eps(const double* Q, const double* A, nu_spline* Z, double R, double r, double* roots,
                       int* nroots, double* extrema, int* nextrema)
{
  const Coordinates x(Z, Q);
  const Poly L = x.squaredLength(), Z2 = x.along(A) * x.along(A), W2 = x.W * x.W;
  const Poly F = L * L + (-2.0 * (R * R + r * r)) * (L * W2) + (4.0 * R * R) * (Z2 * W2) +
                 ((R * R - r * r) * (R * R - r * r)) * (W2 * W2);
  bothLists(Z, F, W2 * W2, roots, nroots, extrema, nextrema);
  // The quartic's stationary places drift where the span is nearly
  // circular; Newton towards the core circle puts them back.
  for (int i = 0; i < *nextrema; ++i)
    nu_x_Bez_carc_corr(&extrema[i], Z, Q, R, A, 1e-9, 6);
  if (*nextrema > 1) nu_heap_sort_d(extrema, *nextrema);
}
