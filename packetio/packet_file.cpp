#include "packetio/packet_file.h"

#include "packetio/packet_registry.h"

namespace voPF {

bool write(ioBufferedStreamOutput& output, const Header& header, Writer& writer, bool flag)
{
  if (!header.write(output)) return false;
  if (header.isChecksummed()) output.checksum(true);
  if (header.isCompressed()) output.compress(true);

  ioSimplePacketRegistry registry(false);
  std::unique_ptr<ioWriteContext> context = ioWriteContextAlloc(output, flag ? 3 : 1, registry);
  auto wi = std::make_unique<WriteInterface>(*context);
  writer.addCallback(wi->writeAllSignal(), zeRTB::bind(&writer, &Writer::onWrite));
  wi->addCallback(registry.requestTypesSignal(), zeRTB::bind(wi.get(), &WriteInterface::registerAllTypes));

  context->startFile();
  wi->writeAllPackets();
  context->endFile();
  bool packetsOK = context->isOK();
  output.flush();
  bool ok = packetsOK && output.error() == ioStreamOK;
  // The interface (with its companions and registry) goes before the context
  // it refers to.
  wi.reset();
  context.reset();
  return ok;
}

bool read(ioBufferedStreamInput& input, Header& header, voTXN::Manager& manager, Reader&)
{
  if (!header.initialize(input)) return false;
  if (header.isChecksummed()) input.checksum(true);
  if (header.isCompressed()) input.compress(true);

  ioSimplePacketRegistry registry(true);
  std::unique_ptr<ioReadContext> context = ioReadContextAlloc(input, registry);
  if (!context) return false;
  auto ri = std::make_unique<ReadInterface>(*context);
  ri->setTxnMgr(&manager);
  ri->addCallback(registry.requestTypesSignal(), zeRTB::bind(ri.get(), &ReadInterface::registerAllTypes));

  context->readFile(*ri);
  bool packetsOK = context->isOK();
  // Objects of a failed read are half made: they are not prepared.
  if (packetsOK && ri->registry()) ri->registry()->prepare();
  bool ok = packetsOK && input.error() == ioStreamOK;
  ri.reset();
  context.reset();
  return ok;
}

}  // namespace voPF
