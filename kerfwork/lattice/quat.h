#pragma once
// kerfwork::quat: a quaternion w + v.x i + v.y j + v.z k, a plain value. The
// default is the identity (1, 0, 0, 0).
//
// rotate(x) is the vector part of q (0, x) q̄. It does not normalise: a
// quaternion of norm n scales x by n², so rotations use unit quaternions.
// Nothing here allocates or throws.

#include "kerfwork/base/vec.h"

namespace kerfwork {

class quat {
public:
  double w = 1.0;
  vec_t<3> v;

  quat() = default;
  quat(double w_, const vec_t<3>& v_) : w(w_), v(v_) {}
  quat(double w_, double x, double y, double z) : w(w_), v(x, y, z) {}

  vec_t<3> rotate(const vec_t<3>& x) const;
};

}  // namespace kerfwork
