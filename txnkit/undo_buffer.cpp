/*
 * Copies raw bytes into a growing buffer and back out of it. A Writer appends until its buffer is
 * handed over, and a Reader then walks the same bytes from front to back without owning them, so
 * the buffer must outlive it.
 */
#include "txnkit/undo_buffer.h"

#include <cassert>
#include <cstring>

namespace voTXN {

Writer::Writer() : buffer_(new unsigned char[initialCapacity]), capacity_(initialCapacity) {}

void Writer::writeData(const void* source, std::size_t n)
{
  assert(buffer_ && "written to after stealBuffer");
  // Subtracting cannot wrap because used_ never exceeds capacity_, whereas adding n to used_ could
  // overflow.
  if (capacity_ - used_ < n) {
    std::size_t grown = capacity_ ? capacity_ : initialCapacity;
    while (grown - used_ < n) grown *= 2;
    // Allocate before letting go of the old buffer: a failed allocation
    // leaves the writer as it was.
    std::unique_ptr<unsigned char[]> bigger(new unsigned char[grown]);
    if (used_) std::memcpy(bigger.get(), buffer_.get(), used_);
    buffer_ = std::move(bigger);
    capacity_ = grown;
  }
  // An empty write may come with a null source, which memcpy must not be given.
  if (n) std::memcpy(buffer_.get() + used_, source, n);
  used_ += n;
}

void Writer::stealBuffer(std::unique_ptr<unsigned char[]>& buffer, std::size_t& length)
{
  buffer = std::move(buffer_);
  length = used_;
  used_ = 0;
  capacity_ = 0;
}

Reader::Reader(const void* data, std::size_t length) noexcept
    : start_(static_cast<const unsigned char*>(data)), position_(start_), end_(start_ + length)
{
}

void Reader::readData(void* target, std::size_t n) noexcept
{
  if (n > remaining()) {
    assert(!"undo buffer read past its end: a member's read and write functions disagree");
    std::memset(target, 0, n);
    // Moving to the end makes later reads fail too, so they cannot pick up bytes out of step.
    position_ = end_;
    return;
  }
  if (n) std::memcpy(target, position_, n);
  position_ += n;
}

}  // namespace voTXN
