/*
 * Makes cylinders, cones, spheres, tori, four-point patches and planes, and measures how far
 * sampled points stray from the shape's own equation. Most tests hand worstOnGrid a function that
 * gives the miss at one point and bound the result, so they do not depend on how the net is laid
 * out. They also check the type tag and pole flags, and that bad input gives null, with its status
 * where the call reports one. Surfaces that were made are released with nu_db_srf.
 */
#include "nurbs/surfaces/primitive_surfaces.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using PrimitiveSurfaceTest = nurbs_test::KernelTest;
using nurbs_test::minus3;
using nurbs_test::norm3;
using nurbs_test::Point3;
using nurbs_test::worstOnGrid;

constexpr double kPi = 3.14159265358979323846;

// Distance of P from the line through A along the unit vector D, and its
// position along it.
double radial(const Point3& P, const Point3& A, const Point3& D, double* along = nullptr)
{
  // Taking the part of d along D away leaves the perpendicular part, which holds only if D has
  // unit length. For d = (3, 4, 2) and D = (0, 0, 1), s is 2 and the distance is 5.
  const Point3 d = minus3(P, A);
  const double s = d[0] * D[0] + d[1] * D[1] + d[2] * D[2];
  if (along) *along = s;
  return norm3({d[0] - s * D[0], d[1] - s * D[1], d[2] - s * D[2]});
}

// One row of the table: r0 is the radius at P0, r1 the radius at P1, and stype the tag the
// finished surface must carry.
struct Cone {
  std::string name;
  double r0, r1;
  int stype;
};

TEST_F(PrimitiveSurfaceTest, ConesAndCylindersLieOnTheirRadiiAndCarryTheirTypes)
{
  const Point3 P0{1, 2, 3}, P1{1, 2, 7}, D{0, 0, 1};
  // The two middle rows bracket the tolerance: radii 0.5e-6 apart still count as a cylinder, 2e-6
  // apart as a cone.
  const Cone table[] = {
      {"cylinder", 1.5, 1.5, NU_CYLINDER},
      {"radii within tolerance", 1.5, 1.5 + 0.5e-6, NU_CYLINDER},
      {"radii 2e-6 apart", 1.5, 1.5 + 2e-6, NU_CONE},
      {"cone", 2.0, 0.5, NU_CONE},
  };
  for (const Cone& c : table) {
    int status = -1;
    // The comparison is exact, so the row with nearly equal radii goes through the cone call and
    // must still come back tagged as a cylinder.
    nu_surface* s = c.r0 == c.r1 ? nu_srf_cyl(P0.data(), P1.data(), c.r0, &status)
                                 : nu_srf_cne(P0.data(), P1.data(), c.r0, c.r1, &status);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(s->stype, c.stype) << c.name;
    EXPECT_NE(s->ratu, 0) << c.name << ": the exact circle runs in u";
    EXPECT_EQ(s->ratv, 0) << c.name;
    const double miss = worstOnGrid(s, 24, [&](const Point3& P, double, double) {
      double along = 0.0;
      const double r = radial(P, P0, D, &along);
      // The radius runs linearly over the axis length 4, from z = 3 to z = 7. Halfway up the cone
      // it is 2 + (0.5 - 2) * 2 / 4 = 1.25. The 4.0 must follow any change to P0 or P1.
      return r - (c.r0 + (c.r1 - c.r0) * along / 4.0);
    });
    EXPECT_LT(miss, 1e-9) << c.name;
    nu_db_srf(&s);
  }
}

TEST_F(PrimitiveSurfaceTest, AConeOfZeroEndRadiusCollapsesThatEdge)
{
  const Point3 P0{0, 0, 0}, P1{0, 3, 0};
  int status = -1;
  nu_surface* s = nu_srf_cne(P0.data(), P1.data(), 1.0, 0.0, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->stype, NU_CONE);
  EXPECT_EQ(s->polev, 2) << "the profile's end at P1 is the v-max edge";
  double v[2];
  nu_dom_def_srf(s, nullptr, v);
  const double apart = worstOnGrid(s, 16, [&](const Point3& P, double, double pv) {
    // Only samples on the v-max edge are measured; the others report 0. The whole edge has to sit
    // on P1.
    return pv == v[1] ? norm3(minus3(P, P1)) : 0.0;
  });
  EXPECT_LT(apart, 1e-12);
  nu_db_srf(&s);
}

TEST_F(PrimitiveSurfaceTest, ADegenerateAxisWithEqualRadiiGivesNothing)
{
  const Point3 P{1, 1, 1};
  int status = -1;
  EXPECT_EQ(nu_srf_cyl(P.data(), P.data(), 2.0, &status), nullptr);
  // The status is 0 even though nothing was made, so here a caller has to test the pointer.
  EXPECT_EQ(status, 0);
}

TEST_F(PrimitiveSurfaceTest, TheExactSphereIsRationalAndTheFittedOneStaysWithinTolerance)
{
  const Point3 C{0.5, -1, 2};
  const double r = 3.0;
  struct Case {
    double tol;
    int stype;
    bool rational;
    double bound;
  } cases[] = {{0.0, NU_SPHERE, true, 1e-9}, {1e-3, 0, false, 1e-3}};
  // A tolerance of 0 asks for the exact rational sphere with its type tag. A positive one gives a
  // non-rational fit with type 0, held only to that tolerance.
  for (const Case& c : cases) {
    int status = -1;
    nu_surface* s = nu_srf_sph_fit(C.data(), r, c.tol, &status);
    ASSERT_NE(s, nullptr) << c.tol;
    EXPECT_EQ(status, 0) << c.tol;
    EXPECT_EQ(s->stype, c.stype) << c.tol;
    EXPECT_EQ(nu_srf_rational(s), c.rational) << c.tol;
    EXPECT_EQ(s->polev, 3) << "both poles collapse";
    EXPECT_LT(worstOnGrid(s, 40, [&](const Point3& P, double, double) { return norm3(minus3(P, C)) - r; }), c.bound)
        << c.tol;
    nu_db_srf(&s);
  }
  int status = -1;
  // A radius this close to zero is refused, this time with a status of 1.
  EXPECT_EQ(nu_srf_sph(C.data(), 1e-17, &status), nullptr);
  EXPECT_EQ(status, 1);
}

TEST_F(PrimitiveSurfaceTest, TheTorusNormalisesItsAxisAndTheSegmentLeavesItAlone)
{
  const Point3 C{1, 0, -1};
  // The axis is not const because the call scales it to unit length in place: 2 becomes 1.
  double axis[3] = {0, 0, 2};
  int status = -1;
  nu_surface* s = nu_srf_tor(C.data(), axis, 3.0, 0.75, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->stype, NU_TORUS);
  EXPECT_DOUBLE_EQ(axis[2], 1.0);
  const auto onTorus = [&](const Point3& P, double, double) {
    const Point3 d = minus3(P, C);
    // rho is the distance from the axis less the major radius 3, so rho and the height d[2] place
    // the point relative to the tube's centre circle. For d = (3.75, 0, 0) rho is 0.75 and the
    // miss is 0. This works only for an axis along z.
    const double rho = std::hypot(d[0], d[1]) - 3.0;
    return std::sqrt(rho * rho + d[2] * d[2]) - 0.75;
  };
  EXPECT_LT(worstOnGrid(s, 32, onTorus), 1e-9);
  nu_db_srf(&s);

  const double segAxis[3] = {0, 0, 2}, ref[3] = {5, 0, -1};
  s = nu_srf_tor_seg(C.data(), segAxis, 3.0, 0.75, ref, 0.0, kPi / 2, 0.0, kPi, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->stype, NU_TORUS);
  // Unlike the full torus, the segment accepts an axis of length 2 and leaves it unchanged.
  EXPECT_EQ(segAxis[2], 2.0);
  EXPECT_LT(worstOnGrid(s, 24, onTorus), 1e-9);
  nu_db_srf(&s);

  double zero[3] = {0, 0, 0};
  EXPECT_EQ(nu_srf_tor(C.data(), zero, 3.0, 0.75, &status), nullptr);
  EXPECT_EQ(status, 2);
  // This reference point lies on the axis through C, so it gives no direction from which to
  // measure the angle.
  const double onAxis[3] = {1, 0, 4};
  EXPECT_EQ(nu_srf_tor_seg(C.data(), segAxis, 3.0, 0.75, onAxis, 0, 1, 0, 1, &status), nullptr);
  EXPECT_EQ(status, 3);
}

TEST_F(PrimitiveSurfaceTest, TheSphereSegmentLiesOnItsSphere)
{
  const Point3 C{0, 0, 0};
  const double axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
  int status = -1;
  nu_surface* s = nu_srf_sph_seg(C.data(), 2.0, axis, ref, 0.3, 1.2, 0.0, 1.0, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->stype, NU_SPHERE);
  EXPECT_LT(worstOnGrid(s, 24, [&](const Point3& P, double, double) { return norm3(P) - 2.0; }), 1e-9);
  // The meridian angles are measured from the axis.
  EXPECT_LT(worstOnGrid(s, 24,
                        [&](const Point3& P, double, double) {
                          // The angle from the axis becomes a yes-or-no miss: 1 outside the range
                          // 0.3 to 1.2, 0 inside, with 1e-9 of slack for rounding. The bound of
                          // 0.5 then means that no sample may fall outside.
                          const double a = std::acos(P[2] / 2.0);
                          return a < 0.3 - 1e-9 ? 1.0 : a > 1.2 + 1e-9 ? 1.0 : 0.0;
                        }),
            0.5);
  nu_db_srf(&s);
}

// The corners are given in order around the patch; made says whether a surface is expected at all.
struct Quad {
  std::string name;
  Point3 P[4];
  bool made;
  int stype;
};

TEST_F(PrimitiveSurfaceTest, FourPointPatchesTypeCoplanarConvexCornersAndRefuseBowTies)
{
  // In the bow-tie the sides P1-P2 and P3-P0 cross at (0.5, 0.5), so nothing is made. The twisted
  // corners do not share a plane, which is allowed but leaves the type at 0.
  const Quad table[] = {
      {"convex coplanar", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1.5, 0}}, true, NU_PLNQUAD},
      {"bow-tie", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, false, 0},
      {"twisted", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, true, 0},
  };
  for (const Quad& q : table) {
    nu_surface* s = nu_srf_4pt(q.P[0].data(), q.P[1].data(), q.P[2].data(), q.P[3].data());
    ASSERT_EQ(s != nullptr, q.made) << q.name;
    // A null here has already been confirmed as expected by the assertion above.
    if (!s) continue;
    EXPECT_EQ(s->stype, q.stype) << q.name;
    double u[2], v[2];
    nu_dom_def_srf(s, u, v);
    // Walking round the patch, P[2] belongs to u-max, v-max and P[3] to u-min, v-max; swapping the
    // last two would test the wrong corners.
    const double corners[4][2] = {{u[0], v[0]}, {u[1], v[0]}, {u[1], v[1]}, {u[0], v[1]}};
    const nurbs_test::SurfaceFixture back = nurbs_test::readBack(s);
    const nurbs_test::ReferenceSurface ref(back);
    for (int k = 0; k < 4; ++k) {
      const auto p = ref.point(corners[k][0], corners[k][1]);
      EXPECT_LT(norm3(minus3({p[0], p[1], p[2]}, q.P[k])), 1e-12) << q.name << " corner " << k;
    }
    nu_db_srf(&s);
  }
  EXPECT_EQ(nu_srf_4pt(nullptr, table[0].P[1].data(), table[0].P[2].data(), table[0].P[3].data()), nullptr);
}

TEST_F(PrimitiveSurfaceTest, PlanesRunOverTheirEdgeLengthsOrBox)
{
  const Point3 P0{1, 1, 0}, P1{4, 1, 0}, P2{2, 3, 0};
  nu_surface* s = nu_srf_pln(P0.data(), P1.data(), P2.data());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->stype, NU_PLANE);
  double u[2], v[2];
  nu_dom_def_srf(s, u, v);
  EXPECT_DOUBLE_EQ(u[1] - u[0], 3.0);
  // The v length is that of P2 - P0 = (1, 2, 0), hence the square root of 5.
  EXPECT_DOUBLE_EQ(v[1] - v[0], std::sqrt(5.0));
  nurbs_test::expectKnotSharing(s, true, "three-point plane");
  nu_db_srf(&s);

  // The box is ordered u-min, v-min, u-max, v-max. X and Y are used at their own lengths: u = 3, v
  // = 4 gives (6, 2, 3).
  const double O[3] = {0, 0, 1}, X[3] = {2, 0, 0}, Y[3] = {0, 0.5, 0.5}, box[4] = {-1, 2, 3, 4};
  s = nu_pln_from_axes_and_box(O, X, Y, box);
  ASSERT_NE(s, nullptr);
  nu_dom_def_srf(s, u, v);
  EXPECT_EQ(u[0], -1.0);
  EXPECT_EQ(u[1], 3.0);
  EXPECT_EQ(v[0], 2.0);
  EXPECT_EQ(v[1], 4.0);
  EXPECT_LT(worstOnGrid(s, 8,
                        [&](const Point3& P, double pu, double pv) {
                          return norm3(minus3(P, {O[0] + pu * X[0] + pv * Y[0], O[1] + pu * X[1] + pv * Y[1],
                                                  O[2] + pu * X[2] + pv * Y[2]}));
                        }),
            1e-12);
  nu_db_srf(&s);
  const double shortX[3] = {1e-9, 0, 0};
  EXPECT_EQ(nu_pln_from_axes_and_box(O, shortX, Y, box), nullptr);
}

TEST_F(PrimitiveSurfaceTest, ThePointNormalPlaneIsCentredOnTheProjectedMidpoint)
{
  const double P[3] = {0, 0, 2}, N[3] = {0, 0, 3};
  const double A[3] = {1, 1, 5}, B[3] = {3, 2, 0};
  const double* Bs[2] = {A, B};
  nu_surface* s = nu_srf_ipl(P, N, Bs);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->stype, NU_PLANE);
  double u[2], v[2];
  nu_dom_def_srf(s, u, v);
  // The side is 1.5 times the sum of the box extents, 1.5 * 8 = 12. B lies below A in z, so the
  // extent there counts as 5, not -5.
  EXPECT_NEAR(u[1] - u[0], 1.5 * (2 + 1 + 5), 1e-12);
  const nurbs_test::SurfaceFixture back = nurbs_test::readBack(s);
  const nurbs_test::ReferenceSurface ref(back);
  const auto mid = ref.point(0.5 * (u[0] + u[1]), 0.5 * (v[0] + v[1]));
  // The midpoint of A and B is (2, 1.5, 2.5); dropping it along N onto the plane z = 2 gives the
  // centre.
  EXPECT_NEAR(mid[0], 2.0, 1e-12);
  EXPECT_NEAR(mid[1], 1.5, 1e-12);
  EXPECT_NEAR(mid[2], 2.0, 1e-12);
  EXPECT_LT(worstOnGrid(s, 4, [](const Point3& Q, double, double) { return Q[2] - 2.0; }), 1e-12);
  nu_db_srf(&s);

  const double* same[2] = {A, A};
  s = nu_srf_ipl(P, N, same);
  ASSERT_NE(s, nullptr);
  nu_dom_def_srf(s, u, v);
  // Equal corners are not refused: the surface exists, but its u domain has no length.
  EXPECT_EQ(u[1] - u[0], 0.0) << "a patch of side 0";
  nu_db_srf(&s);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(nu_srf_ipl(P, zero, Bs), nullptr);
}

}  // namespace
