/*
 * Checks the straight intersection pieces that nu_te_pln_pln and nu_te_cyl_cyl lay between given
 * points on two faces. Each test puts two whole faces in a FacePair, adds start points (kind -2)
 * and end points (kind 2) with their parameters on both surfaces, and lets the routine fill ringA
 * and ringB. Record i of one ring is compared with record i of the other, since the two describe
 * the same piece from either face.
 */
#include "nurbs/brep/straight_face_pairs.h"

#include "nurbs/brep/tests/analytic_pair_fixtures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

using nurbs_test::FacePair;
using nurbs_test::Vec3;
using nurbs_test::paramsOn;
using nurbs_test::records;
using nurbs_test::wholeFace;

using StraightFacePairsTest = nurbs_test::KernelTest;

// A plane has one normal everywhere, so a single evaluation at (1, 1), inside the 0 to 8 parameter
// ranges of these planes, is enough.
Vec3 normalAt(nu_surface* srf)
{
  double P[3], N[3];
  nu_eval2_0normal(1, 1, O(srf), 1, P, N);
  return {N[0], N[1], N[2]};
}

// z = 0 (u = x + 4, v = y + 4) and x = 0 (u = y + 4, v = z + 4), or x = 1
// for the parallel case.
nu_surface* planeZ()
{
  const double P0[3] = {-4, -4, 0}, P1[3] = {4, -4, 0}, P2[3] = {-4, 4, 0};
  return nu_srf_pln(P0, P1, P2);
}

nu_surface* planeX(double x)
{
  const double P0[3] = {x, -4, -4}, P1[3] = {x, 4, -4}, P2[3] = {x, -4, 4};
  return nu_srf_pln(P0, P1, P2);
}

// Points on the common line y axis at positions s along D = nB x nA.
struct LinePoint {
  double s;
  int kind;
  int vid;
  // 1 gives the point a direction along D, -1 one against it.
  double dirSign;
};

TEST_F(StraightFacePairsTest, PlanePiecesRunFromEachStartToTheNextEndAhead)
{
  using Pieces = std::vector<std::pair<double, double>>;
  struct Row {
    const char* what;
    std::vector<LinePoint> points;
    Pieces pieces;
  };
  // In the second row the start at 2 does not close the piece begun at 0, so both run on to the
  // end at 3. In the third the end at 5e-7 is too near its start, and the piece goes on to 1. In
  // the last the only end lies behind the start.
  const std::vector<Row> rows = {
      {"two starts, two ends", {{0, -2, 1, 1}, {1, 2, 2, 1}, {2, -2, 3, 1}, {3, 2, 4, 1}}, {{0, 1}, {2, 3}}},
      {"two starts share the one end", {{0, -2, 1, 1}, {2, -2, 3, 1}, {3, 2, 4, 1}}, {{0, 3}, {2, 3}}},
      {"an end within the distance tolerance is passed", {{0, -2, 1, 1}, {5e-7, 2, 2, 1}, {1, 2, 3, 1}}, {{0, 1}}},
      {"a start running against the line is off it", {{0, -2, 1, -1}, {1, 2, 2, 1}}, {}},
      {"a start without an end", {{1, -2, 1, 1}, {0, 2, 2, 1}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FacePair fp(wholeFace(planeZ()), wholeFace(planeX(0)));
    const Vec3 nA = normalAt(fp.pair->faceA->srf), nB = normalAt(fp.pair->faceB->srf);
    double D[3];
    // Taking D from the evaluated normals keeps the expected points right for either sign of them.
    // With normals +z and +x, D is (0, -1, 0), so s = 3 is the point (0, -3, 0), at (4, 1) on A
    // and (1, 4) on B.
    nu_V_AxB(nB.data(), nA.data(), D);
    for (const LinePoint& p : row.points) {
      const Vec3 P{p.s * D[0], p.s * D[1], p.s * D[2]};
      fp.add(P, {p.dirSign * D[0], p.dirSign * D[1], p.dirSign * D[2]}, p.kind, p.vid, {P[0] + 4, P[1] + 4},
             {P[1] + 4, P[2] + 4});
    }
    nu_te_pln_pln(fp.pair, NU_tol_dist, &fp.ringA, &fp.ringB);
    const auto a = records(fp.ringA), b = records(fp.ringB);
    ASSERT_EQ(a.size(), row.pieces.size());
    ASSERT_EQ(b.size(), row.pieces.size());
    for (size_t i = 0; i < a.size(); ++i) {
      const auto [s0, s1] = row.pieces[i];
      EXPECT_NEAR(nurbs_test::dist(nurbs_test::edgeEnd(a[i], 0), {s0 * D[0], s0 * D[1], s0 * D[2]}), 0, 1e-12);
      EXPECT_NEAR(nurbs_test::dist(nurbs_test::edgeEnd(a[i], 1), {s1 * D[0], s1 * D[1], s1 * D[2]}), 0, 1e-12);
      EXPECT_LT(nurbs_test::pieceGap(a[i], b[i], fp.pair->faceA->srf, fp.pair->faceB->srf), 1e-9);
      // The side codes swap between the faces while the vertex ids below keep their order: both
      // records run the same way along the line.
      EXPECT_EQ(std::make_pair(a[i]->side, a[i]->side2), std::make_pair(1, -1));
      EXPECT_EQ(std::make_pair(b[i]->side, b[i]->side2), std::make_pair(-1, 1));
      EXPECT_EQ(a[i]->vid_start, b[i]->vid_start);
      EXPECT_EQ(a[i]->vid_end, b[i]->vid_end);
      EXPECT_EQ(b[i]->tedge->twin, a[i]->tedge);
      EXPECT_EQ(a[i]->tedge->twin, b[i]->tedge);
      EXPECT_EQ(b[i]->tedge->edge, nullptr);
      EXPECT_EQ(a[i]->tedge->gcon, 0);
    }
  }
}

TEST_F(StraightFacePairsTest, ParallelPlanesGiveNoRecord)
{
  for (int flip : {0, 1}) {
    FacePair fp(wholeFace(planeX(0)), wholeFace(planeX(1), flip));
    // These points would make a piece from y = 0 to y = 1, so the empty rings come from the
    // parallel planes and not from a lack of points.
    fp.add({0, 0, 0}, {0, 1, 0}, -2, 1, {4, 4}, {4, 4});
    fp.add({0, 1, 0}, {0, 1, 0}, 2, 2, {5, 4}, {5, 4});
    nu_te_pln_pln(fp.pair, NU_tol_dist, &fp.ringA, &fp.ringB);
    EXPECT_EQ(fp.ringA, nullptr);
    EXPECT_EQ(fp.ringB, nullptr);
  }
}

nu_surface* cylinderAt(double x, double r = 1)
{
  int status = 0;
  const double P0[3] = {x, 0, 0}, P1[3] = {x, 0, 2};
  return nu_srf_cyl(P0, P1, r, &status);
}

TEST_F(StraightFacePairsTest, TouchingCylindersGiveTangentPiecesCodedByNormals)
{
  struct Row {
    int flipA, flipB, codeA, codeB;
  };
  // Outward cylinders side by side, B the thinner: normals oppose along
  // the touching line x = 1.
  for (const Row& r : {Row{0, 0, -2, -2}, Row{1, 0, -2, -2}, Row{0, 1, 2, 2}, Row{1, 1, 2, 2}}) {
    SCOPED_TRACE(r.flipA * 2 + r.flipB);
    // The axes are 1.5 apart, the sum of the radii 1 and 0.5, so the cylinders touch only along x
    // = 1, y = 0.
    FacePair fp(wholeFace(cylinderAt(0), r.flipA), wholeFace(cylinderAt(1.5, 0.5), r.flipB));
    nu_surface* sA = fp.pair->faceA->srf;
    nu_surface* sB = fp.pair->faceB->srf;
    for (auto [z, kind, vid] : {std::tuple{0.5, -2, 1}, std::tuple{1.5, 2, 2}}) {
      const Vec3 P{1, 0, z};
      fp.add(P, {0, 0, 1}, kind, vid, paramsOn(sA, P), paramsOn(sB, P));
    }
    int status = 0;
    EXPECT_EQ(nu_te_cyl_cyl(fp.pair, &fp.ringA, &fp.ringB, &status), 1);
    EXPECT_EQ(status, 0);
    const auto a = records(fp.ringA), b = records(fp.ringB);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]->tedge->gcon, 1);
    EXPECT_EQ(b[0]->tedge->gcon, 1);
    // In these rows the codes follow flipB alone, -2 for 0 and 2 for 1; flipping A changes
    // nothing.
    EXPECT_EQ(std::make_pair(a[0]->side, a[0]->side2), std::make_pair(r.codeA, r.codeA));
    EXPECT_EQ(std::make_pair(b[0]->side, b[0]->side2), std::make_pair(r.codeB, r.codeB));
    EXPECT_LT(nurbs_test::pieceGap(a[0], b[0], sA, sB), 1e-7);
  }
}

TEST_F(StraightFacePairsTest, CrossingCylinderAxesAreLeftToTheGeneralMethod)
{
  int status = 0;
  const double P0[3] = {-2, 0, 1}, P1[3] = {2, 0, 1};
  // The axes cross at right angles at (0, 0, 1), so the cylinders share no straight line. The
  // result 0 tells the caller that the pair was not handled.
  FacePair fp(wholeFace(cylinderAt(0)), wholeFace(nu_srf_cyl(P0, P1, 0.5, &status)));
  fp.add({0, 0.5, 1}, {1, 0, 0}, -2, 1, {0, 0}, {0, 0});
  EXPECT_EQ(nu_te_cyl_cyl(fp.pair, &fp.ringA, &fp.ringB, &status), 0);
  EXPECT_EQ(fp.ringA, nullptr);
}

}  // namespace
