#pragma once
// quillon::test::onThreads(threads, f): what f() returns while the engine's
// parallel loops are capped at `threads`, for tests that compare a run on one
// thread with the same run on several.

#include "kerfwork/base/parallel_for.h"

#include <utility>

namespace quillon::test {

template <typename F>
auto onThreads(int threads, F&& f)
{
  const kerfwork::thread_limit_t limit(threads);
  return std::forward<F>(f)();
}

}  // namespace quillon::test
