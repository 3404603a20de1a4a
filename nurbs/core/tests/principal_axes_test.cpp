#include "nurbs/core/principal_axes.h"

#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using PrincipalAxesTest = nurbs_test::KernelTest;

// Standard moments about the origin of a solid box of edges a, b, c (unit
// density) centred at C, its edges along the columns of the rotation R.
std::array<double, 10> boxMoments(double a, double b, double c, const double (&R)[3][3], const double* C)
{
  const double m = a * b * c;
  const double local[3] = {m * a * a / 12, m * b * b / 12, m * c * c / 12};
  double S[3][3] = {};  // second moments about the centre: R diag R^T
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) S[i][j] += R[i][k] * local[k] * R[j][k];
  // Shift to the origin: about O, integral of x_i x_j = S_ij + m C_i C_j.
  auto second = [&](int i, int j) { return S[i][j] + m * C[i] * C[j]; };
  return {m, m * C[0], m * C[1], m * C[2], second(0, 0), second(1, 1), second(2, 2), second(1, 2), second(0, 2),
          second(0, 1)};
}

struct Axes {
  double a[3][3];
  double moment[3];
  int status = -7;
};

Axes principal(const std::array<double, 10>& M, const double* O1, const double* O2)
{
  Axes r;
  nu_mmt_prax3_std(M.data(), O1, O2, 1e-14, r.a[0], r.a[1], r.a[2], &r.moment[0], &r.moment[1], &r.moment[2],
                   &r.status);
  return r;
}

// An axis-aligned box gives the coordinate axes themselves; a box turned
// 30 degrees about z its edges, assigned by nearness, in a right-handed
// frame. Moments given about another origin are shifted to the centre.
TEST_F(PrincipalAxesTest, AxesOfAlignedAndTurnedBoxes)
{
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double turned[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  const double centre[3] = {1.5, -2, 0.25}, origin[3] = {0, 0, 0};
  for (const auto* R : {&identity, &turned}) {
    const std::array<double, 10> M = boxMoments(3, 2, 1, *R, centre);
    for (const double* O1 : {origin, centre}) {
      std::array<double, 10> about = M;
      if (O1 == centre) about = boxMoments(3, 2, 1, *R, origin);  // the same box, moments about its centre
      const Axes r = principal(about, O1, centre);
      EXPECT_EQ(r.status, 0);
      for (int i = 0; i < 3; ++i) {
        const double edge[3] = {(*R)[0][i], (*R)[1][i], (*R)[2][i]};
        EXPECT_NEAR(nu_v_dot(r.a[i], edge, 3), 1, 1e-12) << i;
      }
      double cross[3];
      nu_V_AxB(r.a[0], r.a[1], cross);
      EXPECT_NEAR(nu_v_dot(cross, r.a[2], 3), 1, 1e-12);
      const double m = 6;
      EXPECT_NEAR(r.moment[0], m * (4 + 1) / 12, 1e-12);
      EXPECT_NEAR(r.moment[1], m * (9 + 1) / 12, 1e-12);
      EXPECT_NEAR(r.moment[2], m * (9 + 4) / 12, 1e-12);
    }
  }
}

}  // namespace
