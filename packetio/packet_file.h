#pragma once
// Writing and reading a whole document file: the header, then the packets.
//
// voPF::write(output, header, writer, flag): writes the header; switches the
// output to checksummed and compressed transfer as the header says; makes a
// write context (write method 3 when flag is true, else 1), broadcasts
// RegisterPacketsMsg (at startFile), runs writer.onWrite, ends the file and
// flushes. True only when the stream reports no error and the context's
// status is OK (a reference to an object never written fails the write).
//
// voPF::read(input, header, manager, reader): reads the header (false when
// it is refused); switches the input as the header says; makes a read
// context (false when the packets do not start as a packet stream);
// broadcasts RegisterPacketsMsg (at readFile), reads every packet, and, when
// the read succeeded, runs the registry's prepare entries (last read first).
// True only when the stream reports no error and the status is OK. `reader`
// is not used by the read itself: it takes part through its subscription.
// Objects read belong to whoever caught them, also when the read fails.
//
// Both build their contexts, interfaces and registries anew and delete them
// before they return.

#include "packetio/header.h"
#include "packetio/packet_interfaces.h"

namespace voPF {

bool write(ioBufferedStreamOutput& output, const Header& header, Writer& writer, bool flag);
bool read(ioBufferedStreamInput& input, Header& header, voTXN::Manager& manager, Reader& reader);

}  // namespace voPF
