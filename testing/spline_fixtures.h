#pragma once
// The shared spline catalogue of the kernel tests, and an independent
// reference evaluator (Cox–de Boor basis functions with their derivative
// recursion, and the quotient rule for rational splines).

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace nurbs_test {

struct SplineFixture {
  std::string name;
  int m;
  int dim;
  int rat;                      // 0, -1 (homogeneous) or 1 (real, weight last)
  std::vector<double> knots;    // n + 2m - 1 values
  std::vector<double> points;   // (n + m) × (dim + (rat ? 1 : 0)), as stored
  int spans() const { return static_cast<int>(knots.size()) - 2 * m + 1; }
};

// Builds the kernel spline of a fixture (through nu_bs_array for real
// coordinates, then converted to the stored form).
inline nu_spline* buildSpline(const SplineFixture& fixture)
{
  int n = fixture.spans();
  nu_spline* bs = nu_bld_bs(fixture.dim, nullptr, nullptr, 0, fixture.m, n, fixture.rat, -2);
  int width = fixture.dim + (fixture.rat ? 1 : 0);
  // Knots with sharing of equal values.
  nu_cnode* c = bs->node0;
  for (int i = 1; i < fixture.m; ++i) c = c->prev;
  double* stored = nullptr;
  for (std::size_t i = 0; c; c = c->next, ++i) {
    if (!stored || fixture.knots[i] != *stored) stored = nu_bld_knot(fixture.knots[i]);
    c->t = stored;
  }
  c = bs->node0;
  for (int i = 0; i < n + fixture.m; ++i, c = c->next)
    for (int k = 0; k < width; ++k) c->Pw[k] = fixture.points[static_cast<std::size_t>(i) * width + k];
  return bs;
}

// Deletes a spline built by a test.
inline void drop(nu_spline* bs)
{
  nu_ob* ob = O(bs);
  nu_delete(&ob);
}

inline nu_cnode* lastNode(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

// The knot values from the first node with the lengths of the runs of
// nodes sharing one double.
using KnotRuns = std::vector<std::pair<double, int>>;
inline KnotRuns knotRuns(const nu_spline* bs)
{
  KnotRuns out;
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next)
    if (c->prev && c->prev->t == c->t)
      ++out.back().second;
    else
      out.push_back({*c->t, 1});
  return out;
}

// The kernel spline read back as a fixture (knots from the first node,
// points from node0 on) for the reference evaluator.
inline SplineFixture readBack(const nu_spline* bs)
{
  SplineFixture f{"read back", bs->m, bs->dim, bs->rat, {}, {}};
  nu_cnode* c = bs->node0;
  for (int i = 1; i < bs->m; ++i) c = c->prev;
  for (; c; c = c->next) f.knots.push_back(*c->t);
  const int w = bs->dim + (bs->rat ? 1 : 0);
  for (c = bs->node0; c; c = c->next) f.points.insert(f.points.end(), c->Pw, c->Pw + w);
  return f;
}

// Pseudo-random but fixed control data.
inline double fixedValue(int i, int k) { return std::sin(1.7 * i + 0.9 * k + 0.3) * (2.0 + k); }

inline SplineFixture makeFixture(std::string name, int m, int dim, int rat, std::vector<double> knots)
{
  SplineFixture s{std::move(name), m, dim, rat, std::move(knots), {}};
  int count = s.spans() + m;
  for (int i = 0; i < count; ++i) {
    double w = rat ? 0.6 + 0.4 * (1.0 + std::cos(2.3 * i)) : 1.0;
    for (int k = 0; k < dim; ++k) s.points.push_back(fixedValue(i, k) * (rat == -1 ? w : 1.0));
    if (rat) s.points.push_back(w);
  }
  return s;
}

inline std::vector<double> clampedKnots(int m, std::vector<double> inner, double a, double b)
{
  std::vector<double> k(static_cast<std::size_t>(m), a);
  k.insert(k.end(), inner.begin(), inner.end());
  k.insert(k.end(), static_cast<std::size_t>(m), b);
  return k;
}

// A clamped polynomial spline of degree m and dimension dim through the
// control points (dim doubles each, packed), knots 0, 1, 2, ... between the
// clamped ends.
inline nu_spline* clampedThrough(int m, int dim, const std::vector<double>& points)
{
  const int n = static_cast<int>(points.size()) / dim - m;
  std::vector<double> inner;
  for (int i = 1; i < n; ++i) inner.push_back(i);
  return buildSpline(SplineFixture{"through", m, dim, 0, clampedKnots(m, inner, 0, n), points});
}

// The quarter-weighted rational circle of radius 1 (nine points, degree 2,
// real coordinates and weights).
inline SplineFixture rationalCircle()
{
  double r = std::sqrt(0.5);
  SplineFixture s{"rational circle", 2, 2, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {}};
  const double pts[9][3] = {{1, 0, 1}, {1, 1, r},   {0, 1, 1},  {-1, 1, r}, {-1, 0, 1},
                            {-1, -1, r}, {0, -1, 1}, {1, -1, r}, {1, 0, 1}};
  for (const auto& p : pts) s.points.insert(s.points.end(), p, p + 3);
  return s;
}

// A periodic cubic on [0, 10] (uniform knots -2 .. 12, form 2): ten
// control points, the last three repeating the first three; rat 0, -1
// (homogeneous) or 1 (real coordinates and weights).
inline nu_spline* periodicCubic(int rat = 0)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 3, 10, rat, 2, 1);
  std::vector<double*> pts;
  for (nu_cnode* c = bs->node0; c; c = c->next) pts.push_back(c->Pw);
  for (std::size_t i = 0; i < 10; ++i) {
    const double w = rat ? 1.0 + 0.3 * static_cast<double>(i % 2) : 1.0;
    const double s = rat == -1 ? w : 1.0;
    pts[i][0] = s * std::cos(0.6 * static_cast<double>(i));
    pts[i][1] = s * (std::sin(0.6 * static_cast<double>(i)) + static_cast<double>(i % 3));
    if (rat) pts[i][2] = w;
  }
  for (std::size_t i = 10; i < 13; ++i)
    for (int k = 0; k < nu_bs_width(bs); ++k) pts[i][k] = pts[i - 10][k];
  return bs;
}

inline std::vector<SplineFixture> splineCatalogue()
{
  std::vector<SplineFixture> c;
  for (int m = 1; m <= 7; ++m)
    c.push_back(makeFixture("clamped degree " + std::to_string(m), m, 3, 0,
                         clampedKnots(m, {0.5, 1.25, 2.0}, 0.0, 3.0)));
  c.push_back(makeFixture("cubic double knot", 3, 3, 0, clampedKnots(3, {1, 1, 2}, 0.0, 3.0)));
  c.push_back(makeFixture("quintic triple knot", 5, 2, 0, clampedKnots(5, {0.7, 0.7, 0.7, 1.9}, 0.0, 2.5)));
  c.push_back(makeFixture("unclamped cubic", 3, 3, 0, {-2, -1, 0, 1, 2, 3, 4, 5, 6}));
  c.push_back(makeFixture("unclamped quartic", 4, 2, 0, {-0.3, -0.2, -0.1, 0, 0.4, 1, 1.1, 1.2, 1.3, 1.4}));
  c.push_back(makeFixture("homogeneous cubic", 3, 3, -1, clampedKnots(3, {0.5, 0.5, 2.0}, 0.0, 3.0)));
  c.push_back(makeFixture("real rational quartic", 4, 3, 1, clampedKnots(4, {1.0, 2.0}, 0.0, 3.0)));
  c.push_back(makeFixture("homogeneous unclamped quadratic", 2, 2, -1, {-1, 0, 1, 2, 3, 4}));
  c.push_back(makeFixture("rational degree 7", 7, 3, 1, clampedKnots(7, {0.3}, -1.0, 1.0)));
  c.push_back(rationalCircle());
  return c;
}

// Reference evaluator on the full knot vector (one extra knot at each end).
class ReferenceSpline {
public:
  explicit ReferenceSpline(const SplineFixture& s) : s_(s)
  {
    u_.push_back(s.knots.front() - 1.0);
    u_.insert(u_.end(), s.knots.begin(), s.knots.end());
    u_.push_back(s.knots.back() + 1.0);
  }

  double start() const { return s_.knots[static_cast<std::size_t>(s_.m - 1)]; }
  double end() const { return s_.knots[static_cast<std::size_t>(s_.spans() + s_.m - 1)]; }

  // Derivatives 0..order at t inside the domain; fromLeft selects the limit
  // from below at a knot.
  std::vector<std::vector<double>> evaluate(double t, int order, bool fromLeft) const
  {
    int count = s_.spans() + s_.m, d = s_.dim, width = d + (s_.rat ? 1 : 0);
    std::vector<std::vector<double>> a(order + 1, std::vector<double>(d + 1, 0.0));
    for (int i = 0; i < count; ++i) {
      const double* p = &s_.points[static_cast<std::size_t>(i) * width];
      double w = s_.rat ? p[d] : 1.0;
      for (int k = 0; k <= order; ++k) {
        double b = basis(i, s_.m, k, t, fromLeft);
        if (b == 0.0) continue;
        for (int x = 0; x < d; ++x) a[k][x] += b * (s_.rat == 1 ? w * p[x] : p[x]);
        a[k][d] += b * w;
      }
    }
    std::vector<std::vector<double>> c(order + 1, std::vector<double>(d, 0.0));
    for (int k = 0; k <= order; ++k) {
      for (int x = 0; x < d; ++x) {
        double v = a[k][x];
        if (s_.rat)
          for (int j = 1; j <= k; ++j) v -= binomial(k, j) * a[j][d] * c[k - j][x];
        c[k][x] = s_.rat ? v / a[0][d] : v;
      }
    }
    return c;
  }

private:
  static double binomial(int n, int k)
  {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
  }

  // k-th derivative of N_{i,p} (basis index i on the full knot vector).
  double basis(int i, int p, int k, double t, bool fromLeft) const
  {
    if (p == 0) {
      if (k > 0) return 0.0;
      double lo = u_[static_cast<std::size_t>(i)], hi = u_[static_cast<std::size_t>(i) + 1];
      return fromLeft ? (lo < t && t <= hi ? 1.0 : 0.0) : (lo <= t && t < hi ? 1.0 : 0.0);
    }
    double d1 = u_[static_cast<std::size_t>(i + p)] - u_[static_cast<std::size_t>(i)];
    double d2 = u_[static_cast<std::size_t>(i + p + 1)] - u_[static_cast<std::size_t>(i + 1)];
    if (k == 0) {
      double r = 0.0;
      if (d1 > 0.0) r += (t - u_[static_cast<std::size_t>(i)]) / d1 * basis(i, p - 1, 0, t, fromLeft);
      if (d2 > 0.0)
        r += (u_[static_cast<std::size_t>(i + p + 1)] - t) / d2 * basis(i + 1, p - 1, 0, t, fromLeft);
      return r;
    }
    double r = 0.0;
    if (d1 > 0.0) r += p / d1 * basis(i, p - 1, k - 1, t, fromLeft);
    if (d2 > 0.0) r -= p / d2 * basis(i + 1, p - 1, k - 1, t, fromLeft);
    return r;
  }

  const SplineFixture& s_;
  std::vector<double> u_;
};

}  // namespace nurbs_test
