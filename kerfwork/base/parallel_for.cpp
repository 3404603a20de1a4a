#include "kerfwork/base/parallel_for.h"

#include "kerfwork/base/log.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kerfwork {

namespace {

// 0: no limit set.
std::atomic<int> thread_limit{0};

// Set on the threads that run bodies, so that a nested loop stays on its
// body's thread instead of multiplying the threads.
thread_local bool inside_body = false;

// The first failure by index among the bodies that threw.
class first_failure_t {
public:
  void record(std::size_t index, std::exception_ptr error)
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!error_ || index < index_) {
      index_ = index;
      error_ = std::move(error);
    }
    failed_.store(true, std::memory_order_relaxed);
  }
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // The last index a plain loop would have run: the failing one, or n - 1.
  std::size_t last(std::size_t n) const { return error_ ? index_ : n - 1; }
  void rethrow() const
  {
    if (error_)
      std::rethrow_exception(error_);
  }

private:
  std::mutex mutex_;
  std::size_t index_ = 0;
  std::exception_ptr error_;
  std::atomic<bool> failed_{false};
};

void run_sequentially(std::size_t n, const std::function<void(std::size_t)>& body)
{
  for (std::size_t i = 0; i < n; ++i)
    body(i);
}

}  // namespace

int max_threads()
{
  const int limit = thread_limit.load(std::memory_order_relaxed);
  if (limit > 0)
    return limit;
  // Asked once: the library reads the count from the system's files each
  // time, which costs more than many of the loops it would share out.
  static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return cores;
}

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body)
{
  const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(max_threads()), n);
  if (threads <= 1 || inside_body) {
    run_sequentially(n, body);
    return;
  }
  std::atomic<std::size_t> next{0};
  first_failure_t failure;
  // Each body's log, written once all have ended, in index order.
  std::vector<log_record_t> logs(n);
  const auto work = [&] {
    inside_body = true;
    for (std::size_t i; !failure.failed() && (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) {
      const log_recording_t recording(logs[i]);
      try {
        body(i);
      } catch (...) {
        failure.record(i, std::current_exception());
      }
    }
    inside_body = false;
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (std::size_t t = 1; t < threads; ++t)
      helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones started and this one do the work.
  }
  work();
  for (std::thread& helper : helpers)
    helper.join();
  // What a plain loop would have logged: nothing past the first failure.
  for (std::size_t i = 0; i <= failure.last(n); ++i)
    logs[i].replay();
  failure.rethrow();
}

void parallel_for_in_order(std::size_t n, const std::function<void(std::size_t)>& make,
                           const std::function<void(std::size_t)>& keep)
{
  // Every index below the failing one has been made when parallel_for
  // throws: they are kept up to the first that was not.
  std::vector<char> made(n, 0);
  try {
    parallel_for(n, [&](std::size_t i) {
      make(i);
      made[i] = 1;
    });
  } catch (...) {
    for (std::size_t i = 0; i < n && made[i]; ++i)
      keep(i);
    throw;
  }
  for (std::size_t i = 0; i < n; ++i)
    keep(i);
}

thread_limit_t::thread_limit_t(int threads) : previous_(thread_limit.exchange(std::max(1, threads))) {}

thread_limit_t::~thread_limit_t() { thread_limit.store(previous_); }

}  // namespace kerfwork
