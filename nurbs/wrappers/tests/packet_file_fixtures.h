#pragma once
// Packet files of kernel objects in memory for the packet tests: a writer
// that lets a test write objects through a WriteInterface (or raw packets)
// and ends the file with a holder packet referring to the test's roots,
// and a reader that reads such a file with the kernel packet types
// registered and hands back the roots.

#include "nurbs/wrappers/object_packets.h"
#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "testing/io_test_support.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace packet_test {

inline constexpr const char* holderType = "test.roots";

struct Written {
  std::string bytes;
  int status = -1;
};

// Runs `write` with a WriteInterface over a fresh file, then writes the
// holder packet with a reference to each root.
inline Written writeFile(const std::function<void(zeNU::WriteInterface&)>& write,
                         const std::vector<const void*>& roots = {})
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  ioSimplePacketRegistry registry(false);
  zeNU::registerPackets(nullptr, registry);
  registry.supportedType(ioSimplePacketType(holderType, {}));
  auto context = ioWriteContextAlloc(out, 3, registry);
  context->startFile();
  {
    zeNU::WriteInterface wi(*context);
    write(wi);
  }
  static const int holder = 0;
  context->startPacket(holderType, &holder);
  context->writeInt32(static_cast<int>(roots.size()));
  for (const void* root : roots) context->writeReference(root);
  context->endPacket();
  context->endFile();
  out.close();
  return {sink.bytes, context->getStatus()};
}

// One read of a file: the kernel packet types, the holder's roots (read as
// untyped references to packets before it) and, per packet type, how many
// packets of it were met.
struct ReadBack {
  explicit ReadBack(const std::string& bytes) : source(bytes)
  {
    in.open(source);
    context = ioReadContextAlloc(in, registry);
    if (!context) return;
    ri = std::make_unique<zeNU::ReadInterface>(*context);
    zeNU::registerPackets(ri.get(), registry);
    // Count the kernel packets as they are read.
    std::vector<ioSimplePacketType> kernelTypes;
    for (const auto& entry : registry.types()) kernelTypes.push_back(entry.second);
    for (const ioSimplePacketType& type : kernelTypes) {
      ioReadCallback read = type.readCallback();
      std::string key = type.identifier();
      registry.supportedType(ioSimplePacketType(key, [this, read, key](ioClientReadContext& c) {
        ++packets[key];
        read(c);
      }));
    }
    registry.supportedType(ioSimplePacketType(holderType, [this](ioClientReadContext& c) {
      ioReadContext& r = c.context();
      std::int32_t count = 0;
      if (!r.readCount(count)) return;
      roots.assign(static_cast<std::size_t>(count), nullptr);
      for (void*& root : roots)
        if (!r.readEarlierReference(root)) return;
    }));
    ok = context->readFile(*ri);
    status = context->getStatus();
  }

  template <class T>
  T* root(std::size_t k) const
  {
    return k < roots.size() ? static_cast<T*>(roots[k]) : nullptr;
  }

  ioSimplePacketRegistry registry{true};
  iotest::ByteSource source;
  ioBufferedStreamInput in;
  std::unique_ptr<ioReadContext> context;
  std::unique_ptr<zeNU::ReadInterface> ri;
  std::vector<void*> roots;
  std::map<std::string, int> packets;
  bool ok = false;
  int status = -1;
};

}  // namespace packet_test
