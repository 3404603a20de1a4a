/*
 * Each index is expanded by one rule into a signed permutation matrix, and the group's operations
 * are then answered from tables built out of those 48 matrices. An element carries just its index:
 * a product looks up another index, while applying it to a point goes through the matrix.
 */
#include "kerfwork/geom/octahedral_group.h"

#include "kerfwork/base/assert.h"

#include <array>

namespace kerfwork {

namespace {

using matrix_t = std::array<int, 9>;  // row by row

// Both rows of an entry leave column 0 empty, since the row added by element_matrix holds its 1 or
// -1 there.
constexpr std::array<std::array<std::array<int, 3>, 2>, 8> base_rows = {{
  {{{0, 1, 0}, {0, 0, 1}}},
  {{{0, 1, 0}, {0, 0, -1}}},
  {{{0, 0, 1}, {0, 1, 0}}},
  {{{0, 0, -1}, {0, 1, 0}}},
  {{{0, -1, 0}, {0, 0, 1}}},
  {{{0, -1, 0}, {0, 0, -1}}},
  {{{0, 0, 1}, {0, -1, 0}}},
  {{{0, 0, -1}, {0, -1, 0}}},
}};

constexpr matrix_t element_matrix(int g)
{
  // For g = 29 this gives b = 5, r = 0, s = 1: rows (-1,0,0) (0,-1,0) (0,0,-1).
  const int b = g % 8, r = (g / 8) % 3, s = g / 24;
  matrix_t m{};
  m[3 * r] = s == 0 ? 1 : -1;
  int next = 0;
  for (int row = 0; row < 3; ++row) {
    // Base rows fill the rows around r in order: g = 8 has r = 1, giving (0,1,0) (1,0,0) (0,0,1),
    // which swaps x and y.
    if (row == r)
      continue;
    for (int c = 0; c < 3; ++c)
      m[3 * row + c] = base_rows[b][next][c];
    ++next;
  }
  return m;
}

constexpr std::array<matrix_t, 48> make_matrices()
{
  std::array<matrix_t, 48> all{};
  for (int g = 0; g < 48; ++g)
    all[g] = element_matrix(g);
  return all;
}

constexpr std::array<matrix_t, 48> matrices = make_matrices();

constexpr matrix_t multiply(const matrix_t& a, const matrix_t& b)
{
  matrix_t p{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k)
        p[3 * r + c] += a[3 * r + k] * b[3 * k + c];
  return p;
}

// The 48 matrices are distinct and closed under multiplication, so a product of two matches
// exactly one; -1 would fail the constructor's range check.
constexpr int find_element(const matrix_t& m)
{
  for (int g = 0; g < 48; ++g)
    if (matrices[g] == m)
      return g;
  return -1;
}

constexpr std::array<std::array<signed char, 48>, 48> make_products()
{
  std::array<std::array<signed char, 48>, 48> table{};
  // Order matters: on a column vector h acts first, then g.
  for (int g = 0; g < 48; ++g)
    for (int h = 0; h < 48; ++h)
      table[g][h] = static_cast<signed char>(find_element(multiply(matrices[g], matrices[h])));
  return table;
}

constexpr int determinant(const matrix_t& m)
{
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

constexpr std::array<signed char, 48> make_orientations()
{
  std::array<signed char, 48> flags{};
  for (int g = 0; g < 48; ++g)
    flags[g] = determinant(matrices[g]) < 0 ? 1 : 0;
  return flags;
}

// Filled on first use: the table is too large for clang's constant evaluator.
const std::array<std::array<signed char, 48>, 48>& products()
{
  static const auto table = make_products();
  return table;
}
constexpr auto orientations = make_orientations();

// These pin the numbering at both signs of s.
static_assert(matrices[0] == matrix_t{1, 0, 0, 0, 1, 0, 0, 0, 1});
static_assert(matrices[29] == matrix_t{-1, 0, 0, 0, -1, 0, 0, 0, -1});

}  // namespace

octahedral_group_t::octahedral_group_t(int g) : g(g)
{
  KERFWORK_ASSERT(0<=g && g < count);
}

mat_t<3, 3, int> octahedral_group_t::matrix() const
{
  const matrix_t& m = matrices[g];
  return mat_t<3, 3, int>(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

octahedral_group_t octahedral_group_t::product(const octahedral_group_t& h) const
{
  return octahedral_group_t(products()[g][h.g]);
}

bool octahedral_group_t::reflects() const { return orientations[g] != 0; }

vec_t<3, int> octahedral_group_t::apply(int x, int y, int z) const { return matrix() * vec_t<3, int>(x, y, z); }

}  // namespace kerfwork
