/*
 * Decodes a packet stream: registered callbacks read the packets and pull typed values out of
 * them, and references are filled in as their targets become bound. ioReadContextAlloc checks the
 * start and reads the type table; readFile then runs the top-level loop, and packets met between
 * values recurse through readValueTag into readPacket. position_ counts the bytes consumed, and
 * the limits on the frames_ stack are positions on that same count. A reference to an object not
 * yet bound waits in patches_ until resolveWaitingFor or the closing resolvePatches settles it.
 */
#include "platform/basekit/io/read_context.h"

#include "platform/basekit/io/packet_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace ioFormat;

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();
// The most a value grows by before more of it was actually read.
constexpr std::size_t growthStep = std::size_t(1) << 20;
// More types than any file names; bounds the table before it is read.
constexpr std::uint32_t maxTableTypes = 1u << 16;

}  // namespace

ioReadContext::ioReadContext(ioBufferedStreamInput& input, ioSimplePacketRegistry& registry)
    : input_(input), registry_(registry)
{
}

ioReadContext::~ioReadContext() = default;

std::unique_ptr<ioReadContext> ioReadContextAlloc(ioBufferedStreamInput& input, ioSimplePacketRegistry& registry)
{
  auto context = std::make_unique<ioReadContext>(input, registry);
  if (!context->readStart()) return nullptr;
  return context;
}

// ------------------------------------------------------------- the file

bool ioReadContext::readStart()
{
  unsigned char start[6];
  if (!readBytes(start, sizeof start)) return false;
  if (std::memcmp(start, magic, sizeof magic) != 0 || start[4] != version ||
      (start[5] != MethodNamed && start[5] != MethodIndexed))
    return fail(ioStatusBadFormat);
  std::uint32_t count = 0;
  if (!readVarint(count)) return false;
  if (count > maxTableTypes) return fail(ioStatusBadFormat);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (!readStringBytes(name, maxTypeNameLength)) return false;
    if (name.empty()) return fail(ioStatusBadFormat);
    typeNames_.push_back(std::move(name));
  }
  return true;
}

bool ioReadContext::readFile(ioClientReadContext& client)
{
  if (!isOK()) return false;
  if (readingFile_) return fail(ioStatusMisuse);
  readingFile_ = true;
  client_ = &client;
  registry_.requestTypes();
  tableTypes_.clear();
  // Entry i answers type index i + 1. Names the registry does not know stay as null entries, so
  // the indexes behind them do not shift. The lookup must follow requestTypes(), during which the
  // modules register.
  for (const std::string& name : typeNames_) tableTypes_.push_back(registry_.findType(name));

  while (isOK()) {
    unsigned char tag = 0;
    if (!peekByte(tag)) {
      // The data ends before the end of the file: truncated.
      fail(input_.error() != ioStreamOK ? ioStatusStreamError : ioStatusBadFormat);
      break;
    }
    if (tag == TagEnd) {
      readBytes(&tag, 1);
      break;
    }
    if (tag != TagPacket) {
      fail(ioStatusBadFormat);
      break;
    }
    readPacket();
  }
  client_ = nullptr;
  return resolvePatches();
}

bool ioReadContext::readPacket()
{
  unsigned char tag = 0;
  if (!readBytes(&tag, 1)) return false;
  const ioSimplePacketType* type = nullptr;
  if (!readPacketType(type)) return false;
  std::uint32_t id = 0;
  std::uint64_t length = 0;
  if (!readVarint(id) || !readFrameLength(length)) return false;
  if (id == 0) return fail(ioStatusBadFormat);
  // The entry exists before the callback runs, so a nested packet carrying the same id is caught
  // as a duplicate.
  auto [at, made] = packets_.try_emplace(id);
  if (!made) return fail(ioStatusDuplicatePacket);
  // Nodes of an unordered_map stay put while the callback adds entries.
  PacketEntry& entry = at->second;
  std::uint64_t end = position_ + length;

  if (!type) {
    // A type this program does not know: its references read as null.
    entry.state = PacketState::Done;
    return skipTo(end);
  }
  if (!pushFrame(Frame::Packet, end, end, id)) return false;
  // The depth includes the packet's own frame, which endSubPacket and nextChunk never pop, so the
  // resize below removes it and everything left open above it.
  std::size_t depth = frames_.size();
  type->readCallback()(*client_);
  entry.state = PacketState::Done;
  if (!isOK()) return false;
  // Whatever the callback left open or unread ends with its packet.
  frames_.resize(depth - 1);
  return skipTo(end);
}

// Index 0 is followed by the name itself; index n > 0 means entry n - 1 of the table. True with a
// null type means well formed but unknown, and readPacket skips the body.
bool ioReadContext::readPacketType(const ioSimplePacketType*& type)
{
  std::uint32_t index = 0;
  if (!readVarint(index)) return false;
  if (index > 0) {
    if (index > tableTypes_.size()) return fail(ioStatusBadFormat);
    type = tableTypes_[index - 1];
    return true;
  }
  std::string name;
  if (!readStringBytes(name, maxTypeNameLength)) return false;
  if (name.empty()) return fail(ioStatusBadFormat);
  type = registry_.findType(name);
  return true;
}

// --------------------------------------------------------------- frames

std::uint64_t ioReadContext::remaining() const noexcept
{
  if (frames_.empty()) return unbounded;
  // Reading a tag or varint can carry position_ past the limit; the test then gives 0 where the
  // unsigned subtraction would wrap to a huge number.
  return frames_.back().limit > position_ ? frames_.back().limit - position_ : 0;
}

// Values must stop at limit for now, while end is where the frame's bytes stop; the two differ
// just for a sub-packet with more behind its leading items. The depth bound also limits the
// recursion of nested packets.
bool ioReadContext::pushFrame(Frame kind, std::uint64_t limit, std::uint64_t end, std::uint32_t id)
{
  if (frames_.size() >= maxDepth) return fail(ioStatusBadFormat);
  frames_.push_back({kind, limit, end, id});
  return true;
}

bool ioReadContext::readFrameLength(std::uint64_t& length)
{
  std::uint32_t value = 0;
  if (!readU32(value)) return false;
  if (value > remaining()) return fail(ioStatusBadFormat);
  length = value;
  return true;
}

bool ioReadContext::startSubPacket()
{
  std::uint32_t length = 0;
  std::uint32_t leading = 0;
  if (!expectValue(TagSubPacket) || !readU32(length) || !readU32(leading)) return false;
  // Both count from the body's start, after the two lengths.
  if (length > remaining() || leading > length) return fail(ioStatusBadFormat);
  // With the body at position 100, length 40 and leading 12, limit is 112 and end is 140: values
  // are read up to 112, and the other 28 bytes are reached through nextChunk.
  return pushFrame(Frame::SubPacket, position_ + leading, position_ + length);
}

bool ioReadContext::endSubPacket()
{
  if (!isOK()) return false;
  if (!frames_.empty() && frames_.back().kind == Frame::Chunk) frames_.pop_back();
  if (frames_.empty() || frames_.back().kind != Frame::SubPacket) return fail(ioStatusMisuse);
  std::uint64_t end = frames_.back().end;
  frames_.pop_back();
  return skipTo(end);
}

// Closes the chunk before, if one is open, skipping what was left unread in it, and opens the
// next. False while isOK() stays true means the sub-packet has no more chunks.
bool ioReadContext::nextChunk()
{
  chunkHasData_ = false;
  if (!isOK()) return false;
  if (!frames_.empty() && frames_.back().kind == Frame::Chunk) {
    std::uint64_t end = frames_.back().end;
    frames_.pop_back();
    if (!skipTo(end)) return false;
  }
  if (frames_.empty() || frames_.back().kind != Frame::SubPacket) return fail(ioStatusMisuse);
  const OpenFrame sub = frames_.back();
  // Before the first chunk this steps over unread leading items. From the second on, position_ is
  // already past sub.limit, and skipTo would refuse to go back.
  if (position_ < sub.limit && !skipTo(sub.limit)) return false;
  if (position_ >= sub.end) {
    // Absent: an empty chunk, so that reads in it fail and the reader
    // keeps its defaults.
    return pushFrame(Frame::Chunk, position_, position_) && false;
  }
  unsigned char tag = 0;
  if (!readBytes(&tag, 1)) return false;
  if (tag != TagChunk) return fail(ioStatusBadFormat);
  std::uint32_t length = 0;
  if (!readU32(length)) return false;
  // Measured against sub.end, because the sub-packet's limit has been passed by now and
  // remaining() would give 0.
  if (length > sub.end - position_) return fail(ioStatusBadFormat);
  if (!pushFrame(Frame::Chunk, position_ + length, position_ + length)) return false;
  chunkHasData_ = true;
  return true;
}

bool ioReadContext::skipTo(std::uint64_t position)
{
  if (!isOK()) return false;
  if (position < position_) return fail(ioStatusBadFormat);
  if (!input_.skip(position - position_)) return streamFailed();
  position_ = position;
  return true;
}

// --------------------------------------------------------------- values

bool ioReadContext::readValueTag(unsigned char& tag)
{
  if (!isOK()) return false;
  if (frames_.empty()) return fail(ioStatusMisuse);
  // Packets standing in front of a value are read in full here, callbacks included, before the
  // value's own tag is taken. The tag is only peeked at, since readPacket consumes it itself, and
  // the room is checked again each turn because a packet can be the last item in the frame.
  for (;;) {
    if (remaining() == 0) return fail(ioStatusMissingValue);
    if (!peekByte(tag)) return streamFailed();
    if (tag != TagPacket) break;
    if (!readPacket()) return false;
  }
  return readBytes(&tag, 1);
}

bool ioReadContext::expectValue(unsigned char tag)
{
  unsigned char found = 0;
  if (!readValueTag(found)) return false;
  return found == tag || fail(ioStatusWrongKind);
}

bool ioReadContext::readInt32(std::int32_t& value)
{
  std::uint32_t bits = 0;
  if (!expectValue(TagInt32) || !readVarint(bits)) return false;
  // Zigzag keeps small negative numbers short: stored 0, 1, 2, 3 come back as 0, -1, 1, -2.
  value = unzigzag(bits);
  return true;
}

bool ioReadContext::readBool(bool& value)
{
  unsigned char tag = 0;
  if (!readValueTag(tag)) return false;
  if (tag != TagTrue && tag != TagFalse) return fail(ioStatusWrongKind);
  value = tag == TagTrue;
  return true;
}

bool ioReadContext::readDouble(double& value)
{
  std::uint64_t bits = 0;
  if (!expectValue(TagDouble) || !readBytes(&bits, 8)) return false;
  value = std::bit_cast<double>(toLittle64(bits));
  return true;
}

bool ioReadContext::readDoubles(double* values, std::size_t count)
{
  std::uint32_t stored = 0;
  if (!expectValue(TagDoubles) || !readVarint(stored)) return false;
  if (stored != count) return fail(ioStatusWrongKind);
  if (std::uint64_t(count) * 8 > remaining()) return fail(ioStatusBadFormat);
  if (!readBytes(values, count * 8)) return false;
  if constexpr (std::endian::native == std::endian::big)
    for (std::size_t i = 0; i < count; ++i)
      values[i] = std::bit_cast<double>(toLittle64(std::bit_cast<std::uint64_t>(values[i])));
  return true;
}

bool ioReadContext::readDoubleArray(ze::vector<double>& values)
{
  values.clear();
  std::uint32_t count = 0;
  if (!expectValue(TagDoubles) || !readVarint(count)) return false;
  if (std::uint64_t(count) * 8 > remaining()) return fail(ioStatusBadFormat);
  for (std::size_t done = 0; done < count;) {
    // growthStep / 8 is 131072 doubles, so a count of 300000 arrives in steps of 131072, 131072
    // and 37856. Memory thus grows with the data really present, not with a damaged count.
    std::size_t step = std::min<std::size_t>(count - done, growthStep / 8);
    values.resize(done + step);
    if (!readBytes(values.data() + done, step * 8)) return false;
    done += step;
  }
  if constexpr (std::endian::native == std::endian::big)
    for (double& v : values) v = std::bit_cast<double>(toLittle64(std::bit_cast<std::uint64_t>(v)));
  return true;
}

bool ioReadContext::readCount(std::int32_t& count, std::size_t minItemBytes)
{
  if (!readInt32(count)) return false;
  // With minItemBytes 5, a count of 1000 needs 5000 bytes left in the frame; a count that cannot
  // fit is refused before the caller sizes anything by it. A minimum of 0 is taken as 1.
  if (count < 0 || std::uint64_t(count) * std::max<std::size_t>(minItemBytes, 1) > remaining())
    return fail(ioStatusBadFormat);
  return true;
}

bool ioReadContext::readCString(zeString::CString& text)
{
  std::string bytes;
  if (!expectValue(TagString) || !readStringBytes(bytes)) return false;
  text = zeString::CString(std::move(bytes));
  return true;
}

bool ioReadContext::readIString(zeString::IString& text)
{
  std::string bytes;
  if (!expectValue(TagString) || !readStringBytes(bytes)) return false;
  text = zeString::IString(zeString::CString(std::move(bytes)), zeString::Encoding::UTF8);
  return true;
}

bool ioReadContext::readStringBytes(std::string& text, std::size_t maxLength)
{
  std::uint32_t length = 0;
  if (!readVarint(length)) return false;
  // Type names lie outside any frame: their own limit is what bounds them.
  if (length > remaining() || length > maxLength) return fail(ioStatusBadFormat);
  text.clear();
  for (std::size_t done = 0; done < length;) {
    std::size_t step = std::min<std::size_t>(length - done, growthStep);
    text.resize(done + step);
    if (!readBytes(text.data() + done, step)) return false;
    done += step;
  }
  return true;
}

// ----------------------------------------------------------- references

bool ioReadContext::readReferenceId(std::uint32_t& id)
{
  return expectValue(TagReference) && readVarint(id);
}

// True means the reference was accepted, not that the slot is filled. A bound target is assigned
// at once, even while its packet is still being read; otherwise the slot must stay at its address
// until resolveWaitingFor or resolvePatches has run.
bool ioReadContext::resolveOrDefer(std::uint32_t id, void* slot, AssignFn assign)
{
  auto at = packets_.find(id);
  if (at != packets_.end()) {
    if (at->second.bound) return assign(slot, *at->second.bound) || fail(ioStatusReferenceType);
    // Read and never bound (an unknown type): null.
    if (at->second.state == PacketState::Done) return true;
  }
  auto [waiting, made] = patches_.try_emplace(id);
  if (made) patchOrder_.push_back(id);
  waiting->second.push_back({slot, assign});
  return true;
}

bool ioReadContext::resolveNow(std::uint32_t id, void* slot, AssignFn assign)
{
  auto at = packets_.find(id);
  // Nothing is deferred here, so the target must be bound or its packet finished. If it finished
  // without an object, the slot is left as it is.
  if (at == packets_.end() || (!at->second.bound && at->second.state != PacketState::Done))
    return fail(ioStatusUnresolvedReference);
  if (!at->second.bound) return true;
  return assign(slot, *at->second.bound) || fail(ioStatusReferenceType);
}

bool ioReadContext::resolveWaitingFor(std::uint32_t id)
{
  if (!isOK()) return false;
  auto waiting = patches_.find(id);
  if (waiting == patches_.end()) return true;
  const BoundBase& bound = *packets_.at(id).bound;
  for (const Patch& patch : waiting->second)
    if (!patch.assign(patch.slot, bound)) return fail(ioStatusReferenceType);
  patches_.erase(waiting);
  return true;
}

// Settles what still waits when the file ends. A packet that was never read is an error; one read
// without a bound object leaves its slots untouched. Both tables are cleared after a failure too,
// so no slot pointer is kept.
bool ioReadContext::resolvePatches()
{
  for (std::uint32_t id : patchOrder_) {
    if (!isOK()) break;
    auto waiting = patches_.find(id);
    if (waiting == patches_.end()) continue;
    auto at = packets_.find(id);
    if (at == packets_.end()) {
      fail(ioStatusUnresolvedReference);
      break;
    }
    if (!at->second.bound) continue;
    for (const Patch& patch : waiting->second)
      if (!patch.assign(patch.slot, *at->second.bound)) {
        fail(ioStatusReferenceType);
        break;
      }
  }
  patches_.clear();
  patchOrder_.clear();
  return isOK();
}

bool ioReadContext::bindToCurrentPacket(std::unique_ptr<BoundBase> bound, const void* address, std::uint32_t* id)
{
  if (!isOK()) return false;
  auto packet = std::find_if(frames_.rbegin(), frames_.rend(),
                             [](const OpenFrame& f) { return f.kind == Frame::Packet; });
  if (packet == frames_.rend() || !address) return fail(ioStatusMisuse);
  // A second object bound to the same packet replaces the first for later references, while both
  // addresses stay in boundAddresses_.
  packets_[packet->id].bound = std::move(bound);
  boundAddresses_.insert(address);
  if (id) *id = packet->id;
  return true;
}

bool ioReadContext::isAddressDefined(const void* address) const
{
  return boundAddresses_.count(address) != 0;
}

// ---------------------------------------------------------------- bytes

bool ioReadContext::readBytes(void* data, std::size_t size)
{
  if (!isOK()) return false;
  if (!input_.readData(data, size)) return streamFailed();
  // Frame limits are compared with position_, so input has to be consumed through here or skipTo;
  // otherwise the limits no longer match the stream.
  position_ += size;
  return true;
}

bool ioReadContext::readU32(std::uint32_t& value)
{
  if (!readBytes(&value, 4)) return false;
  value = toLittle32(value);
  return true;
}

bool ioReadContext::readVarint(std::uint32_t& value)
{
  value = 0;
  for (std::size_t i = 0; i < maxVarintBytes; ++i) {
    unsigned char byte = 0;
    if (!readBytes(&byte, 1)) return false;
    // Four bytes give 28 bits, which leaves 4 for the fifth; anything above 0x0f would overflow 32
    // bits or ask for a sixth byte.
    if (i == maxVarintBytes - 1 && byte > 0x0f) return fail(ioStatusBadFormat);
    // The lowest group comes first: bytes AC 02 give 0x2c + (2 << 7) = 44 + 256 = 300.
    value |= std::uint32_t(byte & 0x7f) << (7 * i);
    if (!(byte & 0x80)) return true;
  }
  return fail(ioStatusBadFormat);
}

// Sets no status itself: readFile and readValueTag each decide what a missing byte means.
// position_ stays put because nothing is consumed.
bool ioReadContext::peekByte(unsigned char& b)
{
  char c = 0;
  if (!isOK() || !input_.peekChar(c)) return false;
  b = static_cast<unsigned char>(c);
  return true;
}
