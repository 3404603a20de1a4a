/*
 * Checks that nu_bs_lst_sq, a least squares fit that writes control points into an existing
 * spline, gives back known control points from exact data and reports systems it cannot solve. The
 * samples come from a reference evaluation of the fixture the spline is built from. Control points
 * are copied before the call because the spline is changed in place.
 */
#include "nurbs/curves/fixed_knot_lsq.h"

#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FixedKnotLsqTest = nurbs_test::KernelTest;

// Flattened node by node with dim values each, so index i in a failure message belongs to node i /
// dim.
std::vector<double> controlPoints(const nu_spline* bs)
{
  std::vector<double> out;
  for (const nu_cnode* c = bs->node0; c; c = c->next) out.insert(out.end(), c->Pw, c->Pw + bs->dim);
  return out;
}

// Samples of the fixture at count parameters spread over its domain (the
// spread bunched towards the start to make the system uneven).
struct Samples {
  std::vector<double> par;
  std::vector<std::vector<double>> points;
  // Point into the buffers owned by points: moving a Samples keeps them valid, but a copy's would
  // still refer to the original.
  std::vector<double*> pointers;
};

Samples sample(const nurbs_test::SplineFixture& f, int count)
{
  const nurbs_test::ReferenceSpline ref(f);
  Samples s;
  for (int k = 0; k < count; ++k) {
    // Needs a count of at least 2. With 60 samples on [0, 3] the first gap is about 0.0009 and the
    // last about 0.1.
    const double u = static_cast<double>(k) / (count - 1);
    s.par.push_back(ref.start() + (ref.end() - ref.start()) * u * u);
    s.points.push_back(ref.evaluate(s.par.back(), 0, false)[0]);
  }
  for (auto& p : s.points) s.pointers.push_back(p.data());
  return s;
}

TEST_F(FixedKnotLsqTest, ExactDataGiveBackTheControlPointsWhateverIsFixed)
{
  const std::vector<nurbs_test::SplineFixture> fixtures = {
      nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {0.5, 1.25, 2.0}, 0.0, 3.0)),
      nurbs_test::makeFixture("quintic triple knot", 5, 2, 0,
                              nurbs_test::clampedKnots(5, {0.7, 0.7, 0.7, 1.9}, 0.0, 2.5)),
      nurbs_test::makeFixture("line", 1, 2, 0, nurbs_test::clampedKnots(1, {0.3, 0.6}, 0.0, 1.0)),
  };
  // Numbers of control points held at the start and at the end. The line has only four, so {2, 1}
  // and {0, 3} leave one unknown.
  const std::pair<int, int> fixings[] = {{0, 0}, {1, 1}, {2, 1}, {0, 3}};
  for (const auto& f : fixtures) {
    const Samples s = sample(f, 60);
    for (const auto& [count, b] : fixings) {
      nu_spline* bs = nurbs_test::buildSpline(f);
      const std::vector<double> expected = controlPoints(bs);
      int status = -1;
      nu_bs_lst_sq(bs, 60, s.par.data(), const_cast<double**>(s.pointers.data()), count, b, &status);
      EXPECT_EQ(status, 0) << f.name;
      const std::vector<double> got = controlPoints(bs);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << f.name << " " << i;
      nurbs_test::drop(bs);
    }
  }
}

TEST_F(FixedKnotLsqTest, AllFixedIsTheIdentity)
{
  const auto f = nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1.0}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(f);
  const std::vector<double> before = controlPoints(bs);
  // All five control points are fixed (3 + 2), so this distant point has no unknown to pull on.
  double far[2] = {100, 100};
  double* pts[1] = {far};
  const double par[1] = {1.0};
  int status = -1;
  nu_bs_lst_sq(bs, 1, par, pts, 3, 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(controlPoints(bs), before);
  nurbs_test::drop(bs);
}

TEST_F(FixedKnotLsqTest, UnreachedPointsAndWideBandsAreReported)
{
  // Data only on the first span leave the last control point free and unreached.
  const auto f = nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1.0, 2.0}, 0.0, 3.0));
  const Samples s = sample(f, 10);
  // In [0, 1] only the first four of the six cubic basis functions are nonzero.
  std::vector<double> early(s.par.size(), 0.5);
  nu_spline* bs = nurbs_test::buildSpline(f);
  int status = -1;
  nu_bs_lst_sq(bs, 10, early.data(), const_cast<double**>(s.pointers.data()), 1, 0, &status);
  EXPECT_EQ(status, 2);
  nurbs_test::drop(bs);
  // Degree 20 needs a band of 20 either side.
  nu_spline* wide = nu_bld_bs_kn(2, nullptr, nullptr, 0, 20, 1, 0, 0, 1);
  for (nu_cnode* c = wide->node0; c; c = c->next) c->Pw[0] = c->Pw[1] = 1;
  // The status still holds 2 here, so reading 1 shows that this call set it.
  nu_bs_lst_sq(wide, 10, early.data(), const_cast<double**>(s.pointers.data()), 0, 0, &status);
  EXPECT_EQ(status, 1);
  nu_db_bs(&wide);
}

}  // namespace
