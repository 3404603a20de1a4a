#pragma once
// kerfwork::array_t<T, d>: a d-dimensional array of T in one flat vector,
// row-major (for d = 2 element (x, y) is flat[x * dims()[1] + y]).
//
// resize works only on an empty array and with no negative size (assertion
// "!flat.size() && min_size(sizes) >= 0"); it allocates the product of the
// sizes, default-constructed. Element access does not check bounds. Costs:
// resize is linear in the element count, access O(d).

#include "kerfwork/base/assert.h"
#include "kerfwork/base/vec.h"

#include <cstddef>
#include <vector>

namespace kerfwork {

template <typename T, int d>
class array_t {
public:
  using index_t = vec_t<d, int>;

  void resize(const index_t& sizes)
  {
    // The new sizes are checked, not the old ones: a negative size would ask
    // for an absurd allocation.
    KERFWORK_ASSERT(!flat.size() && min_size(sizes) >= 0);
    std::size_t count = 1;
    for (int i = 0; i < d; ++i)
      count *= std::size_t(sizes[i]);
    dims_ = sizes;
    flat.resize(count);
  }

  const index_t& dims() const { return dims_; }

  T& operator[](const index_t& at) { return flat[offset(at)]; }
  const T& operator[](const index_t& at) const { return flat[offset(at)]; }
  T& operator()(int x, int y) requires(d == 2) { return flat[offset({x, y})]; }
  const T& operator()(int x, int y) const requires(d == 2) { return flat[offset({x, y})]; }

  std::vector<T> flat;

private:
  static int min_size(const index_t& sizes)
  {
    int m = sizes[0];
    for (int i = 1; i < d; ++i)
      m = sizes[i] < m ? sizes[i] : m;
    return m;
  }

  std::size_t offset(const index_t& at) const
  {
    std::size_t o = 0;
    for (int i = 0; i < d; ++i)
      o = o * std::size_t(dims_[i]) + std::size_t(at[i]);
    return o;
  }

  index_t dims_;
};

}  // namespace kerfwork
