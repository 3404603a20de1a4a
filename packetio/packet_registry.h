#pragma once
// voPF::PacketRegistry: the packet types of one file read or write, made
// anew for each and filled by the modules' handlers of RegisterPacketsMsg.
//
// addType<T>(identifier, read, write, prepare): registers T under its type
// identity (a later registration of T replaces the earlier) and, with the io
// registry, a packet type of that identifier whose read callback is the
// wrapper's readObject. T needs a reading constructor T(voPF::ReadInterface&);
// read(T&, ReadInterface&) and write(const T&, WriteInterface&) read and
// write the body; prepare, when given, runs on each object read once the
// whole file was read.
//
// Reading one packet (readObject): make a T, report it and its identity, add
// its prepare entry, read its one sub-packet, bind it to the packet so that
// references to it resolve; then fire the object-read signal with (identity,
// object). Writing one (writeObject): find the wrapper by the object's
// dynamic type and write a packet of its identifier holding one sub-packet;
// false for a type never registered.
//
// prepare(): runs the prepare entries from the last added to the first. The
// registry owns its wrappers and prepare entries; objects read belong to
// whoever caught them.

#include "packetio/packet_interfaces.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/hasher.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/signals.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace voPF {

class PacketRegistry {
public:
  using ObjectReadSignal = zeRTB::Signal2<ze::TypeInfo, void*>;

  class InvokePrepare {
  public:
    virtual ~InvokePrepare() = default;
    virtual void invoke() = 0;
  };
  using PrepareList = ze::vector<std::unique_ptr<InvokePrepare>>;

  template <class T, int N = 1>
  class TypedInvokePrepare;

  class Wrapper {
  public:
    Wrapper(const char* name, ReadInterface* ri, ObjectReadSignal& objectRead, PrepareList& prepareList)
        : name_(name), ri_(ri), objectRead_(objectRead), prepareList_(prepareList)
    {
    }
    virtual ~Wrapper() = default;

    const char* name() const noexcept { return name_.c_str(); }
    void writeObject(const void* object, WriteInterface& wi) { onWriteObject(object, wi); }
    void readObject();

  protected:
    virtual void onReadObject(void*& object, const std::type_info*& type) = 0;
    virtual void onWriteObject(const void* object, WriteInterface& wi) = 0;

    std::string name_;
    ReadInterface* ri_;
    ObjectReadSignal& objectRead_;
    PrepareList& prepareList_;
  };

  template <class T>
  class TypedWrapper;

  PacketRegistry(ioSimplePacketRegistry& registry, ReadInterface* ri);
  PacketRegistry(const PacketRegistry&) = delete;
  PacketRegistry& operator=(const PacketRegistry&) = delete;
  ~PacketRegistry();

  ioSimplePacketRegistry& registry() const noexcept { return registry_; }
  ReadInterface* readInterface() const noexcept { return ri_; }
  ObjectReadSignal& objectReadSignal() noexcept { return objectRead_; }

  template <class T>
  TypedWrapper<T>& addType(const char* identifier, std::function<void(T&, ReadInterface&)> read,
                           std::function<void(const T&, WriteInterface&)> write, void (T::*prepare)() = nullptr);

  template <class T>
  bool writeObject(const T* object, WriteInterface& wi)
  {
    if (!object) return false;
    Wrapper* wrapper = find(typeid(*object));
    if (!wrapper) return false;
    wrapper->writeObject(ioObjectAddress(object), wi);
    return true;
  }

  void addPrepare(std::unique_ptr<InvokePrepare> entry) { prepareList_.push_back(std::move(entry)); }
  std::size_t numPrepareEntries() const noexcept { return prepareList_.size(); }
  void prepare();

  // The wrapper registered for exactly that type, or null.
  Wrapper* find(const std::type_info& type) const;

private:
  void store(const std::type_info& type, std::unique_ptr<Wrapper> wrapper);

  ioSimplePacketRegistry& registry_;
  ReadInterface* ri_;
  ObjectReadSignal objectRead_;
  ze::map<ze::TypeInfo, std::unique_ptr<Wrapper>> wrappers_;
  // Replaced wrappers stay until the registry ends: the io registry may still
  // hold a callback to one registered under another identifier.
  ze::vector<std::unique_ptr<Wrapper>> replaced_;
  PrepareList prepareList_;
};

template <class T>
class PacketRegistry::TypedInvokePrepare<T, 1> : public PacketRegistry::InvokePrepare {
public:
  TypedInvokePrepare(T* object, void (T::*prepare)()) : object_(object), prepare_(prepare) {}
  void invoke() override { (object_->*prepare_)(); }

private:
  T* object_;
  void (T::*prepare_)();
};

template <class T>
class PacketRegistry::TypedWrapper : public PacketRegistry::Wrapper {
public:
  using ReadFn = std::function<void(T&, ReadInterface&)>;
  using WriteFn = std::function<void(const T&, WriteInterface&)>;

  TypedWrapper(const char* name, ReadInterface* ri, ObjectReadSignal& objectRead, PrepareList& prepareList,
               ReadFn read, WriteFn write, void (T::*prepare)())
      : Wrapper(name, ri, objectRead, prepareList), read_(std::move(read)), write_(std::move(write)),
        prepare_(prepare)
  {
  }

  void registerType(ioSimplePacketRegistry& registry)
  {
    registry.supportedType(ioSimplePacketType(name(), ioMemberReadCallback<Wrapper>(this, &Wrapper::readObject)));
  }

protected:
  void onReadObject(void*& object, const std::type_info*& type) override
  {
    ioReadContext& context = ri_->context();
    T* made = new T(*ri_);
    object = made;
    type = &typeid(T);
    if (prepare_) prepareList_.push_back(std::make_unique<TypedInvokePrepare<T, 1>>(made, prepare_));
    context.startSubPacket();
    if (read_) read_(*made, *ri_);
    context.endSubPacket();
    context.bindObject(made);
  }

  void onWriteObject(const void* object, WriteInterface& wi) override
  {
    ioWriteContext& context = wi.context();
    const T* typed = static_cast<const T*>(object);
    context.startPacket(name(), typed);
    context.startSubPacket();
    if (write_) write_(*typed, wi);
    context.endSubPacket();
    context.endPacket();
  }

private:
  ReadFn read_;
  WriteFn write_;
  void (T::*prepare_)();
};

template <class T>
PacketRegistry::TypedWrapper<T>& PacketRegistry::addType(const char* identifier,
                                                         std::function<void(T&, ReadInterface&)> read,
                                                         std::function<void(const T&, WriteInterface&)> write,
                                                         void (T::*prepare)())
{
  auto wrapper = std::make_unique<TypedWrapper<T>>(identifier, ri_, objectRead_, prepareList_, std::move(read),
                                                   std::move(write), prepare);
  TypedWrapper<T>& typed = *wrapper;
  typed.registerType(registry_);
  store(typeid(T), std::move(wrapper));
  return typed;
}

}  // namespace voPF
