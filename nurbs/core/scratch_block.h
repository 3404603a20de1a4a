#pragma once
// Work storage of one call: a block of doubles on the stack when it fits in
// Stack doubles, otherwise from the scratch-allocation hooks (released when
// the block goes out of scope). The contents start undefined.

#include "nurbs/core/hooks.h"

#include <cstddef>

template <std::size_t Stack = 1024>
class nu_scratch_block {
public:
  explicit nu_scratch_block(std::size_t count)
  {
    data_ = count <= Stack ? local_ : static_cast<double*>(nu_alloca(&chain_, count * sizeof(double)));
  }
  ~nu_scratch_block()
  {
    if (chain_) nu_alloca_end(&chain_);
  }
  nu_scratch_block(const nu_scratch_block&) = delete;
  nu_scratch_block& operator=(const nu_scratch_block&) = delete;

  double* data() { return data_; }

private:
  double local_[Stack];
  double* data_;
  void* chain_ = nullptr;
};
