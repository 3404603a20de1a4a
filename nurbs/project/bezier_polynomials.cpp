// Polynomials of Bezier pieces in power basis.

#include "nurbs/project/bezier_polynomials.h"

#include "nurbs/core/bezier_roots.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/procedural_splines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Poly = std::vector<double>;

// Product by convolution; neither factor may be empty, since the size a + b - 1 is unsigned. (1 +
// t)(1 - t), as {1, 1} and {1, -1}, gives {1, 0, -1}.
Poly operator*(const Poly& a, const Poly& b)
{
  Poly c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

// The shorter left side is padded with zeros first, so polynomials of different degrees can be
// added.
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

// A constant gives {0}, not an empty array, because the product needs at least one coefficient.
// {5, 3, 2} gives {3, 4}.
Poly derivative(const Poly& a)
{
  if (a.size() < 2) return Poly{0.0};
  Poly d(a.size() - 1);
  for (std::size_t i = 1; i < a.size(); ++i) d[i - 1] = static_cast<double>(i) * a[i];
  return d;
}

// Absolute values keep coefficients of opposite sign from cancelling, so a small sum means that
// the whole polynomial is small on [0, 1].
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
  // Tested before the search, since a polynomial that is nearly zero everywhere has no meaningful
  // single roots.
  if (absSum(p) <= NU_tol_dist) return -1;
  int count = nu_ply_zero(p.data(), degree, 0.0, 1, 1.0, 1, roots);
  if (count < 0) return -1;
  // Has to come after the search and work on [0, 1]: the end roots are checked against p in its
  // own parameter, and only then are the roots mapped to Z.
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
      // Only rat 1 stores real points, which are multiplied here; any other non-zero rat is taken
      // as homogeneous already. A real x = 2 with weight 0.5 is written as 1.
      coef[4 * i + k] = Z->rat == 1 ? x * w : x;
    }
    coef[4 * i + 3] = w;
  }
}

void nu_get_pow_Bez(double* coef, int m)
{
  // Forward differences in place, then the binomial factors. j runs downwards so that coef[j - 1]
  // still holds the value of the previous pass. {1, 2, 4} becomes {1, 1, 2}, then {1, 1, 1}, and
  // with the factors 1, 2, 1 the result is 1 + 2t + t².
  for (int i = 1; i <= m; ++i)
    for (int j = m; j >= i; --j) coef[j] -= coef[j - 1];
  for (int i = 1; i <= m; ++i) coef[i] *= NU_binom[m][i];
}

void nu_ply_zero_corr(const nu_spline* Z, double* roots, int count)
{
  const double a = *Z->node0->t, b = *Z->noden->t;
  // This blend gives exactly a for root 0 and exactly b for root 1, so end roots land on the knots
  // themselves.
  for (int i = 0; i < count; ++i) roots[i] = a * (1.0 - roots[i]) + b * roots[i];
}

void nu_ply_zero_corr_x(const nu_spline* Z, const double* poly, int degree, double lo, double hi,
                        double* roots, int* count)
{
  if (*count <= 0) return;
  // Exact comparison is meant: only a root equal to the end is in question. The roots must be
  // ascending, as just the first and the last are looked at.
  if (roots[0] == lo && !nu_q_ply_zero(poly, degree, lo)) {
    for (int i = 1; i < *count; ++i) roots[i - 1] = roots[i];
    --*count;
  }
  // The count is tested again because the first step may have removed the only root.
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
    // The rows are already weighted, so taking off w Q gives the Bernstein coefficients of W times
    // the signed distance, which has the same zeros where W is not 0.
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
  // A negative count from the search skips this loop and is returned unchanged.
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
  // Multiplying through by W² avoids any division and keeps G a polynomial of degree 2m. For the
  // segment from (0, 0) to (4, 0), centre (0, 0) and radius 2, G is 16t² - 4 with its root at t =
  // 0.5.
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
  // Numerator of the quotient rule, G' W² - G (W²)'. The radius only shifts G / W² by a constant,
  // so it has no effect on these roots.
  S += scaled(G * derivative(W2), -1.0);
  *c2 = rootsOnPiece(Z, S, roots2);
}

namespace {

// The power-basis columns of piece Z: weight W and (X_k - Q_k W) for
// k = 0..2 (0 beyond Z's dimension).
struct Columns {
  Poly W;
  Poly X[3];
};

Columns columnsOf(const nu_spline* Z, const double* Q)
{
  const int m = Z->m;
  std::vector<double> coef(4 * (static_cast<std::size_t>(m) + 1));
  nu_get_coef_Bez(Z, coef.data());
  Columns c;
  c.W = powerColumn(coef, m, 3);
  for (int k = 0; k < 3; ++k) {
    c.X[k] = powerColumn(coef, m, k);
    // Moves the origin to Q without dividing by the weight. Coordinates beyond Z's dimension stay
    // 0 even if Q has a value there.
    if (k < Z->dim) c.X[k] += scaled(c.W, -Q[k]);
  }
  return c;
}

Poly along(const Columns& c, const double* axis)
{
  Poly p{0.0};
  for (int k = 0; k < 3; ++k) p += scaled(c.X[k], axis[k]);
  return p;
}

// Where F / V is zero or stationary (V > 0 the denominator): the roots of
// F, then of F' V - F V', appended to roots; -1 when F is negligible.
int zeroOrStationary(const nu_spline* Z, const Poly& F, const Poly& V, double* roots)
{
  const int first = rootsOnPiece(Z, F, roots);
  if (first < 0) return -1;
  Poly S = derivative(F) * V;
  S += scaled(F * derivative(V), -1.0);
  // The second set goes straight behind the first, so roots must have room for both. A negligible
  // S, as for a constant F / V, adds nothing. A point where F touches zero can appear in both
  // sets.
  const int second = rootsOnPiece(Z, S, roots + first);
  return first + (second > 0 ? second : 0);
}

double dist3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Evaluation may move Z's current node, so it is put back. P is cleared first, which leaves 0 in
// the coordinates that a plane piece does not write.
void pointOf(nu_spline* Z, double t, double* P)
{
  P[0] = P[1] = P[2] = 0.0;
  nu_cnode* saved = Z->node;
  nu_eval_bs_0(t, Z, P);
  Z->node = saved;
}

}  // namespace

int nu_x_Bez_line_eps1(const nu_spline* Z, const double* L0, const double* D, double* roots)
{
  double u[3], v[3], w[3];
  if (!nu_V_basis_3d(D, u, v, w)) return 0;
  const Columns c = columnsOf(Z, L0);
  // The two components across the line; their squares add up to distance² W², and the component
  // along D plays no part.
  const Poly X = along(c, v), Y = along(c, w);
  Poly S = X * X;
  S += Y * Y;
  return zeroOrStationary(Z, S, c.W * c.W, roots);
}

int nu_x_Bez_carc_eps1(const nu_spline* Z, const double* centre, const double* normal, double radius,
                       double* roots)
{
  const Columns c = columnsOf(Z, centre);
  Poly S{0.0};
  for (const Poly& x : c.X) S += x * x;
  const Poly h = along(c, normal);
  const Poly W2 = c.W * c.W, W4 = W2 * W2;
  const double R2 = radius * radius;
  // With s the squared distance to the centre and h the height over the circle's plane, the
  // product is s² - 2R²s + 4R²h² + R⁴, here times W⁴. For R = 1 and a point in the plane at
  // distance 3 it is 81 - 18 + 1 = 64, which is 2² times 4².
  Poly F = S * S;
  F += scaled(S * W2, -2.0 * R2);
  F += scaled(h * h * W2, 4.0 * R2);
  F += scaled(W4, R2 * R2);
  return zeroOrStationary(Z, F, W4, roots);
}

void nu_x_Bez_carc_corr(double* t, nu_spline* Z, const double* centre, double radius, const double* normal,
                        double gradient_tol, int iterations)
{
  const double a = *Z->node0->t, b = *Z->noden->t;
  double x = *t, prevF = 0.0, prevStep = 0.0;
  nu_cnode* saved = Z->node;
  for (int it = 0; it < iterations; ++it) {
    double P[3] = {0, 0, 0}, P1[3] = {0, 0, 0}, P2[3] = {0, 0, 0};
    if (nu_eval_bs_2(x, Z, P, P1, P2) < 0) break;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = P[k] - centre[k];
    const double h = nu_v_dot(d, normal, 3), h1 = nu_v_dot(P1, normal, 3), h2 = nu_v_dot(P2, normal, 3);
    const double q = nu_v_dot(d, d, 3) - h * h;  // squared distance from the axis
    // On the axis all points of the circle are equally far away and rho, a divisor below, would be
    // 0.
    if (q < NU_tol_dist2) break;
    const double rho = std::sqrt(q);
    const double S1 = 2.0 * nu_v_dot(d, P1, 3), S2 = 2.0 * (nu_v_dot(P1, P1, 3) + nu_v_dot(d, P2, 3));
    const double q1 = S1 - 2.0 * h * h1, q2 = S2 - 2.0 * h1 * h1 - 2.0 * h * h2;
    // Derivative of |d|² + radius² - 2 radius rho, the squared distance to the nearest point of
    // the circle; g below is its second derivative.
    const double f = S1 - radius * q1 / rho;
    // Runs before *t is written, so a step that fails to halve the derivative is discarded. The
    // first pass has nothing to compare with and accepts the input.
    if (it > 0 && std::fabs(f) > 0.5 * prevF) break;
    *t = x;
    if (std::fabs(f) < NU_tol_mach) break;
    const double g = S2 - radius * (q2 / rho - q1 * q1 / (2.0 * q * rho));
    if (std::fabs(g) < gradient_tol) break;
    // If the step points out of the interval at an end, clamping gives step 0; the next pass then
    // finds the same f and stops there.
    const double next = std::clamp(x - f / g, a, b), step = std::fabs(next - x);
    if (it > 0 && step > 0.5 * prevStep) break;
    prevF = std::fabs(f);
    prevStep = step;
    x = next;
  }
  // Each early exit of the loop is a break, so the current node is restored on every path.
  Z->node = saved;
}

int nu_x_Bez_carc_cands(nu_spline* Z, const double* centre, const double* normal, double radius,
                        double* roots)
{
  const double a = *Z->node0->t, b = *Z->noden->t;
  const int n = nu_x_Bez_carc_eps1(Z, centre, normal, radius, roots);
  int kept = 0;
  // Compacts in place: kept never passes i, so no unread root is overwritten. A count of -1, for a
  // piece on the circle, skips the loop and gives 0, the same answer as no candidates.
  for (int i = 0; i < n; ++i) {
    double x = roots[i];
    nu_x_Bez_carc_corr(&x, Z, centre, radius, normal, NU_tol_machsqrt, 6);
    if (x >= a && x <= b) roots[kept++] = x;
  }
  return kept;
}

int nu_cls_pt_on_Bez_eps(const double* P, nu_spline* Z, nu_clsd* out)
{
  double X[3] = {0, 0, 0};
  for (int k = 0; k < Z->dim && k < 3; ++k) X[k] = P[k];
  const double a = *Z->node0->t, b = *Z->noden->t;
  double Pa[3], Pb[3];
  pointOf(Z, a, Pa);
  pointOf(Z, b, Pb);
  const double da = dist3(Pa, X), db = dist3(Pb, X);
  out->end_found = 1;
  out->end_t = db < da ? b : a;
  std::copy(db < da ? Pb : Pa, (db < da ? Pb : Pa) + 3, out->end_pt);
  out->end_dist = std::min(da, db);
  out->found = 0;
  // Only a strictly smaller distance replaces the current best, so the first of equally near
  // points stays.
  auto consider = [&](double t) {
    double Q[3];
    pointOf(Z, t, Q);
    const double d = dist3(Q, X);
    if (out->found && d >= out->dist) return;
    out->found = 1;
    out->t = t;
    std::copy(Q, Q + 3, out->pt);
    out->dist = d;
  };
  if (nu_q_bs_prc(Z)) {
    // Its control points need not describe its geometry: ask its own feet.
    double feet[10];
    const int n = nu_prp_prc(X, Z, a, b, feet, 10);
    for (int i = 0; i < n; ++i) consider(feet[i]);
    return 1;
  }
  const std::size_t m = static_cast<std::size_t>(Z->m);
  std::vector<double> on(2 * m + 1), extremal(4 * m + 1);
  int c1 = 0, c2 = 0;
  // With radius 0 the first set holds the points lying on P itself. One of them has distance 0 and
  // settles the answer, so the stationary points are tried only without it. If both counts are -1
  // or 0, as for an arc about P, found stays 0 and only the end counts.
  nu_x_Bez_isph_eps(Z, X, 0.0, on.data(), &c1, extremal.data(), &c2);
  if (c1 > 0)
    consider(on[0]);
  else
    for (int i = 0; i < c2; ++i) consider(extremal[static_cast<std::size_t>(i)]);
  return 1;
}
