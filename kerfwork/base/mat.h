#pragma once
// kerfwork::mat_t: the engine's small fixed-size matrix, a value type without
// heap storage.
//
// mat_t<R, C, T>: R x C elements of T (double by default), stored row by row as
// m0, m1, ... (element (r, c) is m[r * C + c]); default-constructed to zero.
// As a transform of the plane a 3 x 3 matrix acts on points written as rows
// (x, y, 1) from the left: (x, y) maps to (m0*x + m3*y + m6, m1*x + m4*y + m7),
// so m0, m1 and m3, m4 are the images of the x and y axes and m6, m7 the
// translation. translate, rotate and scale act before the matrix, in its local
// frame: after m.translate(tx, ty), a point p maps to where p + (tx, ty) mapped
// before.
//
// inv() of a 2 x 2 or 3 x 3 matrix with a determinant of exactly zero fails the
// engine assertion (condition "d" or "determinant") and throws data_error;
// there is no tolerance.

#include "kerfwork/base/assert.h"
#include "kerfwork/base/vec.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace kerfwork {

template <int R, int C = R, typename T = double>
class mat_t {
  static_assert(R > 0 && C > 0, "a matrix has at least one row and one column");

public:
  mat_t() : m_{} {}

  // From all elements in storage order.
  template <typename... E>
    requires(sizeof...(E) == R * C && sizeof...(E) > 1)
  explicit mat_t(const E&... elements) : m_{static_cast<T>(elements)...}
  {
  }

  static mat_t id() requires(R == C)
  {
    mat_t m;
    for (int i = 0; i < R; ++i)
      m(i, i) = T(1);
    return m;
  }

  // The matrix whose columns are the given vectors, in order.
  template <typename... V>
    requires(sizeof...(V) == C && (std::is_same_v<V, vec_t<R, T>> && ...))
  static mat_t from_columns(const V&... columns)
  {
    const std::array<vec_t<R, T>, C> cols = {columns...};
    mat_t m;
    for (int r = 0; r < R; ++r)
      for (int c = 0; c < C; ++c)
        m(r, c) = cols[c][r];
    return m;
  }

  // The rotation of the plane by angle a (radians, counter-clockwise).
  static mat_t rotation(double a) requires(R == 3 && C == 3)
  {
    const T c = std::cos(a), s = std::sin(a);
    return mat_t(c, s, T(0), -s, c, T(0), T(0), T(0), T(1));
  }

  T& operator[](int i) { return m_[i]; }
  const T& operator[](int i) const { return m_[i]; }
  T& operator()(int r, int c) { return m_[r * C + c]; }
  const T& operator()(int r, int c) const { return m_[r * C + c]; }

  friend bool operator==(const mat_t& a, const mat_t& b) { return a.m_ == b.m_; }

  mat_t& operator+=(const mat_t& b)
  {
    for (int i = 0; i < R * C; ++i)
      m_[i] += b.m_[i];
    return *this;
  }
  mat_t& operator-=(const mat_t& b)
  {
    for (int i = 0; i < R * C; ++i)
      m_[i] -= b.m_[i];
    return *this;
  }
  friend mat_t operator+(mat_t a, const mat_t& b) { return a += b; }
  friend mat_t operator-(mat_t a, const mat_t& b) { return a -= b; }

  mat_t operator*(const T& s) const
  {
    mat_t r = *this;
    for (T& e : r.m_)
      e *= s;
    return r;
  }

  mat_t<C, R, T> transpose() const
  {
    mat_t<C, R, T> t;
    for (int r = 0; r < R; ++r)
      for (int c = 0; c < C; ++c)
        t(c, r) = (*this)(r, c);
    return t;
  }

  // Frobenius norm.
  T norm() const
  {
    T sum = T(0);
    for (const T& e : m_)
      sum += e * e;
    return std::sqrt(sum);
  }

  T det() const requires(R == 2 && C == 2) { return m_[0] * m_[3] - m_[2] * m_[1]; }

  T det() const requires(R == 3 && C == 3)
  {
    return m_[0] * (m_[4] * m_[8] - m_[7] * m_[5]) + m_[1] * (m_[6] * m_[5] - m_[3] * m_[8]) +
           m_[2] * (m_[7] * m_[3] - m_[6] * m_[4]);
  }

  mat_t inv() const requires(R == 2 && C == 2 && std::is_same_v<T, double>)
  {
    const T d = det();
    KERFWORK_ASSERT(d);  // exactly zero only: a NaN passes
    const T r = 1 / d;
    return mat_t(m_[3] * r, -m_[1] * r, -m_[2] * r, m_[0] * r);
  }

  // The adjugate over the determinant.
  mat_t inv() const requires(R == 3 && C == 3 && std::is_same_v<T, double>)
  {
    const T c0 = m_[4] * m_[8] - m_[7] * m_[5];
    const T c3 = m_[6] * m_[5] - m_[3] * m_[8];
    const T c6 = m_[7] * m_[3] - m_[6] * m_[4];
    const T determinant = m_[0] * c0 + m_[1] * c3 + m_[2] * c6;
    KERFWORK_ASSERT(determinant);
    const T r = 1 / determinant;
    return mat_t(c0, m_[7] * m_[2] - m_[1] * m_[8], m_[1] * m_[5] - m_[4] * m_[2], c3,
                 m_[0] * m_[8] - m_[6] * m_[2], m_[3] * m_[2] - m_[5] * m_[0], c6,
                 m_[6] * m_[1] - m_[7] * m_[0], m_[4] * m_[0] - m_[3] * m_[1]) *
           r;
  }

  // Moves by (tx, ty) before this transform: row 2 += tx * row 0 + ty * row 1.
  mat_t& translate(T tx, T ty) requires(R == 3 && C == 3)
  {
    for (int c = 0; c < 3; ++c)
      (*this)(2, c) += tx * (*this)(0, c) + ty * (*this)(1, c);
    return *this;
  }

  // Rotates by angle a before this transform.
  mat_t& rotate(double a) requires(R == 3 && C == 3) { return *this = rotation(a) * *this; }

  // Scales x by sx and y by sy before this transform: rows 0 and 1 scaled.
  mat_t& scale(T sx, T sy) requires(R == 3 && C == 3)
  {
    for (int c = 0; c < 3; ++c) {
      (*this)(0, c) *= sx;
      (*this)(1, c) *= sy;
    }
    return *this;
  }

private:
  std::array<T, R * C> m_;
};

template <int R, int C, typename T>
mat_t<R, C, T> operator*(const std::type_identity_t<T>& s, const mat_t<R, C, T>& m)
{
  return m * s;
}

template <int R, int K, int C, typename T>
mat_t<R, C, T> operator*(const mat_t<R, K, T>& a, const mat_t<K, C, T>& b)
{
  mat_t<R, C, T> p;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      for (int k = 0; k < K; ++k)
        p(r, c) += a(r, k) * b(k, c);
  return p;
}

template <int R, int C, typename T>
vec_t<R, T> operator*(const mat_t<R, C, T>& m, const vec_t<C, T>& v)
{
  vec_t<R, T> p;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      p[r] += m(r, c) * v[c];
  return p;
}

// The image of point p under the plane transform m.
inline vec_t<2> transform_point(const mat_t<3, 3, double>& m, const vec_t<2>& p)
{
  return {m[0] * p.x() + m[3] * p.y() + m[6], m[1] * p.x() + m[4] * p.y() + m[7]};
}

}  // namespace kerfwork
