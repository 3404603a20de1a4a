#pragma once
// zeOS::IOStream: a byte stream. read and write transfer up to `size` bytes,
// report in `done` how many they did, and return success or the failure;
// a read that reaches the end returns success with fewer bytes (0 at the end).
//
// zeOS::MemoryIOStream: a stream held in memory as a list of blocks, each at
// most blockSize bytes; all blocks but the last are full. openForWrite starts
// it empty; openForRead reads it back from the start; close ends either. A
// read or write on a stream not open for it fails with Error::NotOpen and
// transfers nothing.

#include "platform/basekit/containers.h"
#include "platform/basekit/error.h"

#include <cstddef>

namespace zeOS {

class IOStream {
public:
  virtual ~IOStream() = default;
  virtual zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) = 0;
  virtual zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) = 0;
};

class MemoryIOStream : public IOStream {
public:
  using Block = ze::vector<unsigned char>;
  static constexpr std::size_t defaultBlockSize = 64 * 1024;

  explicit MemoryIOStream(std::size_t blockSize = defaultBlockSize);

  zeUtil::Error openForWrite();
  zeUtil::Error openForRead();
  zeUtil::Error close();

  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override;
  zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) override;

  // The data, in order; each block's size() is its byte count.
  const ze::list<Block>& blocks() const noexcept { return blocks_; }
  std::size_t size() const noexcept { return size_; }

private:
  enum class Mode { Closed, Read, Write };

  std::size_t blockSize_;
  Mode mode_ = Mode::Closed;
  ze::list<Block> blocks_;
  std::size_t size_ = 0;
  // Read position: the block and the offset in it.
  ze::list<Block>::const_iterator readBlock_;
  std::size_t readOffset_ = 0;
};

}  // namespace zeOS
