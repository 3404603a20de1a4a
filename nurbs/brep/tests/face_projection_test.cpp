#include "nurbs/brep/face_projection.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/tests/projection_fixtures.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;

constexpr double kPi = 3.14159265358979323846;

// The straight line from a to b over [0, 1].
SplineFixture line(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
  return {"line", 1, 3, 0, {0, 1}, {a[0], a[1], a[2], b[0], b[1], b[2]}};
}

// The whole circle of radius r about the z axis at height z, from angle 0
// (rational quadratic, real weights).
SplineFixture circle(double r, double z)
{
  SplineFixture f{"circle", 2, 3, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {}};
  for (const auto& c : nurbs_test::circle()) f.points.insert(f.points.end(), {r * c[0], r * c[1], z, c[2]});
  return f;
}

// The arc of radius r about the z axis at height z from -60 to +60 degrees:
// it crosses the cylinder's seam (angle 0) in its middle.
SplineFixture arcOverSeam(double r, double z)
{
  const double a = kPi / 3;
  return {"arc over the seam", 2, 3, 1, {0, 0, 1, 1},
          {r * std::cos(a), -r * std::sin(a), z, 1, 2 * r, 0, z, std::cos(a), r * std::cos(a), r * std::sin(a), z, 1}};
}

// Two flat sheets joined by a vertical wall: z = 0 for x in [0, 1], the wall
// x = 1 up to z = 1, then z = 1 for x in [1, 2]. Seen from above, the
// projection jumps from the lower sheet to the upper one at x = 1.
projection_test::SurfaceFixture steppedSheet()
{
  return projection_test::grid("stepped", 1, 1, {0, 1, 2, 3}, {0, 1}, [](int i, int j) {
    const double x[4] = {0, 1, 1, 2}, z[4] = {0, 0, 1, 1};
    return std::array<double, 3>{x[i], double(j), z[i]};
  });
}

struct Segments {
  std::vector<nu_proj_seg*> list;
  explicit Segments(nu_proj_seg* head)
  {
    for (nu_proj_seg* s = head; s; s = s->next) list.push_back(s);
  }
};

// Dense points of a segment's spline.
std::vector<std::array<double, 3>> densePoints(nu_spline* bs, int count = 200)
{
  const auto data = nurbs_test::readBack(bs);
  const ReferenceSpline r(data);
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i <= count; ++i) {
    const auto P = r.evaluate(r.start() + (r.end() - r.start()) * i / count, 0, false)[0];
    out.push_back({P[0], P[1], P[2]});
  }
  return out;
}

double degrees(const std::array<double, 3>& P)
{
  const double a = std::atan2(P[1], P[0]) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}

double dist(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Every point of every spline segment lies on the unit cylinder at height z
// within tol.
void expectOnCylinder(const Segments& segs, double z, double tol)
{
  for (nu_proj_seg* s : segs.list) {
    ASSERT_NE(s->crv, nullptr);
    for (const auto& P : densePoints(s->crv)) {
      EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, tol) << degrees(P);
      EXPECT_NEAR(P[2], z, tol) << degrees(P);
    }
  }
}

class FaceProjection : public KernelTest {};

TEST_F(FaceProjection, FittedSegmentsOnCylinderFaceWithHoleStayOnTheFace)
{
  struct Case {
    const char* name;
    int fitMode, degree;
  } cases[] = {{"chord-length fit", 0, 3}, {"fit on the input's parameter", 1, 3}, {"input cut to its runs", 2, 0}};
  const double tol = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_face* face = nurbs_test::cylinderFaceWithHole();
    const SplineFixture data = circle(1.5, 1.0);
    nu_spline* bs = nurbs_test::buildSpline(data);
    nu_proj_seg* head = nullptr;
    double maxDev = -1;
    const int r = nu_proj_bs_face(O(face), bs, nullptr, c.degree, c.fitMode, tol, 60, &head, &maxDev);
    EXPECT_EQ(r, 0);
    const Segments segs(head);
    // The hole cuts the circle into the stretches 0..135 and 225..360 degrees.
    ASSERT_EQ(segs.list.size(), 2u);
    double worst = 0;
    for (nu_proj_seg* s : segs.list) {
      ASSERT_NE(s->crv, nullptr);
      EXPECT_LE(s->dev, c.fitMode == 2 ? 1e-2 : tol);
      worst = std::max(worst, s->dev);
      for (const auto& P : densePoints(s->crv)) {
        const double a = degrees(P);
        EXPECT_FALSE(a > 135.5 && a < 224.5) << "in the hole at " << a;
      }
    }
    EXPECT_DOUBLE_EQ(maxDev, worst);
    expectOnCylinder(segs, 1.0, c.fitMode == 2 ? 1e-2 : 2 * tol);
    const auto first = densePoints(segs.list[0]->crv), second = densePoints(segs.list[1]->crv);
    const double h = std::sqrt(0.5);
    EXPECT_LT(dist(first.front(), {1, 0, 1}), 1e-6);
    EXPECT_LT(dist(first.back(), {-h, h, 1}), 1e-6);
    EXPECT_LT(dist(second.front(), {-h, -h, 1}), 1e-6);
    EXPECT_LT(dist(second.back(), {1, 0, 1}), 1e-6);
    nu_delete_proj_seg_list(&head);
    EXPECT_EQ(head, nullptr);
    nurbs_test::drop(bs);
    nurbs_test::dropObject(face);
  }
}

TEST_F(FaceProjection, ClosedSeamIsCrossedByOneSegment)
{
  // The cylinder is closed in u without periodic control data: two
  // projections either side of its seam are neighbours, not a jump, and
  // their samples are not split without end.
  for (int fitMode : {0, 1}) {
    SCOPED_TRACE(fitMode);
    nu_face* face = nurbs_test::cylinderFace();
    const SplineFixture data = arcOverSeam(1.5, 0.7);
    nu_spline* bs = nurbs_test::buildSpline(data);
    nu_proj_seg* head = nullptr;
    double maxDev = -1;
    EXPECT_EQ(nu_proj_bs_face(O(face), bs, nullptr, 3, fitMode, 1e-3, 40, &head, &maxDev), 0);
    const Segments segs(head);
    ASSERT_EQ(segs.list.size(), 1u);
    EXPECT_LE(maxDev, 1e-3);
    expectOnCylinder(segs, 0.7, 2e-3);
    const auto P = densePoints(segs.list[0]->crv);
    EXPECT_LT(dist(P.front(), {0.5, -std::sqrt(0.75), 0.7}), 1e-6);
    EXPECT_LT(dist(P.back(), {0.5, std::sqrt(0.75), 0.7}), 1e-6);
    EXPECT_LT(dist(P[P.size() / 2], {1, 0, 0.7}), 2e-3);
    nu_delete_proj_seg_list(&head);
    nurbs_test::drop(bs);
    nurbs_test::dropObject(face);
  }
}

// A periodic cubic loop of ten spans about (cx, cy) at height 1.
nu_spline* periodicLoop(double cx, double cy, double r)
{
  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 10, 0, 2, 1);
  std::vector<double*> pts;
  for (nu_cnode* c = bs->node0; c; c = c->next) pts.push_back(c->Pw);
  for (int i = 0; i < 13; ++i) {
    const double a = 0.2 * kPi * (i % 10);
    const double p[3] = {cx + r * std::cos(a), cy + r * std::sin(a), 1};
    std::copy(p, p + 3, pts[size_t(i)]);
  }
  return bs;
}

TEST_F(FaceProjection, PeriodicLoopProjectsAlongItsLength)
{
  double down[3] = {0, 0, -1};
  struct Case {
    const char* name;
    double cx, cy;
    size_t segments;
  } cases[] = {{"loop beside the hole", 3, 3, 1}, {"loop across the hole", 2.5, 2.5, 2}};
  const double tol = 1e-3;
  for (const Case& c : cases)
    for (int fitMode : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", fit mode " << fitMode);
      nu_face* face = nurbs_test::faceWithHole();
      nu_spline* bs = periodicLoop(c.cx, c.cy, c.cx == 3 ? 0.8 : 1.2);
      const auto loop = densePoints(bs, 8000);
      nu_proj_seg* head = nullptr;
      double maxDev = -1;
      EXPECT_EQ(nu_proj_bs_face(O(face), bs, down, 3, fitMode, tol, 60, &head, &maxDev), 0);
      EXPECT_LE(maxDev, tol);
      const Segments segs(head);
      EXPECT_EQ(segs.list.size(), c.segments);
      for (nu_proj_seg* s : segs.list)
        for (const auto& P : densePoints(s->crv)) {
          EXPECT_NEAR(P[2], 0.0, 1e-9);
          EXPECT_FALSE(P[0] > 1 + 1e-6 && P[0] < 2 - 1e-6 && P[1] > 1 + 1e-6 && P[1] < 2 - 1e-6) << "in the hole";
          double best = 1e300;
          for (const auto& Q : loop) best = std::min(best, std::hypot(P[0] - Q[0], P[1] - Q[1]));
          EXPECT_LT(best, 2 * tol);
        }
      nu_delete_proj_seg_list(&head);
      nurbs_test::drop(bs);
      nurbs_test::dropObject(face);
    }
}

TEST_F(FaceProjection, ProjectingOutsideTheFaceGivesNoSegments)
{
  double down[3] = {0, 0, -2};
  struct Case {
    const char* name;
    SplineFixture input;
    double* dir;
  } cases[] = {
      {"lines miss the face", line({10, 1, 1}, {12, 2, 1}), down},
      {"nearest points on the edge are no feet", line({10, 1, 1}, {12, 2, 1}), nullptr},
      {"projection falls into the hole", line({1.2, 1.2, 1}, {1.8, 1.7, 1}), down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_face* face = nurbs_test::faceWithHole();
    nu_spline* bs = nurbs_test::buildSpline(c.input);
    nu_proj_seg sentinel{};
    nu_proj_seg* head = &sentinel;  // must be cleared
    double maxDev = -1;
    EXPECT_EQ(nu_proj_bs_face(O(face), bs, c.dir, 3, 0, 1e-3, 20, &head, &maxDev), 0);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(maxDev, 0.0);
    nurbs_test::drop(bs);
    nurbs_test::dropObject(face);
  }
}

TEST_F(FaceProjection, ResultFlagsReportPointsSkippedRunsAndSpentBudget)
{
  double down[3] = {0, 0, -1};
  // Across the hole of the planar face: two straight runs.
  const SplineFixture overHole = line({0.2, 1.5, 1}, {3.8, 1.5, 1});
  // Across the step: the run on the lower sheet, the sample next to the
  // jump alone (a point), then the run on the upper sheet, which starts at
  // a jump and is skipped.
  const SplineFixture overStep = line({0.2, 0.5, 2}, {1.8, 0.5, 2});
  struct Case {
    const char* name;
    bool onStep;
    const SplineFixture& input;
    int maxSpans;
    int result;
    int splines, points;
  } cases[] = {
      {"two runs within budget", false, overHole, 50, 0, 2, 0},
      {"budget spent by the first run", false, overHole, 1, 2, 1, 0},
      {"jump: a point and a skipped run", true, overStep, 50, 4 | 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ob* target = nullptr;
    if (c.onStep) target = O(nurbs_test::buildSurface(steppedSheet()));
    else target = O(nurbs_test::faceWithHole());
    nu_spline* bs = nurbs_test::buildSpline(c.input);
    nu_proj_seg* head = nullptr;
    double maxDev = -1;
    EXPECT_EQ(nu_proj_bs_face(target, bs, down, 3, 0, 1e-3, c.maxSpans, &head, &maxDev), c.result);
    const Segments segs(head);
    int splines = 0, points = 0;
    for (nu_proj_seg* s : segs.list) {
      if (s->crv) {
        ++splines;
        for (const auto& P : densePoints(s->crv)) {
          EXPECT_NEAR(P[1], c.input.points[1], 1e-6);
          EXPECT_NEAR(P[2], 0.0, 1e-6);  // the plane, or the step's lower sheet
        }
        continue;
      }
      ++points;
      EXPECT_EQ(s->dev, 0.0);
      // Next to the foot of the wall.
      EXPECT_NEAR(s->pt[0], 1.0, 1e-2);
      EXPECT_NEAR(s->pt[2], 0.0, 1e-9);
    }
    EXPECT_EQ(splines, c.splines);
    EXPECT_EQ(points, c.points);
    EXPECT_LE(maxDev, 1e-3);
    nu_delete_proj_seg_list(&head);
    nurbs_test::drop(bs);
    nu_delete(&target);
  }
}

TEST_F(FaceProjection, RefusedArgumentsWriteNothing)
{
  nu_face* face = nurbs_test::faceWithHole();
  nu_spline* bs = nurbs_test::buildSpline(line({0.2, 0.5, 1}, {3.8, 0.5, 1}));
  nu_spline* flat = nurbs_test::buildSpline(SplineFixture{"2-D", 1, 2, 0, {0, 1}, {0, 0, 1, 1}});
  double down[3] = {0, 0, -1}, zero[3] = {0, 0, 0};
  struct Case {
    const char* name;
    nu_ob* target;
    nu_spline* input;
    double* dir;
    int degree, fitMode;
  } cases[] = {
      {"a spline is no face", O(bs), bs, down, 3, 0},
      {"fit mode 3", O(face), bs, down, 3, 3},
      {"negative fit mode", O(face), bs, down, 3, -1},
      {"zero direction", O(face), bs, zero, 3, 0},
      {"degree 0", O(face), bs, down, 0, 0},
      {"2-D spline", O(face), flat, down, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_proj_seg sentinel{};
    nu_proj_seg* head = &sentinel;
    double maxDev = -1;
    EXPECT_EQ(nu_proj_bs_face(c.target, c.input, c.dir, c.degree, c.fitMode, 1e-3, 20, &head, &maxDev), -1);
    EXPECT_EQ(head, &sentinel);
    EXPECT_EQ(maxDev, -1);
  }
  EXPECT_EQ(nu_proj_bs_face(O(face), bs, down, 3, 0, 1e-3, 20, nullptr, nullptr), -1);
  nu_proj_seg* none = nullptr;
  EXPECT_EQ(nu_delete_proj_seg_list(&none), 0);
  EXPECT_EQ(nu_delete_proj_seg_list(nullptr), 0);
  nurbs_test::drop(flat);
  nurbs_test::drop(bs);
  nurbs_test::dropObject(face);
}

}  // namespace
