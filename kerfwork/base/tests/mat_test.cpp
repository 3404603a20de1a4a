/*
 * Checks construction, inversion, plane transforms and products on matrices small enough to follow
 * by hand. Results that are exact in binary are compared with ==, rounded ones within a small
 * bound. Inverting a matrix with a zero determinant is expected to throw data_error instead of
 * returning infinities.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace kerfwork {
namespace {

using mat2 = mat_t<2, 2, double>;
using mat3 = mat_t<3, 3, double>;

TEST(Mat, DefaultIsZeroAndElementsAreInStorageOrder)
{
  EXPECT_EQ(mat3(), mat3(0, 0, 0, 0, 0, 0, 0, 0, 0));
  const mat3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // Storage runs row by row: row 1, column 2 of a matrix with three columns is element 1 * 3 + 2 =
  // 5.
  EXPECT_EQ(m[5], 6.0);
  EXPECT_EQ(m(1, 2), 6.0);
  EXPECT_EQ(m.transpose(), mat3(1, 4, 7, 2, 5, 8, 3, 6, 9));
}

TEST(Mat, ScalarProduct)
{
  EXPECT_EQ(mat2(1, 2, 3, 4) * 2.0, mat2(2, 4, 6, 8));
  EXPECT_EQ(0.5 * mat3(2, 2, 2, 2, 2, 2, 2, 2, 2), mat3(1, 1, 1, 1, 1, 1, 1, 1, 1));
}

TEST(Mat, Inverse2x2)
{
  EXPECT_EQ(mat2(2, 0, 0, 4).det(), 8.0);
  EXPECT_EQ(mat2(2, 0, 0, 4).inv(), mat2(0.5, 0, 0, 0.25));
  // The determinant is -2 and the inverse (-2, 1, 1.5, -0.5), all exact in binary, so == is fair
  // here.
  EXPECT_EQ(mat2(1, 2, 3, 4).inv() * mat2(1, 2, 3, 4), mat2::id());
}

TEST(Mat, Inverse3x3)
{
  mat3 shift = mat3::id();
  shift.translate(3.0, -5.0);
  mat3 back = mat3::id();
  back.translate(-3.0, 5.0);
  EXPECT_EQ(shift.inv(), back);

  const mat3 m(2, 1, 0, 0, 1, 3, 1, 0, 1);
  const mat3 p = m * m.inv();
  // The determinant is 5, and fifths are not exact in binary, hence a bound on the norm of the
  // difference.
  EXPECT_LT((p - mat3::id()).norm(), 1e-15);
}

TEST(Mat, ZeroDeterminantFailsTheAssertion)
{
  struct Case {
    bool two_by_two;
    const char* condition;
  };
  for (const Case c : {Case{true, "condition = d"}, Case{false, "condition = determinant"}}) {
    testing::internal::CaptureStdout();
    std::string what;
    try {
      if (c.two_by_two)
        mat2(1, 2, 2, 4).inv();
      else
        mat3().inv();
    } catch (const data_error& e) {
      what = e.what();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(what.ends_with(c.condition)) << what;
    EXPECT_NE(what.find("assertion failed"), std::string::npos);
    EXPECT_NE(what.find("inv"), std::string::npos);
    // A failed assertion reports twice: the text it throws is also printed, followed by a newline.
    EXPECT_EQ(out, what + "\n");
  }
}

TEST(Mat, NanDeterminantPasses)
{
  // NaN counts as nonzero in a condition, so the assertion lets it through.
  EXPECT_NO_THROW(mat2(std::nan(""), 0, 0, 1).inv());
}

TEST(Mat, PlaneTransformsActBeforeTheMatrix)
{
  // Label placement: move to (x, y), turn by a, then scale and shift locally.
  mat3 m = mat3::id();
  // Each call multiplies on the right, so the last one written is the first to act on a point.
  m.translate(10, 20);
  m.rotate(std::numbers::pi / 2);
  m.scale(2, 2);
  m.translate(-1, 0);
  // Local point (1, 1): shifted to (0, 1), scaled to (0, 2), turned to (-2, 0),
  // moved to (8, 20).
  const vec_t<2> p = transform_point(m, {1, 1});
  EXPECT_NEAR(p.x(), 8.0, 1e-12);
  EXPECT_NEAR(p.y(), 20.0, 1e-12);

  const mat3 r = mat3::rotation(std::numbers::pi / 2);
  const vec_t<2> q = transform_point(r, {1, 0});
  EXPECT_NEAR(q.x(), 0.0, 1e-15);
  EXPECT_NEAR(q.y(), 1.0, 1e-15);
}

TEST(Mat, ProductsAndColumns)
{
  const mat3 f = mat3::from_columns(vec_t<3>(1, 2, 3), vec_t<3>(4, 5, 6), vec_t<3>(7, 8, 9));
  EXPECT_EQ(f, mat3(1, 4, 7, 2, 5, 8, 3, 6, 9));
  EXPECT_EQ(f * vec_t<3>(1, 0, 0), vec_t<3>(1, 2, 3));
  const mat_t<3, 2> axes = mat_t<3, 2>::from_columns(vec_t<3>(1, 0, 0), vec_t<3>(0, 0, 1));
  // 2 * (1, 0, 0) + 3 * (0, 0, 1): the 3 by 2 matrix carries plane coordinates into space.
  EXPECT_EQ(axes * vec_t<2>(2, 3), vec_t<3>(2, 0, 3));
  EXPECT_EQ(mat3::id() * f, f);
  EXPECT_EQ(mat2(1, 2, 3, 4) * mat2(0, 1, 1, 0), mat2(2, 1, 4, 3));
}

}  // namespace
}  // namespace kerfwork
