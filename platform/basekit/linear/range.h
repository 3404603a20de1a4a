#pragma once
// Axis-aligned ranges: Range1d (an interval), Range2d (a rectangle of Point2),
// Range3d (a box of Point).
//
// A default range is empty (minimum +inf, maximum -inf), so `include` of the
// first point makes it that point. `set(min, max)` stores the corners as given
// (a minimum above the maximum on some axis means empty). `setUnbounded` makes
// the range cover everything (minimum -inf, maximum +inf).
// `contains(p, tol)` is inclusive: min - tol <= p <= max + tol on every axis;
// an empty range contains nothing. `contains(r, tol)`: both corners of r lie
// in the range so widened; `intersects(r, tol)`: the two closed ranges come
// within tol of each other on every axis. Both are false when either range
// is empty.
// box * matrix (Range3d * AffineMatrix) is the smallest axis-aligned box that
// encloses the eight transformed corners; an empty box stays empty and an
// unbounded (or partly unbounded) box becomes unbounded.

#include <cmath>
#include <limits>

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"

namespace zeLinear {

template <class P, int N>
class BasicRange {
public:
    constexpr BasicRange() { setEmpty(); }
    constexpr BasicRange(const P& min, const P& max) : min_(min), max_(max) {}

    constexpr void set(const P& min, const P& max) { min_ = min, max_ = max; }
    constexpr void setEmpty()
    {
        for (int i = 0; i < N; ++i)
            min_[i] = inf, max_[i] = -inf;
    }
    constexpr void setUnbounded()
    {
        for (int i = 0; i < N; ++i)
            min_[i] = -inf, max_[i] = inf;
    }

    constexpr const P& getMin() const { return min_; }
    constexpr const P& getMax() const { return max_; }

    constexpr bool isEmpty() const
    {
        for (int i = 0; i < N; ++i)
            if (!(min_[i] <= max_[i]))
                return true;
        return false;
    }
    // True when some axis extends to infinity.
    bool isUnbounded() const
    {
        for (int i = 0; i < N; ++i)
            if (std::isinf(min_[i]) || std::isinf(max_[i]))
                return true;
        return false;
    }

    constexpr void include(const P& p)
    {
        for (int i = 0; i < N; ++i) {
            if (p[i] < min_[i])
                min_[i] = p[i];
            if (p[i] > max_[i])
                max_[i] = p[i];
        }
    }
    constexpr void include(const BasicRange& r)
    {
        if (r.isEmpty())
            return;
        include(r.min_);
        include(r.max_);
    }

    constexpr bool contains(const P& p, double tol = 0) const
    {
        for (int i = 0; i < N; ++i)
            if (!(p[i] >= min_[i] - tol && p[i] <= max_[i] + tol))
                return false;
        return true;
    }

    constexpr bool contains(const BasicRange& r, double tol = 0) const
    {
        return !r.isEmpty() && contains(r.min_, tol) && contains(r.max_, tol);
    }
    constexpr bool intersects(const BasicRange& r, double tol = 0) const
    {
        if (isEmpty() || r.isEmpty())
            return false;
        for (int i = 0; i < N; ++i)
            if (r.min_[i] > max_[i] + tol || r.max_[i] < min_[i] - tol)
                return false;
        return true;
    }

    // Maximum minus minimum corner (meaningless for an empty range).
    auto size() const { return max_ - min_; }
    P center() const { return combine(min_, max_, 0.5, 0.5); }

    friend constexpr bool operator==(const BasicRange&, const BasicRange&) = default;

private:
    static constexpr double inf = std::numeric_limits<double>::infinity();
    P min_, max_;
};

using Range2d = BasicRange<Point2, 2>;
using Range3d = BasicRange<Point, 3>;

class Range1d {
public:
    constexpr Range1d() = default;
    constexpr Range1d(double min, double max) : min_(min), max_(max) {}

    constexpr void set(double min, double max) { min_ = min, max_ = max; }
    constexpr double getMin() const { return min_; }
    constexpr double getMax() const { return max_; }
    constexpr bool isEmpty() const { return !(min_ <= max_); }
    constexpr void include(double v)
    {
        if (v < min_)
            min_ = v;
        if (v > max_)
            max_ = v;
    }
    constexpr bool contains(double v, double tol = 0) const { return v >= min_ - tol && v <= max_ + tol; }
    constexpr double length() const { return max_ - min_; }

    friend constexpr bool operator==(const Range1d&, const Range1d&) = default;

private:
    double min_ = std::numeric_limits<double>::infinity();
    double max_ = -std::numeric_limits<double>::infinity();
};

Range3d operator*(const Range3d& box, const AffineMatrix& m);
inline Range3d& operator*=(Range3d& box, const AffineMatrix& m) { return box = box * m; }

// Distance from p to the nearest point of the box: 0 inside, +inf for an empty box.
double distance(const Point& p, const Range3d& box);

} // namespace zeLinear
