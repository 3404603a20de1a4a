#include "nurbs/brep/face_iso_curves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using FaceIsoCurvesTest = nurbs_test::KernelTest;
using Range = std::pair<double, double>;

// The pieces' domains, each piece checked against the surface along the
// line: the piece's point at s is the surface's point at (x, s) (or (s, x)).
std::vector<Range> piecesOnSurface(nu_curve* crv, nu_surface* srf, int dir, double x, const char* name)
{
  std::vector<Range> out;
  if (!crv) return out;
  EXPECT_EQ(crv->form, -2) << name;
  EXPECT_EQ(crv->nbs, static_cast<int>(nu_ring::members(crv->bs0).size())) << name;
  for (nu_spline* bs : nu_ring::members(crv->bs0)) {
    const double a = *bs->node0->t, b = *bs->noden->t;
    out.push_back({a, b});
    for (int k = 0; k <= 8; ++k) {
      const double s = a + (b - a) * k / 8;
      double P[4] = {}, Q[4] = {};
      nu_eval1_0(s, O(bs), P);
      nu_eval2_0(dir == 0 ? x : s, dir == 0 ? s : x, O(srf), Q);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(P[c], Q[c], 1e-9) << name << " at " << s;
    }
  }
  return out;
}

void expectRanges(const std::vector<Range>& got, const std::vector<Range>& expected, const char* name)
{
  ASSERT_EQ(got.size(), expected.size()) << name;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].first, expected[k].first, 1e-9) << name << " piece " << k;
    EXPECT_NEAR(got[k].second, expected[k].second, 1e-9) << name << " piece " << k;
  }
}

// The square [0, 4]^2 with the hole [1, 2]^2, and the square [1, 3]^2 on
// the same plane's domain [0, 4]^2.
nu_face* innerSquare()
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0,
                     nurbs_test::polygonBoundary(srf, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0));
}

// A line of a face and the pieces expected of it.
struct LineCase {
  const char* name;
  nu_face* face;
  int dir;
  double x;
  std::vector<Range> pieces;
};

template <class Cut>
void checkLines(const std::vector<LineCase>& cases, Cut cut)
{
  for (const LineCase& c : cases) {
    int status = 0;
    nu_curve* crv = cut(c, &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(crv == nullptr, c.pieces.empty()) << c.name;
    expectRanges(piecesOnSurface(crv, c.face->srf, c.dir, c.x, c.name), c.pieces, c.name);
    nu_db_crv(&crv);
  }
}

TEST_F(FaceIsoCurvesTest, InsidePiecesOfIsoLines)
{
  nu_face* holed = nurbs_test::faceWithHole();
  nu_face* small = innerSquare();
  nu_face* cylinder = nurbs_test::cylinderFace();
  const std::vector<LineCase> cases = {
      {"across the hole in u", holed, 0, 1.5, {{0, 1}, {2, 4}}},
      {"across the hole in v", holed, 1, 1.5, {{0, 1}, {2, 4}}},
      {"beside the hole", holed, 0, 3, {{0, 4}}},
      // Stretches along a loop are not inside (the all-in curve keeps them).
      {"along the hole's side", holed, 0, 1, {{0, 1}, {2, 4}}},
      {"along the outer loop", holed, 0, 0, {}},
      {"through a face smaller than its surface", small, 1, 2.5, {{1, 3}}},
      {"missing a face smaller than its surface", small, 0, 0.5, {}},
      {"outside the surface's domain", holed, 0, 5, {}},
      // The rational cylinder: a whole circle across the seam, and a line
      // on a knot of full multiplicity along the axis.
      {"round the cylinder", cylinder, 1, 0.75, {{0, 4}}},
      {"along the cylinder on a double knot", cylinder, 0, 1, {{0, 2}}},
      {"along the cylinder between knots", cylinder, 0, 2.5, {{0, 2}}},
  };
  checkLines(cases, [](const LineCase& c, int* status) {
    return c.dir == 0 ? nu_crv_uface(c.x, c.face->srf, c.face->ob, status)
                      : nu_crv_vface(c.x, c.face->srf, c.face->ob, status);
  });
  for (nu_face* f : {holed, small, cylinder}) nurbs_test::dropObject(f);
}

TEST_F(FaceIsoCurvesTest, TheFaceClassCutsItsIsoCurvesThroughTheGenericLayer)
{
  nu_face* holed = nurbs_test::faceWithHole();
  for (int direction : {1, 2}) {
    nu_ob* ob = nu_onetwo(O(holed), 1.5, direction);
    ASSERT_NE(ob, nullptr) << direction;
    ASSERT_EQ(ob->id, NU_CURVE_ID) << direction;
    nu_curve* crv = reinterpret_cast<nu_curve*>(ob);
    EXPECT_EQ(crv->nbs, 2) << direction;
    expectRanges(piecesOnSurface(crv, holed->srf, direction - 1, 1.5, "onetwo"), {{0, 1}, {2, 4}}, "onetwo");
    nu_delete(&ob);
  }
  nurbs_test::dropObject(holed);
}

// Lines running along a loop: the inside pieces alone, or with the
// stretches along the loop joined to them.
TEST_F(FaceIsoCurvesTest, StretchesAlongLoopsAreKeptByTheAllInCurve)
{
  nu_face* holed = nurbs_test::faceWithHole();
  nu_face* small = innerSquare();
  const std::vector<LineCase> cases = {
      {"across the hole", holed, 0, 1.5, {{0, 1}, {2, 4}}},
      {"along the hole's side", holed, 0, 1, {{0, 4}}},
      {"along the hole's top", holed, 1, 2, {{0, 4}}},
      {"along the outer loop", holed, 0, 0, {{0, 4}}},
      {"along a side of a face smaller than its surface", small, 1, 1, {{1, 3}}},
      {"missing a face smaller than its surface", small, 1, 0.5, {}},
  };
  checkLines(cases, [](const LineCase& c, int* status) {
    return nu_crv_u_v_face_all(c.x, c.face->srf, c.face->ob, c.dir, status);
  });
  for (nu_face* f : {holed, small}) nurbs_test::dropObject(f);
}

// A loop whose pcurve turns back on itself within one cubic span (u runs
// 1 -> 6 -> -2 -> 3 in its control points, so u = 2 meets it three times
// there): the crossing cannot be settled, and the iso-curve is null with
// *status 1 (the crossing search reports it), for either function; a line
// the span does not reach is cut as usual.
TEST_F(FaceIsoCurvesTest, ACrossingThatCannotBeSettledGivesNullAndStatusOne)
{
  nu_face* f = innerSquare();
  nu_tedge* bottom = f->ob->te0;
  nu_delete(&bottom->pedge);
  nu_spline* turning = nurbs_test::buildSpline(
      {"turning", 3, 2, 0, nurbs_test::clampedKnots(3, {}, 0, 1), {1, 1, 6, 0.5, -2, 0.5, 3, 1}});
  bottom->pedge = O(nu_crv_bs(turning));
  for (int all = 0; all < 2; ++all) {
    SCOPED_TRACE(all ? "all-in curve" : "inside curve");
    int status = 0;
    nu_curve* crv = all ? nu_crv_u_v_face_all(2, f->srf, f->ob, 0, &status) : nu_crv_uface(2, f->srf, f->ob, &status);
    EXPECT_EQ(crv, nullptr);
    EXPECT_EQ(status, 1);
    nu_db_crv(&crv);
  }
  EXPECT_FALSE(nurbs_test::errors().empty());
  nurbs_test::errors().clear();
  // v = 2 misses the turning span: the line crosses the square's sides.
  int status = 0;
  nu_curve* crv = nu_crv_vface(2, f->srf, f->ob, &status);
  EXPECT_EQ(status, 0);
  expectRanges(piecesOnSurface(crv, f->srf, 1, 2, "v = 2"), {{1, 3}}, "v = 2");
  nu_db_crv(&crv);
  nurbs_test::dropObject(f);
}

}  // namespace
