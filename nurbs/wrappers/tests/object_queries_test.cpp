/*
 * Checks the queries on kernel objects against shapes whose answers can be worked out by hand:
 * parameter ranges, boxes, planarity, straightness, casts and deletion. Where a query also takes a
 * compact form, that form is made from the same kernel object and must give the same answer.
 * Results come back through output arguments, and the tests fix what happens to these on failure:
 * ranges and planes keep their old value, boxes become unbounded and lines are reset to the
 * default. Each test deletes what it builds before it ends.
 */
#include "nurbs/wrappers/object_queries.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ObjectQueriesTest = nurbs_test::KernelTest;
using zeLinear::Normal;
using zeLinear::ParamLine;
using zeLinear::Plane;
using zeLinear::Point;
using zeLinear::Range1d;
using zeLinear::Range3d;
using zeLinear::Vector;

// A polygon spline of the given degree through the points (dim 2 or 3
// each), clamped on [0, 1] with evenly spaced inner knots.
nu_spline* polygonSpline(const std::vector<std::vector<double>>& pts, int m = 1)
{
  // The first point sets the dimension for all, so the list must not be empty and its points must
  // have equal length.
  const int dim = static_cast<int>(pts[0].size());
  // At least m + 1 points are needed to give n >= 1. Eight points with m = 3 give n = 5 and inner
  // knots 0.2, 0.4, 0.6 and 0.8; three points with m = 2 give n = 1 and no inner knot.
  const int n = static_cast<int>(pts.size()) - m;
  std::vector<double> inner;
  for (int i = 1; i < n; ++i) inner.push_back(static_cast<double>(i) / n);
  nurbs_test::SplineFixture f{"polygon", m, dim, 0, nurbs_test::clampedKnots(m, inner, 0, 1), {}};
  for (const auto& p : pts) f.points.insert(f.points.end(), p.begin(), p.end());
  return nurbs_test::buildSpline(f);
}

TEST_F(ObjectQueriesTest, DomainsOfKernelAndCompactObjects)
{
  // The uneven ends and the off-centre inner knot make sure that the range comes from the knots
  // and is not a default such as [0, 1].
  nu_spline* bs =
      nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, -0.5, 2.0)));
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "s", 3, 2, 3, 0, nurbs_test::clamped(3, {}, 1, 3), nurbs_test::clamped(2, {0.5}, -1, 1)));
  Range1d t, u, v;
  EXPECT_EQ(zeNU::domain(bs, t), 0);
  EXPECT_EQ(t, Range1d(-0.5, 2.0));
  EXPECT_EQ(zeNU::domain(srf, u, v), 0);
  EXPECT_EQ(u, Range1d(1, 3));
  EXPECT_EQ(v, Range1d(-1, 1));
  // Fresh ranges, so the compact forms cannot pass on values left over from the kernel queries.
  Range1d ct, cu, cv;
  zeNU::domain(zeNU::nuCompactSpline(bs), ct);
  zeNU::domain(zeNU::nuCompactSurface(srf), cu, cv);
  EXPECT_EQ(ct, t);
  EXPECT_EQ(cu, u);
  EXPECT_EQ(cv, v);
  // Failures leave the ranges alone.
  const Range1d kept(7, 8);
  // A value that no query here would produce, so any write on failure shows up.
  t = u = v = kept;
  EXPECT_EQ(zeNU::domain(static_cast<nu_spline*>(nullptr), t), -1);
  EXPECT_EQ(zeNU::domain(static_cast<nu_surface*>(nullptr), u, v), -1);
  EXPECT_EQ(t, kept);
  EXPECT_EQ(u, kept);
  EXPECT_EQ(v, kept);
  nurbs_test::drop(bs);
  nurbs_test::drop(srf);
}

TEST_F(ObjectQueriesTest, BoxesHoldTheControlPoints)
{
  // The lowest and highest coordinates are spread over different points: x runs 0 to 3, y -1 to 4
  // and z -2 to 5, so no single point or pair of ends gives the box.
  nu_spline* space = polygonSpline({{0, 1, 2}, {3, -1, 5}, {1, 4, -2}});
  nu_spline* flat = polygonSpline({{0, 1}, {3, -1}, {1, 4}});
  nu_face* face = nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  Range3d r;
  zeNU::box(space, r);
  EXPECT_EQ(r, Range3d(Point(0, -1, -2), Point(3, 4, 5)));
  zeNU::box(flat, r);
  // Points in two dimensions count as lying at z = 0.
  EXPECT_EQ(r, Range3d(Point(0, -1, 0), Point(3, 4, 0)));
  zeNU::box(zeNU::nuCompactSpline(space), r);
  EXPECT_EQ(r, Range3d(Point(0, -1, -2), Point(3, 4, 5)));
  zeNU::box(face, r);
  // Only two opposite corners of the polygon are asked for, so the box of a face is allowed to be
  // larger than its outline.
  EXPECT_TRUE(r.contains(Point(1, 1, 0), 1e-12));
  EXPECT_TRUE(r.contains(Point(3, 3, 0), 1e-12));
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 2}, 0, 1, 0, 1);
  zeNU::box(zeNU::nuCompactSurface(srf), r);
  // The surface spans (1, 0, 0) one way and (0, 0, 2) the other, so the box is flat in y.
  EXPECT_EQ(r, Range3d(Point(0, 0, 0), Point(1, 0, 2)));
  // Unlike the range query, a null object here overwrites the result: the earlier box is replaced
  // by an unbounded one.
  zeNU::box(static_cast<nu_spline*>(nullptr), r);
  EXPECT_TRUE(r.isUnbounded());
  zeNU::box(static_cast<nu_face*>(nullptr), r);
  EXPECT_TRUE(r.isUnbounded());
  nurbs_test::drop(space);
  nurbs_test::drop(flat);
  nurbs_test::drop(srf);
  nurbs_test::dropObject(face);
}

// Normals compare up to sign where the polygon's turn decides it.
bool parallel(const Vector& a, const Vector& b) { return zeLinear::cross(a, b).length() < 1e-9 && a.length() > 0; }

TEST_F(ObjectQueriesTest, PlanarityOfSplinesCurvesAndSurfaces)
{
  // Each step turns by 0.9 radians and rises by 0.3, so the points share no plane.
  std::vector<std::vector<double>> helix;
  for (int i = 0; i < 8; ++i) helix.push_back({std::cos(0.9 * i), std::sin(0.9 * i), 0.3 * i});
  // The result is a code, not a yes or no: 1 for points on a line, 2 for points that span a plane,
  // 3 for no plane or for points that all coincide. Null input gives 0.
  struct Case {
    std::string name;
    std::vector<std::vector<double>> pts;
    int m;
    int result;
    Vector normal;  // up to sign; zero: plane left alone
  };
  // For code 1 the normal is the line's own direction. For the planar polygon it follows from the
  // edges (2, 0, 0) and (0, 2, 2), whose cross product (0, -4, 4) is parallel to (0, -1, 1).
  const std::vector<Case> cases = {
      {"two nodes", {{1, 2, 3}, {4, 6, 3}}, 1, 1, {3, 4, 0}},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, 2, 1, {1, 1, 1}},
      {"planar polygon", {{0, 0, 1}, {2, 0, 1}, {2, 2, 3}, {0, 2, 3}}, 1, 2, {0, -1, 1}},
      {"planar 2-D cubic", {{0, 0}, {1, 2}, {3, -1}, {4, 0}}, 3, 2, {0, 0, 1}},
      {"helix", helix, 3, 3, {}},
      {"coincident", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 2, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = polygonSpline(c.pts, c.m);
    const Plane untouched(Point(9, 9, 9), Normal::x);
    Plane plane = untouched;
    EXPECT_EQ(zeNU::isPlanar(bs, plane, 1e-6), c.result);
    // A zero normal marks the cases with code 3, where the plane must keep its previous value.
    if (c.normal == Vector()) {
      EXPECT_EQ(plane, untouched);
    } else {
      const auto& p = c.pts.front();
      // The plane's origin is the first control point, with z = 0 for 2-D points.
      EXPECT_EQ(plane.origin, Point(p[0], p[1], p.size() > 2 ? p[2] : 0));
      EXPECT_TRUE(plane.normal.isValid());
      EXPECT_TRUE(parallel(plane.normal, c.normal));
    }
    // The curve takes the spline over, so from here on only the curve is dropped.
    nu_curve* crv = nu_crv_bs(bs);
    Plane viaCurve = untouched;
    EXPECT_EQ(zeNU::isPlanar(crv, viaCurve, 1e-6), c.result);
    // A curve of one spline must give exactly the plane of that spline, sign of the normal
    // included.
    EXPECT_EQ(viaCurve, plane);
    nurbs_test::dropObject(crv);
  }
  // Two nodes: the normal runs along the chord, from start to end.
  nu_spline* chord = polygonSpline({{1, 2, 3}, {4, 6, 3}});
  Plane plane;
  ASSERT_EQ(zeNU::isPlanar(chord, plane, 1e-6), 1);
  // The chord (3, 4, 0) has length 5, which gives (0.6, 0.8, 0). The loop above accepts either
  // sign, so the direction from start to end is settled here.
  EXPECT_LT((plane.normal.vector() - Vector(0.6, 0.8, 0)).length(), 1e-15);
  nurbs_test::drop(chord);
  EXPECT_EQ(zeNU::isPlanar(static_cast<nu_spline*>(nullptr), plane, 1e-6), 0);
  EXPECT_EQ(zeNU::isPlanar(static_cast<nu_curve*>(nullptr), plane, 1e-6), 0);

  // Surfaces: a tilted plane is planar, with the plane through its middle.
  nu_surface* tilted = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 1}, {0, 1, 0}, 0, 2, 0, 2);
  ASSERT_TRUE(zeNU::isPlanar(tilted, plane, 1e-9));
  // The parameters run from 0 to 2 both ways, so the middle is one step along each direction: (1,
  // 0, 1) + (0, 1, 0) = (1, 1, 1).
  EXPECT_LT(zeLinear::distance(plane.origin, Point(1, 1, 1)), 1e-12);
  EXPECT_TRUE(parallel(plane.normal, Vector(-1, 0, 1)));
  nu_surface* bumpy = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "bumpy", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1)));
  const Plane untouched(Point(9, 9, 9), Normal::x);
  plane = untouched;
  // The surface query answers yes or no, without the codes used for splines.
  EXPECT_FALSE(zeNU::isPlanar(bumpy, plane, 1e-6));
  EXPECT_EQ(plane, untouched);
  EXPECT_FALSE(zeNU::isPlanar(static_cast<nu_surface*>(nullptr), plane, 1e-6));
  nurbs_test::drop(tilted);
  nurbs_test::drop(bumpy);
}

TEST_F(ObjectQueriesTest, StraightnessOfControlPolygons)
{
  // A tenth of the kernel's distance tolerance: an offset this small must not bend a line, and two
  // points this close must count as equal.
  const double d = 0.1 * NU_tol_dist;
  struct Case {
    std::string name;
    std::vector<std::vector<double>> pts;
    bool straight;
    Vector direction;
  };
  // The direction expected is last point minus first and is not normalised: (0, 0, 0) to (3, 6, 9)
  // gives (3, 6, 9). When the ends coincide there is no direction, and the answer is false even if
  // all points lie on a line.
  const std::vector<Case> cases = {
      {"two points", {{1, 1, 1}, {2, 3, 1}}, true, {1, 2, 0}},
      {"two equal points", {{1, 1, 1}, {1, 1, 1 + d}}, false, {}},
      {"three equal points", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, false, {}},
      {"three collinear points", {{0, 0, 0}, {1, 2, 3}, {3, 6, 9}}, true, {3, 6, 9}},
      {"collinear within tolerance", {{0, 0, 0}, {1, d, 0}, {2, 0, 0}, {4, 0, d}}, true, {4, 0, d}},
      {"a bend", {{0, 0, 0}, {1, 0, 0}, {2, 0.01, 0}}, false, {}},
      {"a bend after a straight run", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, false, {}},
      {"start repeated", {{0, 0, 0}, {0, 0, 0}, {2, 2, 0}}, true, {2, 2, 0}},
      {"back to the start", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, false, {}},
      // Along the line and back: the ends give no direction.
      {"there and back", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}, false, {}},
      {"2-D points", {{0, 1}, {1, 2}, {2, 3}}, true, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two points can carry only m = 1, since m = 2 would leave n = 0.
    nu_spline* bs = polygonSpline(c.pts, c.pts.size() > 2 ? 2 : 1);
    // Starts from a line that matches no case, so the check below can tell a reset from a line
    // left alone.
    ParamLine line(Point(5, 5, 5), Vector(5, 5, 5));
    EXPECT_EQ(zeNU::isStraight(bs, line), c.straight);
    if (c.straight) {
      const auto& p = c.pts.front();
      EXPECT_EQ(line.origin, Point(p[0], p[1], p.size() > 2 ? p[2] : 0));
      EXPECT_LT((line.direction - c.direction).length(), 1e-15);
    } else {
      EXPECT_EQ(line, ParamLine());
    }
    ParamLine compact;
    EXPECT_EQ(zeNU::isStraight(zeNU::nuCompactSpline(bs), compact), c.straight);
    EXPECT_EQ(compact, line);
    nurbs_test::drop(bs);
  }
  // A homogeneous straight line with unequal weights: its stored (w x, w)
  // values are not collinear, its points are.
  nurbs_test::SplineFixture f{"homogeneous", 2, 3, -1, {0, 0, 1, 1}, {0, 1, 0, 1, 2, 2, 0, 2, 2, 1, 0, 1}};
  // The stored points (0, 1), (2, 2) and (2, 1) with weights 1, 2 and 1 divide out to (0, 1), (1,
  // 1) and (2, 1), which lie on a line of direction (2, 0, 0).
  nu_spline* bs = nurbs_test::buildSpline(f);
  ParamLine line;
  EXPECT_TRUE(zeNU::isStraight(bs, line));
  EXPECT_EQ(line.direction, Vector(2, 0, 0));
  nurbs_test::drop(bs);
  EXPECT_FALSE(zeNU::isStraight(static_cast<nu_spline*>(nullptr), line));
  // A compact spline built without data counts as not straight, just like a null spline.
  EXPECT_FALSE(zeNU::isStraight(zeNU::nuCompactSpline(), line));
}

TEST_F(ObjectQueriesTest, CastsAndDeletion)
{
  nu_spline* bs = polygonSpline({{0, 0, 0}, {1, 0, 0}});
  nu_curve* crv = nu_bld_crv(3);
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_face* face = nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  nu_shell* shell = nurbs_test::twoFaceShell();
  // The boundary and the tedge are borrowed from the face. They are not deleted separately below,
  // because they go with it.
  nu_boundary* bnd = face->ob;
  nu_tedge* te = bnd->te0;
  nu_ob* all[7] = {zeNU::asObject(bs),   zeNU::asObject(crv),  zeNU::asObject(srf), zeNU::asObject(face),
                   zeNU::asObject(shell), zeNU::asObject(bnd), zeNU::asObject(te)};
  // Every object is tried with every cast. Only the cast for its own type may return it, and the
  // other six must give null.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    nu_ob* ob = all[i];
    EXPECT_EQ(O(zeNU::asSpline(ob)), i == 0 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asCurve(ob)), i == 1 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asSurface(ob)), i == 2 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asFace(ob)), i == 3 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asShell(ob)), i == 4 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asBoundary(ob)), i == 5 ? ob : nullptr);
    EXPECT_EQ(O(zeNU::asTEdge(ob)), i == 6 ? ob : nullptr);
  }
  EXPECT_EQ(zeNU::asSpline(nullptr), nullptr);
  EXPECT_EQ(zeNU::asTEdge(nullptr), nullptr);
  // Deletion frees the object (the fixture checks nothing is left) and
  // clears the pointer.
  EXPECT_EQ(zeNU::nuDelete(&bs), 0);
  EXPECT_EQ(zeNU::nuDelete(&crv), 0);
  EXPECT_EQ(zeNU::nuDelete(&srf), 0);
  // From here the boundary, the tedge and their entries in the array point at freed memory and may
  // no longer be used.
  EXPECT_EQ(zeNU::nuDelete(&face), 0);
  EXPECT_EQ(zeNU::nuDelete(&shell), 0);
  EXPECT_EQ(bs, nullptr);
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(shell, nullptr);
  // Since the first deletion cleared bs, this passes the address of a null pointer, which succeeds
  // and does nothing; so does a null address on the next line.
  EXPECT_EQ(zeNU::nuDelete(&bs), 0);
  EXPECT_EQ(zeNU::nuDelete(static_cast<nu_tedge**>(nullptr)), 0);
}

}  // namespace
