#pragma once
// Small polygon fixtures and comparisons shared by the polygon tests.

#include "kerfwork/geom/poly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace kerfwork::test {

// The counter-clockwise square [x0, x1] x [y0, y1], starting at (x0, y0).
inline poly_t square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

inline poly_t reversed(poly_t p)
{
  std::reverse(p.begin(), p.end());
  return p;
}

inline std::string text(const poly_t& p)
{
  std::ostringstream out;
  for (const vec_t<2>& q : p)
    out << q;
  return out.str();
}

// Equal point by point within tol after some rotation of the start point.
inline ::testing::AssertionResult same_cyclic(const poly_t& got, const poly_t& want, double tol = 1e-9)
{
  if (got.size() == want.size())
    for (std::size_t shift = 0; shift < got.size(); ++shift) {
      bool all = true;
      for (std::size_t i = 0; i < got.size() && all; ++i) {
        const vec_t<2> d = got[(i + shift) % got.size()] - want[i];
        all = std::abs(d.x()) <= tol && std::abs(d.y()) <= tol;
      }
      if (all)
        return ::testing::AssertionSuccess();
    }
  return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
}

}  // namespace kerfwork::test
