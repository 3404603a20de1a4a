#include "platform/basekit/io_stream.h"

#include <algorithm>
#include <cstring>

namespace zeOS {

MemoryIOStream::MemoryIOStream(std::size_t blockSize) : blockSize_(std::max<std::size_t>(blockSize, 1)) {}

zeUtil::Error MemoryIOStream::openForWrite()
{
  blocks_.clear();
  size_ = 0;
  mode_ = Mode::Write;
  return {};
}

zeUtil::Error MemoryIOStream::openForRead()
{
  readBlock_ = blocks_.begin();
  readOffset_ = 0;
  mode_ = Mode::Read;
  return {};
}

zeUtil::Error MemoryIOStream::close()
{
  mode_ = Mode::Closed;
  return {};
}

zeUtil::Error MemoryIOStream::write(const void* data, std::size_t size, std::size_t& done)
{
  done = 0;
  if (mode_ != Mode::Write) return zeUtil::Error(zeUtil::Error::NotOpen, "memory stream not open for writing");
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (done < size) {
    if (blocks_.empty() || blocks_.back().size() == blockSize_) {
      blocks_.emplace_back();
      blocks_.back().reserve(blockSize_);
    }
    Block& block = blocks_.back();
    std::size_t n = std::min(size - done, blockSize_ - block.size());
    block.insert(block.end(), bytes + done, bytes + done + n);
    done += n;
  }
  size_ += done;
  return {};
}

zeUtil::Error MemoryIOStream::read(void* buffer, std::size_t size, std::size_t& done)
{
  done = 0;
  if (mode_ != Mode::Read) return zeUtil::Error(zeUtil::Error::NotOpen, "memory stream not open for reading");
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < size && readBlock_ != blocks_.end()) {
    std::size_t n = std::min(size - done, readBlock_->size() - readOffset_);
    std::memcpy(out + done, readBlock_->data() + readOffset_, n);
    done += n;
    readOffset_ += n;
    if (readOffset_ == readBlock_->size()) {
      ++readBlock_;
      readOffset_ = 0;
    }
  }
  return {};
}

}  // namespace zeOS
