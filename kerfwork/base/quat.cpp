#include "kerfwork/base/quat.h"

#include <cmath>

namespace kerfwork {

quat quat::from_angle_axis(double angle, const vec_t<3>& axis)
{
  return quat(std::cos(angle / 2), std::sin(angle / 2) * normalized(axis));
}

namespace {

// The branch for a trace of at most 0: w is small there, so the quaternion
// is taken from the largest diagonal element, which keeps the divisor e large.
quat from_largest_diagonal(const mat_t<3>& m)
{
  int axis = m(1, 1) >= m(0, 0) ? 1 : 0;
  if (m(2, 2) >= m(axis, axis))
    axis = 2;
  if (axis == 0) {
    const double e = std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
    return quat((m(2, 1) - m(1, 2)) / (2 * e), e / 2, (m(1, 0) + m(0, 1)) / (2 * e), (m(2, 0) + m(0, 2)) / (2 * e));
  }
  if (axis == 1) {
    const double e = std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
    return quat((m(0, 2) - m(2, 0)) / (2 * e), (m(1, 0) + m(0, 1)) / (2 * e), e / 2, (m(2, 1) + m(1, 2)) / (2 * e));
  }
  const double e = std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
  return quat((m(1, 0) - m(0, 1)) / (2 * e), (m(2, 0) + m(0, 2)) / (2 * e), (m(2, 1) + m(1, 2)) / (2 * e), e / 2);
}

}  // namespace

quat::quat(const mat_t<3>& m)
{
  const double t = 1 + m(0, 0) + m(1, 1) + m(2, 2);
  if (t > 1) {
    w = std::sqrt(t) / 2;
    const double f = 0.25 / w;
    v = vec_t<3>((m(2, 1) - m(1, 2)) * f, (m(0, 2) - m(2, 0)) * f, (m(1, 0) - m(0, 1)) * f);
  } else {
    *this = from_largest_diagonal(m);
  }
  normalize();
}

double quat::norm() const { return std::sqrt(norm_squared()); }

void quat::normalize()
{
  const double n = norm();
  if (n == 0) {
    *this = quat();
    return;
  }
  w /= n;
  v /= n;
}

quat& quat::operator*=(double s)
{
  w *= s;
  v *= s;
  return *this;
}

quat quat::operator*(const quat& q) const
{
  return quat(w * q.w - dot(v, q.v), q.w * v + w * q.v + cross(v, q.v));
}

// q (0, x) q̄ expanded: (w² - v.v) x + 2 (v.x) v + 2 w (v × x). The expansion
// keeps the n² scaling of a non-unit quaternion, as the product would.
vec_t<3> quat::rotate(const vec_t<3>& x) const
{
  return (w * w - dot(v, v)) * x + (2.0 * dot(v, x)) * v + (2.0 * w) * cross(v, x);
}

}  // namespace kerfwork
