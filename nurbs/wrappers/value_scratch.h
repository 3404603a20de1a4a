#pragma once
// Working storage between basekit's linear-algebra values and the kernel's
// coordinate arrays. A kernel object writes as many coordinates as it has
// (a 4-D spline four, a 2-D one two) whatever the caller's value holds, so
// the class layer evaluates into a scratch block of at least three
// coordinates a value and copies the caller's two or three coordinates
// across. A value is loaded into its slot before the call, so coordinates
// the kernel leaves alone keep the caller's values.

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zeNU::value_scratch {

// count slots of max(dim, 3) doubles each, zeroed.
class Scratch {
public:
  Scratch(int dim, int count)
      : stride_(static_cast<std::size_t>(std::max(dim, 3))), data_(local_)
  {
    const std::size_t size = stride_ * static_cast<std::size_t>(std::max(count, 1));
    if (size > sizeof(local_) / sizeof(local_[0])) {
      heap_.assign(size, 0.0);
      data_ = heap_.data();
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  double* operator[](int k) { return data_ + stride_ * static_cast<std::size_t>(k); }

private:
  std::size_t stride_;
  double local_[48] = {};
  std::vector<double> heap_;
  double* data_;
};

inline void load(const zeLinear::Point& p, double* d) { d[0] = p.x, d[1] = p.y, d[2] = p.z; }
inline void load(const zeLinear::Vector& p, double* d) { d[0] = p.x, d[1] = p.y, d[2] = p.z; }
inline void load(const zeLinear::Point2& p, double* d) { d[0] = p.x, d[1] = p.y; }
inline void load(const zeLinear::Vector2& p, double* d) { d[0] = p.x, d[1] = p.y; }

inline void store(const double* d, zeLinear::Point& p) { p = {d[0], d[1], d[2]}; }
inline void store(const double* d, zeLinear::Vector& p) { p = {d[0], d[1], d[2]}; }
inline void store(const double* d, zeLinear::Point2& p) { p = {d[0], d[1]}; }
inline void store(const double* d, zeLinear::Vector2& p) { p = {d[0], d[1]}; }

// Optional values: null pointers load and store nothing.
template <class T>
void load(const T* p, double* d)
{
  if (p) load(*p, d);
}
template <class T>
void store(const double* d, T* p)
{
  if (p) store(d, *p);
}

}  // namespace zeNU::value_scratch
