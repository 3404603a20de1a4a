#pragma once
// The benchmarks' common large mesh: a torus of radii 3 and 1 as
// 2 * nu * nv triangles (1,000,000 by default). With a bump amplitude b the
// tube radius is 1 + b sin(7u) sin(5v), so sections are not all alike.

#include "kerfwork/geom/geom_helpers.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kerfwork::bench {

inline std::vector<triangle_t> torus_triangles(double bump = 0, int nu = 1000, int nv = 500)
{
  const auto at = [=](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % nu) / nu, v = 2 * std::numbers::pi * (j % nv) / nv;
    const double r = 1 + bump * std::sin(7 * u) * std::sin(5 * v);
    return vec_t<3>((3 + r * std::cos(v)) * std::cos(u), (3 + r * std::cos(v)) * std::sin(u), r * std::sin(v));
  };
  std::vector<triangle_t> t;
  t.reserve(2 * nu * nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return t;
}

}  // namespace kerfwork::bench
