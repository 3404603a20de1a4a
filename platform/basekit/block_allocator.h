#pragma once
// ze::BlockAllocator: fixed-size slots handed out from blocks of a fixed
// number of slots, for programs that make and drop very many small objects
// of one size. alloc gives a slot of the element size (aligned for any
// object), taken from the free list or, when that is empty, from a new block
// of elementsPerBlock slots; it answers null when no further block can be
// had. free gives a slot back to the free list (null is ignored; the slot
// must come from this allocator). numAllocated counts slots in use. Blocks
// are kept until the allocator is destroyed. O(1) per call; not locked.

#include <cstddef>
#include <vector>

namespace ze {

class BlockAllocator {
public:
  BlockAllocator(std::size_t elementSize, std::size_t elementsPerBlock);
  ~BlockAllocator();
  BlockAllocator(const BlockAllocator&) = delete;
  BlockAllocator& operator=(const BlockAllocator&) = delete;

  void* alloc();
  void free(void* p);
  std::size_t numAllocated() const { return allocated_; }
  std::size_t elementSize() const { return slotSize_; }

private:
  struct Slot {
    Slot* next;
  };
  bool grow();

  std::size_t slotSize_;
  std::size_t perBlock_;
  std::vector<void*> blocks_;
  Slot* free_ = nullptr;
  std::size_t allocated_ = 0;
};

}  // namespace ze
