#pragma once
// ioWriteContext: writes a packet stream (see packet_format.h) to a buffered
// output stream.
//
// ioWriteContextAlloc(output, method, registry) makes one; method 1 names the
// type in every packet, method 3 writes the registry's type names once at the
// start and refers to them by number. Null for any other method.
//
// Calling order: startFile (fires the registry's request for types, writes the
// stream's start), then packets, then endFile. A packet is
// startPacket(type, object) ... endPacket; inside it, values, sub-packets and
// further packets in any order. startChunk inside a sub-packet ends the
// sub-packet's leading part (or the previous chunk) and opens the next chunk;
// endSubPacket closes an open chunk. Values are written only inside a packet.
//
// References: writeReference(object) writes the object's reference number,
// 0 for null; the object's packet may come before or after (each object's
// packet once). endFile fails with ioStatusDanglingReference when an object
// was referred to and its packet never written.
//
// Each outermost packet is assembled in memory (lengths are filled in when
// its frames end) and handed to the stream when it ends. Every operation
// returns false once the status is not OK or the stream failed.
// Costs: O(bytes written); memory O(largest outermost packet).

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/io/buffered_stream.h"
#include "platform/basekit/io/context.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/istring.h"

#include <cstdint>
#include <memory>
#include <string>

class ioWriteContext : public ioContext {
public:
  ioWriteContext(ioBufferedStreamOutput& output, int method, ioSimplePacketRegistry& registry);

  bool startFile();
  bool endFile();

  template <class T>
  bool startPacket(const char* typeIdentifier, const T* object)
  {
    return startPacketAt(typeIdentifier, ioObjectAddress(object));
  }
  bool endPacket();
  bool startSubPacket();
  bool endSubPacket();
  bool startChunk();

  bool writeInt32(std::int32_t value);
  bool writeBool(bool value);
  bool writeDouble(double value);
  bool writeDoubles(const double* values, std::size_t count);
  bool writeCString(const zeString::CString& text) { return writeBytes(text.asChar(), text.length()); }
  bool writeIString(const zeString::IString& text);
  // A zero-terminated string, read back as a CString.
  bool writeString(const char* text);
  template <class T>
  bool writeReference(const T* object)
  {
    return writeReferenceTo(object ? ioObjectAddress(object) : nullptr);
  }

  int method() const noexcept { return method_; }

private:
  enum class Frame : unsigned char { Packet, SubPacket, Chunk };
  struct OpenFrame {
    Frame kind;
    std::size_t lengthAt;   // offset of the u32 body length in out_
    std::size_t leadingAt;  // sub-packet: offset of the u32 leading length
    bool hasChunk;
  };
  struct Target {
    std::uint32_t id;
    bool defined;
  };

  bool isAddressDefined(const void* address) const override;
  bool startPacketAt(const char* typeIdentifier, const void* address);
  bool writeReferenceTo(const void* address);
  bool writeBytes(const char* bytes, std::size_t size);
  bool canWriteValue();
  void openFrame(Frame kind, unsigned char tag, bool leading);
  bool closeFrame(Frame kind);
  void patchLength(std::size_t at, std::size_t bodyStart);
  // Hands the assembled bytes to the stream.
  bool handOn();

  void putByte(unsigned char b) { out_.push_back(b); }
  void putU32(std::uint32_t v);
  void putVarint(std::uint32_t v);
  void putRaw(const void* data, std::size_t size);

  ioBufferedStreamOutput& output_;
  int method_;
  ioSimplePacketRegistry& registry_;
  bool started_ = false;
  bool ended_ = false;
  ze::vector<unsigned char> out_;
  ze::vector<OpenFrame> frames_;
  ze::hash_map<std::string, std::uint32_t> typeIndex_;
  ze::hash_map<const void*, Target> targets_;
  std::uint32_t nextId_ = 1;
};

std::unique_ptr<ioWriteContext> ioWriteContextAlloc(ioBufferedStreamOutput& output, int method,
                                                    ioSimplePacketRegistry& registry);
