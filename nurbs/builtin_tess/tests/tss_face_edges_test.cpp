/*
 * Checks how a curve is sampled into a polyline, by step layout and by tolerance, and how the mesh
 * pass replaces the sides of a square polygon with such polylines. The curve tests get a setup
 * from edgeSetup, run nu__tss_crv_polyline and inspect the parameters t and points P it fills,
 * with chordDeviation as an independent measure of the error. The last two tests run
 * nu_tss_face_edges_as_crvs on a mesh and look at its edge count, first where the pass must leave
 * the mesh alone and then where it must split the sides.
 */
#include "nurbs/builtin_tess/tss_face_edges.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/lines.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssFaceEdgesTest = nurbs_test::KernelTest;

// A 3-D setup for edges as curves with the layout, a fixed tolerance and
// no smoothing limit.
nu_tss_setup* edgeSetup(int ttype, int tnum, double tol)
{
  // The caller owns the fetched setup and hands it back with nu_tss_return_setup.
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(s, ttype, tnum, 0.0, 1, tol, 0, 0.0);
  return s;
}

// A bent cubic in 3-D on [0, 1].
nu_curve* bentCubic() { return nurbs_test::curveOf({nurbs_test::clampedSpline(3, {{0, 0, 0}, {1, 2, 0}, {2, -2, 1}, {3, 0, 0}}, 3)}); }

// The largest distance of the curve from the polyline's chords, sampled
// densely inside each span.
double chordDeviation(nu_ob* crv, const nu__tss_polyline& pl)
{
  double worst = 0;
  // The inner loop takes the 15 interior sixteenths of a span and skips its ends, which are the
  // polyline's own points.
  for (std::size_t k = 0; k + 1 < pl.t.size(); ++k)
    for (int j = 1; j < 16; ++j) {
      const double t = pl.t[k] + (pl.t[k + 1] - pl.t[k]) * j / 16;
      double P[4] = {};
      nu_eval1_0(t, crv, P);
      double best = 1e300;
      // The nearest of all chords counts, not just the chord of the sampled span, so the result is
      // a distance to the polyline as a whole.
      for (std::size_t i = 0; i + 1 < pl.t.size(); ++i) {
        const auto& A = pl.P[i];
        const auto& B = pl.P[i + 1];
        double AB[3], AP[3], ab = 0, f = 0;
        for (int c = 0; c < 3; ++c) {
          AB[c] = B[c] - A[c];
          AP[c] = P[c] - A[c];
          ab += AB[c] * AB[c];
          f += AB[c] * AP[c];
        }
        // The foot of the perpendicular is clamped to the chord. With A = (0, 0, 0), B = (2, 0, 0)
        // and P = (3, 1, 0), f = 6 / 4 becomes 1 and the distance is that to B, the root of 2. A
        // chord of zero length takes f = 0, which avoids a division by zero and measures to A.
        f = ab > 0 ? std::min(1.0, std::max(0.0, f / ab)) : 0.0;
        double d = 0;
        for (int c = 0; c < 3; ++c) d += (AP[c] - f * AB[c]) * (AP[c] - f * AB[c]);
        best = std::min(best, std::sqrt(d));
      }
      worst = std::max(worst, best);
    }
  return worst;
}

// A chord of a straight line has no deviation, so even a tolerance of 1e-6 adds nothing to the
// four steps, and the five points lie at (4t, 2t).
TEST_F(TssFaceEdgesTest, AStraightEdgeTakesQuarterStepsAndNoRefinement)
{
  const double P0[3] = {0, 0, 0}, P1[3] = {4, 2, 0};
  nu_curve* line = nu_crv_line_t2pt(0, 1, P0, P1, 3);
  nu_tss_setup* s = edgeSetup(2, 4, 1e-6);
  nu__tss_polyline pl;
  ASSERT_EQ(nu__tss_crv_polyline(O(line), s, 1e-6, 1.0, &pl), 0);
  // The size is asserted, not just expected, because the loop below indexes five entries.
  ASSERT_EQ(pl.t.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(pl.t[k], 0.25 * static_cast<double>(k), 1e-12);
    EXPECT_NEAR(pl.P[k][0], 4 * pl.t[k], 1e-12);
    EXPECT_NEAR(pl.P[k][1], 2 * pl.t[k], 1e-12);
  }
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(line);
}

// The cases tell the step types apart. Type 2 divides the whole domain, so 4 steps on [0, 2] are
// 0.5 long; type 3 divides each knot span, so 2 parts of two unit spans give the same list and 1
// part gives the knots alone.
TEST_F(TssFaceEdgesTest, InitialLayoutsBeforeRefinement)
{
  // Two cubic spans on [0, 2] with a loose tolerance: only the layout shows.
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::clampedSpline(3, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, 3)});
  struct Case {
    int ttype, tnum;
    std::vector<double> t;
  } cases[] = {
      {2, 4, {0, 0.5, 1, 1.5, 2}},
      {3, 2, {0, 0.5, 1, 1.5, 2}},
      {3, 1, {0, 1, 2}},
      {2, 1, {0, 2}},  // a smooth knot is no corner
      {0, 1, {0, 2}},
  };
  for (const Case& c : cases) {
    nu_tss_setup* s = edgeSetup(c.ttype, c.tnum, 100);
    nu__tss_polyline pl;
    ASSERT_EQ(nu__tss_crv_polyline(O(crv), s, 100, 1.0, &pl), 0);
    ASSERT_EQ(pl.t.size(), c.t.size()) << c.ttype << " " << c.tnum;
    for (std::size_t k = 0; k < c.t.size(); ++k) EXPECT_NEAR(pl.t[k], c.t[k], 1e-12) << c.ttype << " " << c.tnum;
    nu_tss_return_setup(&s);
  }
  nurbs_test::dropObject(crv);
}

// The curve is 4 long, so four steps are 1 long each. Lengths 2 and 3 lie one and two thirds along
// the second piece, at t = 4/3 and 5/3. The step at length 1 falls on the corner, which must
// appear once: five values, not six.
TEST_F(TssFaceEdgesTest, EqualArcLengthStepsAndCornersOfTheCurve)
{
  // A corner at t = 1 between two straight pieces of lengths 1 and 3.
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::clampedSpline(1, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, 3)});
  nu_tss_setup* s = edgeSetup(1, 4, 1e-6);
  nu__tss_polyline pl;
  ASSERT_EQ(nu__tss_crv_polyline(O(crv), s, 1e-6, 1.0, &pl), 0);
  // Arc lengths 1, 2, 3 and the corner at length 1 (t = 1).
  const std::vector<double> want = {0, 1, 4.0 / 3, 5.0 / 3, 2};
  ASSERT_EQ(pl.t.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(pl.t[k], want[k], 1e-3);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(crv);
}

// The layout of one step gives just the two ends, so more than two points prove that the tolerance
// caused the rest. The deviation may reach one and a half tolerances, such as 0.015 for 0.01.
TEST_F(TssFaceEdgesTest, RefinementKeepsTheCurveWithinTheTolerance)
{
  nu_curve* crv = bentCubic();
  for (double tol : {0.1, 0.01, 0.001}) {
    nu_tss_setup* s = edgeSetup(2, 1, tol);
    nu__tss_polyline pl;
    ASSERT_EQ(nu__tss_crv_polyline(O(crv), s, tol, 1.0, &pl), 0);
    EXPECT_GT(pl.t.size(), 2u);
    EXPECT_LT(chordDeviation(O(crv), pl), 1.5 * tol) << tol;
    // Strict order shows that inserted points land between their neighbours and that none is
    // doubled.
    for (std::size_t k = 0; k + 1 < pl.t.size(); ++k) EXPECT_LT(pl.t[k], pl.t[k + 1]);
    nu_tss_return_setup(&s);
  }
  nurbs_test::dropObject(crv);
}

TEST_F(TssFaceEdgesTest, ASpanAtTheDepthLimitStopsOnlyItself)
{
  // A tolerance no chord meets drives every span to the depth limit; the
  // second initial span must be refined as deeply as the first.
  nu_curve* crv = bentCubic();
  nu_tss_setup* s = edgeSetup(2, 2, 1e-13);
  nu__tss_polyline pl;
  ASSERT_EQ(nu__tss_crv_polyline(O(crv), s, 1e-13, 1.0, &pl), 0);
  int low = 0, high = 0;
  // The initial spans meet at t = 0.5, which is counted as high. If the first span's depth limit
  // ended the whole refinement, high would stay near its initial two points.
  for (double t : pl.t) (t < 0.5 ? low : high) += 1;
  EXPECT_GT(low, 100);
  EXPECT_GT(high, 100);
  // Ten halvings make at most 1024 pieces of each of the two initial spans, and one more point
  // closes the list: 2049.
  EXPECT_LE(static_cast<int>(pl.t.size()), 2 * 1024 + 1) << "ten halvings per initial span at most";
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(crv);
}

// A setup without the edge criterion is a successful no-op with result 0, whereas an enabled pass
// on a record without an object fails with -1. Both must leave the four edges as they were.
TEST_F(TssFaceEdgesTest, ThePassIsOffOrHasNoObject)
{
  nurbs_test::PlaneContext plane;
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, O(plane.srf));
  nu_tss_setup* s = nu_tss_fetch_setup();
  EXPECT_EQ(nu_tss_face_edges_as_crvs(&plane.ctx, s, m.mesh), 0);
  EXPECT_EQ(m.mesh->num_edge, 4);
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(s, 2, 4, 0.0, 0, 0.0, 0, 0.0);
  nu_tss_obp none{};
  EXPECT_EQ(nu_tss_face_edges_as_crvs(&none, s, m.mesh), -1);
  EXPECT_EQ(m.mesh->num_edge, 4);
  nu_tss_return_setup(&s);
  nu_tss_return_mesh(&m.mesh);
}

// Each side of the square is 8 long and takes four steps, so the polygon has 4 * 4 = 16 edges of
// length 2. The corners are shared between neighbouring sides, which leaves 16 vertices and not
// 20.
TEST_F(TssFaceEdgesTest, TheSidesOfABareSurfaceBecomePolylines)
{
  nurbs_test::PlaneContext plane;
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, O(plane.srf));
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(s, 2, 4, 0.0, 0, 0.0, 0, 0.0);
  EXPECT_EQ(nu_tss_face_edges_as_crvs(&plane.ctx, s, m.mesh), 0);
  EXPECT_EQ(m.mesh->num_edge, 16);
  EXPECT_EQ(m.mesh->num_vert, 16);
  EXPECT_EQ(nu_check(O(m.mesh)), 0);
  for (const nu_tss_edge* e : nurbs_test::loopOf(m.mesh->poly)) {
    EXPECT_NEAR(std::hypot(e->end[1].uv[0] - e->end[0].uv[0], e->end[1].uv[1] - e->end[0].uv[1]), 2.0, 1e-12);
    for (int end = 0; end < 2; ++end) {
      // On this plane x equals u and y equals v, so a vertex that was placed from the wrong
      // parameters shows up here.
      EXPECT_NEAR(e->vert[end]->xyz[0], e->end[end].uv[0], 1e-12);
      EXPECT_NEAR(e->vert[end]->xyz[1], e->end[end].uv[1], 1e-12);
    }
  }
  // The new points lie on the straight sides, so the area stays 8 * 8 = 64. A loop linked in the
  // wrong order or direction would change it.
  EXPECT_NEAR(nurbs_test::uvArea(m.mesh->poly), 64.0, 1e-9);
  nu_tss_return_setup(&s);
  nu_tss_return_mesh(&m.mesh);
}

}  // namespace
