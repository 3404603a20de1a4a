#pragma once
// kerfwork::reserve_huge: room for n elements in a vector, with the system
// asked to back its storage with huge pages. Arrays of tens of megabytes
// filled once (per-corner and per-side tables of a large mesh) otherwise
// spend much of their time in page faults. Pure advice, and only of use
// before the storage is first written; nothing changes when the system
// declines.

#include "platform/winapi/winapi.h"

#include <cstddef>
#include <vector>

namespace kerfwork {

template <typename T>
void reserve_huge(std::vector<T>& v, std::size_t n)
{
  v.reserve(n);
  winapi::adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace kerfwork
