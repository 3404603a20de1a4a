/*
 * Buffers bytes over a stream, either raw or as blocks that can be compressed, checksummed or
 * both. A block holds its unpacked length, the stored length if compressed, the data, and a CRC if
 * checksummed. Nothing in the data marks a change of mode, so the reader has to call switchMode at
 * the same byte positions and with the same flags as the writer. Once an error is set, refilling,
 * flushing and switching refuse to go on.
 */
#include "platform/basekit/io/buffered_stream.h"

#include "platform/basekit/file.h"

#include <algorithm>
#include <zlib.h>

namespace {

// Fast deflate: document data is mostly doubles, where higher levels cost
// several times the time for a few per cent of size.
constexpr int compressionLevel = 1;

// The worst case zlib states for a full block, so data that does not shrink still fits.
std::size_t packedCapacity()
{
  return compressBound(ioBufferedStream::blockSize);
}

void putU32(unsigned char* at, std::uint32_t v)
{
  // Written byte by byte, so the order is little-endian on any machine: 0x0102 becomes 02 01 00
  // 00.
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
  at[2] = static_cast<unsigned char>(v >> 16);
  at[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t getU32(const unsigned char* at)
{
  // Widened before shifting, so that a top byte of 128 or more does not reach the sign bit of an
  // int.
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
         std::uint32_t(at[3]) << 24;
}

// Over the bytes as stored, so that no byte of the block escapes it (not
// even the padding bits of the deflate data, which decoding ignores).
std::uint32_t blockCrc(const unsigned char* lengths, std::size_t lengthBytes, const unsigned char* data,
                       std::size_t size)
{
  uLong crc = crc32(0L, Z_NULL, 0);
  // Chained calls give the same CRC as one run over the lengths followed by the data, so a damaged
  // length is noticed too.
  crc = crc32(crc, lengths, static_cast<uInt>(lengthBytes));
  crc = crc32(crc, data, static_cast<uInt>(size));
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

const char* ioStreamErrorText(int error) noexcept
{
  switch (error) {
  case ioStreamOK: return "no error";
  case ioStreamNotOpen: return "stream not open";
  case ioStreamOpenFailed: return "cannot open file";
  case ioStreamIOFailed: return "read or write failed";
  case ioStreamEndOfData: return "unexpected end of data";
  case ioStreamCorrupt: return "damaged block";
  case ioStreamBadChecksum: return "checksum mismatch";
  }
  return "unknown stream error";
}

bool ioBufferedStream::switchMode(bool checksummed, bool compressed)
{
  if (error_ != ioStreamOK) return false;
  // Asking for the current mode is no block boundary; the block in progress goes on.
  if (checksummed == checksummed_ && compressed == compressed_) return true;
  // Has to run under the old flags: the output still writes its pending bytes in the old format,
  // and the input settles what it has buffered.
  if (!endBlock()) return false;
  checksummed_ = checksummed;
  compressed_ = compressed;
  beginMode();
  return true;
}

// ---------------------------------------------------------------- output

ioBufferedStreamOutput::ioBufferedStreamOutput() : pending_(new unsigned char[blockSize])
{
  // Not open: every write fails until open.
  fail(ioStreamNotOpen);
}

ioBufferedStreamOutput::~ioBufferedStreamOutput()
{
  // The result is lost here; a writer that must know whether its last bytes arrived calls close
  // itself.
  close();
}

bool ioBufferedStreamOutput::openFile(const zeOS::Filename& path)
{
  close();
  auto file = std::make_unique<zeOS::File>(path);
  resetState();
  // The file becomes a member only once it is open, so after a failure io_ stays null and close
  // has nothing to do.
  if (file->open(zeOS::File::Mode::Write).failed()) return fail(ioStreamOpenFailed);
  file_ = std::move(file);
  io_ = file_.get();
  return true;
}

bool ioBufferedStreamOutput::open(zeOS::IOStream& stream)
{
  close();
  resetState();
  // Borrowed, not owned: close still flushes into the stream, so it has to live until then.
  io_ = &stream;
  return true;
}

bool ioBufferedStreamOutput::close()
{
  if (!io_) return false;
  // A failed flush is remembered while the cleanup below runs to its end.
  bool ok = flush();
  if (file_ && file_->close().failed()) ok = fail(ioStreamIOFailed);
  file_.reset();
  io_ = nullptr;
  pendingSize_ = 0;
  return ok && error() == ioStreamOK;
}

bool ioBufferedStreamOutput::writeSlow(const void* data, std::size_t size)
{
  if (error() != ioStreamOK) return false;
  // Large raw writes go straight through instead of via the buffer.
  if (!inBlocks() && size >= rawCapacity) return endBlock() && emitRaw(data, size);
  auto* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    std::size_t n = std::min(size, pendingRoom());
    std::memcpy(pending_.get() + pendingSize_, from, n);
    pendingSize_ += n;
    from += n;
    size -= n;
    // A buffer that has just become full goes out now, so the call that filled it also reports a
    // failure to write it.
    if (pendingRoom() == 0 && !endBlock()) return false;
  }
  return true;
}

bool ioBufferedStreamOutput::flush()
{
  // In a block mode each flush ends the block early, so frequent flushing makes many short blocks.
  return error() == ioStreamOK && endBlock();
}

bool ioBufferedStreamOutput::endBlock()
{
  // No empty block is written, since the reader takes a length of 0 as damage.
  if (pendingSize_ == 0) return error() == ioStreamOK;
  bool ok = inBlocks() ? emitBlock() : emitRaw(pending_.get(), pendingSize_);
  pendingSize_ = 0;
  return ok;
}

bool ioBufferedStreamOutput::emitBlock()
{
  // Made on first use, as raw output does not need it. The 12 extra bytes are two lengths and the
  // CRC, 4 each.
  if (!packed_) packed_.reset(new unsigned char[12 + packedCapacity()]);
  unsigned char* out = packed_.get();
  putU32(out, static_cast<std::uint32_t>(pendingSize_));
  std::size_t lengthBytes = 4;
  std::size_t size = 4;
  if (isCompressed()) {
    // Holds the room available going in and the bytes used coming out.
    uLongf stored = static_cast<uLongf>(packedCapacity());
    if (compress2(out + 8, &stored, pending_.get(), static_cast<uLong>(pendingSize_), compressionLevel) != Z_OK)
      return fail(ioStreamCorrupt);
    putU32(out + 4, static_cast<std::uint32_t>(stored));
    lengthBytes = 8;
    size = 8 + stored;
  } else {
    std::memcpy(out + 4, pending_.get(), pendingSize_);
    size += pendingSize_;
  }
  if (isChecksummed()) {
    // With 100 bytes packed to 60, the CRC covers 8 + 60 = 68 bytes and is put at offset 68, so 72
    // bytes go out.
    putU32(out + size, blockCrc(out, lengthBytes, out + lengthBytes, size - lengthBytes));
    size += 4;
  }
  return emitRaw(out, size);
}

bool ioBufferedStreamOutput::emitRaw(const void* data, std::size_t size)
{
  if (!io_) return fail(ioStreamNotOpen);
  std::size_t done = 0;
  // A short write counts as a failure even when the stream reports none.
  if (io_->write(data, size, done).failed() || done != size) return fail(ioStreamIOFailed);
  return true;
}

// ----------------------------------------------------------------- input

ioBufferedStreamInput::ioBufferedStreamInput() : raw_(new unsigned char[rawCapacity])
{
  fail(ioStreamNotOpen);
}

ioBufferedStreamInput::~ioBufferedStreamInput()
{
  close();
}

bool ioBufferedStreamInput::openFile(const zeOS::Filename& path)
{
  close();
  auto file = std::make_unique<zeOS::File>(path);
  resetState();
  if (file->open(zeOS::File::Mode::Read).failed()) return fail(ioStreamOpenFailed);
  file_ = std::move(file);
  io_ = file_.get();
  beginMode();
  return true;
}

bool ioBufferedStreamInput::open(zeOS::IOStream& stream)
{
  close();
  resetState();
  io_ = &stream;
  beginMode();
  return true;
}

bool ioBufferedStreamInput::close()
{
  if (!io_) return false;
  // An earlier error, running out of data included, makes the result false although the stream
  // closes normally.
  bool ok = error() == ioStreamOK;
  if (file_ && file_->close().failed()) ok = false;
  file_.reset();
  io_ = nullptr;
  buffer_ = nullptr;
  begin_ = end_ = rawBegin_ = rawEnd_ = 0;
  rawAtEnd_ = false;
  return ok;
}

bool ioBufferedStreamInput::readSlow(void* data, std::size_t size)
{
  auto* to = static_cast<unsigned char*>(data);
  while (size > 0) {
    if (available() == 0 && !refill()) return fail(ioStreamEndOfData);
    std::size_t n = std::min(size, available());
    std::memcpy(to, buffer_ + begin_, n);
    begin_ += n;
    to += n;
    size -= n;
  }
  // Even a read of size 0 reports an earlier error.
  return error() == ioStreamOK;
}

bool ioBufferedStreamInput::peekChar(char& c)
{
  // At the end of raw data this sets no error, unlike readSlow, so a caller can use it to test for
  // the end.
  if (available() == 0 && !refill()) return false;
  c = static_cast<char>(buffer_[begin_]);
  return true;
}

bool ioBufferedStreamInput::skip(std::uint64_t size)
{
  // Skipped blocks are still loaded in full, so their checksums are verified as well.
  while (size > 0) {
    if (available() == 0 && !refill()) return fail(ioStreamEndOfData);
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, available()));
    begin_ += n;
    size -= n;
  }
  return error() == ioStreamOK;
}

bool ioBufferedStreamInput::refill()
{
  if (error() != ioStreamOK || !io_) return false;
  if (inBlocks()) return readBlock();
  if (rawAtEnd_) return false;
  std::size_t done = 0;
  if (io_->read(raw_.get(), rawCapacity, done).failed()) return fail(ioStreamIOFailed);
  if (done == 0) rawAtEnd_ = true;
  // In raw mode begin_ and end_ are the window on raw_; rawBegin_ and rawEnd_ are out of date
  // until endBlock copies them back.
  begin_ = 0;
  end_ = done;
  return done > 0;
}

bool ioBufferedStreamInput::readRaw(void* data, std::size_t size)
{
  auto* to = static_cast<unsigned char*>(data);
  while (size > 0) {
    // Each stream read asks for a full buffer and may run past the current block; the rest serves
    // the following calls.
    if (rawBegin_ == rawEnd_) {
      if (rawAtEnd_) return fail(ioStreamEndOfData);
      std::size_t done = 0;
      if (io_->read(raw_.get(), rawCapacity, done).failed()) return fail(ioStreamIOFailed);
      if (done == 0) {
        rawAtEnd_ = true;
        return fail(ioStreamEndOfData);
      }
      rawBegin_ = 0;
      rawEnd_ = done;
    }
    std::size_t n = std::min(size, rawEnd_ - rawBegin_);
    std::memcpy(to, raw_.get() + rawBegin_, n);
    rawBegin_ += n;
    to += n;
    size -= n;
  }
  return true;
}

bool ioBufferedStreamInput::readBlock()
{
  // The end of the data between blocks is the plain end, not damage.
  if (rawBegin_ == rawEnd_ && rawAtEnd_) return false;
  unsigned char lengths[8];
  if (!readRaw(lengths, 4)) return false;
  std::uint32_t size = getU32(lengths);
  // Checked before allocating, so a damaged length cannot ask for more than blockSize.
  if (size == 0 || size > blockSize) return fail(ioStreamCorrupt);
  // The buffer only grows, so end_, not its size, tells how much of it is valid.
  if (block_.size() < size) block_.resize(size);
  std::size_t lengthBytes = 4;
  unsigned char* stored = block_.data();
  std::uint32_t storedSize = size;
  if (isCompressed()) {
    if (!readRaw(lengths + 4, 4)) return false;
    storedSize = getU32(lengths + 4);
    // zlib does not need more than this for size bytes, so a larger value means damage.
    if (storedSize == 0 || storedSize > compressBound(size)) return fail(ioStreamCorrupt);
    if (packed_.size() < storedSize) packed_.resize(storedSize);
    stored = packed_.data();
    lengthBytes = 8;
  }
  if (!readRaw(stored, storedSize)) return false;
  // The checksum comes first: damaged data is never handed to inflate.
  if (isChecksummed()) {
    unsigned char crc[4];
    if (!readRaw(crc, 4)) return false;
    if (getU32(crc) != blockCrc(lengths, lengthBytes, stored, storedSize)) return fail(ioStreamBadChecksum);
  }
  if (isCompressed()) {
    // Room going in, bytes unpacked coming out; fewer than the block announced is damage too.
    uLongf made = size;
    if (uncompress(block_.data(), &made, stored, storedSize) != Z_OK || made != size)
      return fail(ioStreamCorrupt);
  }
  // Set again for each block, because the resize may have moved the storage.
  buffer_ = block_.data();
  begin_ = 0;
  end_ = size;
  return true;
}

bool ioBufferedStreamInput::endBlock()
{
  if (inBlocks()) {
    // The writer ended its block at the switch; data left over means the
    // two sides switched at different places.
    if (available() != 0) return fail(ioStreamCorrupt);
  } else {
    // Raw reading runs ahead, so bytes of the first block may already be in raw_. With 100 bytes
    // buffered and 10 consumed, readRaw has to go on at 10.
    rawBegin_ = begin_;
    rawEnd_ = end_;
  }
  return true;
}

void ioBufferedStreamInput::beginMode()
{
  if (inBlocks()) {
    buffer_ = block_.data();
    // An empty window makes the next read load a block.
    begin_ = end_ = 0;
  } else {
    buffer_ = raw_.get();
    // The handover in the other direction: bytes read ahead beyond the last block become the raw
    // window.
    begin_ = rawBegin_;
    end_ = rawEnd_;
  }
}
