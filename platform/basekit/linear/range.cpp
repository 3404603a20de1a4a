/*
 * Transforms boxes by way of their corners and measures the distance from a point to a box.
 */
#include "platform/basekit/linear/range.h"

#include <algorithm>

namespace zeLinear {

Range3d operator*(const Range3d& box, const AffineMatrix& m)
{
    Range3d out;
    // Must precede the unbounded test, since a default empty box has infinite corners too.
    if (box.isEmpty())
        return out;
    if (box.isUnbounded()) {
        // Corners at infinity would give inf - inf; everything is covered anyway.
        out.setUnbounded();
        return out;
    }
    const Point& lo = box.getMin();
    const Point& hi = box.getMax();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits choose the side per axis: corner 5 is (hi.x, lo.y, hi.z).
        const Point p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        out.include(p * m);
    }
    return out;
}

double distance(const Point& p, const Range3d& box)
{
    if (box.isEmpty())
        return std::numeric_limits<double>::infinity();
    Vector d;
    // Inside the slab the 0.0 wins; 5 against 0..3 gives 2.
    for (int i = 0; i < 3; ++i)
        d[i] = std::max({box.getMin()[i] - p[i], 0.0, p[i] - box.getMax()[i]});
    return d.length();
}

} // namespace zeLinear
