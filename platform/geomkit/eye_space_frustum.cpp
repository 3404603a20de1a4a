/*
 * Fills the eye-to-clip matrix from the frame's edges and the depth range.
 */
#include "platform/geomkit/eye_space_frustum.h"

namespace zeGeom {

void EyeSpaceFrustum::getEyeToClip(zeLinear::ProjMatrix& m) const
{
  const double l = frame_.getMin().x, r = frame_.getMax().x;
  const double b = frame_.getMin().y, t = frame_.getMax().y;
  const double n = depth_.getMin(), f = depth_.getMax();
  // The branches write only some elements; the orthographic one relies on m[15] staying 1.
  m = zeLinear::ProjMatrix();
  if (perspective_) {
    m[0] = 2 * n / (r - l);
    m[5] = 2 * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    // With n = 1 and f = 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1 = -1, z = -3 gives 3 /
    // 3 = 1.
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
    m[15] = 0;
  } else {
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
  }
}

}  // namespace zeGeom
