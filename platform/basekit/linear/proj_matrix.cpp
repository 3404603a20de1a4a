/*
 * Builds, multiplies and inverts 4x4 row-vector matrices and carries points through them. Both
 * in-place products go through the free operator*, which fills a separate result, so a matrix may
 * be multiplied by itself. Inversion works on local copies and writes the members only after its
 * last check.
 */
#include "platform/basekit/linear/proj_matrix.h"

#include <cmath>
#include <utility>

namespace zeLinear {

ProjMatrix::ProjMatrix(const AffineMatrix& a) : ProjMatrix()
{
    // The affine source has rows of three, so a[9] lands in m_[12]; the delegated identity
    // supplies the fourth column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m_[4 * r + c] = a[3 * r + c];
}

ProjMatrix operator*(const ProjMatrix& a, const ProjMatrix& b)
{
    ProjMatrix c;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            double sum = 0;
            for (int j = 0; j < 4; ++j)
                sum += a[4 * r + j] * b[4 * j + k];
            c[4 * r + k] = sum;
        }
    return c;
}

ProjMatrix& ProjMatrix::operator*=(const ProjMatrix& b) { return *this = *this * b; }
ProjMatrix& ProjMatrix::preMult(const ProjMatrix& b) { return *this = b * *this; }

bool ProjMatrix::invert()
{
    double a[4][4], inv[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m_[4 * r + c];
            inv[r][c] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is rejected too.
        if (!(std::fabs(a[pivot][col]) > 1e-300))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(inv[col], inv[pivot]);
        // Copied first, because a[col][col] itself becomes 1 during the loop.
        const double p = a[col][col];
        for (int c = 0; c < 4; ++c) {
            a[col][c] /= p;
            inv[col][c] /= p;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Saved for the same reason: a[r][col] drops to 0 at c == col while later columns
            // still need the factor.
            const double f = a[r][col];
            for (int c = 0; c < 4; ++c) {
                a[r][c] -= f * a[col][c];
                inv[r][c] -= f * inv[col][c];
            }
        }
    }
    // Division by a tiny accepted pivot can overflow, so the result is checked before it replaces
    // the matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(inv[r][c]))
                return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_[4 * r + c] = inv[r][c];
    return true;
}

Point operator*(const Point& p, const ProjMatrix& m)
{
    double out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = m[c] * p.x + m[4 + c] * p.y + m[8 + c] * p.z + m[12 + c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

PointFlt operator*(const PointFlt& p, const ProjMatrixFlt& m)
{
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = m[c] * p.x + m[4 + c] * p.y + m[8 + c] * p.z + m[12 + c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

} // namespace zeLinear
