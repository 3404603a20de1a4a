#include "kerfwork/lattice/quat.h"

namespace kerfwork {

// q (0, x) q̄ expanded: (w² - v.v) x + 2 (v.x) v + 2 w (v × x). The expansion
// keeps the n² scaling of a non-unit quaternion, as the product would.
vec_t<3> quat::rotate(const vec_t<3>& x) const
{
  return (w * w - dot(v, v)) * x + (2.0 * dot(v, x)) * v + (2.0 * w) * cross(v, x);
}

}  // namespace kerfwork
