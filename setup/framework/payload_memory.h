#pragma once
// The payload library's allocator: blocks framed by guard words, with two
// process-wide usage counters, so that a damaged block or a leak shows.
// A block is: guard 0x55AA55AA, the rounded size (32 bits), the caller's
// bytes (zero-filled), guard 0xAA55AA55. Not thread-safe (the installer's
// interface thread only).

#include <cstddef>
#include <cstdint>

// Allocates `size` bytes rounded up to a multiple of 4, zero-filled; adds the
// block (size + 12 bytes) to both counters. Null only when the system has no
// memory (or the size does not fit 32 bits).
void* payloadAllocate(std::size_t size);

// Frees a block of payloadAllocate and returns its rounded size; null does
// nothing and returns 0. A damaged guard word is a fatal error naming this
// source file and the failed condition.
std::uint32_t payloadFree(void* block);

// Bytes held by live blocks, frames included.
std::size_t payloadBytesInUse();

// Number of live blocks.
std::size_t payloadBlocksInUse();
