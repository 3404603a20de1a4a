#include "platform/imagekit/packet_file.h"

#include "platform/basekit/cstring.h"

#include <cstdint>
#include <cstring>

namespace zeImage::packetFile {

namespace {

// An empty picture of the given pixel type code; null for an unknown code.
Image* makeImage(int pixelType, int width, int height)
{
  switch (pixelType) {
  case TypedImage<Byte4>::pixelTypeCode: return new TypedImage<Byte4>(width, height);
  case TypedImage<float>::pixelTypeCode: return new TypedImage<float>(width, height);
  case TypedImage<FloatPixel3<float>>::pixelTypeCode: return new TypedImage<FloatPixel3<float>>(width, height);
  case TypedImage<FloatPixel2<float>>::pixelTypeCode: return new TypedImage<FloatPixel2<float>>(width, height);
  default: return nullptr;
  }
}

// The picture the body describes, or null when it is not whole.
ze::Reference<Image> readImageBody(ioReadContext& r)
{
  std::int32_t width = 0, height = 0, pixelType = 0;
  zeString::CString bytes;
  if (!r.readInt32(width) || !r.readInt32(height) || !r.readInt32(pixelType) || !r.readCString(bytes))
    return {};
  if (width < 0 || height < 0) return {};
  // Bounds the allocation by the bytes the file really holds.
  const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
  if (pixels > bytes.length()) return {};
  ze::Reference<Image> image(makeImage(pixelType, width, height));
  if (!image || image->getSizeInBytes() != bytes.length()) return {};
  if (bytes.length() != 0) std::memcpy(image->getBytes(), bytes.asChar(), bytes.length());
  return image;
}

}  // namespace

void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri)
{
  registry.supportedType(ioSimplePacketType(imagePacketType, [ri](ioClientReadContext&) {
    if (ri) ri->readImage();
  }));
}

void ReadInterface::readImage()
{
  ioReadContext& r = context();
  if (!r.startSubPacket()) return;
  ze::Reference<Image> image = readImageBody(r);
  r.endSubPacket();
  if (!image) return;
  images_.push_back(image);
  r.bindObject(image.get());
}

bool writeImage(ioWriteContext& w, const Image& image)
{
  if (w.isReferenceDefined(&image)) return w.isOK();
  w.startPacket(imagePacketType, &image);
  w.startSubPacket();
  w.writeInt32(image.getWidth());
  w.writeInt32(image.getHeight());
  w.writeInt32(image.getPixelType());
  const auto* bytes = reinterpret_cast<const char*>(image.getBytes());
  w.writeCString(zeString::CString(bytes ? bytes : "", bytes ? image.getSizeInBytes() : 0));
  w.endSubPacket();
  w.endPacket();
  return w.isOK();
}

}  // namespace zeImage::packetFile
