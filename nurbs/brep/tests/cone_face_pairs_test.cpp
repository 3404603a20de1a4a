#include "nurbs/brep/cone_face_pairs.h"

#include "nurbs/brep/tests/analytic_pair_fixtures.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using nurbs_test::FacePair;
using nurbs_test::Vec3;
using nurbs_test::paramsOn;
using nurbs_test::dist;
using nurbs_test::records;
using nurbs_test::wholeFace;

using ConeFacePairsTest = nurbs_test::KernelTest;

const double kPi = 3.14159265358979323846;

nu_surface* cone(Vec3 P0, Vec3 P1, double r0, double r1)
{
  int status = 0;
  return nu_srf_cne(P0.data(), P1.data(), r0, r1, &status);
}

// Apex at the origin, axis z, half-angle 45 degrees, z in [0.5, 2].
nu_surface* coneZ() { return cone({0, 0, 0.5}, {0, 0, 2}, 0.5, 2); }

void expectPiecesOnBothWithin(FacePair& fp, const std::vector<nu_tedl*>& a, const std::vector<nu_tedl*>& b,
                              double tol)
{
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_LT(nurbs_test::pieceGap(a[i], b[i], fp.pair->faceA->srf, fp.pair->faceB->srf), tol);
}

void expectPiecesOnBoth(FacePair& fp, const std::vector<nu_tedl*>& a, const std::vector<nu_tedl*>& b)
{
  expectPiecesOnBothWithin(fp, a, b, 1e-6);
}

TEST_F(ConeFacePairsTest, ConesWithACommonApexMeetInGeneratorPieces)
{
  // B: apex at the origin, axis x, half-angle 60 degrees. The common
  // generators run along (1/2, +-1/2, 1/sqrt 2).
  const double t60 = std::tan(kPi / 3);
  FacePair fp(wholeFace(coneZ()), wholeFace(cone({0.5, 0, 0}, {2, 0, 0}, 0.5 * t60, 2 * t60)));
  nu_surface* sA = fp.pair->faceA->srf;
  nu_surface* sB = fp.pair->faceB->srf;
  int vid = 0;
  std::vector<std::pair<Vec3, Vec3>> expected;
  for (double y : {0.5, -0.5}) {
    const Vec3 d{0.5, y, std::sqrt(0.5)};
    const Vec3 S{1.2 * d[0], 1.2 * d[1], 1.2 * d[2]}, E{2.5 * d[0], 2.5 * d[1], 2.5 * d[2]};
    fp.add(S, d, -2, ++vid, paramsOn(sA, S), paramsOn(sB, S));
    fp.add(E, d, 2, ++vid, paramsOn(sA, E), paramsOn(sB, E));
    expected.push_back({S, E});
  }
  int status = 0;
  EXPECT_EQ(nu_te_cne_cne(fp.pair, &fp.ringA, &fp.ringB, &status), 1);
  EXPECT_EQ(status, 0);
  const auto a = records(fp.ringA), b = records(fp.ringB);
  ASSERT_EQ(a.size(), 2u);
  expectPiecesOnBoth(fp, a, b);
  for (nu_tedl* r : a) {
    const Vec3 P0 = nurbs_test::edgeEnd(r, 0), P1 = nurbs_test::edgeEnd(r, 1);
    const bool found = std::any_of(expected.begin(), expected.end(), [&](const auto& se) {
      return dist(P0, se.first) < 1e-12 && dist(P1, se.second) < 1e-12;
    });
    EXPECT_TRUE(found) << "each piece runs from its generator's start to its end";
  }
}

// B: coaxial, apex at (0, 0, 3) opening downwards at 45 degrees: the common
// circle at z = 1.5 of radius 1.5.
void addCirclePoints(FacePair& fp, int count)
{
  nu_surface* sA = fp.pair->faceA->srf;
  nu_surface* sB = fp.pair->faceB->srf;
  for (int i = 0; i < count; ++i) {
    const double a = 0.3 + 2 * kPi * i / count;
    const Vec3 P{1.5 * std::cos(a), 1.5 * std::sin(a), 1.5};
    fp.add(P, {-std::sin(a), std::cos(a), 0}, i % 2 ? 2 : -2, i + 1, paramsOn(sA, P), paramsOn(sB, P));
  }
}

double polylineLength(nu_ob* edge)
{
  double dom[2] = {}, len = 0;
  nu_domain(edge, dom);
  for (int i = 0; i < 400; ++i)
    len += dist(nurbs_test::curvePoint(edge, dom[0] + (dom[1] - dom[0]) * i / 400),
                nurbs_test::curvePoint(edge, dom[0] + (dom[1] - dom[0]) * (i + 1) / 400));
  return len;
}

TEST_F(ConeFacePairsTest, CoaxialConesMeetInArcsBetweenConsecutivePoints)
{
  // Twelve points: more than a fixed sorting table of ten would hold. The
  // arcs between consecutive points continue one another and are merged;
  // together they make the whole circle, the arc from the last point back
  // to the first included.
  for (int count : {4, 12}) {
    SCOPED_TRACE(count);
    FacePair fp(wholeFace(coneZ()), wholeFace(cone({0, 0, 2.5}, {0, 0, 0.5}, 0.5, 2.5)));
    addCirclePoints(fp, count);
    int status = 0;
    EXPECT_EQ(nu_te_cne_cne(fp.pair, &fp.ringA, &fp.ringB, &status), 1);
    EXPECT_EQ(status, 0);
    const auto a = records(fp.ringA), b = records(fp.ringB);
    ASSERT_FALSE(a.empty());
    expectPiecesOnBoth(fp, a, b);
    double length = 0;
    for (nu_tedl* r : a) {
      length += polylineLength(r->tedge->edge);
      for (int end : {0, 1}) {
        const Vec3 P = nurbs_test::edgeEnd(r, end);
        bool atPoint = false;
        nu_ffxd* q = fp.pair->points;
        do atPoint = atPoint || dist(P, {q->P[0], q->P[1], q->P[2]}) < 1e-9, q = q->next;
        while (q != fp.pair->points);
        EXPECT_TRUE(atPoint) << "pieces end at the pair's points";
      }
    }
    EXPECT_NEAR(length, 2 * kPi * 1.5, 1e-4);
  }
}

TEST_F(ConeFacePairsTest, OtherConePairsAreLeftToTheGeneralMethod)
{
  FacePair fp(wholeFace(coneZ()), wholeFace(cone({0.3, 0, 0}, {2, 0.2, 0.1}, 0.5, 1.5)));
  fp.add({1, 0, 1}, {0, 1, 0}, -2, 1, {0, 0}, {0, 0});
  int status = 0;
  EXPECT_EQ(nu_te_cne_cne(fp.pair, &fp.ringA, &fp.ringB, &status), 0);
  EXPECT_EQ(fp.ringA, nullptr);
}

TEST_F(ConeFacePairsTest, SphereTouchingAConeGivesTheCircleInsideBothFaces)
{
  // Centre (0, 0, 1.5) on the axis of the 45 degree cone: radius
  // 1.5 sin 45 touches it along the circle z = 0.75 of radius 0.75.
  struct Row {
    double R;
    int handled;
  };
  for (const Row& row : {Row{1.5 * std::sqrt(0.5), 1}, Row{1.0, 0}}) {
    SCOPED_TRACE(row.R);
    int status = 0, counter = 0;
    const double C[3] = {0, 0, 1.5};
    FacePair fp(wholeFace(nu_srf_sph(C, row.R, &status)), wholeFace(coneZ()));
    EXPECT_EQ(nu_te_sph_cne(&counter, fp.pair, 1e-5, &fp.ringA, &fp.ringB, &status), row.handled);
    EXPECT_EQ(status, 0);
    const auto a = records(fp.ringA), b = records(fp.ringB);
    if (!row.handled) {
      EXPECT_TRUE(a.empty());
      continue;
    }
    ASSERT_FALSE(a.empty());
    expectPiecesOnBothWithin(fp, a, b, 1e-4);
    double length = 0;
    for (nu_tedl* r : a) {
      length += polylineLength(r->tedge->edge);
      EXPECT_EQ(r->tedge->gcon, 1) << "the faces are tangent along the circle";
    }
    EXPECT_NEAR(length, 2 * kPi * 0.75, 1e-3);
  }
}

TEST_F(ConeFacePairsTest, CylinderRulingAlongAConeGeneratorGivesTheStraightPiece)
{
  // The cone's apex (1, 0, 0) lies on the unit cylinder about z; its axis
  // leans towards the cylinder's axis by the angle a, meeting it. With a
  // equal to the cone's half-angle the ruling x = 1, y = 0 is a generator.
  struct Row {
    double lean;
    int handled;
  };
  const double half = kPi / 6;
  for (const Row& row : {Row{half, 1}, Row{kPi / 4.5, 0}}) {
    SCOPED_TRACE(row.lean);
    int status = 0;
    const double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 2};
    const Vec3 ax{-std::sin(row.lean), 0, std::cos(row.lean)};
    const Vec3 C0{1 + 0.5 * ax[0], 0, 0.5 * ax[2]}, C1{1 + 2 * ax[0], 0, 2 * ax[2]};
    FacePair fp(wholeFace(nu_srf_cyl(P0, P1, 1, &status)),
                wholeFace(cone(C0, C1, 0.5 * std::tan(half), 2 * std::tan(half))));
    nu_surface* sA = fp.pair->faceA->srf;
    nu_surface* sB = fp.pair->faceB->srf;
    const Vec3 S{1, 0, 0.8}, E{1, 0, 1.6};
    fp.add(S, {0, 0, 1}, -2, 1, paramsOn(sA, S), paramsOn(sB, S));
    fp.add(E, {0, 0, 1}, 2, 2, paramsOn(sA, E), paramsOn(sB, E));
    EXPECT_EQ(nu_te_cyl_cne(fp.pair, &fp.ringA, &fp.ringB, &status), row.handled);
    EXPECT_EQ(status, 0);
    const auto a = records(fp.ringA), b = records(fp.ringB);
    ASSERT_EQ(a.size(), static_cast<size_t>(row.handled));
    expectPiecesOnBoth(fp, a, b);
    if (row.handled) {
      EXPECT_LT(dist(nurbs_test::edgeEnd(a[0], 0), S), 1e-12);
      EXPECT_LT(dist(nurbs_test::edgeEnd(a[0], 1), E), 1e-12);
    }
  }
}

}  // namespace
