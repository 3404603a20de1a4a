#pragma once
// kerfwork::octahedral_group_t: an element of the full symmetry group of the
// cube, the 48 signed 3 x 3 permutation matrices (24 rotations, 24 with a
// reflection), for trying a part's orientations on an integer lattice.
//
// Numbering: g = 8 (3 s + r) + b with s in {0, 1}, r in {0, 1, 2}, b in
// 0 ... 7. Row r of the matrix is (1, 0, 0), negated when s = 1; the other two
// rows, top to bottom, are rows 1 and 2 of element b:
//   b  0: (0,1,0) (0,0,1)    1: (0,1,0) (0,0,-1)   2: (0,0,1) (0,1,0)
//      3: (0,0,-1) (0,1,0)   4: (0,-1,0) (0,0,1)   5: (0,-1,0) (0,0,-1)
//      6: (0,0,1) (0,-1,0)   7: (0,0,-1) (0,-1,0)
// Element 0 is the identity, 1 is diag(1, 1, -1), 29 is -identity. The
// product and orientation tables are computed at compile time from this rule.
//
// The constructor fails the assertion "0<=g && g < count" (data_error) for
// any other index. Every operation is O(1).

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"

namespace kerfwork {

class octahedral_group_t {
public:
  static constexpr int count = 48;

  explicit octahedral_group_t(int g);

  mat_t<3, 3, int> matrix() const;
  // The element of matrix() * h.matrix().
  octahedral_group_t product(const octahedral_group_t& h) const;
  // True when the determinant is -1.
  bool reflects() const;
  // matrix() * (x, y, z) as a column.
  vec_t<3, int> apply(int x, int y, int z) const;

  int g;
};

}  // namespace kerfwork
