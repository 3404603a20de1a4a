// Inversion, boxes through matrices, decomposition, quaternions and projective
// matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/basekit/linear/linear.h"

using namespace zeLinear;

namespace {

constexpr double pi = std::numbers::pi;

// A matrix built as scale s first, then rotation (x, then y, then z), then
// translation t: the composition sorvikDecompose takes apart.
AffineMatrix composeTRS(const Vector& t, const Vector& angles, const Vector& s)
{
    AffineMatrix m;
    m.translate(t);
    m.rotateZ(angles.z);
    m.rotateY(angles.y);
    m.rotateX(angles.x);
    m.scale(s);
    return m;
}

std::vector<AffineMatrix> sampleMatrices()
{
    AffineMatrix sheared = AffineMatrix::fromElements({1, 0.5, 0, 0, 1, 0.25, 0.3, 0, 1, 1, 2, 3});
    AffineMatrix mirrored;
    mirrored.translate(0, 0, 1).scale(1, 1, -1);
    return {AffineMatrix(1.0), AffineMatrix(3.0),
            composeTRS({1, -2, 3}, {0.3, -0.4, 2.0}, {2, 0.5, 4}),
            composeTRS({-5, 0, 0.5}, {pi, 0.1, -pi / 3}, {1e-3, 1e3, 1}), sheared, mirrored};
}

TEST(LinearMatrix, InverseRoundTrip)
{
    const std::vector<Point> points = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5, 9}};
    for (const AffineMatrix& m : sampleMatrices()) {
        AffineMatrix inv = m;
        ASSERT_TRUE(inv.invert());
        EXPECT_TRUE(equivalent(m * inv, AffineMatrix(1.0), 1e-9));
        EXPECT_TRUE(equivalent(inv * m, AffineMatrix(1.0), 1e-9));
        EXPECT_NEAR(m.det3x3() * inv.det3x3(), 1.0, 1e-9);
        for (const Point& p : points)
            EXPECT_TRUE(equivalent((p * m) * inv, p, 1e-9));
    }
}

TEST(LinearMatrix, NormalMatrixKeepsNormalsPerpendicularToTransformedSurfaces)
{
    AffineMatrix m;
    m.rotate(0.7, Vector(1, 2, 3)).scale(3, 1, 0.5).translate(4, 5, 6);
    m.rotateY(-0.3);
    const AffineMatrix n = m.normalMatrix();
    const Vector tangents[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 1, 0}, {0, 1, 2}}, {{-2, 0.5, 1}, {3, 1, 1}}};
    for (const auto& t : tangents) {
        const Vector normal = cross(t[0], t[1]) * n;
        EXPECT_NEAR(dot(normal, t[0] * m), 0, 1e-12);
        EXPECT_NEAR(dot(normal, t[1] * m), 0, 1e-12);
        EXPECT_GT(dot(normal, cross(t[0] * m, t[1] * m)), 0) << "same side as the transformed surface";
    }
    EXPECT_EQ(n.getTranslation(), Vector(0, 0, 0));
    // A flattening matrix keeps the normal of the plane it flattens into.
    AffineMatrix flat;
    flat.scale(1, 1, 0);
    const Vector up = Vector(0, 0, 1) * flat.normalMatrix();
    EXPECT_GT(up.z, 0);
    EXPECT_EQ(up.x, 0);
}

TEST(LinearMatrix, SingularMatrixIsNotInverted)
{
    AffineMatrix flat;
    flat.translate(1, 2, 3).scale(1, 1, 0);
    const AffineMatrix before = flat;
    EXPECT_FALSE(flat.invert());
    EXPECT_EQ(flat, before);
    AffineMatrix zero(0.0);
    EXPECT_FALSE(zero.invert());
}

TEST(LinearMatrix, BoxThroughRotationEnclosesTheTurnedCorners)
{
    const Range3d unit(Point(0, 0, 0), Point(1, 1, 1));
    const double h = std::sqrt(0.5);
    const Range3d turned = unit * AffineMatrix().rotateZ(pi / 4);
    EXPECT_TRUE(equivalent(turned.getMin(), Point(-h, 0, 0), 1e-12));
    EXPECT_TRUE(equivalent(turned.getMax(), Point(h, 2 * h, 1), 1e-12));

    AffineMatrix placed;
    placed.translate(10, 0, 0).rotateX(pi / 2);
    const Range3d moved = unit * placed;
    EXPECT_TRUE(equivalent(moved.getMin(), Point(10, -1, 0), 1e-12));
    EXPECT_TRUE(equivalent(moved.getMax(), Point(11, 0, 1), 1e-12));
}

TEST(LinearMatrix, EmptyAndUnboundedBoxesKeepTheirKind)
{
    const AffineMatrix m = composeTRS({1, 2, 3}, {0.1, 0.2, 0.3}, {1, 2, 3});
    EXPECT_TRUE((Range3d() * m).isEmpty());
    Range3d all;
    all.setUnbounded();
    const Range3d out = all * m;
    EXPECT_TRUE(out.isUnbounded());
    EXPECT_TRUE(out.contains(Point(1e300, -1e300, 0)));
}

TEST(LinearMatrix, DecomposeIdentity)
{
    Point t(9, 9, 9);
    Vector s, r(9, 9, 9), shear(9, 9, 9);
    ASSERT_TRUE(sorvikDecompose(AffineMatrix(1.0), t, s, r, shear));
    EXPECT_EQ(t, Point::origin);
    EXPECT_EQ(s, Vector(1, 1, 1));
    EXPECT_EQ(r, Vector(0, 0, 0));
    EXPECT_EQ(shear, Vector(0, 0, 0));
}

TEST(LinearMatrix, DecomposeComposedTranslationRotationScale)
{
    struct Case {
        Vector t, angles, s;
    };
    const std::vector<Case> cases = {
        {{1, -2, 3}, {0.3, -0.4, 2.0}, {2, 0.5, 4}},
        {{0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1}},
        {{-7, 0.5, 1e3}, {-1.2, 1.0, -3.0}, {3, 3, 3}},
        {{2, 2, 2}, {0.5, 0, 0}, {1e-3, 1, 1e3}},
    };
    for (const Case& c : cases) {
        const AffineMatrix m = composeTRS(c.t, c.angles, c.s);
        Point t;
        Vector s, r, shear;
        ASSERT_TRUE(sorvikDecompose(m, t, s, r, shear));
        EXPECT_TRUE(equivalent(t, Point::origin + c.t, 1e-9));
        EXPECT_TRUE(equivalent(s, c.s, 1e-9));
        EXPECT_TRUE(equivalent(r, c.angles, 1e-9));
        EXPECT_TRUE(equivalent(shear, Vector(), 1e-9));
    }
}

TEST(LinearMatrix, DecomposeRebuildsShearedAndMirroredMatrices)
{
    for (const AffineMatrix& m : sampleMatrices()) {
        Point t;
        Vector s, r, shear;
        ASSERT_TRUE(sorvikDecompose(m, t, s, r, shear));
        // Rebuild p * S * H * R + t in the matrix's own frame order.
        AffineMatrix h = AffineMatrix::fromElements({1, 0, 0, shear.x, 1, 0, shear.y, shear.z, 1, 0, 0, 0});
        AffineMatrix rebuilt = composeTRS(t - Point::origin, r, {1, 1, 1});
        rebuilt.preMult(h);
        rebuilt.scale(s);
        EXPECT_TRUE(equivalent(rebuilt, m, 1e-9));
    }
    Point t;
    Vector s, r, shear;
    EXPECT_FALSE(sorvikDecompose(AffineMatrix(0.0), t, s, r, shear));
}

TEST(LinearMatrix, DecomposeGimbalLock)
{
    const AffineMatrix m = composeTRS({0, 0, 0}, {0.4, pi / 2, 0}, {1, 1, 1});
    Point t;
    Vector s, r, shear;
    ASSERT_TRUE(sorvikDecompose(m, t, s, r, shear));
    EXPECT_TRUE(equivalent(composeTRS({0, 0, 0}, r, {1, 1, 1}), m, 1e-9));
}

TEST(LinearMatrix, QuaternionAgreesWithRotationAboutAxis)
{
    struct Case {
        double angle;
        Vector axis;
    };
    const std::vector<Case> cases = {
        {pi / 2, {0, 0, 1}}, {0.3, {1, 2, 3}}, {-2.5, {0, -1, 0}}, {pi, {1, 1, 0}}, {0, {1, 0, 0}}};
    const std::vector<Vector> vectors = {{1, 0, 0}, {0, 1, 0}, {0.5, -2, 7}};
    for (const Case& c : cases) {
        const Quaternion q(c.angle, c.axis);
        const AffineMatrix byAxis = AffineMatrix().rotate(c.angle, c.axis);
        EXPECT_TRUE(equivalent(AffineMatrix().rotate(q), byAxis, 1e-12));
        for (const Vector& v : vectors)
            EXPECT_TRUE(equivalent(q.rotate(v), v * byAxis, 1e-12));
    }
}

TEST(LinearMatrix, QuaternionProductRotatesRightOperandFirst)
{
    const Quaternion a(0.7, Vector(1, 0, 0)), b(-1.3, Vector(0, 1, 1));
    const Vector v(1, 2, 3);
    EXPECT_TRUE(equivalent((a * b).rotate(v), a.rotate(b.rotate(v)), 1e-12));
    Vector axis;
    double angle = 0;
    Quaternion(-0.5, Vector(0, 0, 2)).getAxisAngle(axis, angle);
    EXPECT_NEAR(angle, 0.5, 1e-12);
    EXPECT_TRUE(equivalent(axis, Vector(0, 0, -1), 1e-12));
    EXPECT_EQ(Quaternion(1.0, Vector()), Quaternion()) << "zero axis gives the identity";
}

TEST(LinearMatrix, ProjectiveMatrixExtendsTheAffineConvention)
{
    const AffineMatrix a = composeTRS({1, -2, 3}, {0.3, -0.4, 2.0}, {2, 0.5, 4});
    const AffineMatrix b = composeTRS({0, 5, 0}, {1, 0, 0}, {1, 1, 2});
    const ProjMatrix pa(a), pb(b);
    EXPECT_EQ(pa[12], a[9]);
    EXPECT_EQ(pa[15], 1.0);
    const Point p(0.5, 1.5, -2);
    EXPECT_TRUE(equivalent(p * pa, p * a, 1e-12));
    EXPECT_TRUE(equivalent(p * (pa * pb), (p * a) * b, 1e-9));

    ProjMatrix persp; // w' = z: points divide by their depth
    persp[11] = 1;
    persp[15] = 0;
    EXPECT_TRUE(equivalent(Point(2, 4, 2) * persp, Point(1, 2, 1), 1e-12));
    ProjMatrix inv = pa;
    ASSERT_TRUE(inv.invert());
    EXPECT_TRUE(equivalent((p * pa) * inv, p, 1e-9));
    ProjMatrix singular;
    singular[0] = 0;
    EXPECT_FALSE(singular.invert());
}

TEST(LinearMatrix, SinglePrecisionCopyTransformsLikeTheOriginal)
{
    const AffineMatrix m = composeTRS({1, -2, 3}, {0.3, -0.4, 2.0}, {2, 0.5, 4});
    const Point p(0.25, -1, 2);
    const Point viaFloat = (PointFlt(p) * AffineMatrixFlt(m)).toPoint();
    EXPECT_TRUE(equivalent(viaFloat, p * m, 1e-5));
}

} // namespace
