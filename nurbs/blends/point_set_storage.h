#pragma once
// Work storage of the point-set constructions: arrays from the kernel's
// memory hooks that free themselves with the construction (every release
// passes its allocated size), and the growing array of point pointers that
// collects the cloud points a construction takes.

#include "nurbs/core/hooks.h"

#include <cstddef>

namespace pset_storage {

// An array of count T from the memory hooks, freed with its owner.
template <typename T>
struct Block {
  T* p = nullptr;
  std::size_t count = 0;
  explicit Block(int n) : count(n > 0 ? static_cast<std::size_t>(n) : 0)
  {
    if (count) p = static_cast<T*>(nu_al_mem(sizeof(T) * count));
  }
  ~Block()
  {
    if (p) nu_dal_mem(reinterpret_cast<void**>(&p), sizeof(T) * count);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  bool ok() const { return count == 0 || p; }
  T& operator[](int i) const { return p[i]; }
};

// Pointers to points, grown by 100 entries at a time; the points are not
// owned. add is false when memory runs out (the array is kept).
struct PointRefs {
  double** p = nullptr;
  int n = 0;
  int cap = 0;
  PointRefs() = default;
  ~PointRefs() { release(); }
  PointRefs(const PointRefs&) = delete;
  PointRefs& operator=(const PointRefs&) = delete;
  bool add(double* P)
  {
    if (n == cap) {
      const int grown = cap + 100;
      auto* q = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(grown)));
      if (!q) return false;
      for (int i = 0; i < n; ++i) q[i] = p[i];
      release();
      p = q;
      cap = grown;
    }
    p[n++] = P;
    return true;
  }
  void release()
  {
    if (p) nu_dal_mem(reinterpret_cast<void**>(&p), sizeof(double*) * static_cast<std::size_t>(cap));
    cap = 0;
  }
};

}  // namespace pset_storage
