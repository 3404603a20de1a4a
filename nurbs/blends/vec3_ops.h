#pragma once
// Small 3-D vector arithmetic on value types for the fillet constructions,
// which combine many points, normals and their derivatives per step.

#include <array>
#include <cmath>

namespace wq_v3 {

using V = std::array<double, 3>;

inline V of(const double* p) { return {p[0], p[1], p[2]}; }
inline void put(const V& v, double* p)
{
  if (p)
    for (int k = 0; k < 3; ++k) p[k] = v[k];
}
inline V operator+(const V& a, const V& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V operator-(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V operator*(double s, const V& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V cross(const V& a, const V& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double len(const V& a) { return std::sqrt(dot(a, a)); }
// a / |a|, and false (a unchanged) when |a| < tol.
inline bool unit(V& a, double tol)
{
  const double l = len(a);
  if (l < tol) return false;
  a = (1.0 / l) * a;
  return true;
}

}  // namespace wq_v3
