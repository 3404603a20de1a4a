#pragma once
// The packet-file library's side of one file read or write.
//
// voPF::Writer: what writes a file's objects; onWrite runs once per file
// write. voPF::Reader: a client's reader; it takes part in a read through
// its own subscription to voPF::RegisterPacketsMsg.
//
// voPF::WriteInterface / voPF::ReadInterface: the client contexts over the
// io contexts for one write or read. Each owns the packet registry made for
// it (registerAllTypes, connected to the io registry's request for types)
// and the modules' companion interfaces (addInterface), found again by type
// with findInterface. The read interface carries the transaction manager
// the objects read are bound to; the library only hands it through.
//
// voPF::BaseWriteInterface / voPF::BaseReadInterface: bases of the modules'
// companion interfaces: client contexts over the same io context that keep
// the interface they were made for (wi(), ri()).
//
// voPF::RegisterPacketsMsg: broadcast on every read and write, before any
// packet, so that each module registers its packet types in registry();
// isWriting() tells which (ri() or wi() is null accordingly).

#include "corekit/broadcaster.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/basekit/signals.h"

#include <memory>

namespace voTXN {
class Manager;
}

namespace voPF {

class PacketRegistry;
class WriteInterface;
class ReadInterface;

class Writer : public zeRTB::SignalBase {
public:
  ~Writer() override = default;
  virtual void onWrite(WriteInterface& wi) = 0;
};

class Reader : public zeRTB::SignalBase {
public:
  ~Reader() override = default;
};

class BaseWriteInterface : public ioClientWriteContext {
public:
  explicit BaseWriteInterface(WriteInterface& wi);
  WriteInterface& wi() const noexcept { return wi_; }

private:
  WriteInterface& wi_;
};

class BaseReadInterface : public ioClientReadContext {
public:
  explicit BaseReadInterface(ReadInterface& ri);
  ReadInterface& ri() const noexcept { return ri_; }

private:
  ReadInterface& ri_;
};

// What the two interfaces share: the companion interfaces and the registry.
template <class Companion>
class Companions {
public:
  void addInterface(std::unique_ptr<Companion> companion) { companions_.push_back(std::move(companion)); }
  // The first companion of dynamic type I, or null.
  template <class I>
  I* findInterface() const
  {
    for (const auto& c : companions_)
      if (auto* found = dynamic_cast<I*>(c.get())) return found;
    return nullptr;
  }
  const ze::vector<std::unique_ptr<Companion>>& interfaces() const noexcept { return companions_; }

protected:
  ze::vector<std::unique_ptr<Companion>> companions_;
};

class WriteInterface : public ioClientWriteContext,
                       public zeRTB::SignalBase,
                       public Companions<BaseWriteInterface> {
public:
  explicit WriteInterface(ioWriteContext& context);
  ~WriteInterface() override;

  PacketRegistry* registry() const noexcept { return registry_.get(); }
  zeRTB::Signal1<WriteInterface&>& writeAllSignal() noexcept { return writeAll_; }
  void writeAllPackets() { writeAll_.emit(*this); }
  void registerAllTypes(ioSimplePacketRegistry& registry);

private:
  zeRTB::Signal1<WriteInterface&> writeAll_;
  std::unique_ptr<PacketRegistry> registry_;
};

class ReadInterface : public ioClientReadContext, public zeRTB::SignalBase, public Companions<BaseReadInterface> {
public:
  explicit ReadInterface(ioReadContext& context);
  ~ReadInterface() override;

  PacketRegistry* registry() const noexcept { return registry_.get(); }
  voTXN::Manager* txnMgr() const noexcept { return manager_; }
  void setTxnMgr(voTXN::Manager* manager) noexcept { manager_ = manager; }
  void registerAllTypes(ioSimplePacketRegistry& registry);

private:
  voTXN::Manager* manager_ = nullptr;
  std::unique_ptr<PacketRegistry> registry_;
};

class RegisterPacketsMsg : public voSupport::Broadcaster::Message {
public:
  RegisterPacketsMsg(ReadInterface* ri, PacketRegistry& registry) : ri_(ri), registry_(&registry) {}
  RegisterPacketsMsg(WriteInterface* wi, PacketRegistry& registry) : wi_(wi), registry_(&registry) {}
  RegisterPacketsMsg(const RegisterPacketsMsg&) = default;

  ReadInterface* ri() const noexcept { return ri_; }
  WriteInterface* wi() const noexcept { return wi_; }
  PacketRegistry& registry() const noexcept { return *registry_; }
  bool isWriting() const noexcept { return wi_ != nullptr; }

private:
  ReadInterface* ri_ = nullptr;
  WriteInterface* wi_ = nullptr;
  PacketRegistry* registry_;
};

}  // namespace voPF
