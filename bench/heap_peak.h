#pragma once
// Heap accounting for peak-memory counters: replaces the global operator
// new and delete of the program, so include it in exactly one source of a
// benchmark executable. bench::heap_peak_since(f) runs f and returns the
// largest amount of heap (bytes) held at once beyond what was held before.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace bench::detail {
inline std::atomic<std::size_t> heap_now{0}, heap_peak{0};

inline void note_alloc(void* p)
{
  if (!p)
    return;
  const std::size_t size = malloc_usable_size(p);
  const std::size_t now = heap_now.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace bench::detail

void* operator new(std::size_t n)
{
  void* p = std::malloc(n ? n : 1);
  if (!p)
    throw std::bad_alloc();
  bench::detail::note_alloc(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
  if (p)
    bench::detail::heap_now.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace bench {

template <typename F>
std::size_t heap_peak_since(F&& f)
{
  const std::size_t before = detail::heap_now.load();
  detail::heap_peak.store(before);
  f();
  return detail::heap_peak.load() - before;
}

}  // namespace bench
