#pragma once
// Private to the library: a stack in fixed blocks of under a kilobyte that
// stay put as it grows and are kept when it shrinks, so that no element is
// ever moved, and growing never makes a large request of the allocator
// (glibc's malloc answers one by first sweeping every small freed chunk,
// which a solver releasing rule bodies by the thousand has plenty of).

#include "platform/basekit/containers.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace zePlg {

template <class T>
class BlockStack {
public:
  BlockStack() { blocks_.reserve(64); }

  T& operator[](std::size_t i) { return blocks_[i / blockSize][i % blockSize]; }
  const T& operator[](std::size_t i) const { return blocks_[i / blockSize][i % blockSize]; }
  T& back() { return (*this)[size_ - 1]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Appends `value`; returns its index.
  std::size_t push(T value)
  {
    if (size_ / blockSize == blocks_.size()) blocks_.emplace_back(new T[blockSize]);
    (*this)[size_] = std::move(value);
    return size_++;
  }
  // Drops the elements from `size` on (releasing what they hold).
  void shrink(std::size_t size)
  {
    if constexpr (!std::is_trivially_destructible_v<T>)
      while (size_ > size)
        (*this)[--size_] = T{};
    if (size < size_) size_ = size;
  }
  void pop() { shrink(size_ - 1); }

private:
  static constexpr std::size_t blockSize = sizeof(T) >= 768 ? 1 : 768 / sizeof(T);
  ze::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace zePlg
