#pragma once
// ioReadContext: reads a packet stream (see packet_format.h) from a buffered
// input stream and calls each packet type's read callback.
//
// ioReadContextAlloc(input, registry) reads the stream's start and its type
// table; null when the bytes there are not a packet stream of a known version.
// readFile(client) fires the registry's request for types, then reads every
// packet: a packet of a registered type runs its callback when it is met,
// whether at the top level or nested where a value was expected; a packet of
// an unknown type is skipped by its length (references to it read as null).
// When the callback returns, the rest of its packet is skipped. readFile
// returns true when the status is OK at the end.
//
// Inside a callback: startSubPacket / endSubPacket (which skips what was not
// read), nextChunk (moves to the sub-packet's next chunk, skipping the rest of
// the current one or of the leading part; false when the sub-packet has no
// further chunk: the chunk is absent and its reads fail, so readers fall back
// to defaults), the value readers, readReference, and bindObject (binds the
// object made from the innermost packet being read to that packet).
// declareObject binds the same way and at once fills every slot that is
// still waiting for that packet, so that a reader which declares its object
// finds the references of the packets read before it filled in.
// refuse() ends the read as failed (ioStatusRefusedValue) when a reader finds
// values it cannot use (a size out of range, counts that disagree).
//
// References: a reference to a packet read and bound earlier resolves at once;
// any other (to an enclosing or a later packet) leaves null in the slot and is
// written there when that packet's object is declared, or else when readFile
// ends, after the whole file was read, provided the status is still OK. The
// slot must stay where it is until then. The object must be convertible to
// the slot's type (a base class will do; a void* slot takes any object);
// otherwise the read fails with ioStatusReferenceType. A reference to a
// packet that the file does not hold fails with ioStatusUnresolvedReference.
// readReferencePair reads two references written one after the other (the
// next and previous links of a ring member) before either is resolved.
// readReferenceAs<T>(slot) takes an object bound as a T and stores it into a
// slot of another record type S that T shares its leading fields with (a C
// record read through its generic header type); other objects fail as above.
// readEarlierReference (and readEarlierReferenceAs) take references that
// must name a packet read before, for objects written ahead of the objects
// that hold them: the slot is filled at once and never waits; a reference to
// a later or an enclosing packet fails with ioStatusUnresolvedReference (one
// to a packet of an unknown type reads as null).
//
// Robustness: every count, length and offset is checked against the bytes
// left in its frame before anything is sized or skipped by it; a read asking
// for another kind of value than the one stored fails (ioStatusWrongKind);
// large values grow with the data actually read, so a lying length cannot
// make a huge allocation. Frames nest at most maxDepth deep. After the first
// failure every operation returns false at once.
// Costs: O(bytes read); memory O(packets + references) plus the values.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/io/buffered_stream.h"
#include "platform/basekit/io/context.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/istring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

class ioReadContext : public ioContext {
public:
  static constexpr std::size_t maxDepth = 256;

  ioReadContext(ioBufferedStreamInput& input, ioSimplePacketRegistry& registry);
  ~ioReadContext() override;

  bool readFile(ioClientReadContext& client);

  bool startSubPacket();
  bool endSubPacket();
  bool nextChunk();
  // Whether the chunk nextChunk moved to is present.
  bool chunkHasData() const noexcept { return chunkHasData_; }

  bool readInt32(std::int32_t& value);
  bool readBool(bool& value);
  bool readDouble(double& value);
  // Exactly `count` doubles, written as one array of that many.
  bool readDoubles(double* values, std::size_t count);
  // An array of doubles, as many as were written.
  bool readDoubleArray(ze::vector<double>& values);
  // A 32-bit count of items that follow, each at least `minItemBytes` long;
  // refused (ioStatusBadFormat) when negative or more than the frame holds.
  bool readCount(std::int32_t& count, std::size_t minItemBytes = 1);
  bool readCString(zeString::CString& text);
  bool readIString(zeString::IString& text);

  template <class T>
  bool readReference(T*& slot)
  {
    slot = nullptr;
    std::uint32_t id = 0;
    if (!readReferenceId(id)) return false;
    if (id == 0) return true;
    return resolveOrDefer(id, &slot, &assignSlot<T>);
  }

  template <class T>
  bool readReferencePair(T*& first, T*& second)
  {
    first = second = nullptr;
    std::uint32_t ids[2] = {0, 0};
    if (!readReferenceId(ids[0]) || !readReferenceId(ids[1])) return false;
    T** slots[2] = {&first, &second};
    for (int k = 0; k < 2; ++k)
      if (ids[k] != 0 && !resolveOrDefer(ids[k], slots[k], &assignSlot<T>)) return false;
    return true;
  }

  template <class T, class S>
  bool readReferenceAs(S*& slot)
  {
    slot = nullptr;
    std::uint32_t id = 0;
    if (!readReferenceId(id)) return false;
    if (id == 0) return true;
    return resolveOrDefer(id, &slot, &assignSlotAs<T, S>);
  }

  template <class T>
  bool readEarlierReference(T*& slot)
  {
    slot = nullptr;
    std::uint32_t id = 0;
    if (!readReferenceId(id)) return false;
    return id == 0 || resolveNow(id, &slot, &assignSlot<T>);
  }

  template <class T, class S>
  bool readEarlierReferenceAs(S*& slot)
  {
    slot = nullptr;
    std::uint32_t id = 0;
    if (!readReferenceId(id)) return false;
    return id == 0 || resolveNow(id, &slot, &assignSlotAs<T, S>);
  }

  template <class T>
  bool bindObject(T* object)
  {
    return bindToCurrentPacket(std::make_unique<Bound<T>>(object), ioObjectAddress(object));
  }

  template <class T>
  bool declareObject(T* object)
  {
    std::uint32_t id = 0;
    return bindToCurrentPacket(std::make_unique<Bound<T>>(object), ioObjectAddress(object), &id) &&
           resolveWaitingFor(id);
  }

  bool refuse() noexcept { return fail(ioStatusRefusedValue); }

  // Bytes left for values in the innermost frame.
  std::uint64_t remaining() const noexcept;

  // Reads the stream's start; false when it is not a packet stream.
  bool readStart();

private:
  // An object bound to a packet, able to convert itself to a slot's type.
  class BoundBase {
  public:
    virtual ~BoundBase() = default;
    // The object as a T*, or null when it is not one.
    template <class T>
    T* as() const
    {
      if (type() == typeid(T)) return static_cast<T*>(address());
      // Throwing the object's own pointer type and catching the slot's
      // converts to any public base, as a language conversion would.
      try {
        throwPointer();
      } catch (T* converted) {
        return converted;
      } catch (...) {
      }
      return nullptr;
    }

  protected:
    virtual const std::type_info& type() const noexcept = 0;
    virtual void* address() const noexcept = 0;
    virtual void throwPointer() const = 0;
  };

  template <class U>
  class Bound final : public BoundBase {
  public:
    explicit Bound(U* object) : object_(object) {}

  protected:
    const std::type_info& type() const noexcept override { return typeid(U); }
    void* address() const noexcept override { return const_cast<void*>(static_cast<const void*>(object_)); }
    void throwPointer() const override { throw object_; }

  private:
    U* object_;
  };

  using AssignFn = bool (*)(void* slot, const BoundBase& bound);
  template <class T>
  static bool assignSlot(void* slot, const BoundBase& bound)
  {
    T* object = bound.as<T>();
    *static_cast<T**>(slot) = object;
    return object != nullptr;
  }
  template <class T, class S>
  static bool assignSlotAs(void* slot, const BoundBase& bound)
  {
    T* object = bound.as<T>();
    *static_cast<S**>(slot) = reinterpret_cast<S*>(object);
    return object != nullptr;
  }

  enum class Frame : unsigned char { Packet, SubPacket, Chunk };
  struct OpenFrame {
    Frame kind;
    std::uint64_t limit;  // where the values end (a sub-packet's leading part)
    std::uint64_t end;
    std::uint32_t id;     // packet: its reference number
  };
  enum class PacketState : unsigned char { Reading, Done };
  struct PacketEntry {
    PacketState state = PacketState::Reading;
    std::unique_ptr<BoundBase> bound;
  };
  struct Patch {
    void* slot;
    AssignFn assign;
  };

  bool isAddressDefined(const void* address) const override;
  bool readReferenceId(std::uint32_t& id);
  bool resolveOrDefer(std::uint32_t id, void* slot, AssignFn assign);
  bool resolveNow(std::uint32_t id, void* slot, AssignFn assign);
  bool resolvePatches();
  // Fills the slots waiting for packet id (bound by now).
  bool resolveWaitingFor(std::uint32_t id);
  bool bindToCurrentPacket(std::unique_ptr<BoundBase> bound, const void* address, std::uint32_t* id = nullptr);

  bool readPacket();
  bool readPacketType(const ioSimplePacketType*& type);
  // Reads packets met where a value is expected; then the value's tag.
  bool readValueTag(unsigned char& tag);
  bool expectValue(unsigned char tag);
  bool readFrameLength(std::uint64_t& length);
  bool pushFrame(Frame kind, std::uint64_t limit, std::uint64_t end, std::uint32_t id = 0);
  bool skipTo(std::uint64_t position);
  bool readVarint(std::uint32_t& value);
  bool readBytes(void* data, std::size_t size);
  bool readU32(std::uint32_t& value);
  // A varint length (refused above maxLength or the frame's bytes left),
  // then that many bytes, the string growing as they arrive.
  bool readStringBytes(std::string& text, std::size_t maxLength = std::string::npos);
  bool peekByte(unsigned char& b);
  bool streamFailed() { return fail(ioStatusStreamError); }

  ioBufferedStreamInput& input_;
  ioSimplePacketRegistry& registry_;
  ioClientReadContext* client_ = nullptr;
  std::uint64_t position_ = 0;
  ze::vector<OpenFrame> frames_;
  ze::vector<std::string> typeNames_;
  ze::vector<const ioSimplePacketType*> tableTypes_;
  ze::hash_map<std::uint32_t, PacketEntry> packets_;
  ze::hash_set<const void*> boundAddresses_;
  // Slots waiting for a packet, by its reference number, in reading order;
  // patchOrder_ keeps the order in which numbers were first waited for.
  ze::hash_map<std::uint32_t, ze::vector<Patch>> patches_;
  ze::vector<std::uint32_t> patchOrder_;
  bool chunkHasData_ = false;
  bool readingFile_ = false;
};

std::unique_ptr<ioReadContext> ioReadContextAlloc(ioBufferedStreamInput& input, ioSimplePacketRegistry& registry);
