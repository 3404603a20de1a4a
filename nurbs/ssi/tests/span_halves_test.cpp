/*
 * Splits a one-span patch record into a lower and an upper half at a parameter value, and
 * distributes a ring of intersection points between two such halves. SpanPatch supplies the parent
 * record; the split fills two records that the tests free themselves, and a half can be passed
 * back in as the next parent. Geometry is judged by sampling the halves against the reference
 * evaluation of the fixture, so the halves must keep the parent's parameters. The failure tests
 * also read the shared error log, which they clear before the call they examine.
 */
#include "nurbs/ssi/span_halves.h"

#include "nurbs/core/startup.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace split_test;
using nurbs_test::KernelTest;

class SpanHalvesTest : public KernelTest {};

// The catalogue is searched by exact name. An unknown name records a failure without stopping the
// test, which then goes on with an empty fixture.
SurfaceFixture byName(const std::string& name)
{
  for (auto& f : nurbs_test::surfaceCatalogue())
    if (f.name == name) return f;
  ADD_FAILURE() << name;
  return {};
}

// The box is read from the first and last span nodes of the patch, with d = 0 for u and any other
// value for v.
double lo(const nu_surface* p, int d) { return d == 0 ? *p->node0->u : *p->node0->v; }
double hi(const nu_surface* p, int d) { return d == 0 ? *p->noden->u : *p->noden->v; }

// Every sample of the half's box evaluates on the half as the fixture
// surface does at the same parameters.
void expectSameGeometry(const SurfaceFixture& f, nu_surface* half, const std::string& what)
{
  const ReferenceSurface ref(f);
  // Five samples per direction include both ends, so the split line itself is evaluated on either
  // half: a u range of 0.5 to 0.75 is sampled at 0.5, 0.5625, 0.625, 0.6875 and 0.75.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = lo(half, 0) + (hi(half, 0) - lo(half, 0)) * i / 4;
      const double v = lo(half, 1) + (hi(half, 1) - lo(half, 1)) * j / 4;
      double P[3];
      // A fatal assertion here leaves this helper only; the calling test carries on with its next
      // check.
      ASSERT_GE(nu_eval_srf_0(u, v, half, P), 0) << what;
      const auto R = ref.evaluate(u, v, 0, 0)[0][0];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], R[static_cast<std::size_t>(k)], 1e-9) << what << " at " << u << ", " << v;
    }
}

struct SplitCase {
  std::string fixture;
  double u, v;  // inside the span to split
  int direction;
  double fraction;  // of the span where the split falls
};

TEST_F(SpanHalvesTest, HalvesKeepTheSurfaceAndItsParameters)
{
  const SplitCase cases[] = {
      {"bicubic patch", 0.5, 1.0, 0, 0.3},
      {"bicubic patch", 0.5, 1.0, 1, 0.7},
      {"real rational bicubic", 0.7, 1.5, 0, 0.5},
      {"homogeneous bicubic", 0.2, 2.5, 1, 0.25},
      {"sphere", 0.5, 0.5, 1, 0.4},
      {"cylinder", 1.5, 1.0, 0, 0.6},
  };
  for (const SplitCase& c : cases) {
    const std::string what = c.fixture + " in " + (c.direction ? "v" : "u");
    SpanPatch sp(byName(c.fixture), c.u, c.v);
    nu_surface* parent = sp.patch();
    const double t0 = lo(parent, c.direction), t1 = hi(parent, c.direction);
    // Giving the split as a fraction keeps it inside the span whatever the knots are. The rational
    // fixture's u span [0.5, 1] with fraction 0.5 gives x = 0.75.
    const double x = t0 + c.fraction * (t1 - t0);
    nu_xss_spwork lower, upper;
    // Starting from -1 makes a status of 0 prove that the call wrote it.
    int status = -1;
    nu_xss_spwork_split(&sp.rec, &lower, &upper, c.direction, x, &status);
    ASSERT_EQ(status, 0) << what;
    ASSERT_TRUE(lower.patch && upper.patch) << what;
    EXPECT_NEAR(lo(lower.patch, c.direction), t0, 1e-12) << what;
    EXPECT_NEAR(hi(lower.patch, c.direction), x, 1e-12) << what;
    EXPECT_NEAR(lo(upper.patch, c.direction), x, 1e-12) << what;
    EXPECT_NEAR(hi(upper.patch, c.direction), t1, 1e-12) << what;
    // The direction that is not split must come through unchanged, hence exact equality here
    // against a tolerance for the split direction.
    const int o = 1 - c.direction;
    EXPECT_EQ(lo(lower.patch, o), lo(parent, o)) << what;
    EXPECT_EQ(hi(upper.patch, o), hi(parent, o)) << what;
    expectSameGeometry(sp.f, lower.patch, what + ", lower");
    expectSameGeometry(sp.f, upper.patch, what + ", upper");
    // The parent is sampled again because splitting must leave its own patch intact.
    expectSameGeometry(sp.f, parent, what + ", parent after the split");
    EXPECT_FALSE(nu_srf_homogeneous(lower.patch)) << what;
    EXPECT_FALSE(nu_srf_homogeneous(upper.patch)) << what;
    // The split is noted in the lower record alone; the upper one keeps a count of 0 and the
    // direction -1.
    EXPECT_EQ(lower.split_count, 1);
    EXPECT_EQ(lower.split_dir, c.direction);
    EXPECT_EQ(upper.split_count, 0);
    EXPECT_EQ(upper.split_dir, -1);
    // The halves go on referring to the parent's surface and span node, although each has a patch
    // of its own.
    EXPECT_EQ(lower.srf, sp.srf);
    EXPECT_EQ(upper.snode, sp.rec.snode);
    // After the split the parent holds a homogeneous copy exactly when it is rational.
    EXPECT_EQ(sp.rec.hpatch != nullptr, nu_srf_rational(parent)) << what;
    // A half splits again; the rational parent's homogeneous copy stays
    // with the parent.
    nu_surface* kept = sp.rec.hpatch;
    nu_xss_spwork quarter, rest;
    // The second split runs across the first, through the middle of the lower half's box, so its
    // input is a record that a split has produced.
    nu_xss_spwork_split(&lower, &quarter, &rest, o, (lo(lower.patch, o) + hi(lower.patch, o)) / 2, &status);
    ASSERT_EQ(status, 0) << what;
    expectSameGeometry(sp.f, quarter.patch, what + ", quarter");
    expectSameGeometry(sp.f, rest.patch, what + ", rest");
    EXPECT_EQ(sp.rec.hpatch, kept);
    for (nu_xss_spwork* r : {&lower, &upper, &quarter, &rest}) nu_xss_spwork_free(r);
  }
}

TEST_F(SpanHalvesTest, HalvesKeepTheCollapsedEdgesOnTheirSide)
{
  struct PoleCase {
    int pole, direction;
    int lowerU, lowerV, upperU, upperV;
  };
  // The polev values combine 1 for a collapsed edge at low v and 2 for one at high v. Splitting 3
  // in v leaves 1 below and 2 above, since the new edge between the halves is not collapsed;
  // splitting in u cuts across both edges, so both halves keep 3.
  const PoleCase cases[] = {
      {3, 1, 0, 1, 0, 2}, {1, 1, 0, 1, 0, 0}, {2, 1, 0, 0, 0, 2},
      {3, 0, 0, 3, 0, 3}, {0, 1, 0, 0, 0, 0},
  };
  for (const PoleCase& c : cases) {
    SpanPatch sp(byName("bicubic patch"), 0.5, 1.0);
    // The flags are set by hand on a patch from the catalogue, so this checks how they are passed
    // on, not the shape of the edges.
    sp.patch()->poleu = 0;
    sp.patch()->polev = c.pole;
    nu_xss_spwork lower, upper;
    int status = -1;
    nu_xss_spwork_split(&sp.rec, &lower, &upper, c.direction, c.direction ? 1.1 : 0.4, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lower.patch->poleu, c.lowerU) << "pole " << c.pole << " dir " << c.direction;
    EXPECT_EQ(lower.patch->polev, c.lowerV) << "pole " << c.pole << " dir " << c.direction;
    EXPECT_EQ(upper.patch->poleu, c.upperU) << "pole " << c.pole << " dir " << c.direction;
    EXPECT_EQ(upper.patch->polev, c.upperV) << "pole " << c.pole << " dir " << c.direction;
    nu_xss_spwork_free(&lower);
    nu_xss_spwork_free(&upper);
  }
}

TEST_F(SpanHalvesTest, AValueOnAKnotOrAtAHalfsEndMakesNoHalves)
{
  // The span [0.5, 1] x [1, 2] of the rational fixture; its lower half in u
  // ends at 0.75.
  SpanPatch sp(byName("real rational bicubic"), 0.7, 1.5);
  nu_xss_spwork lower, upper;
  int status = -1;
  // This split succeeds and leaves u ranges [0.5, 0.75] and [0.75, 1], whose shared end the table
  // below tries again.
  nu_xss_spwork_split(&sp.rec, &lower, &upper, 0, 0.75, &status);
  ASSERT_EQ(status, 0);
  struct BadValue {
    nu_xss_spwork* rec;
    int direction;
    double x;
    const char* what;
  };
  // Half a knot tolerance inside an end still counts as lying on it. The value 0.9 is inside the
  // parent's span but outside the lower half, so the test must be made against the record's own
  // box.
  const BadValue cases[] = {
      {&sp.rec, 0, 0.5 + 0.5 * NU_tol_knot, "the span's first u knot"},
      {&sp.rec, 1, 2 - 0.5 * NU_tol_knot, "the span's last v knot"},
      {&lower, 0, 0.75, "the lower half's upper end"},
      {&upper, 0, 0.75 + 0.5 * NU_tol_knot, "the upper half's lower end"},
      {&lower, 0, 0.9, "beyond the lower half"},
  };
  for (const BadValue& c : cases) {
    // Clearing the log for every case lets the size check below count the errors of this one call.
    nurbs_test::errors().clear();
    nu_xss_spwork a, b;
    nu_xss_spwork_split(c.rec, &a, &b, c.direction, c.x, &status);
    EXPECT_EQ(status, 5880) << c.what;
    ASSERT_EQ(nurbs_test::errors().size(), 1u) << c.what;
    EXPECT_EQ(nurbs_test::errors()[0].routine, 5880);
    EXPECT_EQ(nurbs_test::errors()[0].subcode, 1);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
    EXPECT_EQ(nurbs_test::errors()[0].severity, 2);
    // A refused split leaves no patches in the output records, which is why a and b are not freed
    // here.
    EXPECT_EQ(a.patch, nullptr) << c.what;
    EXPECT_EQ(b.patch, nullptr) << c.what;
    EXPECT_EQ(b.hpatch, nullptr) << c.what;
  }
  nu_xss_spwork_free(&lower);
  nu_xss_spwork_free(&upper);
}

TEST_F(SpanHalvesTest, PointsGoToTheHalfTheyLieInAndOnTheLineToBoth)
{
  struct DistributeCase {
    int surface, direction;
    double x;
    std::vector<int> lower, upper;
  };
  // Points 1 .. 4 with A = (0.2k, 0.1), B = (0.5, 0.25k).
  const DistributeCase cases[] = {
      {0, 0, 0.5, {1, 2}, {3, 4}},
      {0, 0, 0.4, {1, 2}, {2, 3, 4}},
      {0, 0, 0.4 + 0.5 * NU_tol_knot, {1, 2}, {2, 3, 4}},
      {0, 0, 0.4 + 2 * NU_tol_knot, {1, 2}, {3, 4}},
      {1, 1, 0.75, {1, 2, 3}, {3, 4}},
      {1, 0, 0.5, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {0, 1, 0.05, {}, {1, 2, 3, 4}},
  };
  for (const DistributeCase& c : cases) {
    nu_xssd* ring = nullptr;
    // On A the u values are 0.2, 0.4, 0.6 and 0.8. A line at 0.4, or half a tolerance above it,
    // puts point 2 in both halves; two tolerances above, it goes to the lower half alone. On B, v
    // = 0.75 is point 3, and u = 0.5 holds all four.
    for (int k = 1; k <= 4; ++k) append(&ring, point(k, 0, {0.2 * k, 0.1}, {0.5, 0.25 * k}));
    nu_xssd *lower = nullptr, *upper = nullptr;
    int status = -1;
    nu_xssdl_split(&ring, c.surface, c.direction, c.x, &lower, &upper, &status);
    EXPECT_EQ(status, 0);
    // The split empties the input ring, so the two result rings are what remains to free.
    EXPECT_EQ(ring, nullptr);
    EXPECT_EQ(ids(lower), c.lower) << "surface " << c.surface << " dir " << c.direction << " at " << c.x;
    EXPECT_EQ(ids(upper), c.upper) << "surface " << c.surface << " dir " << c.direction << " at " << c.x;
    // A point on the line is a copy in the upper half, not the same record.
    for (nu_xssd* a = lower; a; a = a->next == lower ? nullptr : a->next)
      for (nu_xssd* b = upper; b; b = b->next == upper ? nullptr : b->next) EXPECT_NE(a, b);
    nu_db_xssdl(&lower);
    nu_db_xssdl(&upper);
  }
}

TEST_F(SpanHalvesTest, ABadSurfaceOrDirectionLeavesThePointsWhereTheyAre)
{
  // The third number is the expected subcode: 1 for a surface other than 0 or 1, 2 for a direction
  // other than 0 or 1.
  const int cases[][3] = {{2, 0, 1}, {-1, 1, 1}, {0, 2, 2}, {1, -1, 2}};
  for (const auto& c : cases) {
    nurbs_test::errors().clear();
    nu_xssd* ring = point(7, 0, {0.1, 0.1}, {0.1, 0.1});
    nu_xssd *lower = nullptr, *upper = nullptr;
    int status = 0;
    nu_xssdl_split(&ring, c[0], c[1], 0.5, &lower, &upper, &status);
    EXPECT_EQ(status, 5878);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].subcode, c[2]);
    // After an error the point is still in the input ring, and the test frees it from there.
    EXPECT_EQ(ids(ring), std::vector<int>{7});
    EXPECT_EQ(lower, nullptr);
    EXPECT_EQ(upper, nullptr);
    nu_db_xssdl(&ring);
  }
  // An empty ring is no error whatever the arguments.
  nu_xssd *ring = nullptr, *lower = nullptr, *upper = nullptr;
  int status = -1;
  nu_xssdl_split(&ring, 5, 5, 0.5, &lower, &upper, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
