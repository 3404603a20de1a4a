#pragma once
// What the packet write and read contexts share: their status and the
// identity of objects behind references.
//
// ioContext::getStatus(): ioStatusOK until the first failure, which then
// stays; every later operation of the context fails at once.
// isReferenceDefined(object): writing, whether a packet was started for the
// object; reading, whether an object was bound to a packet read.
//
// Objects are identified by address. For a polymorphic class the address is
// that of the whole object, so a base-class pointer and the derived-class
// pointer of one object name the same packet.
//
// ioClientWriteContext / ioClientReadContext: bases of the clients' own
// contexts over an io context (the packet-file library's interfaces derive
// from them); the read context hands its client to every read callback.

#include <type_traits>

enum ioStatus : int {
  ioStatusOK = 0,
  ioStatusStreamError = 1,           // the stream failed; its error() says how
  ioStatusBadFormat = 2,             // not a packet stream, or its framing is damaged
  ioStatusWrongKind = 3,             // a value of another kind than the one asked for
  ioStatusMissingValue = 4,          // a read past the end of its sub-packet or chunk
  ioStatusUnresolvedReference = 5,   // a reference to a packet the file does not hold
  ioStatusReferenceType = 6,         // a reference to an object of another type than its slot's
  ioStatusDuplicatePacket = 7,       // two packets with one reference
  ioStatusMisuse = 8,                // calls out of order (an end without a start, a value outside a packet)
  ioStatusDanglingReference = 9,     // written: a reference to an object whose packet was never written
  ioStatusTooLarge = 10,             // written: a packet or sub-packet beyond 4 GiB
  ioStatusRefusedValue = 11,         // read: a reader refused what a packet holds (see ioReadContext::refuse)
};

const char* ioStatusText(int status) noexcept;

// The address that identifies an object.
template <class T>
const void* ioObjectAddress(const T* object) noexcept
{
  if constexpr (std::is_polymorphic_v<T>)
    return dynamic_cast<const void*>(object);
  else
    return object;
}

class ioContext {
public:
  ioContext() = default;
  ioContext(const ioContext&) = delete;
  ioContext& operator=(const ioContext&) = delete;
  virtual ~ioContext() = default;

  int getStatus() const noexcept { return status_; }
  bool isOK() const noexcept { return status_ == ioStatusOK; }

  template <class T>
  bool isReferenceDefined(const T* object) const
  {
    return object && isAddressDefined(ioObjectAddress(object));
  }

protected:
  virtual bool isAddressDefined(const void* address) const = 0;
  bool fail(int status) noexcept
  {
    if (status_ == ioStatusOK) status_ = status;
    return false;
  }

private:
  int status_ = ioStatusOK;
};

class ioWriteContext;
class ioReadContext;

class ioClientWriteContext {
public:
  explicit ioClientWriteContext(ioWriteContext& context) : context_(context) {}
  virtual ~ioClientWriteContext() = default;
  ioWriteContext& context() const noexcept { return context_; }

private:
  ioWriteContext& context_;
};

class ioClientReadContext {
public:
  explicit ioClientReadContext(ioReadContext& context) : context_(context) {}
  virtual ~ioClientReadContext() = default;
  ioReadContext& context() const noexcept { return context_; }

private:
  ioReadContext& context_;
};
