#pragma once
// Independent pieces of one hot path (the planes of a slicing family, the
// parts of a slice) run on the machine's cores. Each piece writes only its
// own result slot, so the results, and the error a failing piece reports,
// are the same whatever the number of threads.

#include <cstddef>
#include <functional>

namespace kerfwork {

// The most threads parallel_for uses: the hardware's concurrency (at least
// 1), or the limit of the innermost live thread_limit_t. O(1).
int max_threads();

// Runs body(i) once for every i in [0, n) on up to min(max_threads(), n)
// threads, the calling thread among them, and returns when all have ended.
// n = 0 does nothing. Indices are handed out in ascending order. A body must
// touch nothing another body touches (read shared inputs, write its own slot
// i). What a body writes to the engine's log (log.h) is held and written
// after the loop, body by body in index order. When bodies throw, no further
// index is started and, once the running ones end, the exception of the
// lowest throwing index is rethrown, after the log of the bodies up to it:
// what a plain loop over i would have thrown and logged. A parallel_for
// called from inside a body runs its loop on that body's thread. Costs the
// bodies plus starting the threads (tens of microseconds).
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);

// The effects of a loop that runs make(i) and then keep(i) for each i in
// order, for a make that writes only its own slot (no change anything else
// sees): the makes run as parallel_for runs them, then keep(i) in index
// order. When make(f) throws, keep runs for the indices before f only and
// then make(f)'s exception passes on, as it would from the loop; the log is
// the loop's too. keep must not throw.
void parallel_for_in_order(std::size_t n, const std::function<void(std::size_t)>& make,
                           const std::function<void(std::size_t)>& keep);

// Caps parallel_for at `threads` (1 or more; less counts as 1) while it
// lives, so that a run can be compared with its one-thread form. Process-wide:
// make and end it on one thread while no parallel_for runs.
class thread_limit_t {
public:
  explicit thread_limit_t(int threads);
  ~thread_limit_t();
  thread_limit_t(const thread_limit_t&) = delete;
  thread_limit_t& operator=(const thread_limit_t&) = delete;

private:
  int previous_;
};

}  // namespace kerfwork
