#pragma once
// Point clouds for the point-set construction tests: point lists sampled
// from closed-form shapes on regular grids, with the shapes' own distance
// and normal as oracles.

#include "nurbs/tests/point_lists.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace nurbs_test {

using Xyz = std::array<double, 3>;

inline std::unique_ptr<PointList> cloudOf(const std::vector<Xyz>& pts)
{
  std::vector<std::vector<double>> rows;
  for (const auto& p : pts) rows.push_back({p[0], p[1], p[2]});
  return std::make_unique<PointList>(3, rows);
}

// f(s, t) on an (n + 1) x (n + 1) grid of [s0, s1] x [t0, t1], row by row.
inline std::vector<Xyz> gridPoints(int n, double s0, double s1, double t0, double t1,
                                   const std::function<Xyz(double, double)>& f)
{
  std::vector<Xyz> pts;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) pts.push_back(f(s0 + (s1 - s0) * i / n, t0 + (t1 - t0) * j / n));
  return pts;
}

// The sphere of radius r about the origin, by longitude and latitude.
inline Xyz onSphere(double r, double lon, double lat)
{
  return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}

inline double len(const Xyz& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
inline double dot(const Xyz& a, const Xyz& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Xyz sub(const Xyz& a, const Xyz& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Xyz cross(const Xyz& a, const Xyz& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Xyz at(const double* p) { return {p[0], p[1], p[2]}; }

}  // namespace nurbs_test
