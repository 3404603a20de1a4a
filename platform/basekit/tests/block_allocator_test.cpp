#include "platform/basekit/block_allocator.h"
#include "platform/basekit/thread_mutex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(BlockAllocator, SlotsAreDistinctAlignedAndReused)
{
  ze::BlockAllocator pool(24, 3);
  std::set<void*> slots;
  for (int i = 0; i < 7; ++i) {
    void* p = pool.alloc();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_TRUE(slots.insert(p).second) << "a slot handed out twice";
  }
  EXPECT_EQ(pool.numAllocated(), 7u);
  void* back = *slots.begin();
  pool.free(back);
  pool.free(nullptr);
  EXPECT_EQ(pool.numAllocated(), 6u);
  EXPECT_EQ(pool.alloc(), back) << "a freed slot is used again first";
  for (void* p : slots) pool.free(p);
  EXPECT_EQ(pool.numAllocated(), 0u);
}

TEST(BlockAllocator, CountsStayExactUnderAMutexAcrossThreads)
{
  ze::BlockAllocator pool(40, 100);
  zeThread::Mutex mutex(true);
  auto work = [&] {
    std::vector<void*> held;
    for (int round = 0; round < 2000; ++round) {
      zeThread::MutexOp op(mutex);
      op.lock();
      if (round % 3 == 2) {
        pool.free(held.back());
        held.pop_back();
      } else {
        held.push_back(pool.alloc());
      }
    }
    zeThread::MutexOp op(mutex, true);
    for (void* p : held) pool.free(p);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  EXPECT_EQ(pool.numAllocated(), 0u);
}

}  // namespace
