/*
 * Checks the kernel's small vector, scalar and plane or space geometry functions against results
 * worked out by hand. Values that binary doubles hold exactly are compared for equality, while
 * those that pass through roots or angles get a tolerance. There is no fixture, so a test that
 * uses the kernel's start-up or the global error hook sets it up inside its own body. Tables of
 * cases cover the ends, ties and degenerate inputs where these functions choose between answers.
 */
#include "nurbs/core/scalars.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Vectors, NormalisationOfTinyVectors)
{
  nu_init();
  // A length of 1e-17 counts as zero: the call answers 0 and clears the vector instead of scaling
  // up rounding noise.
  double x[3] = {1e-17, 0.0, 0.0};
  EXPECT_EQ(nu_V_norm(x, 3), 0);
  EXPECT_EQ(x[0], 0.0);

  double y[3] = {1e-17, 0.0, 0.0}, out[3];
  // The flag starts at 5 so that both outcomes, -1 for a vector too short and 0 for a normal one,
  // are seen to be written.
  int flag = 5;
  EXPECT_EQ(nu_V_unit(y, out, 3, &flag), 0);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(out[0], 0.0);
  // With no usable direction the result falls back to (0, 0, 1), so the caller still gets a unit
  // vector and must read the flag to know.
  EXPECT_EQ(out[2], 1.0);

  double z[2] = {3.0, 4.0};
  EXPECT_EQ(nu_V_unit(z, out, 2, &flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_DOUBLE_EQ(out[0], 0.6);

  // At exactly eps the vector is normalised; only shorter ones are copied.
  EXPECT_EQ(nu_V_unit_eps(z, out, 2, 5.0), 1);
  EXPECT_DOUBLE_EQ(out[1], 0.8);
  EXPECT_EQ(nu_V_unit_eps(z, out, 2, 5.0000001), 0);
  EXPECT_EQ(out[1], 4.0);
}

TEST(Vectors, ZeroVectorReportsThroughTheErrorHook)
{
  nu_init();
  nu_error_init_func(nurbs_test::recordError);
  // Cleared first, so that the single error counted below comes from the zero vector.
  nurbs_test::errors().clear();
  double zero[3] = {0, 0, 0}, out[3] = {7, 7, 7};
  int status = 0;
  EXPECT_NE(nu_V_unit1(zero, out, 3, &status), 0);
  EXPECT_EQ(status, 7122);
  // On failure the output is left alone, still holding the 7 it started with.
  EXPECT_EQ(out[0], 7.0);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  EXPECT_EQ(nurbs_test::errors()[0].category, 902);
  double v[3] = {1, -2, 1};
  EXPECT_EQ(nu_V_unit1(v, out, 3, &status), 0);
  // This function divides by the sum of the absolute values, 1 + 2 + 1 = 4, so -2 becomes -0.5.
  EXPECT_EQ(out[1], -0.5);
  nu_error_init_func(nullptr);
}

TEST(Vectors, ProductsAnglesAndFrames)
{
  nu_init();
  double a[3] = {1, 0, 0}, b[3] = {-1, 0, 0}, zero[3] = {0, 0, 0};
  EXPECT_EQ(nu_v_ang2(a, b, 3), M_PI);
  EXPECT_EQ(nu_v_ang2(a, zero, 3), 0.0);
  EXPECT_EQ(nu_v_dot(a, b, 0), 0.0);
  EXPECT_EQ(nu_v_dist(a, a, 3), 0.0);

  // Cross product in place reads every input first.
  double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
  nu_V_AxB(x, y, x);
  EXPECT_EQ(x[0], -3.0);
  // Had x[0] been stored too early, this would be 3 * 4 - (-3) * 6 = 30 instead of 3 * 4 - 1 * 6 =
  // 6.
  EXPECT_EQ(x[1], 6.0);
  EXPECT_EQ(x[2], -3.0);

  double d[3] = {1, 2, 2}, u[3], v[3], w[3];
  ASSERT_NE(nu_V_basis_3d(d, u, v, w), nullptr);
  EXPECT_NEAR(nu_v_dot(u, v, 3), 0.0, 1e-15);
  EXPECT_NEAR(nu_v_dot(u, w, 3), 0.0, 1e-15);
  EXPECT_NEAR(nu_v_len(v, 3), 1.0, 1e-15);
  // A triple product of +1 also fixes the handedness: u, v, w is a right-handed frame.
  EXPECT_NEAR(nu_v_trip(u, v, w), 1.0, 1e-15);
  EXPECT_EQ(nu_V_basis_3d(zero, u, v, w), nullptr);

  double p[3] = {1, 0, 2}, axis[3] = {0, 0, 1}, r[3];
  nu_V_rotate_3d(p, M_PI / 2, axis, r);
  EXPECT_NEAR(r[0], 0.0, 1e-15);
  EXPECT_NEAR(r[1], 1.0, 1e-15);
  EXPECT_NEAR(r[2], 2.0, 1e-15);

  EXPECT_EQ(nu_V_AxB_ok(a, b, r), 4);  // parallel
  EXPECT_EQ(nu_V_AxB_ok(a, zero, r), 2);

  // Weight forms.
  double real[3] = {2, 4, 2}, hom[3];
  // Form 1 keeps plain coordinates beside the weight and form -1 keeps them multiplied by it: (2,
  // 4) with weight 2 becomes (4, 8, 2), and dividing brings it back.
  nu_V_Pw_copy(real, 1, hom, -1, 2);
  EXPECT_EQ(hom[0], 4.0);
  EXPECT_EQ(hom[2], 2.0);
  nu_V_Pw_copy(hom, -1, real, 1, 2);
  EXPECT_EQ(real[1], 4.0);
  double plain[2] = {1, 1}, withWeight[3];
  nu_V_Pw_copy(plain, 0, withWeight, 1, 2);
  EXPECT_EQ(withWeight[2], 1.0);
}

TEST(Scalars, PowersAndBinomials)
{
  nu_init();
  EXPECT_EQ(nu_pow(2, -3), 0.125);
  EXPECT_EQ(nu_pow(7.5, 0), 1.0);
  EXPECT_EQ(nu_pow(3, 13), 1594323.0);
  EXPECT_EQ(nu_pow(-2, 31), -2147483648.0);
  EXPECT_EQ(nu_pow(1.5, 7), 17.0859375);
  // Both large binomials are below 2^53, so a double holds them exactly and equality is a fair
  // test.
  EXPECT_EQ(nu_binom(52, 26), 495918532948104.0);
  EXPECT_EQ(nu_binom(51, 25), 247959266474052.0);
  EXPECT_EQ(nu_binom(5, 7), 0.0);
  EXPECT_EQ(nu_binom(5, -1), 0.0);
  EXPECT_EQ(nu_binom(9, 7), 36.0);
}

TEST(Scalars, PeriodicShiftsAndClamps)
{
  nu_init();
  EXPECT_EQ(nu_fn_rmod(-0.25, 0, 1), 0.75);
  const struct {
    double t, expected;
  } shifts[] = {{2.0, 1.0}, {-0.25, 0.75}, {0.5, 0.5}, {1.0, 1.0}, {3.25, 0.25}, {-2.0, 0.0}};
  for (const auto& c : shifts) {
    double t = c.t;
    // The upper end is kept, not wrapped: 1.0 stays and 2.0 comes down to 1.0, while -2.0 comes up
    // to 0.0.
    nu_period_shift(0.0, 1.0, &t);
    EXPECT_DOUBLE_EQ(t, c.expected) << c.t;
  }
  double unset = 1e15;
  // A value of 1e15 is not mapped: the call answers 1 and leaves it as it was. An ordinary 0.5
  // goes to 2 + 0.5 * (4 - 2) = 3.
  EXPECT_EQ(nu_01_to_ab(2, 4, &unset), 1);
  EXPECT_EQ(unset, 1e15);
  double half = 0.5;
  EXPECT_EQ(nu_01_to_ab(2, 4, &half), 0);
  EXPECT_EQ(half, 3.0);
  double x = 5;
  EXPECT_EQ(nu_fn_rtrim(&x, 0, 1), 1);
  EXPECT_EQ(x, 1.0);
  // A whole multiple gives the modulus itself and not 0, unlike the usual remainder.
  EXPECT_EQ(nu_v_mod(4.0, 2.0), 2.0);
  EXPECT_EQ(nu_v_mod(5.0, 2.0), 1.0);
  const double values[4] = {1, 3, 3, -2};
  // The result is an index, not a value; of the two equal 3s the first wins, and an empty array
  // gives -1.
  EXPECT_EQ(nu_v_max(values, 4), 1);
  EXPECT_EQ(nu_v_min(values, 4), 3);
  EXPECT_EQ(nu_v_max(values, 0), -1);
}

TEST(Scalars, MergeAndSpanLookup)
{
  const double a[4] = {0, 1, 1.05, 2}, b[2] = {1.02, 3};
  double out[6];
  // 1 and 1.02 lie within 0.1 of each other and merge into their mean, 1.01. Then 1.05 is dropped
  // for being too close to that.
  int n = nu_merge_sorted_arrays(0.1, a, 4, b, 2, out);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_DOUBLE_EQ(out[1], 1.01);
  EXPECT_EQ(out[2], 2.0);
  EXPECT_EQ(out[3], 3.0);
  // Values skipped only near a newly loaded value, never near the first.
  const double c[3] = {0, 0.05, 1};
  n = nu_merge_sorted_arrays(0.1, c, 3, b, 0, out);
  EXPECT_EQ(n, 3);

  const double breaks[5] = {0, 1, 2, 3, 4};
  const struct {
    double x;
    int span, result;
  } cases[] = {{-1, 0, -1}, {0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}, {2.5, 2, 0},
               {3, 3, 0},   {4, 3, 0}, {5, 3, 1}};
  for (const auto& c2 : cases) {
    int span = -9;
    // A break belongs to the span on its right, so 1 is in span 1, except the last break, 4, which
    // stays in span 3. Values outside get the nearest span and a result of -1 or 1.
    EXPECT_EQ(nu_V_find_span(&span, c2.x, breaks, 4), c2.result) << c2.x;
    EXPECT_EQ(span, c2.span) << c2.x;
  }
}

TEST(Geometry, SegmentPairsInThePlane)
{
  const double p0[2] = {0, 0}, p1[2] = {1, 0}, q2[2] = {2, 0};
  const double c0[2] = {0.5, -1}, c1[2] = {0.5, 1};
  const struct {
    const double *a0, *a1, *b0, *b1;
    int result;
    double s, t, s2, t2;
  } cases[] = {
      {p0, p1, p0, p1, 2, 0, 0, 1, 1},      // identical
      {p0, p1, p1, p0, 2, 0, 1, 1, 0},      // reversed
      {p0, p1, p1, q2, 1, 1, 0, -1, -1},    // touching end to start
      {p0, p1, c0, c1, 1, 0.5, 0.5, -1, -1},  // crossing
      {p0, p1, c1, c0, 1, 0.5, 0.5, -1, -1},
      {p0, q2, p1, q2, 2, 0.5, 0, 1, 1},    // overlap sharing the end
  };
  for (const auto& c : cases) {
    double s = -1, t = -1, s2 = -1, t2 = -1;
    EXPECT_EQ(nu_2dx_segment_segment(c.a0, c.a1, c.b0, c.b1, 1e-9, &s, &t, &s2, &t2), c.result);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(t, c.t, 1e-12);
    // The second parameter pair describes the far end of an overlap, so it is compared just for
    // result 2. In the last case the overlap runs from (0.5, 0) to (1, 1).
    if (c.result == 2) {
      EXPECT_NEAR(s2, c.s2, 1e-12);
      EXPECT_NEAR(t2, c.t2, 1e-12);
    }
  }
  const double far0[2] = {0, 1}, far1[2] = {1, 1};
  double s, t, s2, t2;
  EXPECT_EQ(nu_2dx_segment_segment(p0, p1, far0, far1, 1e-9, &s, &t, &s2, &t2), 0);
  // Segments of zero length act as points: one meeting when they coincide, none when they are
  // apart.
  EXPECT_EQ(nu_2dx_segment_segment(p0, p0, p0, p0, 1e-9, &s, &t, &s2, &t2), 1);
  EXPECT_EQ(nu_2dx_segment_segment(p0, p0, p1, p1, 1e-9, &s, &t, &s2, &t2), 0);
}

TEST(Geometry, SkewSegmentsAndPointDistances)
{
  nu_init();
  // Unit segments along x at z = 0 and along y at z = 2, crossing above (0.5, 0.5).
  const double p[3] = {0, 0.5, 0}, u[3] = {1, 0, 0};
  const double q[3] = {0.5, 0, 2}, v[3] = {0, 1, 0};
  double s, t, s2, t2;
  int parallel = -1, unique = -1;
  // The result is the squared distance: the lines are 2 apart in z, which gives 4.
  EXPECT_NEAR(nu_d2_linlin(p, u, 1, q, v, 1, &s, &t, &s2, &t2, &parallel, &unique, 3), 4.0, 1e-15);
  EXPECT_EQ(parallel, 0);
  EXPECT_EQ(unique, 1);
  EXPECT_NEAR(s, 0.5, 1e-15);
  EXPECT_NEAR(t, 0.5, 1e-15);

  // Parallel overlapping segments a unit apart.
  const double q2[3] = {0.5, 1.5, 0};
  // In x the segments cover 0 to 1 and 0.5 to 1.5, so the shared stretch runs from s = 0.5 to s2 =
  // 1, and no single closest pair exists.
  EXPECT_NEAR(nu_d2_linlin(p, u, 1, q2, u, 1, &s, &t, &s2, &t2, &parallel, &unique, 3), 1.0,
              1e-15);
  EXPECT_EQ(parallel, 1);
  EXPECT_EQ(unique, 0);
  EXPECT_NEAR(s, 0.5, 1e-15);
  EXPECT_NEAR(s2, 1.0, 1e-15);

  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, pt[3] = {3, 1, 0};
  double x[3], tt;
  int flag;
  EXPECT_DOUBLE_EQ(nu_d_pt_to_iln(a, b, pt, x, &tt, 3, &flag), 1.0);
  EXPECT_DOUBLE_EQ(tt, 1.5);
  // On the infinite line the foot lies at t = 1.5, beyond b. On the segment it is held at b, so t
  // is 1 and the distance runs from (2, 0, 0) to (3, 1, 0).
  EXPECT_DOUBLE_EQ(nu_d_pt_to_ln(a, b, pt, x, &tt, 3, &flag), std::sqrt(2.0));
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(tt, 1.0);

  // Parallelogram: unit square in z = 0.
  const double k[3] = {0, 0, 0}, n[3] = {0, 0, 1}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  const double above[3] = {0.25, 0.5, 3}, beside[3] = {2, 0.5, 0};
  double uv[2];
  EXPECT_DOUBLE_EQ(nu_d2_prl_pt(k, ex, ey, n, 1, 1, above, uv), 9.0);
  EXPECT_DOUBLE_EQ(uv[0], 0.25);
  // The point lies at u = 2, outside the square, so u is held at 1 and the squared distance to
  // that edge is 1.
  EXPECT_DOUBLE_EQ(nu_d2_prl_pt(k, ex, ey, n, 1, 1, beside, uv), 1.0);
  EXPECT_DOUBLE_EQ(uv[0], 1.0);
  const double start[3] = {0.5, 0.5, 1}, down[3] = {0, 0, -1}, side[3] = {3, 0.5, 1};
  EXPECT_DOUBLE_EQ(nu_d_prl_ln(k, n, ex, ey, 1, 1, start, down, 2), 0.0);
  // The vertical line at x = 3 passes 2 away from the edge at x = 1; unlike the point version
  // above, this distance is not squared.
  EXPECT_DOUBLE_EQ(nu_d_prl_ln(k, n, ex, ey, 1, 1, side, down, 1), 2.0);

  double m[2] = {0, 0};
  const double e0[2] = {1, 0}, e1[2] = {0, 1};
  // m goes in as the arc's centre and comes out as its midpoint, so it has to be set before the
  // call.
  EXPECT_EQ(nu_2d_arc_center_to_midpoint(e0, e1, m), 0);
  EXPECT_NEAR(m[0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(m[1], std::sqrt(0.5), 1e-15);
}

}  // namespace
