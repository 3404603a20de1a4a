/*
 * Checks the records that nu_ext_dir_bs and nu_ext_Bez give for the places where a spline's
 * projection on a direction changes between rising, flat and falling. The helper extrema copies
 * the kernel's linked records into plain values and frees the list, so the tests compare vectors.
 * Expected results come from angles worked out on circular arcs, from dense sampling of the
 * derivative, and from class codes written by hand for a polygon, a circle and single spans.
 */
#include "nurbs/project/direction_extrema.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SplineFixture;
using DirectionExtremaTest = nurbs_test::KernelTest;

// before and after class the projection on the two sides of t. The tests expect 2 and -2 around a
// smooth turn inside a span, 1 and -1 around a polygon's corner, and 0 for flat. As before, 3
// marks the start of an open spline and -4 the end of a flat stretch.
struct Record {
  double t;
  int before, after;
};

// The records of nu_ext_dir_bs as values; closed tells whether they came
// as a closed ring.
std::vector<Record> extrema(nu_spline* bs, const double* dir, bool* closed = nullptr, int* status = nullptr)
{
  nu_bs_pt* ring = nullptr;
  int s = -1;
  const int count = nu_ext_dir_bs(dir, bs, &ring, &s);
  if (status) *status = s;
  std::vector<Record> out;
  nu_bs_pt* r = ring;
  // An open list ends at null while a closed ring comes back to its head, so the loop needs both
  // exits.
  while (r) {
    EXPECT_EQ(r->bs, bs);
    out.push_back({r->t, r->before, r->after});
    r = r->next;
    if (r == ring) break;
  }
  // A head with a prev is taken as the mark of a closed ring. This has to be read before
  // nu_db_bs_pt releases the records and nulls the pointer.
  if (closed) *closed = ring && ring->prev != nullptr;
  EXPECT_EQ(count, static_cast<int>(out.size()));
  nu_db_bs_pt(&ring);
  EXPECT_EQ(ring, nullptr);
  return out;
}

// A real rational quadratic arc of the unit circle from angle a to b
// (degrees, less than 180 apart); homogeneous with rat -1.
nu_spline* arc(double a, double b, int rat)
{
  // h is half the opening angle in radians. The middle control point lies where the end tangents
  // meet, 1 / cos(h) from the centre, and has weight cos(h). For -45 to 45 degrees that is (1.414,
  // 0) with weight 0.707; at an opening of 180 degrees w would vanish.
  const double d = M_PI / 180, h = (b - a) / 2 * d, mid = (a + b) / 2 * d, w = std::cos(h);
  const double pts[3][3] = {{std::cos(a * d), std::sin(a * d), 1},
                            {std::cos(mid) / w, std::sin(mid) / w, w},
                            {std::cos(b * d), std::sin(b * d), 1}};
  SplineFixture f{"arc", 2, 2, rat, {0, 0, 1, 1}, {}};
  for (const auto& p : pts) {
    // With rat -1 the coordinates are stored multiplied by the weight, so the middle point of the
    // -45 to 45 arc becomes (1, 0, 0.707). The weight itself is stored unscaled in both layouts.
    const double s = rat == -1 ? p[2] : 1;
    f.points.insert(f.points.end(), {s * p[0], s * p[1], p[2]});
  }
  return nurbs_test::buildSpline(f);
}

TEST_F(DirectionExtremaTest, ArcTurnsOnlyWhereItsProjectionTurns)
{
  const struct {
    double a, b;
    double dir[2];
    int first;                  // class after the start
    std::vector<double> turnAt; // angles of interior turns
  } cases[] = {
      {-45, 45, {1, 0}, 1, {0}},     // x rises to 1 at angle 0, then falls
      {0, 90, {1, 0}, -1, {}},       // x falls all the way
      {-45, 45, {0, 1}, 1, {}},      // y rises all the way
      {30, 170, {0, -2}, -1, {90}},  // -y falls to -1 at 90 degrees, then rises
  };
  for (int rat : {1, -1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.a);
      nu_spline* bs = arc(c.a, c.b, rat);
      // Starts as true so that the check for false proves that extrema wrote it.
      bool closed = true;
      const std::vector<Record> r = extrema(bs, c.dir, &closed);
      EXPECT_FALSE(closed);
      ASSERT_EQ(r.size(), c.turnAt.size() + 1);
      EXPECT_EQ(r[0].t, 0);
      EXPECT_EQ(r[0].before, 3);
      EXPECT_EQ(r[0].after, c.first);
      for (std::size_t i = 0; i < c.turnAt.size(); ++i) {
        double P[3];
        nu_eval1_0(r[i + 1].t, O(bs), P);
        EXPECT_NEAR(std::atan2(P[1], P[0]) * 180 / M_PI, c.turnAt[i], 1e-6);
        // The factor 2 turns the class at the start into the code of a smooth turn: in the last
        // case first is -1, so -2 is expected before 90 degrees and 2 after it.
        EXPECT_EQ(r[i + 1].before, 2 * c.first);
        EXPECT_EQ(r[i + 1].after, -2 * c.first);
      }
      nurbs_test::drop(bs);
    }
  }
}

// Every record but an open spline's start sits where the derivative of
// the projection on d changes sign, and every such change has its record.
void expectRecordsAtSlopeChanges(nu_spline* bs, const double* d)
{
  bool closed = false;
  int status = -1;
  std::vector<Record> r = extrema(bs, d, &closed, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(closed, nu_q_bs_clsd(bs) != 0);
  ASSERT_FALSE(r.empty());
  // The start of an open spline has a record although nothing turns there. Sampling finds no
  // counterpart, so it is removed before the comparison.
  if (!closed) {
    EXPECT_EQ(r[0].before, 3);
    r.erase(r.begin());
  }
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  const int samples = 20000;
  std::vector<double> changes;
  int previous = 0, first = 0;
  for (int i = 0; i <= samples; ++i) {
    const double t = t0 + (t1 - t0) * i / samples;
    double P[3], D[3];
    nu_eval1_1(t, O(bs), P, D);
    const double slope = nu_v_dot(D, d, bs->dim);
    const int sign = slope > 1e-9 ? 1 : slope < -1e-9 ? -1 : 0;
    // A sample that lands on a turn has no usable sign. Skipping it keeps previous intact, so the
    // change is counted once, at the next sample with a clear slope.
    if (sign == 0) continue;
    if (previous == 0) first = sign;
    else if (sign != previous) changes.push_back(t);
    previous = sign;
  }
  // Across the seam the last sign meets the first, which the loop cannot compare. If they differ,
  // the seam is a turn too, and it goes in front because its parameter t0 is the smallest.
  if (closed && previous != first) changes.insert(changes.begin(), t0);
  ASSERT_EQ(r.size(), changes.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    // A change is noted up to one step late, or up to two where a sample on the turn was skipped.
    EXPECT_NEAR(r[i].t, changes[i], 2 * (t1 - t0) / samples) << i;
    EXPECT_NE(r[i].before, r[i].after) << i;
  }
}

TEST_F(DirectionExtremaTest, RecordsMatchDenseSampling)
{
  const double directions[2][3] = {{1, 0, 0}, {0.6, -0.8, 0.3}};
  for (const SplineFixture& f : nurbs_test::splineCatalogue()) {
    // Degree one cannot be compared this way: sampling skips a flat leg and sees one change at
    // most, while the records mark both ends of the leg.
    if (f.m < 2) continue;
    SCOPED_TRACE(f.name);
    for (const double* d : directions) {
      nu_spline* bs = nurbs_test::buildSpline(f);
      expectRecordsAtSlopeChanges(bs, d);
      nurbs_test::drop(bs);
    }
  }
  for (int rat : {0, -1, 1}) {
    SCOPED_TRACE(rat);
    for (const double* d : directions) {
      nu_spline* bs = nurbs_test::periodicCubic(rat);
      expectRecordsAtSlopeChanges(bs, d);
      nurbs_test::drop(bs);
    }
  }
}

TEST_F(DirectionExtremaTest, ControlPolygonDecidesForDegreeOne)
{
  // y along the polygon (0, 0) (1, 1) (2, 1) (3, 0) (4, 2): up, flat, down,
  // up.
  nu_spline* bs = nurbs_test::buildSpline({"polygon", 1, 2, 0, {0, 1, 2, 3, 4}, {0, 0, 1, 1, 2, 1, 3, 0, 4, 2}});
  const double dir[2] = {0, 1};
  const std::vector<Record> r = extrema(bs, dir);
  // The flat leg from t = 1 to t = 2 has a record at each end, and the end of the polygon at t = 4
  // has none.
  const Record expected[] = {{0, 3, 1}, {1, 1, 0}, {2, -4, -1}, {3, -1, 1}};
  ASSERT_EQ(r.size(), std::size(expected));
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].t, expected[i].t);
    EXPECT_EQ(r[i].before, expected[i].before);
    EXPECT_EQ(r[i].after, expected[i].after);
  }
  nurbs_test::drop(bs);
}

TEST_F(DirectionExtremaTest, ClosedCircleGivesARingOfItsTwoExtremes)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  const double dir[2] = {1, 0};
  bool closed = false;
  const std::vector<Record> r = extrema(bs, dir, &closed);
  EXPECT_TRUE(closed);
  ASSERT_EQ(r.size(), 2u);
  // x is largest at the seam (t = 0) and smallest at t = 2.
  EXPECT_EQ(r[0].t, 0);
  // The seam joins the last stretch to the first, so its record carries a real class before it,
  // not the 3 of an open start.
  EXPECT_EQ(r[0].before, 1);
  EXPECT_EQ(r[0].after, -1);
  EXPECT_EQ(r[1].t, 2);
  EXPECT_EQ(r[1].before, -1);
  EXPECT_EQ(r[1].after, 1);
  nurbs_test::drop(bs);
}

TEST_F(DirectionExtremaTest, BezierSpanStretches)
{
  double params[8];
  int before[8], after[8], count = -1;
  // A constant span gives its ends only.
  nu_spline* flat = nu_Bez_get(3, 0, 0, 1);
  for (nu_cnode* c = flat->node0; c; c = c->next) c->Pw[0] = 2;
  EXPECT_EQ(nu_ext_Bez(flat, params, before, after, &count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(params[0], 0);
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(params[1], 1);
  EXPECT_EQ(before[1], -4);
  // A parabola 4 s (1 - s) turns at s = 0.5.
  const double rising[4] = {0, 4.0 / 3, 4.0 / 3, 0};
  int i = 0;
  // The inner coefficients 4/3 give 3 * 4/3 * s (1 - s) ((1 - s) + s) = 4 s (1 - s). The four
  // values of rising match the four nodes of the cubic span.
  for (nu_cnode* c = flat->node0; c; c = c->next) c->Pw[0] = rising[i++];
  EXPECT_EQ(nu_ext_Bez(flat, params, before, after, &count), 3);
  EXPECT_NEAR(params[1], 0.5, 1e-12);
  EXPECT_EQ(before[1], 2);
  EXPECT_EQ(after[1], -2);
  EXPECT_EQ(before[2], -1);
  nu_Bez_ret(&flat);
  // Null or not one-dimensional.
  EXPECT_EQ(nu_ext_Bez(nullptr, params, before, after, &count), 0);
  // count is not reset between the calls, so 0 shows that the refused call writes it.
  EXPECT_EQ(count, 0);
  nu_spline* planar = nu_Bez_get(2, 0, 0, 2);
  EXPECT_EQ(nu_ext_Bez(planar, params, before, after, &count), 0);
  nu_Bez_ret(&planar);
}

}  // namespace
