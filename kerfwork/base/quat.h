#pragma once
// kerfwork::quat: a quaternion w + v.x i + v.y j + v.z k, a plain value copied
// by value. The default is the identity (1, 0, 0, 0).
//
// Rotations use unit quaternions: the angle-and-axis and matrix constructors
// give them. Nothing here allocates or throws; every operation is O(1).

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"

namespace kerfwork {

class quat {
public:
  double w = 1.0;
  vec_t<3> v;

  quat() = default;
  quat(double w_, const vec_t<3>& v_) : w(w_), v(v_) {}
  quat(double w_, double x, double y, double z) : w(w_), v(x, y, z) {}
  // The rotation by `angle` radians about `axis`, right-handed:
  // (cos(angle/2), sin(angle/2) normalized(axis)); a zero axis counts as
  // (1, 0, 0). A named constructor because (double, vec_t<3>) already means
  // the two parts (w, v).
  static quat from_angle_axis(double angle, const vec_t<3>& axis);
  // The rotation quaternion of the rotation matrix m (row by row), by the
  // trace method: when 1 + trace > 1 from the trace, otherwise from the
  // largest diagonal element (ties go to the later axis); always normalised.
  // A matrix that is no rotation gives a meaningless unit quaternion (or the
  // identity when everything cancels), never an error.
  explicit quat(const mat_t<3>& m);

  virtual ~quat() = default;
  quat(const quat&) = default;
  quat& operator=(const quat&) = default;

  // (w, -v).
  quat conjugate() const { return quat(w, -v); }
  // w² + |v|².
  double norm_squared() const { return w * w + dot(v, v); }
  double norm() const;
  // Divides all four components by norm() in place; norm 0 gives the identity.
  void normalize();

  // All four components scaled.
  quat operator*(double s) const { return quat(w * s, v * s); }
  quat& operator*=(double s);
  // The Hamilton product this·q: rotating by p·q is rotating by q, then by p.
  quat operator*(const quat& q) const;

  // The vector part of q (0, x) q̄. It does not normalise: a quaternion of
  // norm n scales x by n².
  vec_t<3> rotate(const vec_t<3>& x) const;
};

}  // namespace kerfwork
