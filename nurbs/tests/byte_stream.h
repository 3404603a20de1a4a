/*
 * Routes kernel object-file writes and reads to one static buffer and one static read position,
 * which all instances share because the hooks ignore their stream argument. Writes append without
 * moving the read position, so a first read needs no rewind, but a second pass does.
 */
#pragma once
// An in-memory byte stream behind the object-file hooks: installed for the
// lifetime of the object, it collects what is written and replays it.

#include "nurbs/core/object_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nurbs_test {

class ByteStream {
public:
  ByteStream() : savedWrite_(nu_init_fwrite(write)), savedRead_(nu_init_fread(read))
  {
    bytes().clear();
    cursor() = 0;
  }
  ~ByteStream()
  {
    nu_init_fwrite(savedWrite_);
    nu_init_fread(savedRead_);
  }
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // Only a non-null handle to pass along; neither hook looks at it.
  void* stream() { return &token_; }
  static std::vector<unsigned char>& bytes()
  {
    static std::vector<unsigned char> b;
    return b;
  }
  static std::size_t& cursor()
  {
    static std::size_t c = 0;
    return c;
  }
  void rewind() { cursor() = 0; }

private:
  static std::size_t write(void* buffer, std::size_t size, std::size_t count, void*)
  {
    auto* b = static_cast<unsigned char*>(buffer);
    bytes().insert(bytes().end(), b, b + size * count);
    return count;
  }
  static std::size_t read(void* buffer, std::size_t size, std::size_t count, void*)
  {
    std::size_t want = size * count;
    // All or nothing: with 10 bytes left, a request for 3 items of 4 returns 0 and leaves the
    // cursor alone, where fread would return 2.
    if (bytes().size() - cursor() < want) return 0;
    std::memcpy(buffer, bytes().data() + cursor(), want);
    cursor() += want;
    return count;
  }

  int token_ = 0;
  nu_stream_fn savedWrite_;
  nu_stream_fn savedRead_;
};

}  // namespace nurbs_test
