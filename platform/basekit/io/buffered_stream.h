#pragma once
// Buffered byte streams over a file or any zeOS::IOStream, the transport of
// document files.
//
// A stream starts in raw transfer: bytes go to the file as they are written.
// checksum(true) and compress(true) switch the transfer, from the current
// position on, to blocks: each block holds up to blockSize bytes of data,
//   u32 data length R (1..blockSize)
//   [compressed] u32 stored length S (1..deflate bound of R), S bytes of zlib data
//   [else]       R bytes of data
//   [checksummed] u32 CRC-32 of the length fields and the stored bytes
// all integers little-endian. Writer and reader must switch at the same
// position of the byte sequence (the document header says which switches the
// packets behind it use). A switch ends the pending block, so the old mode's
// bytes stay behind it.
//
// Every length read from a block is checked before anything is sized by it;
// buffers never exceed blockSize plus the deflate bound.
//
// error(): 0 (ioStreamOK) while all went well, else the first failure; once
// set it stays, and every later transfer fails at once.
// Costs: O(bytes); compression is zlib's deflate at a fast level.

#include "platform/basekit/containers.h"
#include "platform/basekit/file.h"
#include "platform/basekit/io_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

enum ioStreamError : int {
  ioStreamOK = 0,
  ioStreamNotOpen = 1,       // no file or stream open
  ioStreamOpenFailed = 2,    // the file could not be opened
  ioStreamIOFailed = 3,      // the operating system refused a read or write
  ioStreamEndOfData = 4,     // a read needed more bytes than the stream holds
  ioStreamCorrupt = 5,       // a block's lengths or compressed data are damaged
  ioStreamBadChecksum = 6,   // a block's CRC-32 differs
};

// The text of a stream error, for messages.
const char* ioStreamErrorText(int error) noexcept;

class ioBufferedStream {
public:
  static constexpr std::size_t blockSize = std::size_t(1) << 20;

  ioBufferedStream() = default;
  ioBufferedStream(const ioBufferedStream&) = delete;
  ioBufferedStream& operator=(const ioBufferedStream&) = delete;
  virtual ~ioBufferedStream() = default;

  int error() const noexcept { return error_; }
  bool isChecksummed() const noexcept { return checksummed_; }
  bool isCompressed() const noexcept { return compressed_; }

  // Switch the transfer from the current position on; false on a stream error.
  bool checksum(bool on) { return switchMode(on, compressed_); }
  bool compress(bool on) { return switchMode(checksummed_, on); }

protected:
  bool inBlocks() const noexcept { return checksummed_ || compressed_; }
  bool fail(int error) noexcept
  {
    if (error_ == ioStreamOK) error_ = error;
    return false;
  }
  void resetState() noexcept
  {
    error_ = ioStreamOK;
    checksummed_ = compressed_ = false;
  }
  // Ends the pending block of the old mode before the switch takes effect,
  // and readies the buffers of the new mode after it.
  virtual bool endBlock() = 0;
  virtual void beginMode() {}

  // The file this stream opened itself, or the caller's stream.
  std::unique_ptr<zeOS::File> file_;
  zeOS::IOStream* io_ = nullptr;

private:
  bool switchMode(bool checksummed, bool compressed);

  int error_ = ioStreamOK;
  bool checksummed_ = false;
  bool compressed_ = false;
};

class ioBufferedStreamOutput : public ioBufferedStream {
public:
  ioBufferedStreamOutput();
  ~ioBufferedStreamOutput() override;

  // Creates or truncates the file. False (and error() set) when it cannot.
  bool openFile(const zeOS::Filename& path);
  // Writes into a caller's stream, which must outlive the writing.
  bool open(zeOS::IOStream& stream);
  // Flushes and closes; false when anything failed since the open.
  bool close();

  bool writeData(const void* data, std::size_t size)
  {
    if (size <= pendingRoom()) {
      std::memcpy(pending_.get() + pendingSize_, data, size);
      pendingSize_ += size;
      return error() == ioStreamOK;
    }
    return writeSlow(data, size);
  }
  bool writeChar(char c) { return writeData(&c, 1); }
  // Hands everything written so far to the file (ending the pending block).
  bool flush();

private:
  std::size_t pendingRoom() const noexcept { return pendingCapacity() - pendingSize_; }
  std::size_t pendingCapacity() const noexcept { return inBlocks() ? blockSize : rawCapacity; }
  bool writeSlow(const void* data, std::size_t size);
  bool endBlock() override;
  bool emitBlock();
  bool emitRaw(const void* data, std::size_t size);

  static constexpr std::size_t rawCapacity = 64 * 1024;

  // Data not yet handed on: raw bytes, or the data of the block being filled.
  std::unique_ptr<unsigned char[]> pending_;
  std::size_t pendingSize_ = 0;
  std::unique_ptr<unsigned char[]> packed_;  // one encoded block
};

class ioBufferedStreamInput : public ioBufferedStream {
public:
  ioBufferedStreamInput();
  ~ioBufferedStreamInput() override;

  // Opens an existing file. False (and error() set) when it cannot.
  bool openFile(const zeOS::Filename& path);
  // Reads from a caller's stream, which must outlive the reading.
  bool open(zeOS::IOStream& stream);
  bool close();

  // Reads exactly `size` bytes; a short stream fails with ioStreamEndOfData.
  bool readData(void* data, std::size_t size)
  {
    if (size <= available()) {
      std::memcpy(data, buffer_ + begin_, size);
      begin_ += size;
      return error() == ioStreamOK;
    }
    return readSlow(data, size);
  }
  bool readChar(char& c) { return readData(&c, 1); }
  // The next byte without consuming it; false at the end of the data.
  bool peekChar(char& c);
  // Consumes `size` bytes without keeping them.
  bool skip(std::uint64_t size);

private:
  std::size_t available() const noexcept { return end_ - begin_; }
  bool readSlow(void* data, std::size_t size);
  // Makes at least one byte available; false at the end or on a failure.
  bool refill();
  bool readBlock();
  // Raw bytes from the file, through the read-ahead buffer.
  bool readRaw(void* data, std::size_t size);
  bool endBlock() override;
  void beginMode() override;

  static constexpr std::size_t rawCapacity = 64 * 1024;

  // The bytes being consumed: the read-ahead of raw transfer, or one decoded
  // block. buffer_ points into raw_ or block_.
  std::unique_ptr<unsigned char[]> raw_;
  std::size_t rawBegin_ = 0, rawEnd_ = 0;
  // Sized by the largest block met so far, so small files stay small.
  ze::vector<unsigned char> block_;
  ze::vector<unsigned char> packed_;
  const unsigned char* buffer_ = nullptr;
  std::size_t begin_ = 0, end_ = 0;
  bool rawAtEnd_ = false;
};
