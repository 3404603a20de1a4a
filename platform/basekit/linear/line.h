#pragma once
// Infinite lines: Line (origin point and unit direction) and ParamLine (origin
// point and a direction vector whose length is the parameter scale,
// eval(t) = origin + t direction).
//
// `project(p, line)` is the foot of the perpendicular from p, `distance(p, line)`
// its distance. A Line with an invalid direction degenerates to its origin.

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"

namespace zeLinear {

struct Line {
    Point origin;
    Normal direction;

    constexpr Line() = default;
    constexpr Line(const Point& o, const Normal& d) : origin(o), direction(d) {}

    Point eval(double t) const { return origin + t * direction.vector(); }

    friend constexpr bool operator==(const Line&, const Line&) = default;
};

struct ParamLine {
    Point origin;
    Vector direction;

    constexpr ParamLine() = default;
    constexpr ParamLine(const Point& o, const Vector& d) : origin(o), direction(d) {}

    Point eval(double t) const { return origin + t * direction; }

    friend constexpr bool operator==(const ParamLine&, const ParamLine&) = default;
};

inline Point project(const Point& p, const Line& line)
{
    return line.eval(dot(p - line.origin, line.direction));
}

inline double distance(const Point& p, const Line& line) { return distance(p, project(p, line)); }

} // namespace zeLinear
