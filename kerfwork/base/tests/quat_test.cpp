/*
 * Checks how quaternions are built from rotation matrices and from an angle and axis, and how they
 * are normalised, scaled and multiplied. Component checks go through expect_quat_near, with the
 * scalar part w and the vector part v compared separately. Products and half turns are also
 * checked by what they do to a vector.
 */
#include "kerfwork/base/quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork {
namespace {

void expect_quat_near(const quat& q, double w, const vec_t<3>& v, const char* what)
{
  EXPECT_NEAR(q.w, w, 1e-12) << what;
  EXPECT_NEAR(length(q.v - v), 0.0, 1e-12) << what << ": v = " << q.v;
}

TEST(Quat, FromRotationMatrix)
{
  const double c = std::cos(0.7), s = std::sin(0.7);
  struct matrix_case {
    const char* what;
    mat_t<3> m;
    double w;
    vec_t<3> v;
  };
  // The matrix entries are given row by row. The quaternion carries half the angle, so 0.7 about x
  // expects w = cos(0.35) and v = (sin(0.35), 0, 0), and a half turn expects w = 0.
  const matrix_case cases[] = {
      {"identity", mat_t<3>::id(), 1, {0, 0, 0}},
      // Trace -1: no trace branch; m11 = m00 ties to axis 1, then m22 wins.
      {"half turn about z", mat_t<3>(-1., 0., 0., 0., -1., 0., 0., 0., 1.), 0, {0, 0, 1}},
      {"half turn about x", mat_t<3>(1., 0., 0., 0., -1., 0., 0., 0., -1.), 0, {1, 0, 0}},
      {"half turn about y", mat_t<3>(-1., 0., 0., 0., 1., 0., 0., 0., -1.), 0, {0, 1, 0}},
      {"0.7 about x", mat_t<3>(1., 0., 0., 0., c, -s, 0., s, c), std::cos(0.35), {std::sin(0.35), 0, 0}},
  };
  for (const matrix_case& k : cases)
    expect_quat_near(quat(k.m), k.w, k.v, k.what);

  // Beyond the table: a general rotation comes back from its matrix, whichever branch it takes.
  for (const double angle : {0.3, 2.0, 3.0, M_PI}) {
    const quat q = quat::from_angle_axis(angle, vec_t<3>(1, -2, 0.5));
    // The columns of a rotation matrix are the images of the three unit axes.
    const mat_t<3> m = mat_t<3>::from_columns(q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1}));
    const quat r(m);
    // q and -q describe the same rotation, so the matrix may give back either. A negative
    // four-component dot product means the opposite one came back, and it is flipped before
    // comparing.
    const double sign = r.w * q.w + dot(r.v, q.v) < 0 ? -1 : 1;
    expect_quat_near(r * sign, q.w, q.v, "round trip");
  }
}

TEST(Quat, AngleAxisNormalizeAndProducts)
{
  // The axis has length 3, yet the rotated vector keeps length 1, so the axis length must not
  // enter the result.
  const quat half = quat::from_angle_axis(M_PI, vec_t<3>(0, 0, 3));
  EXPECT_NEAR(length(half.rotate({1, 0, 0}) - vec_t<3>(-1, 0, 0)), 0.0, 1e-15);
  // A zero axis counts as x.
  expect_quat_near(quat::from_angle_axis(M_PI / 2, vec_t<3>()), std::cos(M_PI / 4),
                   {std::sin(M_PI / 4), 0, 0}, "zero axis");

  quat zero(0, 0, 0, 0);
  zero.normalize();
  expect_quat_near(zero, 1, {0, 0, 0}, "normalize of zero");
  // The norm is sqrt(1 + 4 + 4 + 16) = 5, so each component is divided by 5.
  quat q(1, 2, -2, 4);
  q.normalize();
  EXPECT_NEAR(q.norm(), 1.0, 1e-15);
  expect_quat_near(q, 0.2, {0.4, -0.4, 0.8}, "normalize");

  const quat p(0.5, 1.5, -2, 3);
  const quat pp = p * p.conjugate();
  expect_quat_near(pp, p.norm_squared(), {0, 0, 0}, "q times its conjugate");
  quat scaled = p;
  scaled *= 2;
  expect_quat_near(scaled, 1, {3, -4, 6}, "scaled in place");
  expect_quat_near(p * 2.0, 1, {3, -4, 6}, "scaled");

  // Rotating by a * b is rotating by b, then by a; i * j = k.
  const quat a = quat::from_angle_axis(0.4, {0, 1, 1}), b = quat::from_angle_axis(-1.1, {2, 0, 1});
  const vec_t<3> x(0.3, -1, 2);
  EXPECT_NEAR(length((a * b).rotate(x) - a.rotate(b.rotate(x))), 0.0, 1e-14);
  expect_quat_near(quat(0, 1, 0, 0) * quat(0, 0, 1, 0), 0, {0, 0, 1}, "i j");
}

}  // namespace
}  // namespace kerfwork
