#include "nurbs/builtin_tess/face_integration.h"

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::Vec3;

// The planar surfaces of the tests: (u, v) -> (u, v, 0) on [0, 4]^2, as one
// patch or as a grid of 4 x 4 spans.
nu_surface* onePatch() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4); }
nu_surface* grid()
{
  return nurbs_test::buildSurface(nurbs_test::flatGrid("grid", 4, 4, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}));
}

// The integrand u v and the vector (1, u, v^2); the calls are counted.
int calls = 0;
double uv(const double* x, void*)
{
  ++calls;
  return x[0] * x[1];
}
int oneUV2(const double* x, void*, double* out)
{
  ++calls;
  out[0] = 1;
  out[1] = x[0];
  out[2] = x[1] * x[1];
  return 0;
}

int askedAbort = 0;
int answer = 0;
int abortHook()
{
  ++askedAbort;
  return answer;
}

class FaceIntegrationTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    saved = nu_check_abort_func;
    nu_check_abort_func = abortHook;
    askedAbort = answer = calls = 0;
  }
  void TearDown() override
  {
    nu_check_abort_func = saved;
    KernelTest::TearDown();
  }
  nu_check_abort_fn saved = nullptr;
};

// The rectangle test of a boundary against a box: its sense, doubled when
// a pedge is inexact; a corner off by more than the noise margin is none.
TEST_F(FaceIntegrationTest, RectangularBoundaries)
{
  nu_surface* srf = onePatch();
  const double box[4] = {1, 1, 2, 3};
  struct Case {
    const char* what;
    std::vector<std::array<double, 2>> corners;
    double pe_tol;
    int sense;
  } const cases[] = {
      {"counter-clockwise", {{1, 1}, {2, 1}, {2, 3}, {1, 3}}, 0, 1},
      {"clockwise", {{1, 1}, {1, 3}, {2, 3}, {2, 1}}, 0, -1},
      {"starting elsewhere", {{2, 3}, {1, 3}, {1, 1}, {2, 1}}, 0, 1},
      {"inexact", {{1, 1}, {2, 1}, {2, 3}, {1, 3}}, 1e-6, 2},
      {"a corner off", {{1, 1}, {2, 1 + 1e-9}, {2, 3}, {1, 3}}, 0, 0},
      {"a triangle", {{1, 1}, {2, 1}, {2, 3}}, 0, 0},
  };
  for (const Case& c : cases) {
    nu_boundary* b = nurbs_test::polygonBoundary(srf, c.corners, 0);
    b->te0->next->pe_tol = c.pe_tol;
    EXPECT_EQ(nu__bnd_rect_sense(b, box), c.sense) << c.what;
    nurbs_test::dropObject(b);
  }
  nurbs_test::drop(srf);
}

// A boundary region is signed by the boundary's sense: a rectangle gives
// the span walk's value, negated when clockwise; the same loops given as
// polygons that are no rectangles go by fans and agree.
TEST_F(FaceIntegrationTest, BoundaryRegionsAreSignedBySense)
{
  nu_surface* srf = grid();
  nu_face* holder = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nullptr);
  struct Case {
    const char* what;
    std::vector<std::array<double, 2>> corners;
    double value;  // of u v
  } const cases[] = {
      {"rectangle", {{1, 1}, {2, 1}, {2, 3}, {1, 3}}, 6},
      {"clockwise rectangle", {{1, 1}, {1, 3}, {2, 3}, {2, 1}}, -6},
      {"rectangle with a midpoint", {{1, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 3}}, 6},
      {"clockwise, a midpoint", {{1, 1}, {1, 3}, {2, 3}, {2, 2}, {2, 1}}, -6},
      {"triangle across spans", {{0.5, 0.5}, {3.5, 0.5}, {0.5, 3.5}}, 0},
  };
  for (const Case& c : cases) {
    nu_boundary* b = nurbs_test::polygonBoundary(srf, c.corners, 0);
    b->owner = holder;
    double expected = c.value;
    if (c.what[0] == 't') {
      // The triangle u, v >= 0.5, u + v <= 4: exact in v, then Simpson's
      // rule (exact for the cubic left) in u.
      auto inner = [](double u) { return u * ((4 - u) * (4 - u) - 0.25) / 2; };
      expected = 3.0 / 6 * (inner(0.5) + 4 * inner(2) + inner(3.5));
    }
    nu_surface* slot = nullptr;
    double value = 0, err = 0;
    const int status = nu_integ_bnd_rgn(b, uv, nullptr, &slot, 1e-10, 0, &value, &err);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(slot, srf) << c.what;
    EXPECT_NEAR(value, expected, 1e-9) << c.what;
    nurbs_test::dropObject(b);
  }
  holder->srf = nullptr;
  nurbs_test::dropObject(holder);
  nurbs_test::drop(srf);
}

// A square with a circular hole: area 16 - pi r^2 and the moments of u and
// v^2 with it, on one patch (boundary regions: the rectangle's walk minus
// the hole's fans) and on a grid of spans (through the tessellation, the
// hole's pedge cut by the span lines).
TEST_F(FaceIntegrationTest, ASquareWithACircularHole)
{
  const double box[4] = {0, 0, 4, 4}, centre[2] = {2.2, 1.9}, r = 1.1;
  const double hole = M_PI * r * r;
  const double expected[3] = {16 - hole, 32 - hole * centre[0],
                              64.0 / 3 * 4 - hole * (centre[1] * centre[1] + r * r / 4)};
  for (nu_surface* srf : {onePatch(), grid()}) {
    nu_face* face = nurbs_test::faceWithCircularHole(srf, box, centre, r);
    double area = 0, err = 0;
    nu_surface* slot = nullptr;
    nu_surface* data = nullptr;
    EXPECT_EQ(nu_integ_face(face, nu_area_srf_fn, &data, &data, 1e-9, 0, 0, &area, &err), 0);
    EXPECT_NEAR(area, expected[0], 1e-8);
    EXPECT_EQ(data, srf);

    const double abstol[3] = {1e-9, 1e-9, 1e-9}, reltol[3] = {0, 0, 0};
    double values[3], errs[3];
    EXPECT_EQ(nu_vintgr_face(face, oneUV2, nullptr, &slot, abstol, reltol, 0, values, errs, 3), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], expected[k], 1e-8) << k;
    EXPECT_EQ(slot, srf);
    nurbs_test::dropObject(face);
  }
}

// A face bounded by its parameter rectangle goes by one span walk: no
// set-up and no mesh are made (nothing is allocated once the boundary's
// box is cached); a face of the same surface with a hole is tessellated.
TEST_F(FaceIntegrationTest, RectangleFacesNeedNoTessellation)
{
  const double box[4] = {0, 0, 4, 4}, centre[2] = {2, 2};
  struct Case {
    double r;
    bool tessellated;
  } const cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    nu_face* face = nurbs_test::faceWithCircularHole(grid(), box, centre, c.r);
    double value = 0, err = 0;
    nu_surface* slot = nullptr;
    ASSERT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 0, &value, &err), 0);
    const long before = nurbs_test::allocations().allocations;
    ASSERT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 0, &value, &err), 0);
    EXPECT_EQ(nurbs_test::allocations().allocations > before, c.tessellated) << c.r;
    EXPECT_NEAR(value, 64 - M_PI * c.r * c.r * 4, 1e-7) << c.r;  // u v over the hole: pi r^2 x 2 x 2
    nurbs_test::dropObject(face);
  }
}

// The sign flag negates the value of a face whose flipnorm is set, on both
// routes; without the flag the value stays.
TEST_F(FaceIntegrationTest, TheSignFlagFollowsFlipnorm)
{
  const double box[4] = {0, 0, 4, 4}, centre[2] = {2, 2};
  for (double r : {0.0, 1.0}) {
    nu_face* face = nurbs_test::faceWithCircularHole(grid(), box, centre, r);
    face->flipnorm = 1;
    nu_surface* slot = nullptr;
    double plain = 0, signedValue = 0, err = 0;
    EXPECT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 0, &plain, &err), 0);
    EXPECT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 1, &signedValue, &err), 0);
    EXPECT_GT(plain, 0);
    EXPECT_NEAR(signedValue, -plain, 1e-9) << r;
    nurbs_test::dropObject(face);
  }
}

// The host is asked at the first span of a boundary's fans and every tenth
// after; a yes at the first returns 2 at once, before any integration.
TEST_F(FaceIntegrationTest, AbortAtTheFirstSpan)
{
  nu_surface* srf = onePatch();
  nu_face* holder = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nullptr);
  std::vector<std::array<double, 2>> dodecagon;
  for (int k = 0; k < 12; ++k) dodecagon.push_back({2 + std::cos(k * M_PI / 6), 2 + std::sin(k * M_PI / 6)});
  nu_boundary* b = nurbs_test::polygonBoundary(srf, dodecagon, 0);
  b->owner = holder;
  double value = 0, err = 0;
  nu_surface* slot = nullptr;
  EXPECT_EQ(nu_integ_bnd_rgn(b, uv, nullptr, &slot, 1e-9, 0, &value, &err), 0);
  EXPECT_EQ(askedAbort, 2);  // the 1st and the 11th span
  askedAbort = calls = 0;
  answer = 1;
  EXPECT_EQ(nu_integ_bnd_rgn(b, uv, nullptr, &slot, 1e-9, 0, &value, &err), 2);
  EXPECT_EQ(askedAbort, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(value, 0);

  // A face on the rectangle route stops in its span walk.
  nurbs_test::dropObject(b);
  holder->srf = nullptr;
  nurbs_test::dropObject(holder);
  nu_face* face = nurbs_test::faceWithCircularHole(srf, std::array<double, 4>{0, 0, 4, 4}.data(), nullptr, 0);
  askedAbort = 0;
  EXPECT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 0, &value, &err), 2);
  EXPECT_EQ(askedAbort, 1);
  nurbs_test::dropObject(face);
}

// A face whose tessellation makes no mesh (a surface collapsed to a point:
// its box has no diagonal) is a failure, not a converged zero.
TEST_F(FaceIntegrationTest, NoMeshIsAFailure)
{
  nu_surface* point = nurbs_test::buildSurface(nurbs_test::flatGrid("point", 4, 4, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}));
  nu_boundary* b = nurbs_test::polygonBoundary(point, {{0.5, 0.5}, {3.5, 0.5}, {0.5, 3.5}}, 0);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, point, 0, 0, b);
  double value = 5, err = 5;
  nu_surface* slot = nullptr;
  EXPECT_EQ(nu_integ_face(face, uv, nullptr, &slot, 1e-9, 0, 0, &value, &err), 1);
  EXPECT_EQ(value, 0);
  const double tol[1] = {1e-9}, rel[1] = {0};
  EXPECT_EQ(nu_vintgr_face(face, oneUV2, nullptr, &slot, tol, rel, 0, &value, &err, 1), 1);
  nurbs_test::dropObject(face);
  EXPECT_EQ(nu_integ_face(nullptr, uv, nullptr, &slot, 1e-9, 0, 0, &value, &err), 1);
}

TEST_F(FaceIntegrationTest, TheToleranceVerdict)
{
  struct Case {
    double value, err, abstol, reltol;
    int bad;
  } const cases[] = {
      {10, 1e-3, 1e-2, 0, 0},  // within the absolute tolerance
      {10, 1e-3, 1e-4, 1e-3, 0},  // within the relative one
      {10, 1e-3, 1e-4, 1e-5, 1},  // within neither
      {-10, 1e-3, 0, 1e-3, 0},  // relative to |value|
  };
  for (const Case& c : cases)
    EXPECT_EQ(nu_vinteg_bad_tol(&c.value, &c.err, &c.abstol, &c.reltol, 1), c.bad) << c.value << " " << c.err;
  const double values[2] = {1, 1}, errs[2] = {0, 1}, abstol[2] = {0.1, 0.1}, reltol[2] = {0, 0};
  EXPECT_EQ(nu_vinteg_bad_tol(values, errs, abstol, reltol, 1), 0);
  EXPECT_EQ(nu_vinteg_bad_tol(values, errs, abstol, reltol, 2), 1);
}

// The integrand |u - 1.2345678|, whose kink runs through the fans of the
// face's hole; the calls are counted.
double kink(const double* x, void*)
{
  ++calls;
  return std::fabs(x[0] - 1.2345678);
}

// A face whose integrand does not let the fans converge at the relative
// tolerance 1e-11 (its kink cuts them, and only the knot lines are cut
// out): the work stays bounded (a few million evaluations at most, where
// the Romberg levels alone would allow far more) and the face is reported
// as missing its tolerance, its value still the sum of the best estimates
// (within 1e-4 of the closed form).
TEST_F(FaceIntegrationTest, WorkOnAFaceThatDoesNotConvergeIsBounded)
{
  const double box[4] = {0, 0, 4, 4}, centre[2] = {2.2, 1.9}, r = 1.1;
  nu_face* face = nurbs_test::faceWithCircularHole(grid(), box, centre, r);
  double value = 0, err = 0;
  nu_surface* slot = nullptr;
  EXPECT_EQ(nu_integ_face(face, kink, nullptr, &slot, 0, 1e-11, 0, &value, &err), 1);
  EXPECT_LE(calls, 5000000);
  // Over the square, 4 (a^2 + (4 - a)^2) / 2; over the hole, by the
  // midpoint rule in u on a fine grid with the chord lengths exact.
  const double a = 1.2345678;
  double hole = 0;
  const int n = 200000;
  for (int k = 0; k < n; ++k) {
    const double u = centre[0] - r + 2 * r * (k + 0.5) / n, d = u - centre[0];
    hole += std::fabs(u - a) * 2 * std::sqrt(r * r - d * d) * 2 * r / n;
  }
  EXPECT_NEAR(value, 2 * (a * a + (4 - a) * (4 - a)) - hole, 1e-4 * value);
  nurbs_test::dropObject(face);
}

}  // namespace
