/*
 * Puts the geometric queries to planes and polygon faces simple enough to work out by hand, and
 * checks status codes as well as results. Most of the planes have u and v equal to x and y, so a
 * point of space can be read as a parameter pair and back. Several tests use the face with a
 * square hole from (1, 1) to (2, 2), to tell an answer for the trimmed face from one for its whole
 * surface. Objects a query hands out are freed by the test that asked for them.
 */
#include "nurbs/api/geometric_queries.h"
#include "nurbs/api/face_extraction.h"
#include "nurbs/api/surface_edge_points.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/spline.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using GeometricQueriesTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::at;
using nurbs_test::domainOf;
using nurbs_test::membersOf;

// Lies in z = 0 over the domain [0, 1]^2, with u = x and v = y.
nu_surface* unitSquare() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

// Takes the pointer by value, so the caller's own copy is stale afterwards and has to be refilled
// before it is used again.
void dropList(nu_list* list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

TEST_F(GeometricQueriesTest, ClosestEdgeInParameterSpace)
{
  struct Case {
    std::string name;
    double uv[2];
    int edge;
    double t;
  };
  // Sides 0 to 3 of the domain [0, 1]^2: v = 0, then on round.
  const std::vector<Case> cases = {
      {"below the bottom side", {0.5, -1}, 0, 0.5},
      {"inside, near the bottom", {0.3, 0.1}, 0, 0.3},
  };
  nu_surface* srf = unitSquare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Started at -1, so that an output left unwritten cannot pass for index 0.
    int face = -1, bnd = -1, edge = -1;
    double t = -1;
    ASSERT_EQ(NUI_getClosestEdge(O(srf), c.uv, &face, &bnd, &edge, &t), 0);
    EXPECT_EQ(edge, c.edge);
    // A bare surface answers as a single face whose only boundary is the rectangle of its domain.
    EXPECT_EQ(face, 0);
    EXPECT_EQ(bnd, 0);
    EXPECT_NEAR(t, c.t, 1e-9);
  }
  // A face with a hole: the hole's edges count, numbered within their boundary.
  nu_face* holed = nurbs_test::faceWithHole();
  // 0.1 below the hole's upper edge and 0.5 from its left and right edges, so the upper edge wins.
  const double nearHole[2] = {1.5, 1.9};
  int face = -1, bnd = -1, edge = -1;
  double t = -1;
  ASSERT_EQ(NUI_getClosestEdge(O(holed), nearHole, &face, &bnd, &edge, &t), 0);
  EXPECT_EQ(face, 0);
  // The outer boundary is 0 and the hole 1; the edge number starts again from 0 within the hole.
  EXPECT_EQ(bnd, 1);
  EXPECT_EQ(edge, 1);  // (1, 2) to (2, 2)
  EXPECT_NEAR(t, 0.5, 1e-9);
  // A curve is neither a surface nor a face and is turned down with -1.
  nu_ob* notOne = nurbs_test::line3({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(NUI_getClosestEdge(notOne, nearHole, &face, &bnd, &edge, &t), -1);
  nu_delete(&notOne);
  nu_db_face(&holed);
  nurbs_test::drop(srf);
}

TEST_F(GeometricQueriesTest, ClosestPointOnAFaceWithAHole)
{
  nu_face* face = nurbs_test::faceWithHole();
  struct Case {
    std::string name;
    double P[3];
    double u, v;
  };
  // Heights above or below the plane do not change the answer. A point over the hole goes to the
  // nearest edge: (1.5, 1.2) is 0.2 from the lower edge, 0.5 from the sides and 0.8 from the upper
  // one, which gives (1.5, 1.0).
  const std::vector<Case> cases = {
      {"above the face", {3, 0.5, 2}, 3, 0.5},
      {"above the hole, nearest its lower edge", {1.5, 1.2, 1}, 1.5, 1.0},
      {"above the hole, nearest its right edge", {1.9, 1.5, -1}, 2.0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double uv[2] = {0, 0};
    ASSERT_EQ(NUI_getClosestPoint(O(face), c.P, 0, uv), 0);
    EXPECT_NEAR(uv[0], c.u, 1e-6);
    EXPECT_NEAR(uv[1], c.v, 1e-6);
  }
  nu_db_face(&face);
}

TEST_F(GeometricQueriesTest, AreasOfSurfacesAndFaceRings)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 3, 0, 1);
  // Faces of areas 1 and 2 on one surface.
  nu_face* ring = nurbs_test::ringOf({nurbs_test::faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                      nurbs_test::faceOn(srf, {{1, 0}, {3, 0}, {3, 1}, {1, 1}})});
  double area = -1;
  // A ring is summed over its faces, 1 + 2 = 3; the bare surface below gives the same figure
  // because the two faces cover its whole 3 by 1 domain.
  EXPECT_EQ(NUI_getSurfaceArea(O(ring), 1e-9, &area), 0);
  EXPECT_NEAR(area, 3.0, 1e-7);
  EXPECT_EQ(NUI_getSurfaceArea(O(srf), 1e-9, &area), 0);
  EXPECT_NEAR(area, 3.0, 1e-7);
  EXPECT_EQ(NUI_getSurfaceArea(nullptr, 1e-9, &area), -1);
  nurbs_test::dropSharedRing(ring);
}

TEST_F(GeometricQueriesTest, ParameterPointsAgainstFaces)
{
  nu_face* face = nurbs_test::faceWithHole();
  struct Case {
    std::string name;
    double u, v;
    int active, point;
  };
  const std::vector<Case> cases = {
      {"in the face", 3, 3, 1, 0},
      {"in the hole", 1.5, 1.5, 0, -3},
      {"off the surface", 5, 1, 0, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker that is never dereferenced: for an inactive point the query has to overwrite it
    // with null, which a null start would not show.
    nu_face* F = reinterpret_cast<nu_face*>(0x1);
    EXPECT_EQ(NUI_isParameterValueActive(O(face), c.u, c.v, &F), c.active);
    EXPECT_EQ(F, c.active ? face : nullptr);
    double P[3] = {};
    EXPECT_EQ(NUI_getPointAtParameterValue(O(face), c.u, c.v, P), c.point);
    double N[3] = {};
    // The point output may be null when only the normal is wanted.
    EXPECT_EQ(NUI_getNormalAtPoint(O(face), c.u, c.v, nullptr, N), c.active ? 0 : -4);
    // This point is on the plane z = 0 in every case, so the -2 for the hole comes from the
    // trimming and not from the distance.
    const double X[3] = {c.u, c.v, 0};
    EXPECT_EQ(NUI_isPointOnSurface(O(face), X, 1e-6), c.active ? 0 : -2);
  }
  // A surface answers for its domain and leaves the face output alone.
  nu_face* F = face;
  // (1.5, 1.5) is in the hole, yet active here, since the trimming belongs to the face and not to
  // its surface.
  EXPECT_EQ(NUI_isParameterValueActive(O(face->srf), 1.5, 1.5, &F), 1);
  EXPECT_EQ(F, face);
  double P[3] = {}, N[3] = {}, Pu[3] = {}, Pv[3] = {};
  EXPECT_EQ(NUI_getNormalAtPoint(O(face->srf), 1.5, 1.5, P, N), 0);
  EXPECT_NEAR(N[2], 1.0, 1e-12);
  EXPECT_NEAR(P[0], 1.5, 1e-12);
  EXPECT_EQ(NUI_getTangentAtPoint(O(face), 3, 3, nullptr, Pu, Pv), 0);
  EXPECT_NEAR(Pu[0], 1.0, 1e-12);
  EXPECT_NEAR(Pv[1], 1.0, 1e-12);
  nu_db_face(&face);
}

TEST_F(GeometricQueriesTest, DisplayLinesAndBoundaries)
{
  nu_surface* srf = unitSquare();
  nu_list* lines = nullptr;
  ASSERT_EQ(NUI_getDisplayLines(O(srf), 4, &lines), 0);
  // Four lines in each of the two directions.
  ASSERT_EQ(lines->length, 8);
  // None at the far ends of the domain.
  for (nu_ob* bs : membersOf(O(lines))) {
    const auto d = domainOf(bs);
    const Point3 a = at(bs, d[0]), b = at(bs, d[1]);
    // A line that crosses the square touches x = 1 with one end at most; only a line lying along
    // that side has both ends there.
    EXPECT_FALSE(std::fabs(a[0] - 1) < 1e-12 && std::fabs(b[0] - 1) < 1e-12);
    EXPECT_FALSE(std::fabs(a[1] - 1) < 1e-12 && std::fabs(b[1] - 1) < 1e-12);
  }
  dropList(lines);
  // A face's lines stop at its boundaries: none at u = 0 or v = 0 outside
  // it, two pieces each at u = 2 and v = 2 across its hole.
  nu_face* inset = nurbs_test::polygonFace({{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}},
                                           {{1.5, 1.5}, {1.5, 2.5}, {2.5, 2.5}, {2.5, 1.5}});
  ASSERT_EQ(NUI_getDisplayLines(O(inset), 4, &lines), 0);
  // In each direction the lines at 1 and 3 pass beside the hole in one piece and the line at 2 is
  // cut in two: 1 + 2 + 1 = 4 pieces, 8 for both.
  EXPECT_EQ(lines->length, 8);
  for (nu_ob* bs : membersOf(O(lines))) {
    const auto d = domainOf(bs);
    const Point3 m = at(bs, 0.5 * (d[0] + d[1]));
    // The midpoint shows whether a line was cut: an uncut line at u = 2 would have it at (2, 2),
    // inside the hole.
    EXPECT_EQ(NUI_isParameterValueActive(O(inset), m[0], m[1], nullptr), 1);
  }
  dropList(lines);
  nu_db_face(&inset);
  nu_face* face = nurbs_test::faceWithHole();
  nu_list* bounds = nurbs_test::newList();
  EXPECT_EQ(NUI_getBoundaries(O(face), bounds), 0);
  // Four sides of the outer boundary and four of the hole.
  EXPECT_EQ(bounds->length, 8);
  EXPECT_EQ(NUI_getBoundaries(nullptr, bounds), -2);
  EXPECT_EQ(NUI_getBoundaries(O(face), nullptr), -1);
  dropList(bounds);
  nu_db_face(&face);
  nurbs_test::drop(srf);
}

TEST_F(GeometricQueriesTest, CurveFromAPcurve)
{
  // The unit domain is stretched by 2 along x and 3 along y, so a mix-up of parameters and space
  // would show: (0.25, 0.5) maps to (0.5, 1.5, 0) and (0.75, 0.25) to (1.5, 0.75, 0).
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  const double a[2] = {0.25, 0.5}, b[2] = {0.75, 0.25};
  nu_spline* U = nu_bs_line_t2pt(0, 1, a, b, 2);
  nu_spline* out = nullptr;
  // Any status from 0 up is accepted; the ends of the curve decide whether it is right.
  EXPECT_GE(NUI_getCurveFromPCurve(O(srf), U, &out), 0);
  ASSERT_NE(out, nullptr);
  const auto d = domainOf(O(out));
  EXPECT_LT(nurbs_test::distance(at(O(out), d[0]), {0.5, 1.5, 0}), 1e-6);
  EXPECT_LT(nurbs_test::distance(at(O(out), d[1]), {1.5, 0.75, 0}), 1e-6);
  nu_db_bs(&out);
  nu_db_bs(&U);
  nurbs_test::drop(srf);
}

TEST_F(GeometricQueriesTest, FacesTakenOutOfShells)
{
  nu_shell* one = nu_bld_sh(nullptr, nullptr, nullptr, 0, nurbs_test::faceWithHole());
  nu_face* ring = nullptr;
  // A successful extraction uses up the shell: the test frees the face it got and never the shell.
  ASSERT_EQ(NUI_extractFacesFromShell2(one, &ring), 0);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->next, ring);
  EXPECT_EQ(ring->owner, nullptr);
  for (nu_tedge* te : nurbs_test::tedgesOf(ring)) EXPECT_TRUE(te->gcon == 0 || te->gcon == -1);
  nu_db_face(&ring);

  nu_shell* box = nurbs_test::unitBoxShell();
  nu_list* list = nurbs_test::newList();
  ASSERT_EQ(NUI_extractFacesFromShell(box, list), 0);
  EXPECT_EQ(list->length, 6);
  for (nu_ob* f : membersOf(O(list))) {
    EXPECT_EQ(reinterpret_cast<nu_face*>(f)->owner, nullptr);
    // In the list form the six faces come out unlinked, each a ring of its own, where the other
    // form returns one ring.
    EXPECT_EQ(reinterpret_cast<nu_face*>(f)->next, reinterpret_cast<nu_face*>(f));
  }
  dropList(list);
  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(NUI_extractFacesFromShell2(empty, &ring), -1);
  // The failed extraction leaves the empty shell with the caller, so it is deleted here.
  nu_ob* e = O(empty);
  nu_delete(&e);
}

}  // namespace

namespace {

TEST_F(GeometricQueriesTest, PointWhereAnotherSurfaceMeetsASurface)
{
  nu_surface* A = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The plane x = 0.5, with y from -1 to 2 and z from -1 to 1: it overhangs A, so the crossing
  // line runs through all of A from (0.5, 0) to (0.5, 1).
  nu_surface* B = nurbs_test::planeSurface({0.5, -1, -1}, {0, 3, 0}, {0, 0, 2});
  nu_surface* apart = nurbs_test::planeSurface({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  double uv[2] = {-1, -1};
  ASSERT_EQ(NUI_findEdgeOfSurface(A, B, 1e-6, 1e-4, uv), 0);
  // An end of the crossing line x = 0.5, on a side of A's domain.
  EXPECT_NEAR(uv[0], 0.5, 1e-6);
  // Holds for v = 0 and v = 1 alike, as either end of the line is a valid answer.
  EXPECT_NEAR(std::fabs(uv[1] - 0.5), 0.5, 1e-6);
  // Parallel to A at height 3, so the two never meet.
  EXPECT_EQ(NUI_findEdgeOfSurface(A, apart, 1e-6, 1e-4, uv), -1);
  for (nu_surface* s : {A, B, apart}) nurbs_test::drop(s);
}

}  // namespace
