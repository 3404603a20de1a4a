#pragma once
// Heap accounting for peak-memory counters: replaces the global operator
// new and delete of the program, so include it in exactly one source of a
// benchmark executable. bench::heap_peak_since(f) runs f and returns the
// largest amount of heap (bytes) held at once beyond what was held before;
// calls may nest. Another source of the same executable that wants
// heap_peak_since only defines BENCH_HEAP_PEAK_HOOKS_ELSEWHERE before
// including it.

#include <algorithm>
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

// Every form of delete ends here. Kept out of line, as is operator new: seen
// inlined, malloc and free inside them make g++ warn of mismatched
// new and delete where the program's own pairs meet.
[[gnu::noinline]] inline void release(void* p) noexcept
{
  if (p)
    heap_now.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace bench::detail

#ifndef BENCH_HEAP_PEAK_HOOKS_ELSEWHERE
[[gnu::noinline]] void* operator new(std::size_t n)
{
  void* p = std::malloc(n ? n : 1);
  if (!p)
    throw std::bad_alloc();
  bench::detail::note_alloc(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { bench::detail::release(p); }
void operator delete[](void* p) noexcept { bench::detail::release(p); }
void operator delete(void* p, std::size_t) noexcept { bench::detail::release(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::detail::release(p); }
#endif

namespace bench {

template <typename F>
std::size_t heap_peak_since(F&& f)
{
  const std::size_t before = detail::heap_now.load();
  const std::size_t outer = detail::heap_peak.exchange(before);
  f();
  const std::size_t peak = detail::heap_peak.load();
  detail::heap_peak.store(std::max(outer, peak));  // an enclosing call still sees this peak
  return peak - before;
}

}  // namespace bench
