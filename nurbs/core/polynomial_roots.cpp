// Quadratics and polynomial roots. nu_ply_zero isolates the roots between
// the roots of the derivative (found the same way) and brackets each sign
// change with the scalar root finder; nu_ply_zero_x builds the whole
// derivative table and works upwards from the linear derivative.

#include "nurbs/core/polynomial_roots.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/zeroin.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void unitDirection(double x, double y, double* out)
{
  // A direction and its opposite mean the same root, so one is chosen: x above 0, or y above 0
  // when x is 0. (-3, 4) becomes (0.6, -0.8). x and y must not both be 0, as the length divides.
  if (x < 0.0 || (x == 0.0 && y < 0.0)) {
    x = -x;
    y = -y;
  }
  double l = std::hypot(x, y);
  out[0] = x / l;
  out[1] = y / l;
}

struct Polynomial {
  const double* p;
  int degree;
};

// Adapter for the root finder: data is a Polynomial on the caller's stack whose coefficients must
// outlive the search.
double evaluate(double x, void* data)
{
  auto* poly = static_cast<Polynomial*>(data);
  return nu_horner1(poly->p, poly->degree, x);
}

}  // namespace

// Solves a x^2 + b x y + c y^2 = 0 with each root a unit pair (x, y). The ordinary root is x / y,
// and (1, 0) is the root at infinity. The result is the number of distinct roots, or -1 when all
// coefficients vanish.
int nu_slv_quad_hom_tol(double a, double b, double c, double tol, double* r1, double* r2)
{
  double m = std::fabs(a) + std::fabs(b) + std::fabs(c);
  if (m < NU_tol_mach2) {
    r1[0] = r1[1] = r2[0] = r2[1] = 0.0;
    return -1;
  }
  double e = std::max(tol, NU_tol_mach);
  // With b alone in play the equation is x y = 0, so the roots are infinity and 0.
  if (std::fabs(a) + std::fabs(c) < e * std::fabs(b)) {
    r1[0] = 1.0, r1[1] = 0.0, r2[0] = 0.0, r2[1] = 1.0;
    return 2;
  }
  if (std::fabs(b) + std::fabs(c) < e * std::fabs(a)) {
    r1[0] = r2[0] = 0.0, r1[1] = r2[1] = 1.0;
    return 1;
  }
  if (std::fabs(a) + std::fabs(b) < e * std::fabs(c)) {
    r1[0] = r2[0] = 1.0, r1[1] = r2[1] = 0.0;
    return 1;
  }
  double p = a / m, q = b / m, r = c / m;
  double disc = q * q - 4.0 * p * r;
  if (disc >= -e && disc <= e) {
    // Near zero the two terms almost cancel, so the difference of squares is taken again as a
    // product, which loses fewer digits.
    double s = std::sqrt(std::fabs(4.0 * p * r));
    disc = (q - s) * (q + s);
  }
  if (disc < -e) {
    r1[0] = r1[1] = r2[0] = r2[1] = 0.0;
    return 0;
  }
  double root = disc > 0.0 ? std::sqrt(disc) : 0.0;
  // The sign is chosen so that q and the root add up instead of cancelling; the other root comes
  // from the product of the roots. For 1, -3, 2 scaled by 6, disc is 1/36 and w is 2/3, so r1 has
  // the ratio 2 and r2 the ratio 1.
  double w = q > 0.0 ? -(q + root) : root - q;
  unitDirection(w, 2.0 * p, r1);
  if (root < e * std::fabs(q)) {
    r2[0] = r1[0], r2[1] = r1[1];
    return 1;
  }
  unitDirection(2.0 * r, w, r2);
  if (r2[1] < r1[1]) std::swap_ranges(r1, r1 + 2, r2);
  return 2;
}

int nu_slv_quad_hom(double a, double b, double c, double* r1, double* r2)
{
  return nu_slv_quad_hom_tol(a, b, c, 5.0 * NU_tol_mach, r1, r2);
}

int nu_quad_zero(double a, double b, double c, double* roots)
{
  double e = NU_tol_mach;
  // A leading coefficient this small against the others is dropped and the equation solved as a
  // linear one. If b is negligible too, -1 means that every x solves it and 0 that none does.
  if (std::fabs(a) < e * (std::fabs(b) + std::fabs(c) + e)) {
    if (std::fabs(b) >= e * (std::fabs(c) + e)) {
      roots[0] = -c / b;
      return 1;
    }
    return std::fabs(c) < e ? -1 : 0;
  }
  double disc = b * b - 4.0 * a * c;
  if (disc <= 0.0) {
    // A discriminant slightly below zero still counts as a double root when its square root is
    // small against a.
    if (std::sqrt(std::fabs(disc)) <= NU_tol_mach10 * std::fabs(a)) {
      roots[0] = -b / (2.0 * a);
      return 1;
    }
    return 0;
  }
  // Again the root without cancellation comes first and the other follows from c / a. For 1, -3, 2
  // r is 2 and s is 1, returned in rising order. disc is above 0 here, so r is not 0.
  double r = -(b + (b > 0.0 ? 1.0 : -1.0) * std::sqrt(disc)) / (2.0 * a);
  double s = c / (a * r);
  roots[0] = std::min(r, s);
  roots[1] = std::max(r, s);
  return 2;
}

double nu_horner1(const double* p, int degree, double x)
{
  double v = p[degree];
  // Coefficients run from the constant term upwards. For 1, 2, 3 at x = 2 the value goes 3, 8, 17.
  for (int i = degree - 1; i >= 0; --i) v = v * x + p[i];
  return v;
}

int nu_sign_tol(double v, double tol)
{
  if (v > tol) return 1;
  if (v < -tol) return -1;
  return 0;
}

int nu_ply_zero(const double* p, int degree, double a, int include_a, double b, int include_b,
                double* roots)
{
  if (degree < 0) return -1;
  double t = (std::fabs(a) + std::fabs(b)) * (degree + 1) * NU_tol_mach;
  double sum = 0.0;
  for (int i = 0; i <= degree; ++i) sum += std::fabs(p[i]);
  if (sum <= t || sum == 0.0) return -1;
  std::vector<double> q(p, p + degree + 1);
  // Scaling the absolute sum to 1 lets t judge coefficients and values alike, whatever the size of
  // the input.
  for (double& c : q) c /= sum;
  int d = degree;
  while (d > 0 && std::fabs(q[static_cast<std::size_t>(d)]) < t) --d;
  if (d < 1) return 0;

  if (d == 1) {
    double r = -q[0] / q[1];
    roots[0] = r;
    // An included end reaches out by t and an excluded one draws in by t. A root just outside an
    // included end is moved onto that end below.
    bool afterA = include_a ? a < r + t : a < r - t;
    bool beforeB = include_b ? b > r - t : b > r + t;
    if (!afterA || !beforeB) return 0;
    if (include_a && r < a) roots[0] = a;
    if (include_b && r > b) roots[0] = b;
    return 1;
  }

  std::vector<double> derivative(static_cast<std::size_t>(d));
  for (int i = 1; i <= d; ++i) derivative[static_cast<std::size_t>(i - 1)] = i * q[static_cast<std::size_t>(i)];
  std::vector<double> breaks(static_cast<std::size_t>(d) + 1);
  // Between neighbouring roots of the derivative the polynomial is monotone, so each piece holds
  // at most one root. For x^2 - 1 on -2 to 2 the break is 0, and the sign changes on either side
  // give -1 and 1.
  int k = nu_ply_zero(derivative.data(), d - 1, a, 0, b, 0, breaks.data());
  if (k < 0) return 0;
  breaks.resize(static_cast<std::size_t>(k));
  breaks.push_back(b);

  Polynomial poly{q.data(), d};
  int count = 0;
  double lo = a, plo = nu_horner1(q.data(), d, a);
  if (include_a && std::fabs(plo) <= t) roots[count++] = a;
  bool skipNext = false;
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    double hi = breaks[i], phi = nu_horner1(q.data(), d, hi);
    bool last = i + 1 == breaks.size();
    if (!skipNext || last) {
      skipNext = false;
      if (std::fabs(phi) < t) {
        if (!last || include_b) roots[count++] = hi;
        // The value at this break is nearly zero, so its sign cannot be relied on as the start of
        // the next piece. That piece is passed over unless it is the last.
        skipNext = true;
      } else if ((plo < 0.0 && phi > 0.0) || (plo > 0.0 && phi < 0.0)) {
        double r = nu_zeroin2(lo, hi, plo, phi, 0.0, evaluate, &poly);
        // A root within t of the one before is the same root met twice, so the two are averaged.
        if (count > 0 && r >= roots[count - 1] && r - roots[count - 1] <= t)
          roots[count - 1] = 0.5 * (roots[count - 1] + r);
        else if (std::isfinite(r))
          roots[count++] = r;
      }
    } else {
      skipNext = false;
    }
    lo = hi;
    plo = phi;
  }
  return count;
}

int nu_ply_zero_x(const double* p, int degree, double a, int include_a, double b, int include_b,
                  double* roots)
{
  if (degree < 0) return -1;
  double e0 = NU_tol_mach10, e1 = NU_tol_mach10 * (std::fabs(a) + std::fabs(b));
  double sum = 0.0;
  for (int i = 0; i <= degree; ++i) sum += std::fabs(p[i]);
  if (sum < 1e-20) return -1;
  int d = degree;
  std::vector<std::vector<double>> rows(1, std::vector<double>(p, p + degree + 1));
  for (double& c : rows[0]) c /= sum;
  while (d > 0 && std::fabs(rows[0][static_cast<std::size_t>(d)]) <= NU_tol_mach) --d;
  if (d == 0) return 0;
  rows[0].resize(static_cast<std::size_t>(d) + 1);
  for (int k = 1; k < d; ++k) {
    // above refers into rows, so it must be used up before push_back, which may move the rows.
    const std::vector<double>& above = rows.back();
    std::vector<double> next(above.size() - 1);
    for (std::size_t i = 1; i < above.size(); ++i) next[i - 1] = static_cast<double>(i) * above[i];
    rows.push_back(std::move(next));
  }

  // Roots of the linear row first, then upwards.
  std::vector<double> found;
  for (int row = d - 1; row >= 0; --row) {
    const std::vector<double>& poly = rows[static_cast<std::size_t>(row)];
    int deg = static_cast<int>(poly.size()) - 1;
    Polynomial data{poly.data(), deg};
    // The roots of the row below in degree, with b added, cut the interval for this row. The
    // linear row has none yet and searches all of a to b.
    std::vector<double> breaks = found;
    breaks.push_back(b);
    std::vector<double> next;
    double lo = a;
    double vlo = nu_horner1(poly.data(), deg, a);
    int slo = vlo > 0.0 ? 1 : (vlo < 0.0 ? -1 : 0);
    for (std::size_t i = 0; i < breaks.size(); ++i) {
      double x = breaks[i];
      double vx = nu_horner1(poly.data(), deg, x);
      // Inside the interval a value within e0 counts as zero, which catches a double root that
      // touches without crossing. At b the plain sign is used.
      int sx = i + 1 == breaks.size() ? (vx > 0.0 ? 1 : (vx < 0.0 ? -1 : 0)) : nu_sign_tol(vx, e0);
      // A zero at lo was either recorded as a root when it was the upper end, or lies at a, which
      // is judged after the loop.
      if (slo == 0) {
      } else if (sx == 0) {
        next.push_back(x);
      } else if (sx != slo) {
        double r = nu_zeroin2(lo, x, vlo, vx, 0.0, evaluate, &data);
        if (std::isfinite(r) && !(next.empty() && i == 0 && std::fabs(r - a) < e1)) next.push_back(r);
      }
      lo = x;
      vlo = vx;
      slo = sx;
    }
    // Roots next to a or b are left out at each level, so that an end is not counted twice when it
    // is tested below.
    if (!next.empty() && std::fabs(next.back() - b) < e1) next.pop_back();
    found = std::move(next);
  }

  const std::vector<double>& top = rows[0];
  auto value = [&](double x) { return std::fabs(nu_horner1(top.data(), d, x)); };
  int count = 0;
  // An end must have a small value that is also below the value halfway to the nearest root found.
  // A flat stretch beside that root therefore does not pass as another one.
  if (include_a && value(a) <= e0 && (found.empty() || value(a) < value(0.5 * (a + found.front()))))
    roots[count++] = a;
  for (double r : found) roots[count++] = r;
  if (include_b && value(b) <= e0 && (found.empty() || value(b) < value(0.5 * (found.back() + b))))
    roots[count++] = b;
  return count;
}

int nu_q_ply_zero(const double* p, int degree, double x)
{
  // The array fits this limit: 33 roots and both ends make 35.
  if (degree > 33) return 0;
  double roots[36];  // degree roots and both ends at most
  // The search window is twice as wide as the accepted distance, so a root at the edge of that
  // distance is well inside it. A negative degree or a vanishing polynomial gives -1, the loop
  // does not run and the answer is 0.
  int n = nu_ply_zero_x(p, degree, x - 2.0 * NU_tol_knot, 1, x + 2.0 * NU_tol_knot, 1, roots);
  for (int i = 0; i < n; ++i)
    if (std::fabs(roots[i] - x) <= NU_tol_knot) return 1;
  return 0;
}
