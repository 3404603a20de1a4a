#pragma once
// Saving, restoring and importing documents, and reading a file's header.
//
// Whatever a read makes that the document read does not hold (objects of a
// damaged list, attributes their objects do not own, extra documents) is
// ended before these return. Needs the broadcaster and the class registry in
// the locator. Single-threaded.

#include "packetio/header.h"
#include "platform/basekit/istring.h"

namespace voTXN {
class Manager;
}

namespace voDMD {

class Document;

// Writes the file (packets through the registered types, write method 3).
// False without touching the file when the header was never initialised;
// otherwise true only when it opened and every packet was written.
bool save(Document& document, const voPF::Header& header, const zeString::IString& fileName);

// Both outputs null first. Reads the file into a new transaction manager with
// recording off; on success hands over that manager and the document read
// (the caller owns both: it holds one reference to the manager, to be
// released with unref() after the document was destroyed; it announces the
// document with voDMD::DocumentRestoredMsg).
// False, with both outputs null and everything read ended, when the file
// cannot be opened, its header is refused, the stream or a packet is damaged,
// the file names a class the registry does not hold, or it holds no document
// packet.
bool restore(voTXN::Manager*& manager, Document*& document, voPF::Header& header, const zeString::IString& fileName);

// Reads the file bound to the caller's manager (its recording left as it is)
// and merges the document read into `document` (voDMD::Document::merge), then
// ends the read one.
// Same failures as restore; nothing is merged then.
bool import(voTXN::Manager& manager, Document& document, voPF::Header& header, const zeString::IString& fileName);

// The header alone.
// False when the file cannot be opened or the header is refused.
bool readHeader(voPF::Header& header, const zeString::IString& fileName);

}  // namespace voDMD
