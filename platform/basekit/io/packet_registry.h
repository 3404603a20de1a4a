#pragma once
// Packet types and the registries that hold them.
//
// ioSimplePacketType: a packet type identifier ("krvn.vo.dmd.mesh") and the
// callback that reads a packet of that type. The read context calls it with
// the client context, positioned at the start of the packet's body; what the
// callback leaves unread is skipped.
//
// ioPacketRegistry: the packet types a read understands, by identifier.
// supportedType registers one; a second registration of the same identifier
// replaces the first.
//
// ioSimplePacketRegistry(reading): a registry with the request-for-types
// signal, fired with the registry once by a context when it needs the types
// (a write context at startFile, a read context at readFile), so that the
// modules register theirs.

#include "platform/basekit/containers.h"
#include "platform/basekit/signals.h"

#include <functional>
#include <string>
#include <string_view>

class ioClientReadContext;

using ioReadCallback = std::function<void(ioClientReadContext&)>;

// A read callback calling object->method(), which finds the context itself.
template <class T>
ioReadCallback ioMemberReadCallback(T* object, void (T::*method)())
{
  return [object, method](ioClientReadContext&) { (object->*method)(); };
}

class ioSimplePacketType {
public:
  ioSimplePacketType(std::string_view identifier, ioReadCallback read)
      : identifier_(identifier), read_(std::move(read))
  {
  }

  const std::string& identifier() const noexcept { return identifier_; }
  const ioReadCallback& readCallback() const noexcept { return read_; }

private:
  std::string identifier_;
  ioReadCallback read_;
};

class ioPacketRegistry {
public:
  ioPacketRegistry() = default;
  ioPacketRegistry(const ioPacketRegistry&) = delete;
  ioPacketRegistry& operator=(const ioPacketRegistry&) = delete;
  virtual ~ioPacketRegistry() = default;

  void supportedType(const ioSimplePacketType& type);
  // The type of that identifier, or null.
  const ioSimplePacketType* findType(std::string_view identifier) const;
  std::size_t numTypes() const noexcept { return types_.size(); }
  // By identifier, in identifier order.
  const ze::map<std::string, ioSimplePacketType, std::less<>>& types() const noexcept { return types_; }

private:
  ze::map<std::string, ioSimplePacketType, std::less<>> types_;
};

class ioSimplePacketRegistry : public ioPacketRegistry {
public:
  explicit ioSimplePacketRegistry(bool reading) : reading_(reading) {}

  bool isReading() const noexcept { return reading_; }
  zeRTB::Signal1<ioSimplePacketRegistry&>& requestTypesSignal() noexcept { return requestTypes_; }
  void requestTypes() { requestTypes_.emit(*this); }

private:
  bool reading_;
  zeRTB::Signal1<ioSimplePacketRegistry&> requestTypes_;
};
