#pragma once
// imagekit's packet companion: pictures in packet files.
//
// writeImage(context, image): writes the picture as its own packet
// ("krvn.ze.image.image": width, height, pixel type code, the pixel bytes)
// unless this file holds it already (each picture once per write). Callers
// then write a reference to it. Returns the context's status.
//
// registerTypes(registry, ri): registers the picture packet type; its reader
// is `ri`'s (null when writing: the type is only named).
//
// ReadInterface: imagekit's side of one read. Each picture packet becomes a
// TypedImage of its pixel type, bound to its packet so that references to it
// resolve. A picture of an unknown pixel type, a negative size, or bytes
// that do not match its size is not bound: references to it read as null.
// The interface keeps a counted reference to every picture read, so pictures
// nobody took end with it.
// Costs: linear in the bytes.

#include "platform/basekit/containers.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"

namespace zeImage::packetFile {

inline constexpr const char* imagePacketType = "krvn.ze.image.image";

class ReadInterface : public ioClientReadContext {
public:
  explicit ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

  const ze::vector<ze::Reference<Image>>& imagesRead() const noexcept { return images_; }

private:
  friend void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri);
  void readImage();

  ze::vector<ze::Reference<Image>> images_;
};

void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri);
bool writeImage(ioWriteContext& context, const Image& image);

}  // namespace zeImage::packetFile
