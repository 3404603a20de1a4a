#pragma once
// Normal: a direction kept at unit length, with a flag telling whether it is one.
//
// Every way of setting a normal from arbitrary components normalises them; a zero
// (or non-finite) input leaves the zero vector and an invalid normal, so a failed
// normalisation is visible to the caller instead of producing NaNs later.
// `Normal::unit` trusts components that are already unit length (values read
// back from storage). The named unit axes are Normal::x, Normal::y, Normal::z.
// A Normal converts to its Vector wherever a Vector is expected (dot, cross, *).

#include "platform/basekit/linear/vector.h"

namespace zeLinear {

class Normal {
public:
    static const Normal x;
    static const Normal y;
    static const Normal z;

    // The zero vector, invalid.
    constexpr Normal() = default;
    // Normalises (x, y, z); invalid when that is impossible.
    Normal(double x, double y, double z) { set(Vector(x, y, z)); }
    explicit Normal(const Vector& v) { set(v); }

    // Components taken as they are and marked unit length.
    static constexpr Normal unit(double x, double y, double z)
    {
        Normal n;
        n.v_ = Vector(x, y, z);
        n.valid_ = true;
        return n;
    }

    // Normalises v; answers (and records) whether that succeeded.
    bool set(const Vector& v)
    {
        v_ = v;
        valid_ = v_.normalize();
        if (!valid_)
            v_ = Vector();
        return valid_;
    }
    bool set(double x, double y, double z) { return set(Vector(x, y, z)); }

    constexpr bool isValid() const { return valid_; }
    constexpr const Vector& vector() const { return v_; }
    constexpr operator const Vector&() const { return v_; }
    constexpr double operator[](int i) const { return v_[i]; }

    // A unit vector perpendicular to this normal: the cross product with the
    // coordinate axis least aligned with it, normalised (zero when invalid).
    Vector orthogonalVector() const;

    // The opposite direction, as valid as this one.
    constexpr Normal operator-() const
    {
        Normal n;
        n.v_ = Vector(-v_.x, -v_.y, -v_.z);
        n.valid_ = valid_;
        return n;
    }

    friend constexpr bool operator==(const Normal&, const Normal&) = default;

private:
    Vector v_;
    bool valid_ = false;
};

inline constexpr Normal Normal::x = Normal::unit(1, 0, 0);
inline constexpr Normal Normal::y = Normal::unit(0, 1, 0);
inline constexpr Normal Normal::z = Normal::unit(0, 0, 1);

inline Normal Vector::normalized() const { return Normal(*this); }

inline Vector Normal::orthogonalVector() const
{
    if (!valid_)
        return {};
    const double ax = v_.x < 0 ? -v_.x : v_.x, ay = v_.y < 0 ? -v_.y : v_.y, az = v_.z < 0 ? -v_.z : v_.z;
    const Vector axis = ax <= ay && ax <= az ? Vector(1, 0, 0) : (ay <= az ? Vector(0, 1, 0) : Vector(0, 0, 1));
    Vector o = cross(v_, axis);
    o.normalize();
    return o;
}

} // namespace zeLinear
