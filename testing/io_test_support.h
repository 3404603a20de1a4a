/*
 * Two one-way streams over a public string, one appending what is written and one handing out its
 * bytes in order, each answering the other direction with NotOpen and a zero count.
 */
#pragma once
// Byte streams in memory for the packet layer's tests.

#include "platform/basekit/io_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace iotest {

// Collects what is written.
class ByteSink : public zeOS::IOStream {
public:
  zeUtil::Error read(void*, std::size_t, std::size_t& done) override
  {
    done = 0;
    return zeUtil::Error(zeUtil::Error::NotOpen);
  }
  zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) override
  {
    bytes.append(static_cast<const char*>(data), size);
    done = size;
    return {};
  }
  std::string bytes;
};

// Reads a fixed byte string.
class ByteSource : public zeOS::IOStream {
public:
  explicit ByteSource(std::string data) : bytes(std::move(data)) {}
  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override
  {
    // The end shows only in the count: with 5 bytes and at = 3, asking for 4 gives 2, then 0.
    done = std::min(size, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, done);
    at += done;
    return {};
  }
  zeUtil::Error write(const void*, std::size_t, std::size_t& done) override
  {
    done = 0;
    return zeUtil::Error(zeUtil::Error::NotOpen);
  }
  std::string bytes;
  // Must not pass bytes.size(), or the unsigned subtraction in read wraps.
  std::size_t at = 0;
};

}  // namespace iotest
