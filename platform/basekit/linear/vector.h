#pragma once
// Free vectors in 3-D (Vector) and 2-D (Vector2), double precision.
//
// Plain values: components x, y, z are public; arithmetic is component-wise,
// `*` with a scalar scales, `dot` and `cross` are free functions. Nothing throws.
// A Vector becomes a unit Normal through `normalized()` (normal.h), which
// records whether normalising succeeded.

#include <cmath>

#include "platform/basekit/linear/tolerance.h"

namespace zeLinear {

class Normal;

struct Vector {
    double x = 0, y = 0, z = 0;

    constexpr Vector() = default;
    constexpr Vector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    Vector& operator+=(const Vector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector& operator-=(const Vector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    Vector& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }

    double length2() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(length2()); }

    // Scales to unit length; a zero vector stays zero and the answer is false.
    bool normalize();
    // The unit normal of this direction; invalid when the vector has zero length.
    Normal normalized() const;

    friend constexpr bool operator==(const Vector&, const Vector&) = default;
};

inline Vector operator-(const Vector& v) { return {-v.x, -v.y, -v.z}; }
inline Vector operator+(Vector a, const Vector& b) { return a += b; }
inline Vector operator-(Vector a, const Vector& b) { return a -= b; }
inline Vector operator*(Vector v, double s) { return v *= s; }
inline Vector operator*(double s, Vector v) { return v *= s; }
inline Vector operator/(Vector v, double s) { return v /= s; }

inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Dividing by the largest component first keeps tiny and huge vectors from
// underflowing or overflowing in the squared length.
inline bool Vector::normalize()
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return false;
    const double big = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
    if (!(big > 0))
        return false;
    *this /= big;
    *this /= length();
    return true;
}

// True when the two vectors differ by at most tol in length.
inline bool equivalent(const Vector& a, const Vector& b, double tol = epsilonTol)
{
    return (a - b).length2() <= tol * tol;
}

struct Vector2 {
    double x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr double operator[](int i) const { return i == 0 ? x : y; }
    constexpr double& operator[](int i) { return i == 0 ? x : y; }

    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(double s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(double s) { x /= s; y /= s; return *this; }

    double length2() const { return x * x + y * y; }
    double length() const { return std::sqrt(length2()); }

    // This vector turned a quarter turn counter-clockwise, its length kept.
    constexpr Vector2 orthogonalVector() const { return {-y, x}; }

    // Scales to unit length; a zero vector stays zero and the answer is false.
    bool normalize()
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        const double big = std::fmax(std::fabs(x), std::fabs(y));
        if (!(big > 0))
            return false;
        *this /= big;
        *this /= length();
        return true;
    }

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

inline Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
inline Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
inline Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
inline Vector2 operator*(Vector2 v, double s) { return v *= s; }
inline Vector2 operator*(double s, Vector2 v) { return v *= s; }
inline Vector2 operator/(Vector2 v, double s) { return v /= s; }

inline double dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
// The z component of the 3-D cross product of (a, 0) and (b, 0).
inline double cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

inline bool equivalent(const Vector2& a, const Vector2& b, double tol = epsilonTol)
{
    return (a - b).length2() <= tol * tol;
}

// Single-precision storage form of a Vector (record normals); converted
// explicitly both ways.
struct VectorFlt {
    float x = 0, y = 0, z = 0;

    constexpr VectorFlt() = default;
    constexpr VectorFlt(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit VectorFlt(const Vector& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
    constexpr Vector toVector() const { return {x, y, z}; }

    friend constexpr bool operator==(const VectorFlt&, const VectorFlt&) = default;
};

} // namespace zeLinear
