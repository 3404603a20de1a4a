#pragma once
// kerfwork::vec_t: the engine's small fixed-size vector (points, directions,
// colours, grid cells), a value type without heap storage.
//
// vec_t<N, T>: N components of T (double by default), stored x, y, z. Equality
// is exact per component. `a < b` is the partial order "every component of a is
// <= the matching one of b, and a != b": (1,4) and (2,3) are not comparable.
// Arithmetic is component-wise. normalized() of the zero vector is the unit x
// axis. operator<< writes "[x,y,z]" with the stream's number format.

#include <array>
#include <cmath>
#include <ostream>
#include <type_traits>

namespace kerfwork {

template <int N, typename T = double>
class vec_t {
  static_assert(N > 0, "a vector has at least one component");

public:
  vec_t() : c_{} {}
  vec_t(const T& x, const T& y) requires(N == 2) : c_{x, y} {}
  vec_t(const T& x, const T& y, const T& z) requires(N == 3) : c_{x, y, z} {}

  static constexpr int size() { return N; }

  T& operator[](int i) { return c_[i]; }
  const T& operator[](int i) const { return c_[i]; }

  T& x() { return c_[0]; }
  const T& x() const { return c_[0]; }
  T& y() requires(N >= 2) { return c_[1]; }
  const T& y() const requires(N >= 2) { return c_[1]; }
  T& z() requires(N >= 3) { return c_[2]; }
  const T& z() const requires(N >= 3) { return c_[2]; }

  vec_t& operator+=(const vec_t& b)
  {
    for (int i = 0; i < N; ++i)
      c_[i] += b.c_[i];
    return *this;
  }
  vec_t& operator-=(const vec_t& b)
  {
    for (int i = 0; i < N; ++i)
      c_[i] -= b.c_[i];
    return *this;
  }
  vec_t& operator*=(const T& s)
  {
    for (T& c : c_)
      c *= s;
    return *this;
  }
  vec_t& operator/=(const T& s)
  {
    for (T& c : c_)
      c /= s;
    return *this;
  }

  friend bool operator==(const vec_t& a, const vec_t& b) { return a.c_ == b.c_; }

  // Partial order: below in no component above, and not equal.
  friend bool operator<(const vec_t& a, const vec_t& b)
  {
    for (int i = 0; i < N; ++i)
      if (!(a.c_[i] <= b.c_[i]))
        return false;
    return a != b;
  }

private:
  std::array<T, N> c_;
};

template <int N, typename T>
vec_t<N, T> operator+(vec_t<N, T> a, const vec_t<N, T>& b) { return a += b; }

template <int N, typename T>
vec_t<N, T> operator-(vec_t<N, T> a, const vec_t<N, T>& b) { return a -= b; }

template <int N, typename T>
vec_t<N, T> operator-(vec_t<N, T> a) { return a *= T(-1); }

template <int N, typename T>
vec_t<N, T> operator*(vec_t<N, T> a, const std::type_identity_t<T>& s) { return a *= s; }

template <int N, typename T>
vec_t<N, T> operator*(const std::type_identity_t<T>& s, vec_t<N, T> a) { return a *= s; }

template <int N, typename T>
vec_t<N, T> operator/(vec_t<N, T> a, const std::type_identity_t<T>& s) { return a /= s; }

template <int N, typename T>
T dot(const vec_t<N, T>& a, const vec_t<N, T>& b)
{
  T sum = T(0);
  for (int i = 0; i < N; ++i)
    sum += a[i] * b[i];
  return sum;
}

template <int N, typename T>
T length_squared(const vec_t<N, T>& v) { return dot(v, v); }

template <int N>
double length(const vec_t<N, double>& v) { return std::sqrt(length_squared(v)); }

inline vec_t<3> cross(const vec_t<3>& a, const vec_t<3>& b)
{
  return {a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - b.z() * a.x(), a.x() * b.y() - a.y() * b.x()};
}

// The unit vector along v; the zero vector (and only it) gives the x axis, so
// callers always get a usable direction.
template <int N>
vec_t<N> normalized(const vec_t<N>& v)
{
  const double l = length(v);
  if (l == 0.0) {
    vec_t<N> x_axis;
    x_axis[0] = 1.0;
    return x_axis;
  }
  return v * (1.0 / l);
}

template <int N, typename T>
std::ostream& operator<<(std::ostream& out, const vec_t<N, T>& v)
{
  out << '[';
  for (int i = 0; i < N; ++i) {
    if (i > 0)
      out << ',';
    out << v[i];
  }
  return out << ']';
}

}  // namespace kerfwork
