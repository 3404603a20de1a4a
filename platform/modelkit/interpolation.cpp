#include "platform/modelkit/interpolation.h"

#include "nurbs/wrappers/compact_spline.h"
#include "platform/basekit/linear/tolerance.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace zeModeling {

namespace {

using Coords = std::array<double, 3>;

// One row of a (cyclic) tridiagonal system: sub * x[r-1] + diag * x[r] +
// sup * x[r+1] = rhs (indices wrap in the cyclic form).
struct Row {
  double sub = 0, diag = 1, sup = 0;
  Coords rhs{};
};

Coords coords(const zeLinear::Point& p) { return {p.x, p.y, p.z}; }

double distance(const Coords& a, const Coords& b)
{
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Step 1: the points that take part, consecutive repeats merged; a periodic
// curve also drops trailing points that repeat the first.
std::vector<Coords> distinctPoints(const ze::vector<zeLinear::Point>& points, bool periodic)
{
  std::vector<Coords> out;
  for (const zeLinear::Point& p : points)
    if (out.empty() || distance(out.back(), coords(p)) > zeLinear::epsilonTol) out.push_back(coords(p));
  while (periodic && out.size() > 1 && distance(out.back(), out.front()) <= zeLinear::epsilonTol) out.pop_back();
  return out;
}

// Step 2: chord-length parameters u_0 = 0 .. u_n (periodic: n = count, the
// closing chord included).
std::vector<double> chordParameters(const std::vector<Coords>& q, bool periodic)
{
  const std::size_t n = periodic ? q.size() : q.size() - 1;
  std::vector<double> u(n + 1, 0.0);
  for (std::size_t i = 1; i <= n; ++i) u[i] = u[i - 1] + distance(q[i - 1], q[i % q.size()]);
  return u;
}

// Step 3: the knots t(-3) .. t(n + 3), clamped or repeated by whole periods.
void setKnots(zeNU::nuCompactSpline& s, const std::vector<double>& u, bool periodic)
{
  const int n = static_cast<int>(u.size()) - 1;
  const double period = u[n];
  for (int j = -3; j <= n + 3; ++j) {
    if (!periodic) {
      s.knot(j) = u[j < 0 ? 0 : j > n ? n : j];
      continue;
    }
    const int wraps = j < 0 ? -((-j + n - 1) / n) : j / n;
    s.knot(j) = u[j - wraps * n] + wraps * period;
  }
}

// The three cubic basis functions that do not vanish at the start t(d) of
// span d, for control points d, d + 1, d + 2 (Cox-de Boor).
std::array<double, 3> basisAtSpanStart(const zeNU::nuCompactSpline& s, int d)
{
  const double u = s.knot(d);
  double N[4] = {1, 0, 0, 0}, left[4], right[4];
  for (int j = 1; j <= 3; ++j) {
    left[j] = u - s.knot(d + 1 - j);
    right[j] = s.knot(d + j) - u;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double denom = right[r + 1] + left[j - r];
      const double temp = denom != 0 ? N[r] / denom : 0;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  return {N[0], N[1], N[2]};
}

// A natural end: the first derivatives' control vectors on either side are
// equal, (x1 - x0) / a = (x2 - x1) / b, written -b x0 + (a + b) x1 - a x2 = 0
// (a and b: the knot ranges of the two vectors).
Row naturalEnd(double a, double b) { return Row{-b, a + b, -a, {}}; }

void solveTridiagonal(std::vector<Row> rows, std::vector<Coords>& x)
{
  const std::size_t n = rows.size();
  x.assign(n, Coords{});
  for (std::size_t i = 1; i < n; ++i) {
    const double m = rows[i].sub / rows[i - 1].diag;
    rows[i].diag -= m * rows[i - 1].sup;
    for (int k = 0; k < 3; ++k) rows[i].rhs[k] -= m * rows[i - 1].rhs[k];
  }
  for (std::size_t i = n; i-- > 0;)
    for (int k = 0; k < 3; ++k)
      x[i][k] = (rows[i].rhs[k] - (i + 1 < n ? rows[i].sup * x[i + 1][k] : 0.0)) / rows[i].diag;
}

// Gaussian elimination with partial pivoting of the cyclic rows written out
// in full: for the few-point systems where the wrapped neighbours collide.
void solveDense(const std::vector<Row>& rows, std::vector<Coords>& x)
{
  const std::size_t n = rows.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  std::vector<Coords> b(n);
  for (std::size_t r = 0; r < n; ++r) {
    a[r][(r + n - 1) % n] += rows[r].sub;
    a[r][r] += rows[r].diag;
    a[r][(r + 1) % n] += rows[r].sup;
    b[r] = rows[r].rhs;
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double m = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= m * a[c][k];
      for (int k = 0; k < 3; ++k) b[r][k] -= m * b[c][k];
    }
  }
  x.assign(n, Coords{});
  for (std::size_t r = n; r-- > 0;)
    for (int k = 0; k < 3; ++k) {
      double s = b[r][k];
      for (std::size_t c = r + 1; c < n; ++c) s -= a[r][c] * x[c][k];
      x[r][k] = s / a[r][r];
    }
}

// The cyclic system by Sherman-Morrison: the corners (rows[0].sub,
// rows[n-1].sup) folded into a rank-one correction of a plain tridiagonal.
void solveCyclic(const std::vector<Row>& rows, std::vector<Coords>& x)
{
  const std::size_t n = rows.size();
  if (n < 4) return solveDense(rows, x);
  const double beta = rows[0].sub, alpha = rows[n - 1].sup, gamma = -rows[0].diag;
  std::vector<Row> plain = rows;
  plain[0].sub = 0;
  plain[n - 1].sup = 0;
  plain[0].diag -= gamma;
  plain[n - 1].diag -= alpha * beta / gamma;
  solveTridiagonal(plain, x);
  for (Row& r : plain) r.rhs = Coords{};
  plain[0].rhs[0] = gamma;
  plain[n - 1].rhs[0] = alpha;
  std::vector<Coords> z;
  solveTridiagonal(plain, z);
  const double denom = 1 + z[0][0] + beta * z[n - 1][0] / gamma;
  for (int k = 0; k < 3; ++k) {
    const double fact = (x[0][k] + beta * x[n - 1][k] / gamma) / denom;
    for (std::size_t i = 0; i < n; ++i) x[i][k] -= fact * z[i][0];
  }
}

// Step 4, open: control points 0 .. n + 2 from the end points, the natural
// ends and the interior points at the starts of their spans.
std::vector<Coords> openControlPoints(const zeNU::nuCompactSpline& s, const std::vector<Coords>& q)
{
  const int n = static_cast<int>(q.size()) - 1;
  std::vector<Row> rows(n + 3);
  rows[0].rhs = q[0];
  rows[1] = naturalEnd(s.knot(1) - s.knot(-2), s.knot(2) - s.knot(-1));
  for (int i = 1; i < n; ++i) {
    const auto N = basisAtSpanStart(s, i);
    rows[i + 1] = Row{N[0], N[1], N[2], q[i]};
  }
  rows[n + 1] = naturalEnd(s.knot(n + 1) - s.knot(n - 2), s.knot(n + 2) - s.knot(n - 1));
  rows[n + 2].rhs = q[n];
  std::vector<Coords> x;
  solveTridiagonal(rows, x);
  return x;
}

// Step 4, periodic: control points 0 .. n - 1 (the curve at the start of
// span i is a blend of points i, i + 1, i + 2, wrapped), then the first
// three repeated.
std::vector<Coords> periodicControlPoints(const zeNU::nuCompactSpline& s, const std::vector<Coords>& q)
{
  const int n = static_cast<int>(q.size());
  std::vector<Row> rows(n);
  for (int i = 0; i < n; ++i) {
    const auto N = basisAtSpanStart(s, i);
    rows[(i + 1) % n] = Row{N[0], N[1], N[2], q[i]};
  }
  std::vector<Coords> x;
  solveCyclic(rows, x);
  for (int j = 0; j < 3; ++j) x.push_back(x[j]);
  return x;
}

void setControlPoints(zeNU::nuCompactSpline& s, const std::vector<Coords>& cv)
{
  for (std::size_t i = 0; i < cv.size(); ++i)
    for (int k = 0; k < 3; ++k) s.CV(static_cast<int>(i))[k] = cv[i][k];
  s.modified();
}

bool finite(const ze::vector<zeLinear::Point>& points)
{
  for (const zeLinear::Point& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

}  // namespace

bool interpolatePoints(int degree, int dim, int closed, const ze::vector<zeLinear::Point>& points,
                       zeNU::nuCompactSpline& spline)
{
  spline.freeContents();
  if (degree != 3 || dim != 3 || points.size() < 2 || !finite(points)) return false;
  const bool periodic = closed == 2;
  const std::vector<Coords> q = distinctPoints(points, periodic);
  if (q.size() == 1) {
    spline.initialize(1, 3, 0, 3, false);
    setKnots(spline, {0.0, 1.0}, false);
    setControlPoints(spline, std::vector<Coords>(4, q[0]));
    return true;
  }
  const std::vector<double> u = chordParameters(q, periodic);
  const int spans = static_cast<int>(u.size()) - 1;
  spline.initialize(spans, 3, periodic ? 2 : 0, 3, false);
  setKnots(spline, u, periodic);
  setControlPoints(spline, periodic ? periodicControlPoints(spline, q) : openControlPoints(spline, q));
  return true;
}

}  // namespace zeModeling
