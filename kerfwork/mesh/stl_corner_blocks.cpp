// read_stl_corner_blocks: a ring of blocks between the reading thread, which
// fills them in turn, and the caller's, which empties them in the same turn;
// a mutex guards the counts of blocks filled and taken, and each block
// belongs to one side at a time.
#include "kerfwork/mesh/stl_corner_blocks.h"

#include "kerfwork/mesh/stl_io.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kerfwork {

namespace {

constexpr std::size_t block_corners = 3 * 8192;
constexpr std::size_t ring_size = 4;

// Thrown on the reading thread when the caller has stopped taking blocks.
struct abandoned_t {};

class block_ring_t {
public:
  block_ring_t()
  {
    for (std::vector<vec_t<3>>& block : blocks_)
      block.reserve(block_corners);
  }

  // The reading side: the next block to fill, once the caller has emptied it.
  std::vector<vec_t<3>>& to_fill()
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ || filled_ - taken_ < ring_size; });
    if (abandoned_)
      throw abandoned_t();
    return blocks_[filled_ % ring_size];
  }
  void filled() { update([&] { ++filled_; }); }
  void expecting(std::size_t n) { update([&] { expected_ = n; }); }
  void finish(std::exception_ptr failure)
  {
    update([&] {
      failure_ = failure;
      done_ = true;
    });
  }

  // The caller's side: `expect`, then each block to `take` in turn, until
  // the reader is done; its failure is rethrown.
  void drain(const std::function<void(std::size_t)>& expect,
             const std::function<void(const vec_t<3>*, std::size_t)>& take)
  {
    bool expect_given = false;
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return (expected_ && !expect_given) || taken_ < filled_ || done_; });
      if (expected_ && !expect_given) {
        const std::size_t n = *expected_;
        expect_given = true;
        lock.unlock();
        expect(n);
        continue;
      }
      if (taken_ < filled_) {
        std::vector<vec_t<3>>& block = blocks_[taken_ % ring_size];
        lock.unlock();
        take(block.data(), block.size());
        block.clear();
        update([&] { ++taken_; });
        continue;
      }
      if (failure_)
        std::rethrow_exception(failure_);
      return;
    }
  }
  void abandon() { update([&] { abandoned_ = true; }); }

private:
  template <typename F>
  void update(F&& change)
  {
    {
      const std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<std::vector<vec_t<3>>, ring_size> blocks_;
  std::size_t filled_ = 0, taken_ = 0;
  std::optional<std::size_t> expected_;
  bool done_ = false, abandoned_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void read_stl_corner_blocks(const std::string& name, std::string* error,
                            const std::function<void(std::size_t)>& expect,
                            const std::function<void(const vec_t<3>*, std::size_t)>& take)
{
  block_ring_t ring;
  std::thread reader([&] {
    try {
      std::vector<vec_t<3>>* block = &ring.to_fill();
      read_stl_each(
        name, error, [&](std::size_t n) { ring.expecting(n); },
        [&](const triangle_t& t) {
          block->insert(block->end(), t.begin(), t.end());
          if (block->size() == block_corners) {
            ring.filled();
            block = &ring.to_fill();
          }
        });
      if (!block->empty())
        ring.filled();
      ring.finish(nullptr);
    } catch (const abandoned_t&) {
      ring.finish(nullptr);
    } catch (...) {
      ring.finish(std::current_exception());
    }
  });
  try {
    ring.drain(expect, take);
  } catch (...) {
    ring.abandon();
    reader.join();
    throw;
  }
  reader.join();
}

}  // namespace kerfwork
