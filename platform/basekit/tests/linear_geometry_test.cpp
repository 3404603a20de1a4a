// Points, normals, lines, planes and ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/basekit/linear/linear.h"

using namespace zeLinear;

namespace {

TEST(LinearGeometry, ProjectParamSolvesTheNormalEquations)
{
    struct Case {
        ParamPlane plane;
        double s, t, off; // the point eval(s, t) + off * normal
    };
    const std::vector<Case> cases = {
        {ParamPlane(Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)), 2, -3, 5},
        {ParamPlane(Point(1, 2, 3), Vector(2, 0, 0), Vector(1, 1, 0)), 0.5, 4, -1},   // skewed
        {ParamPlane(Point(-1, 0, 2), Vector(0, 3, 4), Vector(1, 0, 0)), -1.25, 7, 2}, // not unit
    };
    for (const Case& c : cases) {
        const Point p = c.plane.eval(c.s, c.t) + c.off * c.plane.normal.vector();
        const Point2 st = projectParam(c.plane, p);
        EXPECT_NEAR(st.x, c.s, 1e-12);
        EXPECT_NEAR(st.y, c.t, 1e-12);
    }
}

TEST(LinearGeometry, ProjectParamOnDegeneratePlanes)
{
    const ParamPlane parallel(Point(0, 0, 0), Normal(), Vector(2, 0, 0), Vector(1, 0, 0));
    const Point2 st = projectParam(parallel, Point(4, 1, 0));
    EXPECT_TRUE(equivalent(parallel.eval(st.x, st.y), Point(4, 0, 0)));
    const ParamPlane none(Point(1, 1, 1), Normal(), Vector(), Vector());
    EXPECT_EQ(projectParam(none, Point(5, 5, 5)), Point2(0, 0));
}

TEST(LinearGeometry, ParamPlaneNormalFromItsVectors)
{
    const ParamPlane p(Point(0, 0, 0), Vector(0, 2, 0), Vector(0, 0, 3));
    EXPECT_TRUE(p.normal.isValid());
    EXPECT_EQ(p.normal, Normal::x);
    EXPECT_FALSE(ParamPlane(Point(), Vector(1, 0, 0), Vector(2, 0, 0)).normal.isValid());
}

TEST(LinearGeometry, NormalFlags)
{
    EXPECT_FALSE(Normal().isValid());
    const Normal n(3, 0, 4);
    EXPECT_TRUE(n.isValid());
    EXPECT_DOUBLE_EQ(n[0], 0.6);
    EXPECT_DOUBLE_EQ(n[2], 0.8);

    Normal zero(1, 0, 0);
    EXPECT_FALSE(zero.set(Vector(0, 0, 0)));
    EXPECT_FALSE(zero.isValid());
    EXPECT_EQ(zero.vector(), Vector());
    EXPECT_FALSE(Vector(std::numeric_limits<double>::infinity(), 0, 0).normalized().isValid());
    EXPECT_TRUE(Vector(0, 0, 1e-200).normalized().isValid());

    const Normal stored = Normal::unit(0.6, 0.8, 0);
    EXPECT_TRUE(stored.isValid());
    EXPECT_EQ(stored.vector(), Vector(0.6, 0.8, 0));

    EXPECT_EQ(Normal::x.vector(), Vector(1, 0, 0));
    EXPECT_EQ(Normal::y.vector(), Vector(0, 1, 0));
    EXPECT_EQ(Normal::z.vector(), Vector(0, 0, 1));
    EXPECT_TRUE(Normal::z.isValid());
    EXPECT_EQ(cross(Normal::x, Normal::y), Normal::z.vector());
    EXPECT_EQ((-Normal::z).vector(), Vector(0, 0, -1));
    EXPECT_TRUE((-Normal::z).isValid());
}

TEST(LinearGeometry, NormalsTransformWithoutTranslation)
{
    AffineMatrix m;
    m.translate(5, 5, 5).scale(2);
    const Normal moved = Normal::x * m;
    EXPECT_TRUE(moved.isValid());
    EXPECT_EQ(moved.vector(), Vector(1, 0, 0));
    EXPECT_FALSE((Normal::z * AffineMatrix().scale(1, 1, 0)).isValid()) << "flattened away";
    EXPECT_FALSE((Normal() * m).isValid());
}

TEST(LinearGeometry, PointHelpers)
{
    const Point a(1, 2, 3), b(4, 6, 3);
    EXPECT_DOUBLE_EQ(distance(a, b), 5);
    EXPECT_DOUBLE_EQ(distance2(a, b), 25);
    EXPECT_EQ(interpolate(a, b, 0.25), Point(1.75, 3, 3));
    EXPECT_EQ(interpolate(Point2(0, 0), Point2(4, 8), 0.75), Point2(3, 6));
    EXPECT_EQ(combine(a, b, 0.5, 0.5), Point(2.5, 4, 3));
    EXPECT_TRUE(equivalent(a, a + Vector(0, 0, epsilonTol * 0.5)));
    EXPECT_FALSE(equivalent(a, a + Vector(0, 0, epsilonTol * 2)));
    EXPECT_TRUE(equivalent(Point2(1, 1), Point2(1, 1 + 1e-7)));
    EXPECT_EQ(Point(Point2(1, 2)), Point(1, 2, 0));
    EXPECT_EQ(zeLinear::max(1.0, 4.0, -2.0, 3.0), 4.0);
}

TEST(LinearGeometry, LinesAndPlanes)
{
    const Line line(Point(0, 0, 1), Normal(1, 0, 0));
    EXPECT_DOUBLE_EQ(distance(Point(5, 3, 5), line), 5);
    EXPECT_EQ(project(Point(5, 3, 5), line), Point(5, 0, 1));
    const ParamLine pl(Point(1, 1, 1), Vector(0, 2, 0));
    EXPECT_EQ(pl.eval(1.5), Point(1, 4, 1));

    const Plane plane(Point(0, 0, 2), Normal::z);
    EXPECT_DOUBLE_EQ(plane.signedDistance(Point(7, 7, -1)), -3);
    EXPECT_EQ(project(Point(7, 7, -1), plane), Point(7, 7, 2));
}

TEST(LinearGeometry, RangesContainInclusivelyWithTolerance)
{
    const Range2d sheet(Point2(0, 0), Point2(10, 5));
    struct Case {
        Point2 p;
        double tol;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 0, true},          {{10, 5}, 0, true},
        {{5, 2.5}, 0, true},        {{10 + 1e-9, 5}, 0, false},
        {{10 + 1e-9, 5}, epsilonTol, true}, {{-2 * epsilonTol, 1}, epsilonTol, false},
        {{5, 5.5}, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheet.contains(c.p, c.tol), c.inside) << c.p.x << ", " << c.p.y << " tol " << c.tol;

    EXPECT_FALSE(Range2d().contains(Point2(0, 0), 1)) << "empty range";

    Range1d r(1, 3);
    EXPECT_TRUE(r.contains(3));
    EXPECT_FALSE(r.contains(3.5));
    EXPECT_TRUE(Range1d().isEmpty());
}

TEST(LinearGeometry, RangesAgainstRanges)
{
    const Range2d sheet(Point2(0, 0), Point2(10, 5));
    struct Case {
        const char* name;
        Range2d other;
        double tol;
        bool contains, intersects;
    };
    const std::vector<Case> cases = {
        {"inside", Range2d(Point2(1, 1), Point2(2, 2)), 0, true, true},
        {"itself", sheet, 0, true, true},
        {"poking out on one side", Range2d(Point2(9, 1), Point2(11, 2)), 0, false, true},
        {"covering it", Range2d(Point2(-1, -1), Point2(11, 6)), 0, false, true},
        {"touching a side", Range2d(Point2(10, 1), Point2(12, 2)), 0, false, true},
        {"apart in x only", Range2d(Point2(10 + 1e-9, 1), Point2(12, 2)), 0, false, false},
        {"apart in y only", Range2d(Point2(1, -3), Point2(2, -1e-9)), 0, false, false},
        {"apart within tol", Range2d(Point2(10 + 1e-9, 1), Point2(12, 2)), epsilonTol, false, true},
        {"out by less than tol", Range2d(Point2(-1e-7, 0), Point2(10, 5 + 1e-7)), epsilonTol, true, true},
        {"empty", Range2d(), 1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet.contains(c.other, c.tol), c.contains) << c.name;
        EXPECT_EQ(sheet.intersects(c.other, c.tol), c.intersects) << c.name;
        EXPECT_EQ(c.other.intersects(sheet, c.tol), c.intersects) << c.name << " (swapped)";
    }
    EXPECT_FALSE(Range2d().intersects(sheet, 1)) << "empty range";
    EXPECT_FALSE(Range2d().contains(sheet, 1)) << "empty range";
}

TEST(LinearGeometry, BoxesGrowFromEmpty)
{
    Range3d box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_FALSE(box.contains(Point::origin));
    box.include(Point(1, 2, 3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.getMin(), Point(1, 2, 3));
    EXPECT_EQ(box.getMax(), Point(1, 2, 3));
    box.include(Point(-1, 5, 3));
    box.include(Range3d());
    EXPECT_EQ(box.getMin(), Point(-1, 2, 3));
    EXPECT_EQ(box.getMax(), Point(1, 5, 3));
    EXPECT_EQ(box.size(), Vector(2, 3, 0));
    EXPECT_EQ(box.center(), Point(0, 3.5, 3));
    EXPECT_DOUBLE_EQ(distance(Point(0, 3, 3), box), 0);
    EXPECT_DOUBLE_EQ(distance(Point(4, 9, 3), box), 5);
    EXPECT_TRUE(std::isinf(distance(Point::origin, Range3d())));
    box.setUnbounded();
    EXPECT_TRUE(box.isUnbounded());
    EXPECT_TRUE(box.contains(Point(-1e308, 1e308, 0)));
}

} // namespace
