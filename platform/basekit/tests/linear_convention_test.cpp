// The matrix convention the whole system builds its transforms under: point-first
// row vectors, later operations acting on the points first, *= appending.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/basekit/linear/linear.h"

using namespace zeLinear;

namespace {

constexpr double pi = std::numbers::pi;

void expectPointNear(const Point& actual, const Point& expected, const std::string& what)
{
    EXPECT_TRUE(equivalent(actual, expected, 1e-12))
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

const std::vector<Point> samplePoints = {
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5, -2.25, 0.75}, {-3, 4, -5}};

// Values are stored and undone as raw bytes of these sizes.
static_assert(sizeof(AffineMatrix) == 12 * sizeof(double) && std::is_trivially_copyable_v<AffineMatrix>);
static_assert(sizeof(Point) == 24 && sizeof(Point2) == 16 && sizeof(Vector) == 24);
static_assert(sizeof(PointFlt) == 12 && sizeof(Point2Flt) == 8 && sizeof(Quaternion) == 32);
static_assert(std::is_trivially_copyable_v<Normal> && std::is_trivially_copyable_v<Plane>
              && std::is_trivially_copyable_v<Range3d>);

TEST(LinearConvention, ElementLayoutMapsPointsAsRowVectors)
{
    const AffineMatrix m = AffineMatrix::fromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (const Point& p : samplePoints) {
        const Point expected(1 * p.x + 4 * p.y + 7 * p.z + 10, 2 * p.x + 5 * p.y + 8 * p.z + 11,
                             3 * p.x + 6 * p.y + 9 * p.z + 12);
        expectPointNear(p * m, expected, "p * M");
    }
    EXPECT_EQ(m.getX(), Vector(1, 2, 3));
    EXPECT_EQ(m.getY(), Vector(4, 5, 6));
    EXPECT_EQ(m.getZ(), Vector(7, 8, 9));
    EXPECT_EQ(m.getTranslation(), Vector(10, 11, 12));
    EXPECT_EQ(Vector(1, 1, 1) * m, Vector(12, 15, 18)) << "vectors ignore the translation";
}

TEST(LinearConvention, ScalarConstructorIsMultipleOfIdentity)
{
    EXPECT_EQ(AffineMatrix(1.0), AffineMatrix());
    expectPointNear(Point(1, -2, 3) * AffineMatrix(1.0), Point(1, -2, 3), "identity");
    expectPointNear(Point(1, -2, 3) * AffineMatrix(2.5), Point(2.5, -5, 7.5), "2.5 I");
    EXPECT_DOUBLE_EQ(AffineMatrix(2.0).det3x3(), 8.0);
}

// Each row: how a matrix is built, and where it must send a point (x, y, z).
struct ConventionCase {
    std::string name;
    std::function<AffineMatrix()> build;
    std::function<Point(const Point&)> expected;
};

// Texture transforms of the cap and ribbon materials (mapping (x, y, z) to (s, t, w)).
std::vector<ConventionCase> textureCases()
{
    const double d = 3.0, u0 = 0.25, a = 0.125, k = 1.75;
    return {
        {"cardboard cap: rows (0,1,0) (1,0,0) (0,0,1)",
         [] { return AffineMatrix::fromElements({0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}); },
         [](const Point& p) { return Point(p.y, p.x, p.z); }},
        {"plywood cap: translate u0, scale 1/2d, translate d",
         [=] {
             AffineMatrix m(1.0);
             m.translate(u0, 0, 0);
             m.scale(1 / (2 * d));
             m.translate(d, d, d);
             return m;
         },
         [=](const Point& p) {
             return Point((p.x + d) / (2 * d) + u0, (p.y + d) / (2 * d), (p.z + d) / (2 * d));
         }},
        {"plywood ribbon: translate u0, scale, translate (0,a,a), rotate y onto z",
         [=] {
             AffineMatrix m(1.0);
             m.translate(u0, 0, 0);
             m.scale(1, 1 / (2 * a), 1 / (2 * a));
             m.translate(0, a, a);
             m.rotate(Normal::y, Normal::z);
             return m;
         },
         [=](const Point& p) { return Point(p.x + u0, (a - p.z) / (2 * a), (p.y + a) / (2 * a)); }},
        {"cardboard ribbon: scale (k, 1/2a, 1/2a), translate (0,a,a), rotate y onto z",
         [=] {
             AffineMatrix m(1.0);
             m.scale(k, 1 / (2 * a), 1 / (2 * a));
             m.translate(0, a, a);
             m.rotate(Normal::y, Normal::z);
             return m;
         },
         [=](const Point& p) { return Point(k * p.x, (a - p.z) / (2 * a), (p.y + a) / (2 * a)); }},
    };
}

// Slice placement and the two cap matrices of the exports: a slice frame with
// axes X, Y, Z at depth D; caps lie at +h and, mirrored, at -h.
std::vector<ConventionCase> capCases()
{
    const double depth = 2.5, h = 0.375;
    static const Vector X = Vector(1, 1, 0) / std::sqrt(2.0);
    static const Vector Y = Vector(-1, 1, 0) / std::sqrt(2.0);
    static const Vector Z(0, 0, 1);
    auto sliceToWorld = [=] {
        AffineMatrix w;
        w.setFrame(Point::origin, X, Y, Z);
        w.translate(0, 0, depth);
        return w;
    };
    auto inWorld = [=](double x, double y, double z) { return Point::origin + x * X + y * Y + z * Z; };
    return {
        {"slice to world: frame, then translate (0,0,depth)", sliceToWorld,
         [=](const Point& p) { return inWorld(p.x, p.y, p.z + depth); }},
        {"top cap: slice to world with translate (0,0,h)",
         [=] {
             AffineMatrix top = sliceToWorld();
             top.translate(0, 0, h);
             return top;
         },
         [=](const Point& p) { return inWorld(p.x, p.y, p.z + h + depth); }},
        {"bottom cap: slice to world with mirror (1,1,-1) and translate (0,0,h) before it",
         [=] {
             AffineMatrix bottom = sliceToWorld();
             bottom.scale(1, 1, -1);
             bottom.translate(0, 0, h);
             return bottom;
         },
         [=](const Point& p) { return inWorld(p.x, p.y, -(p.z + h) + depth); }},
    };
}

// Builders of other callers: label placement (translate, rotate, scale) and a
// projection's object matrix (rotateZ, translate, scale).
std::vector<ConventionCase> builderCases()
{
    return {
        {"label: translate c, rotate about z, scale k acts first",
         [] {
             AffineMatrix m;
             m.translate(1, 2, 3);
             m.rotate(pi / 2, Vector(0, 0, 1));
             m.scale(0.5);
             return m;
         },
         [](const Point& p) { return Point(1 - 0.5 * p.y, 2 + 0.5 * p.x, 3 + 0.5 * p.z); }},
        {"object matrix: rotateZ, translate, scale",
         [] {
             AffineMatrix m;
             m.rotateZ(pi / 2);
             m.translate(-0.5 * 4, -0.5 * 2, 0.5);
             m.scale(4, 2, 1);
             return m;
         },
         [](const Point& p) {
             const Point q(4 * p.x - 2, 2 * p.y - 1, p.z + 0.5);
             return Point(-q.y, q.x, q.z);
         }},
        {"rotateX(pi/2) takes y to z",
         [] { return AffineMatrix().rotateX(pi / 2); },
         [](const Point& p) { return Point(p.x, -p.z, p.y); }},
        {"rotateY(pi/2) takes z to x",
         [] { return AffineMatrix().rotateY(pi / 2); },
         [](const Point& p) { return Point(p.z, p.y, -p.x); }},
        {"rotateZ(pi/2) takes x to y",
         [] { return AffineMatrix().rotateZ(pi / 2); },
         [](const Point& p) { return Point(-p.y, p.x, p.z); }},
        {"rotate about a line keeps the line's points",
         [] { return AffineMatrix().rotate(pi, Line(Point(1, 1, 0), Normal::z)); },
         [](const Point& p) { return Point(2 - p.x, 2 - p.y, p.z); }},
    };
}

void checkCases(const std::vector<ConventionCase>& cases)
{
    for (const ConventionCase& c : cases) {
        const AffineMatrix m = c.build();
        for (const Point& p : samplePoints)
            expectPointNear(p * m, c.expected(p), c.name);
    }
}

TEST(LinearConvention, TextureTransforms) { checkCases(textureCases()); }
TEST(LinearConvention, SliceAndCapMatrices) { checkCases(capCases()); }
TEST(LinearConvention, OperationsActInTheMatrixFrame) { checkCases(builderCases()); }

TEST(LinearConvention, MirroredBottomCapHasNegativeDeterminant)
{
    const std::vector<ConventionCase> cases = capCases();
    EXPECT_GT(cases[1].build().det3x3(), 0) << cases[1].name;
    EXPECT_LT(cases[2].build().det3x3(), 0) << cases[2].name;
}

TEST(LinearConvention, ProductsAppendAndPrepend)
{
    AffineMatrix t;
    t.translate(1, 2, 3);
    const AffineMatrix r1 = AffineMatrix().rotateX(0.3);
    const AffineMatrix r2 = AffineMatrix().rotate(1.1, Vector(1, 2, 2));

    // Two applications with R1 then R2 leave T x R1 x R2: points through T first.
    AffineMatrix applied = t;
    applied *= r1;
    applied *= r2;
    EXPECT_TRUE(equivalent(applied, t * r1 * r2, 1e-12));
    for (const Point& p : samplePoints)
        expectPointNear(p * applied, ((p * t) * r1) * r2, "T x R1 x R2");

    // preMult puts the argument first.
    AffineMatrix pre = r1;
    pre.preMult(t);
    for (const Point& p : samplePoints)
        expectPointNear(p * pre, (p * t) * r1, "preMult");

    // Scaling about a centre by products: translate(-c) *= scale *= translate(c).
    const Vector c(1, -1, 2);
    AffineMatrix about;
    about *= AffineMatrix().translate(-c);
    about *= AffineMatrix().scale(2, 3, 4);
    about *= AffineMatrix().translate(c);
    expectPointNear(Point::origin + c, (Point::origin + c) * about, "centre stays");
    expectPointNear((Point::origin + c + Vector(1, 1, 1)) * about, Point::origin + c + Vector(2, 3, 4),
                    "scaled about centre");
}

TEST(LinearConvention, AssignThroughInverseGivesTheTarget)
{
    AffineMatrix objToWorld;
    objToWorld.translate(4, -2, 7);
    objToWorld.rotate(0.7, Vector(1, 1, 0));
    objToWorld.scale(2, 0.5, 3);
    AffineMatrix target;
    target.rotateZ(1.2);
    target.translate(-1, 0, 5);

    AffineMatrix delta = objToWorld;
    ASSERT_TRUE(delta.invert());
    delta *= target;
    objToWorld *= delta;
    EXPECT_TRUE(equivalent(objToWorld, target, 1e-12));

    // Assigning the identity resets the placement.
    delta = objToWorld;
    ASSERT_TRUE(delta.invert());
    delta *= AffineMatrix(1.0);
    objToWorld *= delta;
    EXPECT_TRUE(equivalent(objToWorld, AffineMatrix(1.0), 1e-12));
}

TEST(LinearConvention, FrameRoundTripAndDepthAlongNormal)
{
    const Point o(1, 2, 3);
    const Vector x(0, 1, 0), y(0, 0, 1), z(1, 0, 0);
    AffineMatrix m;
    m.setFrame(o, x, y, z);
    Point o2;
    Vector x2, y2, z2;
    m.getFrame(o2, x2, y2, z2);
    EXPECT_EQ(o2, o);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
    EXPECT_EQ(z2, z);
    m.translate(0, 0, 5);
    expectPointNear(Point::origin * m, o + 5 * z, "translate(0,0,d) moves along the frame's z");
}

TEST(LinearConvention, TwoDimensionalMatrixFollowsTheSameRule)
{
    AffineMatrix2 m;
    m.translate(1, 0);
    m.rotate(pi / 2);
    const Point2 p = Point2(1, 0) * m; // rotated first, then translated
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    AffineMatrix2 a;
    a.scale(2, 3);
    AffineMatrix2 b;
    b.translate(-1, 4);
    const Point2 q(0.5, -0.25);
    const Point2 viaProduct = q * (a * b);
    const Point2 stepwise = (q * a) * b;
    EXPECT_NEAR(viaProduct.x, stepwise.x, 1e-12);
    EXPECT_NEAR(viaProduct.y, stepwise.y, 1e-12);

    AffineMatrix2 inv = a * b;
    ASSERT_TRUE(inv.invert());
    const Point2 back = viaProduct * inv;
    EXPECT_NEAR(back.x, q.x, 1e-12);
    EXPECT_NEAR(back.y, q.y, 1e-12);
    EXPECT_FALSE(AffineMatrix2(0.0).invert());
}

} // namespace
