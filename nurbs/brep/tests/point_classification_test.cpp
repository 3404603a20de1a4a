/*
 * Checks how points of a face's parameter domain are classified as active, inactive or on a
 * boundary, how an active point is searched for, and how signed distances and closest points on
 * faces and shells come out. The shapes are small planar polygon faces, with or without a hole, so
 * expected answers can be worked out by hand; a cylinder covers the seam and two stacked squares a
 * shell. Every face or shell is dropped by the test that built it. Many output variables start at
 * values that the call must either overwrite or leave alone.
 */
#include "nurbs/brep/point_classification.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using PointClassificationTest = nurbs_test::KernelTest;
using nurbs_test::dropObject;
using nurbs_test::planeSurface;
using nurbs_test::polygonFace;
using UV = std::array<double, 2>;

// Counter-clockwise, so the face lies to the left of each side. The holes run the other way, which
// puts the ring on their left too.
const std::vector<UV> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<UV> kSquareHole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};    // clockwise
const std::vector<UV> kTriangleHole = {{1, 1}, {1, 2}, {2, 1}};          // clockwise, below u + v = 3
const std::vector<UV> kInnerSquare = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};  // counter-clockwise

// The expected return is 1 for active, 0 for inactive and -1 for a point on a boundary. The
// separate on flag is 1 just in the boundary cases.
struct ActivityCase {
  const char* name;
  const std::vector<UV>* hole;
  UV uv;
  int active;
  int on;
};

TEST_F(PointClassificationTest, ActivityOnAnAnnulusFace)
{
  // The triangle cases hinge on the slanted side u + v = 3. (1.2, 1.2) sums to 2.4 and is in the
  // hole, (1.8, 1.8) sums to 3.6 and is in the ring although the hole's box holds it, and (1.5,
  // 1.5) sums to 3 and is on the side.
  const ActivityCase cases[] = {
      {"outside the outer box", &kSquareHole, {5, 2}, 0, 0},
      {"below the outer box", &kSquareHole, {2, -1}, 0, 0},
      {"in the hole", &kSquareHole, {1.5, 1.5}, 0, 0},
      {"in the ring, beside the hole", &kSquareHole, {0.5, 1.5}, 1, 0},
      {"in the ring, the ray passing the hole", &kSquareHole, {1.5, 0.5}, 1, 0},
      {"in the ring, above the hole", &kSquareHole, {1.5, 3}, 1, 0},
      {"in the triangle hole", &kTriangleHole, {1.2, 1.2}, 0, 0},
      {"in the triangle hole's box but outside the hole", &kTriangleHole, {1.8, 1.8}, 1, 0},
      {"on the outer loop's right side", &kSquareHole, {4, 2}, -1, 1},
      {"on the hole's lower side", &kSquareHole, {1.5, 1}, -1, 1},
      {"on the triangle hole's slanted side", &kTriangleHole, {1.5, 1.5}, -1, 1},
  };
  for (const ActivityCase& c : cases) {
    nu_face* face = polygonFace(kSquare, *c.hole);
    // Neither expected value is 7, so a call that forgets to write the flag fails in every case.
    int on = 7;
    EXPECT_EQ(nu_q_f_uv_act(face, c.uv[0], c.uv[1], &on), c.active) << c.name;
    EXPECT_EQ(on, c.on) << c.name;
    // The boundary-list query must agree with the face query, and it accepts a null flag pointer.
    EXPECT_EQ(nu_bnd_active(c.uv[0], c.uv[1], face->ob, nullptr), c.active) << c.name;
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, OneLoopAsOuterOrAsHole)
{
  nu_face* face = polygonFace(kInnerSquare);
  struct {
    // The fourth argument of the loop test selects the role: 1 treats the loop as an outer
    // boundary, 0 as a hole. For points off the loop the two answers are opposite, whichever way
    // the loop runs; (2, 2) gives 1 and 0.
    UV uv;
    int asOuter, asHole;
  } cases[] = {{{2, 2}, 1, 0}, {{0.5, 2}, 0, 1}, {{3.5, 3.5}, 0, 1}, {{2, 0.5}, 0, 1}};
  for (const auto& c : cases) {
    int on = 0;
    EXPECT_EQ(nu_q_uv_bnd(c.uv[0], c.uv[1], face->ob->te0, 1, &on), c.asOuter);
    EXPECT_EQ(nu_q_uv_bnd(c.uv[0], c.uv[1], face->ob->te0, 0, &on), c.asHole);
    EXPECT_EQ(on, 0);
  }
  // The on flag is only ever set, never cleared, by the loop test.
  int on = 1;
  EXPECT_EQ(nu_q_uv_bnd(2, 2, face->ob->te0, 1, &on), 1);
  EXPECT_EQ(on, 1);
  dropObject(face);
}

TEST_F(PointClassificationTest, FaceWithoutBoundariesIsActiveEverywhere)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 2);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nullptr);
  // Starts set because the face query, unlike the loop test above, must clear the flag.
  int on = 1;
  EXPECT_EQ(nu_q_f_uv_act(face, 3.9, 0.1, &on), 1);
  EXPECT_EQ(on, 0);
  // A null face is answered with inactive, not with an error code.
  EXPECT_EQ(nu_q_f_uv_act(nullptr, 1, 1, &on), 0);
  double u = -1, v = -1;
  // With no loops to cross, the search returns the middle of the domain: u = (0 + 4) / 2 = 2 and v
  // = (0 + 2) / 2 = 1.
  EXPECT_EQ(nu_uv_f_act(face, &u, &v, 0, &on), 1);
  EXPECT_DOUBLE_EQ(u, 2);
  EXPECT_DOUBLE_EQ(v, 1);
  dropObject(face);
}

TEST_F(PointClassificationTest, ActivePointTakesTheWiderSegmentAcrossAHole)
{
  // The first line u = 4 x 0.98 / 2 = 1.96 crosses the outer square and the
  // hole [1, 2]^2: segments [0, 1] and [2, 4]; the wider gives
  // v = 0.48 x 2 + 0.52 x 4. A gap the hole's segments cannot hold moves on
  // to the next line u = 0.98 (segment [0, 4]); one no segment holds fails.
  struct {
    const char* name;
    // Squared length, to be compared with squared segment lengths. 6.25 stands for a gap of 2.5,
    // which exceeds the segments 1 and 2 of the first line but fits the 4 of the next; 20 exceeds
    // even 4 x 4 = 16.
    double gap2;
    int found;
    UV uv;
  } cases[] = {
      {"any gap", 0.0, 1, {1.96, 3.04}},
      {"the shell test's gap", 100 * 1e-20, 1, {1.96, 3.04}},
      {"a gap wider than both segments of the first line", 6.25, 1, {0.98, 2.08}},
      {"a gap wider than the face", 20.0, 0, {-1, -1}},
  };
  for (const auto& c : cases) {
    nu_face* face = polygonFace(kSquare, kSquareHole);
    // The failing case expects -1 for both, so a search that finds nothing must leave the caller's
    // u and v as they were.
    double u = -1, v = -1;
    int on = 1;
    EXPECT_EQ(nu_uv_f_act(face, &u, &v, c.gap2, &on), c.found) << c.name;
    EXPECT_NEAR(u, c.uv[0], 1e-12) << c.name;
    EXPECT_NEAR(v, c.uv[1], 1e-12) << c.name;
    EXPECT_EQ(on, 0) << c.name;
    // Closes the circle: a point the search calls active must also be active for the point query.
    if (c.found) {
      EXPECT_EQ(nu_q_f_uv_act(face, u, v, nullptr), 1) << c.name;
    }
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, ActivePointOfNarrowFaceComesFromLinesOfConstantV)
{
  // A flat sliver [0, 4] x [1, 1.25]: every line of constant u meets it over
  // 0.25 only, every line of constant v over nearly 4.
  nu_face* face = polygonFace({{0, 1}, {4, 1}, {4, 1.25}, {0, 1.25}});
  double u = 0, v = 0;
  // The squared gap 1.0 rules out every line of constant u, as 0.25 x 0.25 = 0.0625. The search
  // therefore has to turn to constant v, whose first line is v = 1 + 0.25 x 0.98 / 2 = 1.1225, and
  // u = 2.08 follows on it.
  ASSERT_EQ(nu_uv_f_act(face, &u, &v, 1.0, nullptr), 1);
  EXPECT_NEAR(v, 1 + 0.25 * 0.5 * 0.98, 1e-12);
  EXPECT_NEAR(u, 0.48 * 0 + 0.52 * 4, 1e-12);
  dropObject(face);
}

TEST_F(PointClassificationTest, ActivePointSearchFlagsALineRunningAlongABoundary)
{
  // The first line u = 1.96 runs along the L's inner side.
  nu_face* face = polygonFace({{0, 0}, {1.96, 0}, {1.96, 2}, {4, 2}, {4, 4}, {0, 4}});
  double u = 0, v = 0;
  int on = 0;
  ASSERT_EQ(nu_uv_f_act(face, &u, &v, 0, &on), 1);
  // The flag reports that the search touched a boundary on its way, not that the result lies on
  // one; the next check shows that the point returned is strictly active.
  EXPECT_EQ(on, 1);
  EXPECT_EQ(nu_q_f_uv_act(face, u, v, nullptr), 1) << u << ", " << v;
  dropObject(face);
}

// The sign of the code tells inside from outside. Its size is 1 for an edge within the tolerance,
// 2 for an edge in reach but beyond the tolerance, and 3 for no edge in reach. The distance is a
// real length just for size 1; otherwise it is a bare 1 or -1 carrying the side.
struct DistanceCase {
  const char* name;
  UV uv;
  int code;
  double dist;  // expected written distance
  bool edgeWritten;
};

TEST_F(PointClassificationTest, SignedDistanceCodesAroundAnEdge)
{
  const double tol = 1e-3;
  const DistanceCase cases[] = {
      {"inside within the tolerance", {2, 1 + 0.5 * tol}, 1, 0.5 * tol, true},
      {"inside beyond the tolerance", {2, 1 + 2 * tol}, 2, 1.0, true},
      {"outside within the tolerance", {2, 1 - 0.5 * tol}, -1, -0.5 * tol, true},
      {"outside beyond the tolerance", {2, 1 - 2 * tol}, -2, -1.0, true},
      {"on the edge", {2, 1}, 1, 0.0, true},
      {"inside, no edge in reach", {2, 2}, 3, 1.0, false},
      {"inside, just beyond reach", {2, 1 + 4 * tol}, 3, 1.0, false},
      {"outside, no edge in reach", {0.3, 0.3}, -3, -1.0, false},
  };
  for (const DistanceCase& c : cases) {
    nu_face* face = polygonFace(kInnerSquare);
    nu_set_face_tol(face, 0, 2 * tol);  // puts the edge within reach at twice the tolerance
    nu_tedge* bottom = face->ob->te0;   // (1, 1) to (3, 1)
    int code = 99, warning = 99;
    // The value -7 marks what the call leaves untouched: without an edge in reach, the edge, its
    // parameter and the point must keep their starting values, while the distance is still
    // written.
    double point[3] = {-7, -7, -7}, t = -7, tp = -7, dist = -7;
    nu_tedge* te = nullptr;
    EXPECT_EQ(nu_act_pt_face(face, c.uv.data(), tol, &code, point, &te, &t, &tp, &dist, &warning), c.code) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_NEAR(dist, c.dist, 1e-12) << c.name;
    EXPECT_EQ(warning, 0) << c.name;
    if (c.edgeWritten) {
      EXPECT_EQ(te, bottom) << c.name;
      // The edge runs from u = 1 to u = 3, so the foot of a point at u = 2 has parameter (2 - 1) /
      // (3 - 1) = 0.5, on the 3-D curve and on the parameter curve alike.
      EXPECT_NEAR(t, 0.5, 1e-9) << c.name;
      EXPECT_NEAR(tp, 0.5, 1e-9) << c.name;
      EXPECT_NEAR(point[0], 2, 1e-9) << c.name;
      EXPECT_NEAR(point[1], 1, 1e-9) << c.name;
      EXPECT_NEAR(point[2], 0, 1e-12) << c.name;
    } else {
      EXPECT_EQ(te, nullptr) << c.name;
      EXPECT_EQ(t, -7) << c.name;
      EXPECT_EQ(point[0], -7) << c.name;
    }
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, SignedDistanceFollowsTheLoopsOrientation)
{
  // Beside the hole's lower side (running right to left, clockwise), the
  // ring lies below it and the hole above.
  const double tol = 1e-3;
  struct {
    UV uv;
    int code;
  } cases[] = {{{1.5, 1 - 0.5 * tol}, 1}, {{1.5, 1 + 0.5 * tol}, -1}, {{1.5, 1 + 2 * tol}, -2}};
  for (const auto& c : cases) {
    nu_face* face = polygonFace(kSquare, kSquareHole);
    nu_set_face_tol(face, 0, 2 * tol);
    // Every output pointer may be null; the code then comes back through the return value alone.
    EXPECT_EQ(nu_act_pt_face(face, c.uv.data(), tol, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              c.code)
        << c.uv[0] << ", " << c.uv[1];
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, SignedDistanceNeverMatchesAnEdgeAcrossTheSeam)
{
  // Beside the seam of the cylinder both seam tedges hold the same 3-D line
  // at the same distance; only the one on the point's side of the
  // parameter domain may be taken, which puts the point inside.
  for (double u : {0.004, 3.996}) {
    nu_face* face = nurbs_test::cylinderFace();
    nu_tedge* te = nullptr;
    double tp = 0, dist = 0;
    const double uv[2] = {u, 1.0};
    int warning = 0;
    EXPECT_EQ(nu_act_pt_face(face, uv, 0.01, nullptr, nullptr, &te, nullptr, &tp, &dist, &warning), 1) << u;
    EXPECT_GT(dist, 0) << u;
    ASSERT_NE(te, nullptr);
    double c[2] = {};
    // Evaluates the matched tedge's own parameter curve, since the 3-D place cannot tell the two
    // seam tedges apart. For u = 0.004 the result must be at u = 0, for 3.996 at u = 4.
    nu_eval1_0(tp, te->pedge, c);
    EXPECT_NEAR(c[0], u < 2 ? 0.0 : 4.0, 1e-9) << u;
    EXPECT_NEAR(c[1], 1.0, 1e-6) << u;
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, SignedDistanceOfAnUnevaluableFace)
{
  int code = 0;
  const double uv[2] = {0.5, 0.5};
  // The failure code -4 lies outside the range -3 to 3 of the side codes, and it is written to the
  // code output as well as returned.
  EXPECT_EQ(nu_act_pt_face(nullptr, uv, 1e-3, &code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -4);
  EXPECT_EQ(code, -4);
}

TEST_F(PointClassificationTest, ClosestFacePointInsideOrOnTheBoundary)
{
  // The height above the plane does not affect the answer. (1.5, 1.2) is 0.2 from the hole's lower
  // side, 0.5 from its left and right sides and 0.8 from the upper one, so it moves to (1.5, 1).
  struct {
    const char* name;
    nurbs_test::Vec3 P;
    UV uv;
  } cases[] = {
      {"above the ring", {3, 3, 1}, {3, 3}},
      {"above the hole, nearest its lower side", {1.5, 1.2, 1}, {1.5, 1}},
      {"beyond the outer loop", {5, 2, -1}, {4, 2}},
  };
  for (const auto& c : cases) {
    nu_face* face = polygonFace(kSquare, kSquareHole);
    double uv[2] = {-1, -1};
    EXPECT_EQ(nu_cls_pt_face(face, c.P.data(), uv), 1) << c.name;
    EXPECT_NEAR(uv[0], c.uv[0], 1e-7) << c.name;
    EXPECT_NEAR(uv[1], c.uv[1], 1e-7) << c.name;
    dropObject(face);
  }
}

TEST_F(PointClassificationTest, ClosestShellPointStopsAtAFaceThePointLiesOn)
{
  // Two parallel unit squares 0.5e-6 apart: a point on the upper one lies
  // within NU_tol_dist of the lower one too. Started at the lower face the
  // walk ends there at once; a point farther away is taken by the nearer.
  const double gap = 0.5e-6;
  struct {
    const char* name;
    int hint;  // 0 lower, 1 upper
    nurbs_test::Vec3 P;
    int face;
    double dist;
  } cases[] = {
      {"on the upper face, started at the lower", 0, {0.5, 0.5, gap}, 0, gap},
      {"on the upper face, started at the upper", 1, {0.5, 0.5, gap}, 1, 0},
      {"above both, started at the lower", 0, {0.5, 0.5, 1}, 1, 1 - gap},
      {"below both, started at the upper", 1, {0.25, 0.75, -1}, 0, 1},
  };
  for (const auto& c : cases) {
    nu_shell* shell = nurbs_test::quadShell(
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, gap}, {1, 0, 0}, {0, 1, 0}}}, 0);
    nu_face* faces[2] = {shell->face, shell->face->next};
    // Goes in as the face to start from and comes out as the face found, so it has to be set
    // before each call.
    nu_face* face = faces[c.hint];
    double uv[2] = {}, Q[3] = {}, dist = -7;
    EXPECT_EQ(nu_cls_pt_sh(shell, c.P.data(), &face, uv, Q, &dist), 1) << c.name;
    EXPECT_EQ(face, faces[c.face]) << c.name;
    EXPECT_NEAR(dist, c.dist, 1e-12) << c.name;
    // Both squares have unit axes along x and y, so the parameters equal the point's own x and y
    // on either face.
    EXPECT_NEAR(uv[0], c.P[0], 1e-9) << c.name;
    EXPECT_NEAR(uv[1], c.P[1], 1e-9) << c.name;
    EXPECT_NEAR(Q[2], c.face == 0 ? 0 : gap, 1e-12) << c.name;
    dropObject(shell);
  }
  double dist = 0;
  const double P[3] = {0, 0, 0};
  EXPECT_EQ(nu_cls_pt_sh(nullptr, P, nullptr, nullptr, nullptr, &dist), 0);
  // A null shell returns 0 and still writes the distance, as -1, which no real distance can be.
  EXPECT_EQ(dist, -1.0);
}

}  // namespace
