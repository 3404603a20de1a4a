#include "platform/basekit/linear/decompose.h"

#include <algorithm>
#include <cmath>

namespace zeLinear {

namespace {

// Gram-Schmidt over the rows (the images of the axes): leaves the rows
// orthonormal and returns false when one of them vanishes.
bool orthonormalizeRows(Vector (&row)[3], Vector& scale, Vector& shear)
{
    const double tiny = 1e-300;
    scale.x = row[0].length();
    if (!(scale.x > tiny))
        return false;
    row[0] /= scale.x;

    shear.x = dot(row[0], row[1]);
    row[1] -= shear.x * row[0];
    scale.y = row[1].length();
    if (!(scale.y > tiny))
        return false;
    row[1] /= scale.y;
    shear.x /= scale.y;

    shear.y = dot(row[0], row[2]);
    row[2] -= shear.y * row[0];
    shear.z = dot(row[1], row[2]);
    row[2] -= shear.z * row[1];
    scale.z = row[2].length();
    if (!(scale.z > tiny))
        return false;
    row[2] /= scale.z;
    shear.y /= scale.z;
    shear.z /= scale.z;
    return true;
}

// Euler angles of the rotation rows R = Rx * Ry * Rz (row-vector form):
// row 0 = (cy cz, cy sz, -sy), row 1 = (.., .., sx cy), row 2 = (.., .., cx cy).
Vector eulerAngles(const Vector (&row)[3])
{
    const double sy = std::clamp(-row[0].z, -1.0, 1.0);
    Vector angles;
    angles.y = std::asin(sy);
    if (std::fabs(sy) < 1 - 1e-12) {
        angles.x = std::atan2(row[1].z, row[2].z);
        angles.z = std::atan2(row[0].y, row[0].x);
    } else {
        // Gimbal lock: only rx + rz (or rx - rz) is defined; put it all in rx.
        angles.x = std::atan2(-row[2].y, row[1].y);
        angles.z = 0;
    }
    return angles;
}

} // namespace

bool sorvikDecompose(const AffineMatrix& m, Point& translation, Vector& scale, Vector& rotation,
                     Vector& shear)
{
    translation = Point::origin + m.getTranslation();
    Vector row[3] = {m.getX(), m.getY(), m.getZ()};
    if (!orthonormalizeRows(row, scale, shear))
        return false;
    if (dot(row[0], cross(row[1], row[2])) < 0) {
        scale = -scale;
        for (Vector& r : row)
            r = -r;
    }
    rotation = eulerAngles(row);
    return true;
}

} // namespace zeLinear
