#include "nurbs/ssi/singular_points.h"

#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using SingularPointsTest = nurbs_test::KernelTest;

// Links between a and b in both directions.
void expectLinked(nu_xss_sing_pt* a, nu_xss_sing_pt* b)
{
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
}

TEST_F(SingularPointsTest, RecordsLinkBetweenNeighboursAndUnlinkOnRelease)
{
  nu_xss_sing_pt* first = nu_bld_xss_sing_pt(nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, 0);
  EXPECT_EQ(first->next, nullptr);
  nu_xss_sing_pt* last = nu_bld_xss_sing_pt(first, nullptr);
  nu_xss_sing_pt* middle = nu_bld_xss_sing_pt(first, last);
  ASSERT_NE(middle, nullptr);
  expectLinked(first, middle);
  expectLinked(middle, last);
  EXPECT_EQ(nu_bld_xss_sing_pt(middle, first), nullptr) << "prev and next are not neighbours";

  EXPECT_EQ(nu_db_xss_sing_pt(&middle), 0);
  EXPECT_EQ(middle, nullptr);
  expectLinked(first, last);
  nu_xss_sing_pt* none = nullptr;
  EXPECT_EQ(nu_db_xss_sing_pt(&none), 1);
  EXPECT_EQ(nu_db_xss_sing_pt(nullptr), 1);

  nu_xss_sing_pt* held = last;  // the list is freed from its first record
  nu_db_xss_sing_pt_lst(&held);
  EXPECT_EQ(held, nullptr);
  nu_db_xss_sing_pt_lst(&held);
  nu_db_xss_sing_pt_lst(nullptr);
}

// The unit cone (tip at the origin on side 0, axis +z, half-angle 45
// degrees) turned by angle about the y axis.
nurbs_test::SurfaceFixture turnedCone(double angle)
{
  nurbs_test::SurfaceFixture f = nurbs_test::cone();
  const double c = std::cos(angle), s = std::sin(angle);
  for (std::size_t k = 0; k + 3 < f.points.size(); k += 4) {
    const double x = f.points[k], z = f.points[k + 2];
    f.points[k] = c * x + s * z;
    f.points[k + 2] = -s * x + c * z;
  }
  return f;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The record's point on a surface is the pole, and its direction runs
// along the surface's inward cross-boundary derivative there.
void expectOnPoleSide(const nurbs_test::SurfaceFixture& f, const double* uv, const double* dir, const char* what)
{
  const nurbs_test::ReferenceSurface ref(f);
  const auto d = ref.evaluate(uv[0], uv[1], 0, 1);
  for (int x = 0; x < 3; ++x)
    EXPECT_NEAR(d[0][0][static_cast<std::size_t>(x)], 0.0, 1e-12) << what;
  const double T[3] = {d[0][1][0], d[0][1][1], d[0][1][2]};
  const double n = std::sqrt(dot3(T, T));
  EXPECT_NEAR(dot3(T, dir) / n, 1.0, 1e-7) << what;
}

// Axes 30 degrees apart keep both fans above the xy plane (the fans are
// projected onto z = 1); 60 degrees leaves no coordinate deciding (the
// circle through A's directions against the plane of B's).
TEST_F(SingularPointsTest, ConesSharingATipMeetAlongTheirCommonGenerators)
{
  for (const double turn : {M_PI / 6.0, M_PI / 3.0}) {
    SCOPED_TRACE(turn);
    const auto fa = nurbs_test::cone(), fb = turnedCone(turn);
    nu_surface* A = nurbs_test::buildSurface(fa);
    nu_surface* B = nurbs_test::buildSurface(fb);
    nu_snode* hintA = A->node0->unext;
    A->node = hintA;
    B->node = nullptr;
    int err = -1;
    nu_xss_sing_pt* list = nu_xss_at_singAB(A, 0, B, 0, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(A->node, hintA) << "current nodes are restored";
    EXPECT_EQ(B->node, nullptr);
    const double axisB[3] = {std::sin(turn), 0.0, std::cos(turn)};
    const double axisA[3] = {0, 0, 1};
    std::vector<double> sides;  // the y component tells the two generators apart
    std::vector<int> crosses;
    for (nu_xss_sing_pt* r = list; r; r = r->next) {
      EXPECT_EQ(r->kind, 2);
      EXPECT_EQ(r->degenerate, 0);
      EXPECT_NEAR(dot3(r->dir, r->dir), 1.0, 1e-12);
      EXPECT_NEAR(dot3(r->dir, axisA), std::sqrt(0.5), 1e-6) << "on A's fan";
      EXPECT_NEAR(dot3(r->dir, axisB), std::sqrt(0.5), 1e-6) << "on B's fan";
      EXPECT_EQ(r->vflagA, -2);
      EXPECT_EQ(r->vflagB, -2);
      expectOnPoleSide(fa, r->uvA, r->dir, "A");
      expectOnPoleSide(fb, r->uvB, r->dir, "B");
      EXPECT_NE(r->cross, 0);
      EXPECT_EQ(r->signA_after, -r->signA_before);
      sides.push_back(r->dir[1]);
      crosses.push_back(r->dir[1] > 0 ? r->cross : -r->cross);
    }
    ASSERT_GE(sides.size(), 2u);
    EXPECT_NEAR(*std::max_element(sides.begin(), sides.end()), -*std::min_element(sides.begin(), sides.end()), 1e-6);
    EXPECT_GT(*std::max_element(sides.begin(), sides.end()),
              0.5);  // y = 0.681 and 0.577
    for (int c : crosses)
      EXPECT_EQ(c, crosses.front()) << "the two generators cross in opposite senses";
    nu_db_xss_sing_pt_lst(&list);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

TEST_F(SingularPointsTest, PolesWithoutACommonDirectionOrNotSingularGiveNoRecords)
{
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* down = nurbs_test::buildSurface(turnedCone(M_PI));
  struct Case {
    const char* name;
    int sideA, sideB, err;
  } cases[] = {
      {"fans on opposite sides of the tip", 0, 0, 0},
      {"A's side is not singular", 2, 0, 1},
      {"B's side is not singular", 0, 1, 2},
  };
  for (const Case& c : cases) {
    int err = -1;
    nu_xss_sing_pt* list = nu_xss_at_singAB(A, c.sideA, down, c.sideB, &err);
    EXPECT_EQ(list, nullptr) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
    nu_db_xss_sing_pt_lst(&list);
  }
  nurbs_test::drop(A);
  nurbs_test::drop(down);
}

// A flat square of side 4 centred on centre, spanned by a and b (halves
// of the sides), with its only span current.
nurbs_test::SurfaceFixture square(const std::vector<double>& centre, const std::vector<double>& a,
                                  const std::vector<double>& b)
{
  std::vector<double> origin(3);
  for (std::size_t x = 0; x < 3; ++x) origin[x] = centre[x] - a[x] - b[x];
  return nurbs_test::flatGrid("square", 1, 1, origin, {2 * a[0], 2 * a[1], 2 * a[2]}, {2 * b[0], 2 * b[1], 2 * b[2]});
}

// A plane through the cone's tip holding its axis meets it along two
// generators, crossing in opposite senses; every branch lies on both
// surfaces and in the plane, and B's parameter direction runs along it.
TEST_F(SingularPointsTest, PlaneThroughAConeTipLeavesAlongTwoGenerators)
{
  const auto fa = nurbs_test::cone(), fb = square({0, 0, 0}, {0, 2, 0}, {0, 0, 2});
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  ASSERT_EQ(nu_find_snode(0.5, 0.5, B), 1);
  nu_snode* hint = A->node0->unext;
  A->node = hint;
  int err = -1;
  nu_xss_sing_pt* list = nu_xss_at_singA(A, 0, B, 0.5, 0.5, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(A->node, hint) << "A's current node is restored";
  const nurbs_test::ReferenceSurface refB(fb);
  bool up = false, down = false;
  for (nu_xss_sing_pt* r = list; r; r = r->next) {
    if (r->degenerate) continue;
    EXPECT_EQ(r->kind, 1);
    EXPECT_NEAR(dot3(r->dir, r->dir), 1.0, 1e-12);
    EXPECT_NEAR(r->dir[0], 0.0, 1e-9) << "in the plane";
    EXPECT_NEAR(r->dir[2], std::sqrt(0.5), 1e-9) << "along a generator";
    expectOnPoleSide(fa, r->uvA, r->dir, "A");
    const auto d = refB.evaluate(r->uvB[0], r->uvB[1], 1, 1);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(d[0][0][static_cast<std::size_t>(x)], 0.0, 1e-12) << "B at the tip";
    double along[3];
    for (int x = 0; x < 3; ++x)
      along[x] = d[1][0][static_cast<std::size_t>(x)] * r->duvB[0] + d[0][1][static_cast<std::size_t>(x)] * r->duvB[1];
    EXPECT_NEAR(dot3(along, r->dir) / std::sqrt(dot3(along, along)), 1.0, 1e-9) << "duvB runs along dir";
    EXPECT_EQ(r->vflagA, -2);
    EXPECT_EQ(r->uflagB, 0);
    EXPECT_EQ(r->signB_before, 99);
    ASSERT_NE(r->cross, 0);
    const int sense = r->dir[1] > 0 ? r->cross : -r->cross;
    (r->dir[1] > 0 ? up : down) = true;
    EXPECT_EQ(sense, list->dir[1] > 0 ? list->cross : -list->cross) << "opposite senses on the two generators";
  }
  EXPECT_TRUE(up && down);
  nu_db_xss_sing_pt_lst(&list);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(SingularPointsTest, TangentPlaneAtASpherePoleOnlyTouches)
{
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_surface* B = nurbs_test::buildSurface(square({0, 0, -1}, {2, 0, 0}, {0, 2, 0}));
  ASSERT_EQ(nu_find_snode(0.5, 0.5, B), 1);
  int err = -1;
  nu_xss_sing_pt* list = nu_xss_at_singA(A, 0, B, 0.5, 0.5, &err);
  EXPECT_EQ(err, 0);
  // The whole fan lies in the plane: the tangency function vanishes along
  // the side, and the records of its zero interval mark no crossing.
  ASSERT_NE(list, nullptr);
  for (nu_xss_sing_pt* r = list; r; r = r->next) EXPECT_EQ(r->cross, 0);
  nu_db_xss_sing_pt_lst(&list);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(SingularPointsTest, OnePoleStatusCodes)
{
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* grid = nurbs_test::buildSurface(nurbs_test::flatGrid("grid", 2, 1, {0, -2, -2}, {0, 4, 0}, {0, 0, 4}));
  nu_surface* tip = nurbs_test::buildSurface(nurbs_test::cone());
  struct Case {
    const char* name;
    nu_surface* B;
    int side;
    double u, v;
    bool current;
    int err;
  } cases[] = {
      {"no current span on B", grid, 0, 0.5, 0.5, false, 5},
      {"(u, v) outside B's current span", grid, 0, 1.5, 0.5, true, 5},
      {"A's side is not singular", grid, 2, 0.5, 0.5, true, 1},
      {"B's normal vanishes at its own tip", tip, 0, 0.5, 0.0, true, 3},
  };
  for (const Case& c : cases) {
    if (c.current) nu_find_snode(0.5, 0.5, c.B);
    else c.B->node = nullptr;
    int err = -1;
    nu_xss_sing_pt* list = nu_xss_at_singA(A, c.side, c.B, c.u, c.v, &err);
    EXPECT_EQ(list, nullptr) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
  nurbs_test::drop(A);
  nurbs_test::drop(grid);
  nurbs_test::drop(tip);
}

// The plane x = 0 through the sphere's south pole: the tangency function
// along the pole side is the x component of the fan, cos of the angle, which
// vanishes on the inner knots u = 1 (90 degrees, falling: cross 1) and
// u = 3 (270 degrees, rising: cross -1). Each root is recorded for the span
// the zero finder gives it, flagged 1 (span ending there) or -1 (starting).
TEST_F(SingularPointsTest, PlaneThroughASpherePoleBranchesOnInnerKnots)
{
  const auto fa = nurbs_test::sphere(), fb = square({0, 0, -1}, {0, 2, 0}, {0, 0, 2});
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  ASSERT_EQ(nu_find_snode(0.5, 0.5, B), 1);
  int err = -1;
  nu_xss_sing_pt* list = nu_xss_at_singA(A, 0, B, 0.5, 0.5, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(list, nullptr);
  const nurbs_test::ReferenceSurface refA(fa), refB(fb);
  bool seen[2] = {false, false};  // a record at u = 1, at u = 3
  for (nu_xss_sing_pt* r = list; r; r = r->next) {
    ASSERT_EQ(r->degenerate, 0);
    EXPECT_EQ(r->kind, 1);
    const bool first = std::fabs(r->uvA[0] - 1.0) < 1e-9;
    ASSERT_TRUE(first || std::fabs(r->uvA[0] - 3.0) < 1e-9) << r->uvA[0];
    seen[first ? 0 : 1] = true;
    EXPECT_EQ(r->uvA[1], 0.0);
    EXPECT_TRUE(r->uflagA == 1 || r->uflagA == -1) << "a root on an inner knot: " << r->uflagA;
    EXPECT_EQ(r->vflagA, -2);
    const double along[3] = {0, first ? 1.0 : -1.0, 0};
    EXPECT_NEAR(dot3(r->dir, along), 1.0, 1e-9);
    EXPECT_EQ(r->cross, first ? 1 : -1);
    EXPECT_EQ(r->signA_before, -r->signA_after);
    const auto p = refA.point(r->uvA[0], r->uvA[1]);
    EXPECT_NEAR(p[2], -1.0, 1e-12) << "at the pole";
    const auto d = refB.evaluate(r->uvB[0], r->uvB[1], 1, 1);
    double image[3];
    for (int x = 0; x < 3; ++x)
      image[x] = d[1][0][static_cast<std::size_t>(x)] * r->duvB[0] + d[0][1][static_cast<std::size_t>(x)] * r->duvB[1];
    EXPECT_NEAR(dot3(image, r->dir) / std::sqrt(dot3(image, image)), 1.0, 1e-9) << "duvB runs along dir";
    EXPECT_NEAR(r->auxB[0], 1.0, 1e-12) << "B's unit normal";
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  nu_db_xss_sing_pt_lst(&list);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

}  // namespace
