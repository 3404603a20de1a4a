/*
 * Checks the quick tests that decide whether an edge span or a point comes within a distance d of
 * a patch or of another edge span. Everything is measured against the unit square at z = 0 and its
 * diagonal, so the true distances can be worked out by hand. segment() and unitSquare() build the
 * spans from spline and surface fixtures, and the tests release them.
 */
#include "nurbs/ssi/edge_patch_screening.h"

#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EdgePatchScreeningTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// A straight edge span from a to b.
nu_ply* segment(const std::vector<double>& a, const std::vector<double>& b)
{
  SplineFixture f{"segment", 1, 3, 0, nurbs_test::clampedKnots(1, {}, 0, 1), {}};
  f.points = a;
  f.points.insert(f.points.end(), b.begin(), b.end());
  nu_spline* bs = nurbs_test::buildSpline(f);
  nu_ply* ply = nu_bld_ply(3);
  // The span keeps a copy of the curve, which is why bs can be dropped before returning. The
  // caller releases the span.
  ply->Bez = nu_Bez_copy(bs, nullptr);
  nurbs_test::drop(bs);
  return ply;
}

// The unit square [0, 1]² at z = 0 as one patch.
nu_biply* unitSquare()
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::flatGrid("square", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // The current node is put on the grid's only span before the patch data is built from the
  // surface.
  srf->node = srf->node0;
  nu_biply* patch = nullptr;
  int status = 0;
  nu_pdat_srf(srf, &patch, &status);
  EXPECT_EQ(status, 0);
  nurbs_test::drop(srf);
  return patch;
}

struct SegmentCase {
  std::string name;
  std::vector<double> a, b;
  double d;
  int patchNear;  // against the unit square
  int edgeNear;   // against the square's diagonal edge (0,0,0)-(1,1,0)
};

TEST_F(EdgePatchScreeningTest, SpansPassExactlyWhenTheyComeWithinTheTolerance)
{
  // Most rows come in pairs around the true distance. The skew line passes over the diagonal at
  // (0.5, 0.5) at height 0.3, so 0.25 fails and 0.35 passes. The line at x = 1.2 is 0.2 from the
  // square and from the diagonal's end (1, 1, 0), so 0.25 passes and 0.1 fails.
  const std::vector<SegmentCase> cases = {
      {"crossing the square", {0.5, 0.5, -1}, {0.5, 0.5, 1}, 1e-6, 1, 1},
      {"above within d", {0, 0.5, 0.3}, {1, 0.5, 0.3}, 0.5, 1, 1},
      {"above beyond d", {0, 0.5, 0.3}, {1, 0.5, 0.3}, 0.2, 0, 0},
      {"beside the box within d (0.2 from the diagonal's end)", {1.2, 0, 0}, {1.2, 1, 0}, 0.25, 1, 1},
      {"beside the box beyond d", {1.2, 0, 0}, {1.2, 1, 0}, 0.1, 0, 0},
      {"box overlaps, skew line passes the diagonal at 0.3", {1, 0, 0.3}, {0, 1, 0.3}, 0.25, 0, 0},
      {"skew line within d of the diagonal", {1, 0, 0.3}, {0, 1, 0.3}, 0.35, 1, 1},
  };
  nu_biply* patch = unitSquare();
  nu_ply* diagonal = segment({0, 0, 0}, {1, 1, 0});
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ply* ply = segment(c.a, c.b);
    int status = 0;
    EXPECT_EQ(nu_q_ply_biply_near(patch, ply, c.d, &status), c.patchNear);
    EXPECT_EQ(nu_q_ply_ply_near(ply, diagonal, c.d, &status), c.edgeNear);
    // Swapping the two spans must not change the answer.
    EXPECT_EQ(nu_q_ply_ply_near(diagonal, ply, c.d, &status), c.edgeNear);
    EXPECT_EQ(status, 0);
    nu_db_ply(&ply);
  }
  int status = 0;
  // The diagonal lies in the square, so only the null argument can give 0 here.
  EXPECT_EQ(nu_q_ply_biply_near(nullptr, diagonal, 1.0, &status), 0);
  EXPECT_EQ(nu_q_ply_ply_near(diagonal, nullptr, 1.0, &status), 0);
  nu_db_ply(&diagonal);
  nu_db_biply(&patch);
}

struct PointCase {
  std::string name;
  std::vector<double> P;
  double d;
  int patchNear, edgeNear;
};

TEST_F(EdgePatchScreeningTest, PointsPassExactlyWhenTheyComeWithinTheTolerance)
{
  // (0.9, 0.1, 0) is 0.8 / sqrt(2) = 0.57 from the diagonal, beyond 0.5, though it lies on the
  // square. The point beside the corner is 0.14 away while each coordinate is off by only 0.1, so
  // with d = 0.1 the real distance has to decide.
  const std::vector<PointCase> cases = {
      {"on the diagonal", {0.5, 0.5, 0}, 1e-6, 1, 1},
      {"on the square, off the diagonal", {0.9, 0.1, 0}, 0.5, 1, 0},
      {"above within d", {0.5, 0.5, 0.3}, 0.4, 1, 1},
      {"above beyond d", {0.5, 0.5, 0.3}, 0.2, 0, 0},
      {"beside the corner within d", {-0.1, -0.1, 0}, 0.2, 1, 1},
      {"beside the corner beyond d", {-0.1, -0.1, 0}, 0.1, 0, 0},
  };
  nu_biply* patch = unitSquare();
  nu_ply* diagonal = segment({0, 0, 0}, {1, 1, 0});
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    int status = 0;
    EXPECT_EQ(nu_q_pt_biply_near(c.P.data(), patch, c.d, &status), c.patchNear);
    EXPECT_EQ(nu_q_pt_ply_near(c.P.data(), diagonal, c.d, &status), c.edgeNear);
    EXPECT_EQ(status, 0);
  }
  nu_db_ply(&diagonal);
  nu_db_biply(&patch);
}

}  // namespace
