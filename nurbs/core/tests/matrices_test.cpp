/*
 * Checks the matrix routines (inverse and determinant, Jacobi eigenvalues, axis and angle,
 * mirrors) and the transforms of splines and surfaces that build on the same geometry. Matrices
 * are passed as arrays of row pointers, which a small local struct sets up over one block. The
 * object tests ask for the bounding box first, then transform, and look at whether the box moved
 * along or went stale. Expected values are worked out by hand, follow from identities such as A
 * times its inverse, or come from a reference surface.
 */
#include "nurbs/core/matrices.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_transforms.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using MatrixTest = nurbs_test::KernelTest;

// The row pointers refer to this object's own block, so a matrix is used in place through m() and
// not copied.
struct Matrix {
  std::vector<double> block;
  std::vector<double*> rows;
  Matrix(int r, int c, std::initializer_list<double> values = {})
      : block(static_cast<std::size_t>(r * c), 0.0), rows(static_cast<std::size_t>(r))
  {
    nu_M_init(rows.data(), block.data(), r, c);
    // Fills the block row by row. A shorter list leaves the rest at zero; a longer one would run
    // past the block.
    std::copy(values.begin(), values.end(), block.begin());
  }
  double** m() { return rows.data(); }
};

TEST_F(MatrixTest, InverseAndDeterminant)
{
  Matrix id(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), inv(3, 3);
  double det = 0;
  EXPECT_EQ(nu_M_inv(id.m(), 3, inv.m(), &det), 0);
  EXPECT_EQ(det, 1.0);
  Matrix expected(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(nu_q_M_equal(inv.m(), expected.m(), 3, 3), 1);

  // The determinant is 2*(3*4 - 1*1) - 1*(1*4 - 1*0) = 22 - 4 = 18. The second matrix has the
  // first two rows exchanged, which must turn the sign and give -18.
  const std::initializer_list<double> a = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  const std::initializer_list<double> swapped = {1, 3, 1, 2, 1, 0, 0, 1, 4};
  // keep is a second copy of the input, so the product below does not depend on what the inversion
  // leaves in m1.
  Matrix m1(3, 3, a), m2(3, 3, swapped), keep(3, 3, a);
  double d1, d2;
  EXPECT_EQ(nu_M_inv(m1.m(), 3, inv.m(), &d1), 0);
  EXPECT_NEAR(d1, 18.0, 1e-12);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += keep.m()[i][k] * inv.m()[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }
  EXPECT_EQ(nu_M_inv(m2.m(), 3, inv.m(), &d2), 0);
  EXPECT_NEAR(d2, -18.0, 1e-12);
  // The second row is twice the first: 1*4 - 2*2 = 0, reported as status 1 with determinant 0.
  Matrix singular(2, 2, {1, 2, 2, 4});
  EXPECT_EQ(nu_M_inv(singular.m(), 2, inv.m(), &d1), 1);
  EXPECT_EQ(d1, 0.0);
}

TEST_F(MatrixTest, JacobiAndRotations)
{
  // Already diagonal, so there is nothing to rotate and the eigenvector matrix must be exactly the
  // identity.
  Matrix diag(3, 3, {3, 0, 0, 0, 2, 0, 0, 0, 1}), v(3, 3);
  int status = -1;
  nu_M_eigen_jacobi(diag.m(), v.m(), 3, 10, 1e-12, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(v.m()[0][0], 1.0);
  EXPECT_EQ(v.m()[0][1], 0.0);

  Matrix sym(2, 2, {2, 1, 1, 2});
  nu_M_eigen_jacobi(sym.m(), v.m(), 2, 10, 1e-12, &status);
  EXPECT_EQ(status, 0);
  // The eigenvalues are 2 - 1 and 2 + 1. Which one ends up first on the diagonal is left open,
  // hence the minimum and maximum.
  double low = std::min(sym.m()[0][0], sym.m()[1][1]), high = std::max(sym.m()[0][0], sym.m()[1][1]);
  EXPECT_NEAR(low, 1.0, 1e-14);
  EXPECT_NEAR(high, 3.0, 1e-14);

  int perm[3], sign[3];
  // Only the z axis is reversed: each axis keeps its place, and the sign of the third is -1.
  Matrix flip(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, -1});
  nu_M_axis_rot_min(flip.m(), perm, sign);
  EXPECT_EQ(perm[0], 0);
  EXPECT_EQ(perm[2], 2);
  EXPECT_EQ(sign[2], -1);
  Matrix swapXY(3, 3, {0, 1, 0, 1, 0, 0, 0, 0, 1});  // determinant -1
  nu_M_axis_rot_min(swapXY.m(), perm, sign);
  EXPECT_EQ(perm[0], 1);
  EXPECT_EQ(perm[1], 0);

  // Axis and angle: a quarter turn, an exact half turn about z (from the
  // diagonal, not reported as about x) and almost a half turn.
  for (double angle : {M_PI / 2, M_PI, M_PI - 1e-4}) {
    Matrix r(4, 4);
    const double z[3] = {0, 0, 1};
    nu_H_rot(z, angle, r.m());
    double axis[3], s, c;
    nu_M_axis_ang_rot(r.m(), axis, &s, &c);
    // The same turn can be described about z or about -z, so the axis is compared without its
    // sign. The cosine is the same for both.
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-6) << angle;
    EXPECT_NEAR(c, std::cos(angle), 1e-12);
  }
  Matrix id(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  double axis[3], s, c;
  // Without a turn there is no axis to find; the answer is then fixed as the x axis with sine 0
  // and cosine 1.
  nu_M_axis_ang_rot(id.m(), axis, &s, &c);
  EXPECT_EQ(axis[0], 1.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 1.0);

  // A mirror twice is the identity.
  Matrix mir(4, 4), twice(4, 4);
  // The normal has length 1, since 0.36 + 0.64 = 1.
  const double p[3] = {1, 2, 3}, nrm[3] = {0, 0.6, 0.8};
  EXPECT_EQ(nu_H_mir(p, nrm, mir.m(), 3), 0);
  nu_M_mult(mir.m(), mir.m(), twice.m(), 4, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(twice.m()[i][j], i == j ? 1.0 : 0.0, 1e-15);
  // Kept apart because x is overwritten by its mirror image. The signed distance before is (4, -3,
  // -1).(0, 0.6, 0.8) = -2.6, so the image must lie at +2.6.
  const double original[3] = {5, -1, 2};
  double x[3] = {5, -1, 2};
  EXPECT_EQ(nu_H_apply(mir.m(), x, x, 3, 3), 0);  // in place
  EXPECT_NEAR(nu_v_difdot(x, p, nrm, 3), -nu_v_difdot(original, p, nrm, 3), 1e-14);
}

TEST_F(MatrixTest, SplineTransformsKeepOrStaleTheBox)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 2, 2, 0, 0, 1);
  int i = 0;
  // Puts the control points on a parabola: (0, 0), (1, 1), (2, 4), (3, 9).
  for (nu_cnode* c = bs->node0; c; c = c->next, ++i) nu_V_set2(c->Pw, i, i * i);
  nu_ob* ob = O(bs);
  // The box must exist before the translation, or there would be none to move along.
  ASSERT_NE(nu_box(ob), nullptr);
  const double v[2] = {10, 20};
  nu_tr_bs_trn(bs, v);
  // A translation shifts the box instead of discarding it: the lowest x is 0 + 10 and the highest
  // y is 9 + 20 = 29.
  EXPECT_TRUE(nu_q_box_valid(bs->box));
  EXPECT_EQ(bs->box->min[0], 10.0);
  EXPECT_EQ(bs->box->max[1], 29.0);
  EXPECT_EQ(bs->node0->Pw[0], 10.0);
  const double q[3] = {0, 0, 0}, n[3] = {1, 0, 0};
  nu_tr_bs_pln(bs, q, n);  // projection onto x = 0: the box goes stale
  EXPECT_FALSE(nu_q_box_valid(bs->box));
  EXPECT_EQ(bs->node0->Pw[0], 0.0);
  nu_db_bs(&bs);
}

TEST_F(MatrixTest, SurfaceTransformsMoveRealPointsAndTheBox)
{
  // A homogeneous surface: translation and scaling act on the real
  // coordinates, weights untouched.
  nurbs_test::SurfaceFixture f = nurbs_test::surfaceCatalogue()[2];
  // Built from the same fixture but never transformed, so it still gives the points before the
  // moves.
  nurbs_test::ReferenceSurface ref(f);
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_ob* ob = O(s);
  ASSERT_NE(nu_box(ob), nullptr);
  const double lo = s->box->min[2];
  const double t[3] = {1, 2, 3};
  nu_tr_trn_data shift{3, t};
  nu_tr_srf(s, nu_tr_pt_trn, &shift, nu_tr_pt_trn);
  EXPECT_TRUE(nu_q_box_valid(s->box));
  // The box moves by the shift's z part, 3, without being rebuilt.
  EXPECT_DOUBLE_EQ(s->box->min[2], lo + 3.0);
  const double factors[3] = {2, 2, 2};
  nu_tr_srf_scl(s, factors);
  double P[3];
  nu_eval_srf_0(0.3, 1.7, s, P);
  auto want = ref.point(0.3, 1.7);
  // The order matters: shifted first and scaled second, a point p becomes 2 * (p + t), not 2 * p +
  // t.
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], 2.0 * (want[static_cast<std::size_t>(x)] + t[x]), 1e-12);
  // A rotation leaves the box stale; the next request rebuilds it.
  Matrix R(4, 4, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  nu_tr_srf_rot(s, R.m());
  EXPECT_FALSE(nu_q_box_valid(s->box));
  nu_eval_srf_0(0.3, 1.7, s, P);
  // This matrix sends (x, y) to (-y, x), so the new x is the old y with its sign turned.
  EXPECT_NEAR(P[0], -2.0 * (want[1] + t[1]), 1e-12);
  EXPECT_NE(nu_box(ob), nullptr);
  nurbs_test::drop(s);

  // The same for a homogeneous spline's translation.
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 1, 1, -1, 0, 1);
  nu_V_set3(bs->node0->Pw, 2, 2, 2);  // the point (1, 1) with weight 2
  nu_V_set3(bs->node0->next->Pw, 3, 0, 1);
  const double v[2] = {1, 0};
  nu_tr_bs_trn(bs, v);
  // A real shift of 1 at weight 2 adds 1 * 2 to the stored coordinate: 2 + 2 = 4. The weight stays
  // 2, and the real point moves from (1, 1) to (2, 1).
  EXPECT_DOUBLE_EQ(bs->node0->Pw[0], 4.0);
  EXPECT_DOUBLE_EQ(bs->node0->Pw[2], 2.0);
  nu_db_bs(&bs);
}

}  // namespace
