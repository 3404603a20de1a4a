#pragma once
// Typed blocks through the kernel's memory hooks for the least-squares
// records: al returns null for a count below 1 or when memory runs out; dal
// releases with the same count and clears the pointer (null is ignored).

#include "nurbs/core/hooks.h"

#include <cstddef>

namespace nu_lsq {

template <class T>
T* al(int count)
{
  if (count < 1) return nullptr;
  return static_cast<T*>(nu_al_mem(sizeof(T) * static_cast<std::size_t>(count)));
}

template <class T>
void dal(T** block, int count)
{
  if (!*block) return;
  void* raw = *block;
  nu_dal_mem(&raw, sizeof(T) * static_cast<std::size_t>(count));
  *block = nullptr;
}

}  // namespace nu_lsq
