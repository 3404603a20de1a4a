/*
 * Checks the building of surfaces from user procedures, and the helpers that copy points between
 * grids, splines, point chains and surface control columns. The procedures share one signature and
 * read an int through the data pointer to pick a shape, so the same functions serve an exactly
 * representable bicubic and a wave that needs refinement. deviation then compares the built
 * surface with the procedure at equal parameters. The chain tests rely on fresh chain points
 * holding 999, which makes untouched entries visible.
 */
#include "nurbs/surfaces/surfaces_from_procedures.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SurfacesFromProceduresTest = nurbs_test::KernelTest;

// Procedures of a shape chosen by data: 0 a bicubic polynomial, 1 a wave.
int shapeOf(void* data) { return *static_cast<int*>(data); }

// The point is (u, v, f(u, v)); duFn, dvFn and cornerFn give its u, v and mixed derivatives, so a
// change to f here needs the matching change in all three. For shape 0, u³v² + 2uv³ - uv
// differentiates to 3u²v² + 2v³ - v in u, and that to 6u²v + 6v² - 1 in v.
int pointFn(double u, double v, void* data, double* out)
{
  out[0] = u, out[1] = v;
  out[2] = shapeOf(data) == 0 ? u * u * u * v * v + 2 * u * v * v * v - u * v
                              : std::sin(3 * u) * std::cos(2 * v);
  return 0;
}

int duFn(double u, double v, void* data, double* out)
{
  out[0] = 1, out[1] = 0;
  out[2] = shapeOf(data) == 0 ? 3 * u * u * v * v + 2 * v * v * v - v
                              : 3 * std::cos(3 * u) * std::cos(2 * v);
  return 0;
}

int dvFn(double u, double v, void* data, double* out)
{
  out[0] = 0, out[1] = 1;
  out[2] = shapeOf(data) == 0 ? 2 * u * u * u * v + 6 * u * v * v - u
                              : -2 * std::sin(3 * u) * std::sin(2 * v);
  return 0;
}

int cornerFn(double u, double v, void* data, double* out)
{
  out[0] = out[1] = 0;
  out[2] = shapeOf(data) == 0 ? 6 * u * u * v + 6 * v * v - 1
                              : -6 * std::cos(3 * u) * std::sin(2 * v);
  return 0;
}

// The value 5 is expected back as the status of nu_srf_proc: a nonzero return from a procedure
// makes the build fail and reaches the caller unchanged.
int failingCorner(double, double, void*, double*) { return 5; }

// The largest distance from the surface to the procedure on a grid.
double deviation(nu_surface* srf, void* data, double u0, double u1, double v0, double v1)
{
  double worst = 0;
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 30; ++j) {
      // Samples sit on a 31 by 31 grid with both ends included. Surface and procedure are taken at
      // the same parameters, so a surface of the right shape with shifted parameters also counts
      // as deviating.
      const double u = u0 + (u1 - u0) * i / 30, v = v0 + (v1 - v0) * j / 30;
      double S[3], P[3];
      nu_eval_srf_0(u, v, srf, S);
      pointFn(u, v, data, P);
      worst = std::max(worst, std::sqrt(std::pow(S[0] - P[0], 2) + std::pow(S[1] - P[1], 2) +
                                        std::pow(S[2] - P[2], 2)));
    }
  return worst;
}

TEST_F(SurfacesFromProceduresTest, ExactBicubicStopsAfterTheFirstCheck)
{
  int shape = 0;
  const double us[] = {0, 0.5, 1}, vs[] = {0, 1, 2};
  int passes = -1, status = -1;
  nu_surface* srf = nu_srf_proc(pointFn, duFn, dvFn, cornerFn, us, 3, vs, 3, &shape, 1e-6, 5,
                                &passes, &status);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(status, 0);
  // Shape 0 has degree at most 3 in u and in v, so the first bicubic interpolant is already exact.
  // One pass, and still the 2 spans that three parameters give in each direction, mean that no
  // knot was added.
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(srf->mu, 3);
  EXPECT_EQ(srf->mv, 3);
  EXPECT_EQ(srf->nu, 2);
  EXPECT_EQ(srf->nv, 2);
  EXPECT_LT(deviation(srf, &shape, 0, 1, 0, 2), 1e-9);
  nu_db_srf(&srf);
}

TEST_F(SurfacesFromProceduresTest, RefinementReachesTheToleranceWithinThePassLimit)
{
  int shape = 1;
  const double us[] = {0, 1}, vs[] = {0, 1.5};
  struct Case {
    int n;
    int passes;  // expected, or 0 for "more than one"
  };
  // A limit of 0 allows no refinement: one pass runs and status is still 0, so status alone does
  // not show that the tolerance was met. With a limit of 12 there can be 13 passes, the first one
  // plus 12 refinements.
  for (const Case c : {Case{0, 1}, Case{12, 0}}) {
    SCOPED_TRACE(c.n);
    int passes = 0, status = -1;
    nu_surface* srf = nu_srf_proc(pointFn, duFn, dvFn, cornerFn, us, 2, vs, 2, &shape, 1e-5, c.n,
                                  &passes, &status);
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(status, 0);
    if (c.passes) {
      EXPECT_EQ(passes, c.passes);
      // Interpolates the given corners at least.
      double S[3];
      nu_eval_srf_0(1, 1.5, srf, S);
      EXPECT_NEAR(S[2], std::sin(3.0) * std::cos(3.0), 1e-12);
    } else {
      EXPECT_GT(passes, 1);
      EXPECT_LE(passes, c.n + 1);
      EXPECT_LT(deviation(srf, &shape, 0, 1, 0, 1.5), 1e-4);
    }
    nu_db_srf(&srf);
  }
}

TEST_F(SurfacesFromProceduresTest, FailuresGiveNullWithTheirStatus)
{
  int shape = 0;
  const double us[] = {0, 1}, vs[] = {0, 1}, bad[] = {1, 0};
  int passes = 0, status = 0;
  EXPECT_EQ(nu_srf_proc(pointFn, duFn, dvFn, failingCorner, us, 2, vs, 2, &shape, 1e-6, 3, &passes,
                        &status),
            nullptr);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(nu_srf_proc(pointFn, duFn, dvFn, cornerFn, bad, 2, vs, 2, &shape, 1e-6, 3, &passes,
                        &status),
            nullptr);
  EXPECT_EQ(status, 1);

  // The bicubic that cannot be built reports through the error hook.
  const double pts[12] = {}, d[6] = {}, corners[12] = {};
  // The refused calls above may have logged errors too, so the list is emptied before exactly one
  // entry is expected.
  nurbs_test::errors().clear();
  EXPECT_EQ(nu_srf_bcub_intp_kn(bad, 2, vs, 2, pts, d, d, d, d, corners, 3, &status), nullptr);
  EXPECT_NE(status, 0);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  const auto e = nurbs_test::errors()[0];
  EXPECT_EQ(e.routine, 4283);
  EXPECT_EQ(e.subcode, 1);
  EXPECT_EQ(e.category, 904);
  EXPECT_EQ(e.severity, 2);
}

// The first coordinates of a chain's points, along next.
std::vector<std::vector<double>> chainPoints(const nu_cpoint* chain, int dim)
{
  std::vector<std::vector<double>> out;
  for (; chain; chain = chain->next) out.emplace_back(chain->P, chain->P + dim);
  return out;
}

TEST_F(SurfacesFromProceduresTest, GridRowsGoIntoChainsThatStopWhereEitherEnds)
{
  // Four columns, three rows: the point of column i, row j is (i, 10 j).
  nu_sp_array* grid = nu_bld_sp_ary(4, 3, 2);
  // sp1 is the first point of the grid; unext steps along a row and vnext to the next row.
  nu_spt* row = grid->sp1;
  for (int j = 0; j < 3; ++j, row = row->vnext) {
    nu_spt* p = row;
    for (int i = 0; i < 4; ++i, p = p->unext) p->P[0] = i, p->P[1] = 10 * j;
  }
  const nu_spt* middle = grid->sp1->vnext;
  const std::vector<double> x = {0, 10}, y = {1, 10}, z = {2, 10}, w = {3, 10}, unset = {999, 999};
  // Copying stops at the shortest of three: the row's 4 points, count, and the length of a given
  // chain. So a chain of 2 with count 4 takes x and y, and a chain of 6 with count 6 takes four
  // points and keeps 999 in the last two. Without a chain the helper builds one.
  const struct {
    int chainLength;  // 0: built by the helper
    int count;
    std::vector<std::vector<double>> expected;
  } cases[] = {
      {0, 4, {x, y, z, w}},
      {0, 2, {x, y}},
      {2, 4, {x, y}},
      {6, 6, {x, y, z, w, unset, unset}},
  };
  for (const auto& c : cases) {
    nu_cpoint* given = c.chainLength ? nu_bld_cpts(nullptr, nullptr, c.chainLength, 2) : nullptr;
    nu_cpoint* chain = nu_cpt_spt_row(middle, c.count, 2, given);
    ASSERT_NE(chain, nullptr);
    if (given) {
      EXPECT_EQ(chain, given);
    }
    EXPECT_EQ(chainPoints(chain, 2), c.expected) << c.chainLength << " " << c.count;
    nu_db_cpts(&chain, 2);
  }
  EXPECT_EQ(nu_cpt_spt_row(nullptr, 4, 2, nullptr), nullptr);
  EXPECT_EQ(nu_cpt_spt_row(middle, 0, 2, nullptr), nullptr);
  nu_db_sp_ary(&grid);
}

TEST_F(SurfacesFromProceduresTest, SplineColumnsComeFromEachSplinesCursor)
{
  // Three splines in one ring, the cursor of spline k at its control point k
  // (the last at none: node0 counts).
  std::vector<nu_spline*> splines;
  for (int k = 0; k < 3; ++k) {
    auto f = nurbs_test::makeFixture("s", 2, 2, 1, nurbs_test::clampedKnots(2, {1, 2}, 0, 3));
    // Offsets of 100 per spline keep the control points apart, so a value taken from the wrong
    // spline shows up.
    for (double& v : f.points) v += 100 * k;
    splines.push_back(nurbs_test::buildSpline(f));
  }
  splines[0]->node = nu_bs_node_at(splines[0], 0);
  splines[1]->node = nu_bs_node_at(splines[1], 1);
  splines[2]->node = nullptr;
  nu_curve* ring = nurbs_test::curveOf(splines);
  auto controlPoint = [&](int k, int i, int width) {
    const double* p = nu_bs_node_at(splines[static_cast<std::size_t>(k)], i)->Pw;
    return std::vector<double>(p, p + width);
  };
  const std::vector<double> unset = {999, 999, 999};
  // Width 3 takes the weight too; a count past the ring stops after one round.
  const struct {
    int dim, chainLength, count;
    std::vector<std::vector<double>> expected;
  } cases[] = {
      {2, 3, 3, {controlPoint(0, 0, 2), controlPoint(1, 1, 2), controlPoint(2, 0, 2)}},
      {3, 3, 2, {controlPoint(0, 0, 3), controlPoint(1, 1, 3), unset}},
      {3, 5, 7, {controlPoint(0, 0, 3), controlPoint(1, 1, 3), controlPoint(2, 0, 3), unset, unset}},
      {2, 1, 3, {controlPoint(0, 0, 2)}},
  };
  for (const auto& c : cases) {
    // The chain has three coordinates in all cases, also when 2 are copied, so the results are cut
    // to the expected width before comparing; what the third holds after a copy of 2 is not
    // checked.
    nu_cpoint* chain = nu_bld_cpts(nullptr, nullptr, c.chainLength, 3);
    EXPECT_EQ(nu_cpt_bsl_col(ring->bs0, c.count, c.dim, chain), chain);
    auto got = chainPoints(chain, 3);
    for (auto& p : got) p.resize(c.expected.front().size());
    EXPECT_EQ(got, c.expected) << c.dim << " " << c.chainLength << " " << c.count;
    nu_db_cpts(&chain, 3);
  }
  // Without a chain this helper returns null, where nu_cpt_spt_row builds one.
  EXPECT_EQ(nu_cpt_bsl_col(ring->bs0, 3, 2, nullptr), nullptr);
  nu_db_crv(&ring);
}

TEST_F(SurfacesFromProceduresTest, SplinePointsFillOneControlColumn)
{
  // Biquadratic-by-cubic surfaces with five control rows; a cubic of two
  // spans has five control points, of three spans six (too many).
  for (int rat : {0, 1}) {
    for (int spans : {2, 3}) {
      const auto surfaceFixture = nurbs_test::makeSurface("s", 2, 3, 3, rat, nurbs_test::clamped(2, {0.5}, 0, 1),
                                                          nurbs_test::clamped(3, {0.5}, 0, 1));
      nu_surface* srf = nurbs_test::buildSurface(surfaceFixture);
      std::vector<double> inner;
      // Knots lie at k / spans: 0.5 for two spans, 1/3 and 2/3 for three. Control points number
      // spans plus degree, so 2 + 3 = 5 fits the column and 3 + 3 = 6 does not.
      for (int k = 1; k < spans; ++k) inner.push_back(static_cast<double>(k) / spans);
      auto splineFixture = nurbs_test::makeFixture("c", 3, 3, rat, nurbs_test::clampedKnots(3, inner, 0, 1));
      nu_spline* bs = nurbs_test::buildSpline(splineFixture);
      nu_snode* column = srf->node0->unext->unext;
      const int expected = spans == 2 ? 0 : 1;
      EXPECT_EQ(nu_snd_bs(bs, column), expected) << rat << " " << spans;

      // The column holds the spline's points (with weights) when it fits;
      // every other control point is untouched.
      const int width = surfaceFixture.width(), columns = surfaceFixture.nu() + surfaceFixture.mu;
      nu_snode* row = srf->node0;
      for (int j = 0; row; row = row->vnext, ++j) {
        nu_snode* n = row;
        for (int i = 0; n; n = n->unext, ++i)
          for (int x = 0; x < width; ++x) {
            // Fixture points are stored row by row with u fastest, so column i of row j starts at
            // (j * columns + i) * width. When the spline is too long, column 2 is expected
            // unchanged as well: a refusal must not leave a partly written column.
            const double want = i == 2 && expected == 0
                                    ? splineFixture.points[static_cast<std::size_t>(j * width + x)]
                                    : surfaceFixture.points[static_cast<std::size_t>((j * columns + i) * width + x)];
            EXPECT_EQ(n->Pw[x], want) << rat << " " << spans << " " << i << "," << j;
          }
      }
      nu_db_bs(&bs);
      nu_db_srf(&srf);
    }
  }
  EXPECT_EQ(nu_snd_bs(nullptr, nullptr), 1);
}

}  // namespace
