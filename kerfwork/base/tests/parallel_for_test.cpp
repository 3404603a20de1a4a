/*
 * Holds the parallel loops to what a plain loop would do: the same indices run, the same text
 * logged in the same order, and the same exception thrown. Most checks repeat with one thread and
 * with several, set by a thread_limit_t that lasts for its scope. Bodies share state through
 * atomics, a mutex or separate vector elements, since they may run at the same time.
 */
#include "kerfwork/base/parallel_for.h"

#include "kerfwork/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kerfwork::parallel_for;
using kerfwork::thread_limit_t;

TEST(ParallelFor, RunsEveryIndexOnceWhateverTheThreadCount)
{
  for (const int threads : {1, 2, 3, 8}) {
    const thread_limit_t limit(threads);
    // The sizes cover no work at all, fewer indices than threads, and far more.
    for (const std::size_t n : {0u, 1u, 2u, 7u, 1000u}) {
      std::vector<std::atomic<int>> runs(n);
      parallel_for(n, [&](std::size_t i) { ++runs[i]; });
      for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(runs[i].load(), 1) << "index " << i << " of " << n << ", " << threads << " threads";
    }
  }
}

TEST(ParallelFor, UsesUpToTheLimitOfThreads)
{
  const thread_limit_t limit(4);
  EXPECT_EQ(kerfwork::max_threads(), 4);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  // Every body waits (for a while) until four are running, so no thread
  // takes a second index while four threads are to be had.
  std::atomic<int> running{0};
  parallel_for(4, [&](std::size_t) {
    ++running;
    // The deadline turns a missing thread into a wrong count below; without it the body would wait
    // forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running.load() < 4 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    // std::set is not made for concurrent inserts, so the bodies take turns.
    const std::lock_guard<std::mutex> lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen.count(std::this_thread::get_id()));  // the caller works too
}

TEST(ParallelFor, LimitsNestAndEnd)
{
  const int unlimited = kerfwork::max_threads();
  EXPECT_GE(unlimited, 1);
  {
    const thread_limit_t outer(3);
    {
      const thread_limit_t inner(0);  // counts as one thread
      EXPECT_EQ(kerfwork::max_threads(), 1);
    }
    // The end of the inner scope brings back the limit of 3, not the unlimited count.
    EXPECT_EQ(kerfwork::max_threads(), 3);
  }
  EXPECT_EQ(kerfwork::max_threads(), unlimited);
}

TEST(ParallelFor, RethrowsTheFailureOfTheLowestIndexAsAPlainLoopWould)
{
  for (const int threads : {1, 4}) {
    const thread_limit_t limit(threads);
    try {
      // With four threads, index 120 or 199 may well throw before 37 does. The loop must still
      // hand the caller the exception of 37, where a plain loop would have stopped.
      parallel_for(200, [&](std::size_t i) {
        if (i == 37 || i == 120 || i == 199)
          throw std::runtime_error("piece " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "piece 37") << threads << " threads";
    }
  }
}

TEST(ParallelFor, LogsBodyByBodyInOrderAndNothingPastTheFirstFailure)
{
  for (const int threads : {1, 4}) {
    const thread_limit_t limit(threads);
    std::ostringstream out, err;
    kerfwork::set_log_streams(&out, &err);
    // Body 2 logs "<22>" to out, through two different calls, and "!2" to err. Text from another
    // body landing in between would break the comparison.
    const auto body = [](std::size_t i) {
      kerfwork::printf_flush("<%zu", i);
      kerfwork::eprintf_flush("!%zu", i);
      kerfwork::log_out() << i << ">";
      // The throw comes after the logging, so the failing body's own text is expected too:
      // logged(30), not logged(29).
      if (i == 30)
        throw std::runtime_error("stop");
    };
    // What a plain loop over 0 .. last logs.
    const auto logged = [](std::size_t last, bool err) {
      std::string text;
      for (std::size_t i = 0; i <= last; ++i)
        text += err ? "!" + std::to_string(i) : "<" + std::to_string(i) + std::to_string(i) + ">";
      return text;
    };
    // Twenty indices stay below 30, so this run completes without a throw.
    parallel_for(20, body);
    EXPECT_EQ(out.str(), logged(19, false)) << threads << " threads";
    EXPECT_EQ(err.str(), logged(19, true)) << threads << " threads";

    out.str("");
    err.str("");
    EXPECT_THROW(parallel_for(200, body), std::runtime_error);
    EXPECT_EQ(out.str(), logged(30, false)) << threads << " threads";
    EXPECT_EQ(err.str(), logged(30, true)) << threads << " threads";
    // The streams end with this round of the loop, so the log is pointed away from them first.
    kerfwork::set_log_streams(nullptr, nullptr);
  }
}

TEST(ParallelFor, InOrderKeepsWhatALoopWouldHaveKeptBeforeAFailure)
{
  for (const int threads : {1, 4}) {
    const thread_limit_t limit(threads);
    // Of 300 indices, 1000 is never reached, so all are kept; 0 leaves nothing kept; 57 leaves 0
    // to 56.
    for (const std::size_t failing : {std::size_t(1000), std::size_t(0), std::size_t(57)}) {
      std::vector<int> made(300, -1), kept;
      const auto make = [&](std::size_t i) {
        if (i == failing)
          throw std::runtime_error("piece " + std::to_string(i));
        made[i] = static_cast<int>(i);
      };
      // kept grows without a lock and its order is checked below, so this relies on keep being
      // called one index at a time, in order.
      const auto keep = [&](std::size_t i) { kept.push_back(made[i]); };
      std::string thrown;
      try {
        kerfwork::parallel_for_in_order(made.size(), make, keep);
      } catch (const std::runtime_error& e) {
        thrown = e.what();
      }
      const std::size_t last = std::min(failing, made.size());
      // An assertion that ends the test, since the loop below would read past the end of a shorter
      // kept.
      ASSERT_EQ(kept.size(), last) << threads << " threads, failing at " << failing;
      for (std::size_t i = 0; i < last; ++i)
        EXPECT_EQ(kept[i], static_cast<int>(i));
      EXPECT_EQ(thrown, failing < made.size() ? "piece " + std::to_string(failing) : "");
    }
  }
}

TEST(ParallelFor, ANestedLoopStaysOnItsBodysThread)
{
  const thread_limit_t limit(4);
  std::atomic<int> crossed{0};
  parallel_for(4, [&](std::size_t) {
    // An inner body on another thread than its outer body would raise crossed, so the inner loop
    // must run wholly on the thread it was started from.
    const std::thread::id mine = std::this_thread::get_id();
    parallel_for(8, [&](std::size_t) {
      if (std::this_thread::get_id() != mine)
        ++crossed;
    });
  });
  EXPECT_EQ(crossed.load(), 0);
}

}  // namespace
