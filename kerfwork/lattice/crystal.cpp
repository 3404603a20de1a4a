/*
 * Gives four lattices their node positions, neighbour offsets, packing fractions and mesh fills,
 * all built on the cubic one. The body-centred and face-centred kinds fill the inner cubic lattice
 * and keep the indices of the right parity. The hexagonal kind shears space instead: triangles go
 * through unwarp before the cubic fill, and positions come back through warp.
 */
#include "kerfwork/lattice/crystal.h"

#include "kerfwork/base/assert.h"

#include <cmath>
#include <tuple>

namespace kerfwork {

bool node_index_greater(const vec_t<3, int>& a, const vec_t<3, int>& b)
{
  // Strict, as a sort comparator must be; (0, 0, 1) sorts before (5, 5, 0).
  return std::tie(a[2], a[1], a[0]) > std::tie(b[2], b[1], b[0]);
}

namespace {

using offsets_t = std::vector<vec_t<3, int>>;

// The offsets with every component in {-1, 0, 1} and `nonzero` of them
// non-zero, the first component varying slowest.
offsets_t offsets_with_nonzero(int nonzero)
{
  offsets_t result;
  for (int a = -1; a <= 1; ++a)
    for (int b = -1; b <= 1; ++b)
      for (int c = -1; c <= 1; ++c)
        if ((a != 0) + (b != 0) + (c != 0) == nonzero)
          result.emplace_back(a, b, c);
  return result;
}

// The inner cubic fill restricted to the indices that `keep` accepts.
template <typename Keep>
node_set parity_filter(const node_set& inner, Keep keep)
{
  node_set result;
  for (const vec_t<3, int>& n : inner)
    if (keep(n))
      result.insert(n);
  return result;
}

}  // namespace

vec_t<3> cubic_crystal_t::node_position(int i, int j, int k) const
{
  return origin + spacing * vec_t<3>(i, j, k);
}

std::vector<vec_t<3, int>> cubic_crystal_t::neighbours() const
{
  return {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
}

// One sphere of diameter s in each cube of volume s³, about 0.524.
double cubic_crystal_t::packing_fraction() const { return M_PI / 6; }

std::vector<vec_t<3, int>> bcc_crystal_t::neighbours() const { return offsets_with_nonzero(3); }

// The length of offset (1, 1, 1) in inner spacings; for cube edge a that is a√3/2.
double bcc_crystal_t::min_distance() const { return std::sqrt(3.0) * cubic.spacing; }

// Two spheres of diameter a√3/2 per cube a³, about 0.680.
double bcc_crystal_t::packing_fraction() const { return M_PI * std::sqrt(3.0) / 8; }

node_set bcc_crystal_t::fill(const std::vector<triangle_t>& triangles) const
{
  return parity_filter(cubic.fill(triangles), [](const vec_t<3, int>& n) {
    // The mask gives 1 for negative odd indices too, where % would give -1. (-1, 1, 3) is kept,
    // (1, 1, 0) is not.
    const int odd = (n[0] & 1) + (n[1] & 1) + (n[2] & 1);
    return odd == 0 || odd == 3;
  });
}

std::vector<vec_t<3, int>> fcc_crystal_t::neighbours() const { return offsets_with_nonzero(2); }

double fcc_crystal_t::min_distance() const { return std::sqrt(2.0) * cubic.spacing; }

// Four spheres of diameter a/√2 per cube a³, about 0.740.
double fcc_crystal_t::packing_fraction() const { return M_PI / std::sqrt(18.0); }

node_set fcc_crystal_t::fill(const std::vector<triangle_t>& triangles) const
{
  return parity_filter(cubic.fill(triangles), [](const vec_t<3, int>& n) {
    // The parity of the sum, found without adding the indices themselves, which could overflow.
    return ((n[0] & 1) + (n[1] & 1) + (n[2] & 1)) % 2 == 0;
  });
}

namespace {

mat_t<3> hcp_warp()
{
  const double r3 = std::sqrt(3.0);
  // Entries run row by row. The columns are unit vectors at 60 degrees to each other, so their
  // differences have length 1 as well.
  return mat_t<3>(1.0, 0.5, 0.5, 0.0, r3 / 2, r3 / 6, 0.0, 0.0, std::sqrt(6.0) / 3);
}

}  // namespace

// Members initialise in the order the class declares them, so warp, unwarp and cubic must stay in
// that order. The origin is unwarped here because node_position warps the whole cubic position,
// which brings it back.
hcp_crystal_t::hcp_crystal_t(double s, const vec_t<3>& origin)
    : warp(hcp_warp()), unwarp(warp.inv()), cubic(s, unwarp * origin)
{
  KERFWORK_ASSERT_AS((warp * unwarp - mat_t<3>::id()).norm() < 1e-10,
                     "(warp*unwarp-mat_t<3>::id()).norm() < 1e-10");
}

vec_t<3> hcp_crystal_t::node_position(int i, int j, int k) const
{
  return warp * cubic.node_position(i, j, k);
}

std::vector<vec_t<3, int>> hcp_crystal_t::neighbours() const
{
  // Differences such as (-1, 1, 0) are neighbours but (1, 1, 0) is not: it lies √3 spacings away.
  return {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {-1, 1, 0}, {1, -1, 0},
          {0, 0, 1},  {0, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {0, -1, 1}, {0, 1, -1}};
}

double hcp_crystal_t::packing_fraction() const { return M_PI / std::sqrt(18.0); }

node_set hcp_crystal_t::fill(const std::vector<triangle_t>& triangles) const
{
  // Works on a copy, as the caller's triangles are const. An invertible linear map keeps inside
  // points inside, so the indices found need no conversion.
  std::vector<triangle_t> unwarped = triangles;
  for (triangle_t& t : unwarped)
    for (vec_t<3>& p : t)
      p = unwarp * p;
  return cubic.fill(unwarped);
}

}  // namespace kerfwork
