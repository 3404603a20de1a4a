/*
 * Checks a group of 48 signed permutation matrices addressed by index. Matrices and products are
 * tested exhaustively, while a few fixed indices pin the numbering, so renumbering the elements
 * breaks these tests even if the group stays the same.
 */
#include "kerfwork/geom/octahedral_group.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <set>

namespace kerfwork {
namespace {

TEST(OctahedralGroup, ElementsAreSignedPermutations)
{
  // Flattened matrices collapse in the set when equal, so a size of 48 proves that no two indices
  // share a matrix.
  std::set<std::vector<int>> distinct;
  int reflections = 0;
  for (int g = 0; g < octahedral_group_t::count; ++g) {
    const octahedral_group_t e(g);
    const mat_t<3, 3, int> m = e.matrix();
    std::vector<int> entries;
    for (int r = 0; r < 3; ++r) {
      int nonzero = 0;
      for (int c = 0; c < 3; ++c) {
        nonzero += m(r, c) != 0;
        entries.push_back(m(r, c));
      }
      EXPECT_EQ(nonzero, 1);
    }
    distinct.insert(entries);
    // Determinant expanded along the first row; negating one axis or swapping two makes it -1,
    // which is what reflects must report.
    const int det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                    m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                    m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    EXPECT_EQ(e.reflects(), det == -1) << g;
    reflections += e.reflects();
  }
  EXPECT_EQ(distinct.size(), 48u);
  EXPECT_EQ(reflections, 24);

  EXPECT_EQ(octahedral_group_t(0).matrix(), (mat_t<3, 3, int>::id()));
  EXPECT_EQ(octahedral_group_t(1).matrix(), (mat_t<3, 3, int>(1, 0, 0, 0, 1, 0, 0, 0, -1)));
  EXPECT_EQ(octahedral_group_t(29).matrix(), (mat_t<3, 3, int>(-1, 0, 0, 0, -1, 0, 0, 0, -1)));
  // Among indices 0 to 7, those with an even number of one bits keep handedness: 3 is 011, while 7
  // is 111 and reflects.
  for (int g : {0, 3, 5, 6})
    EXPECT_FALSE(octahedral_group_t(g).reflects()) << g;
  for (int g : {1, 2, 4, 7})
    EXPECT_TRUE(octahedral_group_t(g).reflects()) << g;
}

TEST(OctahedralGroup, ProductTableIsClosed)
{
  for (int g = 0; g < 48; ++g) {
    const octahedral_group_t a(g);
    std::set<int> row;
    for (int h = 0; h < 48; ++h) {
      const octahedral_group_t b(h);
      const octahedral_group_t p = a.product(b);
      row.insert(p.g);
      // The factor order matters, as the group does not commute.
      EXPECT_EQ(p.matrix(), a.matrix() * b.matrix()) << g << " * " << h;
    }
    EXPECT_EQ(row.size(), 48u) << g;  // a permutation of the group
    EXPECT_EQ(a.product(octahedral_group_t(0)).g, g);
  }
  EXPECT_EQ(octahedral_group_t(1).product(octahedral_group_t(1)).g, 0);
}

TEST(OctahedralGroup, AppliesToIntegerVectors)
{
  // Three different inputs reveal which axis went where: z comes first, then x, then y.
  EXPECT_EQ(octahedral_group_t(10).apply(1, 2, 3), (vec_t<3, int>(3, 1, 2)));
  EXPECT_EQ(octahedral_group_t(29).apply(1, -2, 3), (vec_t<3, int>(-1, 2, -3)));
  EXPECT_EQ(octahedral_group_t(0).apply(4, 5, 6), (vec_t<3, int>(4, 5, 6)));
}

TEST(OctahedralGroup, RejectsIndicesOutsideTheGroup)
{
  // The nearest integers outside the valid range 0 to 47.
  for (int g : {-1, 48})
    EXPECT_THROW(octahedral_group_t{g}, data_error) << g;
}

}  // namespace
}  // namespace kerfwork
