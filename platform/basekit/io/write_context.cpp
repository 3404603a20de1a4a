#include "platform/basekit/io/write_context.h"

#include "platform/basekit/io/packet_format.h"

#include <cstring>
#include <limits>

using namespace ioFormat;

const char* ioStatusText(int status) noexcept
{
  switch (status) {
  case ioStatusOK: return "no error";
  case ioStatusStreamError: return "the stream failed";
  case ioStatusBadFormat: return "not a packet file, or its framing is damaged";
  case ioStatusWrongKind: return "a value of another kind than expected";
  case ioStatusMissingValue: return "a value missing from its packet";
  case ioStatusUnresolvedReference: return "a reference to a packet the file does not hold";
  case ioStatusReferenceType: return "a reference to an object of the wrong type";
  case ioStatusDuplicatePacket: return "two packets with the same reference";
  case ioStatusMisuse: return "packet calls out of order";
  case ioStatusDanglingReference: return "a reference to an object that was not written";
  case ioStatusTooLarge: return "a packet too large to write";
  case ioStatusRefusedValue: return "a packet holds values its reader refused";
  }
  return "unknown packet status";
}

ioWriteContext::ioWriteContext(ioBufferedStreamOutput& output, int method, ioSimplePacketRegistry& registry)
    : output_(output), method_(method), registry_(registry)
{
}

std::unique_ptr<ioWriteContext> ioWriteContextAlloc(ioBufferedStreamOutput& output, int method,
                                                    ioSimplePacketRegistry& registry)
{
  if (method != MethodNamed && method != MethodIndexed) return nullptr;
  return std::make_unique<ioWriteContext>(output, method, registry);
}

bool ioWriteContext::isAddressDefined(const void* address) const
{
  auto at = targets_.find(address);
  return at != targets_.end() && at->second.defined;
}

bool ioWriteContext::startFile()
{
  if (!isOK()) return false;
  if (started_) return fail(ioStatusMisuse);
  started_ = true;
  registry_.requestTypes();
  putRaw(magic, sizeof magic);
  putByte(version);
  putByte(static_cast<unsigned char>(method_));
  // The type table: the registry's identifiers, in their (name) order.
  ze::vector<const std::string*> names;
  if (method_ == MethodIndexed)
    for (const auto& [name, type] : registry_.types())
      if (!name.empty() && name.size() <= maxTypeNameLength) names.push_back(&name);
  putVarint(static_cast<std::uint32_t>(names.size()));
  for (const std::string* name : names) {
    putVarint(static_cast<std::uint32_t>(name->size()));
    putRaw(name->data(), name->size());
    typeIndex_.emplace(*name, static_cast<std::uint32_t>(typeIndex_.size() + 1));
  }
  return handOn();
}

bool ioWriteContext::endFile()
{
  if (!isOK()) return false;
  if (!started_ || ended_ || !frames_.empty()) return fail(ioStatusMisuse);
  ended_ = true;
  putByte(TagEnd);
  if (!handOn()) return false;
  for (const auto& [address, target] : targets_)
    if (!target.defined) return fail(ioStatusDanglingReference);
  return true;
}

bool ioWriteContext::startPacketAt(const char* typeIdentifier, const void* address)
{
  if (!isOK()) return false;
  std::size_t nameLength = typeIdentifier ? std::strlen(typeIdentifier) : 0;
  if (!started_ || ended_ || !address || nameLength == 0 || nameLength > maxTypeNameLength)
    return fail(ioStatusMisuse);
  Target& target = targets_.try_emplace(address, Target{nextId_, false}).first->second;
  if (target.id == nextId_) ++nextId_;
  // Each object has one packet per file.
  if (target.defined) return fail(ioStatusMisuse);
  target.defined = true;

  putByte(TagPacket);
  auto known = typeIndex_.find(std::string(typeIdentifier, nameLength));
  if (known != typeIndex_.end()) {
    putVarint(known->second);
  } else {
    putVarint(0);
    putVarint(static_cast<std::uint32_t>(nameLength));
    putRaw(typeIdentifier, nameLength);
  }
  putVarint(target.id);
  frames_.push_back({Frame::Packet, out_.size(), 0, false});
  putU32(0);
  return true;
}

bool ioWriteContext::endPacket()
{
  return closeFrame(Frame::Packet);
}

bool ioWriteContext::startSubPacket()
{
  if (!canWriteValue()) return false;
  putByte(TagSubPacket);
  frames_.push_back({Frame::SubPacket, out_.size(), out_.size() + 4, false});
  putU32(0);
  putU32(0);
  return true;
}

bool ioWriteContext::endSubPacket()
{
  if (!isOK()) return false;
  if (!frames_.empty() && frames_.back().kind == Frame::Chunk && !closeFrame(Frame::Chunk)) return false;
  return closeFrame(Frame::SubPacket);
}

bool ioWriteContext::startChunk()
{
  if (!isOK()) return false;
  if (!frames_.empty() && frames_.back().kind == Frame::Chunk && !closeFrame(Frame::Chunk)) return false;
  if (frames_.empty() || frames_.back().kind != Frame::SubPacket) return fail(ioStatusMisuse);
  OpenFrame& sub = frames_.back();
  if (!sub.hasChunk) {
    sub.hasChunk = true;
    patchLength(sub.leadingAt, sub.leadingAt + 4);
  }
  putByte(TagChunk);
  frames_.push_back({Frame::Chunk, out_.size(), 0, false});
  putU32(0);
  return true;
}

bool ioWriteContext::closeFrame(Frame kind)
{
  if (!isOK()) return false;
  if (frames_.empty() || frames_.back().kind != kind) return fail(ioStatusMisuse);
  OpenFrame frame = frames_.back();
  frames_.pop_back();
  std::size_t bodyStart = frame.lengthAt + (kind == Frame::SubPacket ? 8 : 4);
  if (out_.size() - bodyStart > std::numeric_limits<std::uint32_t>::max()) return fail(ioStatusTooLarge);
  patchLength(frame.lengthAt, bodyStart);
  if (kind == Frame::SubPacket && !frame.hasChunk) patchLength(frame.leadingAt, bodyStart);
  return frames_.empty() ? handOn() : true;
}

void ioWriteContext::patchLength(std::size_t at, std::size_t bodyStart)
{
  std::uint32_t length = toLittle32(static_cast<std::uint32_t>(out_.size() - bodyStart));
  std::memcpy(out_.data() + at, &length, 4);
}

bool ioWriteContext::handOn()
{
  bool ok = output_.writeData(out_.data(), out_.size());
  out_.clear();
  return ok || fail(ioStatusStreamError);
}

bool ioWriteContext::canWriteValue()
{
  if (!isOK()) return false;
  if (frames_.empty()) return fail(ioStatusMisuse);
  return true;
}

bool ioWriteContext::writeInt32(std::int32_t value)
{
  if (!canWriteValue()) return false;
  putByte(TagInt32);
  putVarint(zigzag(value));
  return true;
}

bool ioWriteContext::writeBool(bool value)
{
  if (!canWriteValue()) return false;
  putByte(value ? TagTrue : TagFalse);
  return true;
}

bool ioWriteContext::writeDouble(double value)
{
  if (!canWriteValue()) return false;
  putByte(TagDouble);
  std::uint64_t bits = toLittle64(std::bit_cast<std::uint64_t>(value));
  putRaw(&bits, 8);
  return true;
}

bool ioWriteContext::writeDoubles(const double* values, std::size_t count)
{
  if (!canWriteValue()) return false;
  if (count > std::numeric_limits<std::uint32_t>::max() / 8) return fail(ioStatusTooLarge);
  putByte(TagDoubles);
  putVarint(static_cast<std::uint32_t>(count));
  if constexpr (std::endian::native == std::endian::little) {
    putRaw(values, count * 8);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t bits = toLittle64(std::bit_cast<std::uint64_t>(values[i]));
      putRaw(&bits, 8);
    }
  }
  return true;
}

bool ioWriteContext::writeIString(const zeString::IString& text)
{
  return writeBytes(text.asUTF8(), text.asUTF8StoreSize() - 1);
}

bool ioWriteContext::writeString(const char* text)
{
  return writeBytes(text ? text : "", text ? std::strlen(text) : 0);
}

bool ioWriteContext::writeBytes(const char* bytes, std::size_t size)
{
  if (!canWriteValue()) return false;
  if (size > std::numeric_limits<std::uint32_t>::max()) return fail(ioStatusTooLarge);
  putByte(TagString);
  putVarint(static_cast<std::uint32_t>(size));
  putRaw(bytes, size);
  return true;
}

bool ioWriteContext::writeReferenceTo(const void* address)
{
  if (!canWriteValue()) return false;
  std::uint32_t id = 0;
  if (address) {
    id = targets_.try_emplace(address, Target{nextId_, false}).first->second.id;
    if (id == nextId_) ++nextId_;
  }
  putByte(TagReference);
  putVarint(id);
  return true;
}

void ioWriteContext::putU32(std::uint32_t v)
{
  v = toLittle32(v);
  putRaw(&v, 4);
}

void ioWriteContext::putVarint(std::uint32_t v)
{
  while (v >= 0x80) {
    out_.push_back(static_cast<unsigned char>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<unsigned char>(v));
}

void ioWriteContext::putRaw(const void* data, std::size_t size)
{
  auto* bytes = static_cast<const unsigned char*>(data);
  out_.insert(out_.end(), bytes, bytes + size);
}
