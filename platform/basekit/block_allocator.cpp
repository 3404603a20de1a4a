#include "platform/basekit/block_allocator.h"

#include <new>

namespace ze {

namespace {

constexpr std::size_t alignment = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n) { return (n + alignment - 1) / alignment * alignment; }

}  // namespace

BlockAllocator::BlockAllocator(std::size_t elementSize, std::size_t elementsPerBlock)
    : slotSize_(roundUp(elementSize < sizeof(Slot) ? sizeof(Slot) : elementSize)),
      perBlock_(elementsPerBlock == 0 ? 1 : elementsPerBlock)
{
}

BlockAllocator::~BlockAllocator()
{
  for (void* block : blocks_) ::operator delete(block, std::align_val_t(alignment));
}

bool BlockAllocator::grow()
{
  if (perBlock_ > static_cast<std::size_t>(-1) / slotSize_) return false;
  void* block = ::operator new(slotSize_ * perBlock_, std::align_val_t(alignment), std::nothrow);
  if (!block) return false;
  try {
    blocks_.push_back(block);
  } catch (const std::bad_alloc&) {
    ::operator delete(block, std::align_val_t(alignment));
    return false;
  }
  char* bytes = static_cast<char*>(block);
  for (std::size_t i = perBlock_; i-- > 0;) {
    Slot* slot = reinterpret_cast<Slot*>(bytes + i * slotSize_);
    slot->next = free_;
    free_ = slot;
  }
  return true;
}

void* BlockAllocator::alloc()
{
  if (!free_ && !grow()) return nullptr;
  Slot* slot = free_;
  free_ = slot->next;
  ++allocated_;
  return slot;
}

void BlockAllocator::free(void* p)
{
  if (!p) return;
  Slot* slot = static_cast<Slot*>(p);
  slot->next = free_;
  free_ = slot;
  --allocated_;
}

}  // namespace ze
