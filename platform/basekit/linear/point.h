#pragma once
// Positions: Point (3-D) and Point2 (2-D) in double precision, PointFlt and
// Point2Flt their single-precision storage forms.
//
// Point - Point is a Vector, Point +/- Vector a Point. `distance`, `distance2`,
// `interpolate`, `combine` and `equivalent` work on points of either dimension.
// `equivalent(a, b, tol)` is true when the points are at most tol apart.

#include "platform/basekit/linear/tolerance.h"
#include "platform/basekit/linear/vector.h"

namespace zeLinear {

struct Point2 {
    double x = 0, y = 0;

    constexpr Point2() = default;
    constexpr Point2(double x_, double y_) : x(x_), y(y_) {}

    constexpr double operator[](int i) const { return i == 0 ? x : y; }
    constexpr double& operator[](int i) { return i == 0 ? x : y; }

    Point2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Point2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }

    friend constexpr bool operator==(const Point2&, const Point2&) = default;
};

inline Vector2 operator-(const Point2& a, const Point2& b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator+(Point2 p, const Vector2& v) { return p += v; }
inline Point2 operator-(Point2 p, const Vector2& v) { return p -= v; }

struct Point {
    static const Point origin;

    double x = 0, y = 0, z = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // The 2-D point lifted to z = 0.
    constexpr explicit Point(const Point2& p) : x(p.x), y(p.y), z(0) {}

    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    Point& operator+=(const Vector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Point& operator-=(const Vector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

inline constexpr Point Point::origin{0, 0, 0};

inline Vector operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator+(Point p, const Vector& v) { return p += v; }
inline Point operator-(Point p, const Vector& v) { return p -= v; }

inline double distance2(const Point& a, const Point& b) { return (a - b).length2(); }
inline double distance2(const Point2& a, const Point2& b) { return (a - b).length2(); }
inline double distance(const Point& a, const Point& b) { return (a - b).length(); }
inline double distance(const Point2& a, const Point2& b) { return (a - b).length(); }

inline bool equivalent(const Point& a, const Point& b, double tol = epsilonTol)
{
    return distance2(a, b) <= tol * tol;
}
inline bool equivalent(const Point2& a, const Point2& b, double tol = epsilonTol)
{
    return distance2(a, b) <= tol * tol;
}

// a + t (b - a): a at t = 0, b at t = 1.
inline Point interpolate(const Point& a, const Point& b, double t) { return a + t * (b - a); }
inline Point2 interpolate(const Point2& a, const Point2& b, double t) { return a + t * (b - a); }

// The weighted sum wa a + wb b of two points (an affine combination when the
// weights add up to 1; combine(a, b, 0.5, 0.5) is the midpoint).
inline Point combine(const Point& a, const Point& b, double wa, double wb)
{
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
}
inline Point2 combine(const Point2& a, const Point2& b, double wa, double wb)
{
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y};
}

// Single-precision storage forms (mesh vertices); converted explicitly both ways.
struct PointFlt {
    float x = 0, y = 0, z = 0;

    constexpr PointFlt() = default;
    constexpr PointFlt(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit PointFlt(const Point& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
    constexpr Point toPoint() const { return {x, y, z}; }

    friend constexpr bool operator==(const PointFlt&, const PointFlt&) = default;
};

struct Point2Flt {
    float x = 0, y = 0;

    constexpr Point2Flt() = default;
    constexpr Point2Flt(float x_, float y_) : x(x_), y(y_) {}
    constexpr explicit Point2Flt(const Point2& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}
    constexpr Point2 toPoint2() const { return {x, y}; }

    friend constexpr bool operator==(const Point2Flt&, const Point2Flt&) = default;
};

} // namespace zeLinear
