#include "setup/framework/payload_memory.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t headGuard = 0x55AA55AA;
constexpr std::uint32_t tailGuard = 0xAA55AA55;
constexpr std::size_t frameBytes = 12;  // head guard, size, tail guard

std::size_t bytesInUse = 0;
std::size_t blocksInUse = 0;

void checkGuard(bool condition, const char* text)
{
  if (!condition) qFatal("%s: assertion failed: %s", __FILE__, text);
}

}  // namespace

void* payloadAllocate(std::size_t size)
{
  if (size > std::numeric_limits<std::uint32_t>::max() - frameBytes - 3) return nullptr;
  const std::uint32_t rounded = static_cast<std::uint32_t>((size + 3) & ~std::size_t{3});
  auto* raw = static_cast<unsigned char*>(std::malloc(rounded + frameBytes));
  if (!raw) return nullptr;
  std::memcpy(raw, &headGuard, 4);
  std::memcpy(raw + 4, &rounded, 4);
  std::memset(raw + 8, 0, rounded);
  std::memcpy(raw + 8 + rounded, &tailGuard, 4);
  bytesInUse += rounded + frameBytes;
  ++blocksInUse;
  return raw + 8;
}

std::uint32_t payloadFree(void* block)
{
  if (!block) return 0;
  unsigned char* raw = static_cast<unsigned char*>(block) - 8;
  std::uint32_t head = 0, rounded = 0, tail = 0;
  std::memcpy(&head, raw, 4);
  checkGuard(head == headGuard, "head guard == 0x55AA55AA");
  std::memcpy(&rounded, raw + 4, 4);
  std::memcpy(&tail, raw + 8 + rounded, 4);
  checkGuard(tail == tailGuard, "tail guard == 0xAA55AA55");
  std::free(raw);
  bytesInUse -= rounded + frameBytes;
  --blocksInUse;
  return rounded;
}

std::size_t payloadBytesInUse() { return bytesInUse; }

std::size_t payloadBlocksInUse() { return blocksInUse; }
