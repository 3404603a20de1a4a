#pragma once
// Undo buffers: the byte streams that captures of transacted objects are
// written to and replayed from. They live in memory within one process and
// hold raw member bytes and pointer values, never a portable format.
//
// voTXN::Writer: starts with a 1024-byte buffer and doubles its capacity as
// often as a write needs (so a capture of n bytes reallocates O(log n) times).
// A failed allocation propagates and leaves the old buffer in place.
// stealBuffer hands the buffer and the written length to the caller; the
// writer then holds nothing and must not be written to again. A writer owns
// its buffer, so it can be moved but not copied.
//
// voTXN::Reader: reads back, in order, what a writer wrote. Each read function
// consumes exactly the bytes its write function produced; a read that would
// pass the end is a broken write/read pair: it asserts, and in a build without
// assertions fills the target with zero bytes instead of reading past the end.

#include <cstddef>
#include <memory>

namespace voTXN {

class Writer {
public:
  static constexpr std::size_t initialCapacity = 1024;

  Writer();
  Writer(Writer&&) noexcept = default;
  Writer& operator=(Writer&&) noexcept = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() = default;

  void writeData(const void* source, std::size_t n);
  void writePtr(const void* p) { writeData(&p, sizeof p); }

  // Hands over the buffer (null after a previous steal) and the bytes written.
  void stealBuffer(std::unique_ptr<unsigned char[]>& buffer, std::size_t& length);

  std::size_t size() const noexcept { return used_; }
  std::size_t capacity() const noexcept { return capacity_; }

private:
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

class Reader {
public:
  Reader(const void* data, std::size_t length) noexcept;

  void readData(void* target, std::size_t n) noexcept;
  void* readPtr() noexcept
  {
    void* p = nullptr;
    readData(&p, sizeof p);
    return p;
  }

  std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - position_); }

private:
  const unsigned char* start_;
  const unsigned char* position_;
  const unsigned char* end_;
};

}  // namespace voTXN
