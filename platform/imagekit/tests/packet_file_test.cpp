// Pictures through a packet stream: a holder packet refers to pictures
// written into packets of their own.

#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/imagekit/packet_file.h"
#include "testing/io_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pf = zeImage::packetFile;
constexpr const char* holderType = "test.pictures";

// Writes a holder with references to `images`; `extra` may write raw
// picture packets of its own.
std::string write(const std::vector<const zeImage::Image*>& images,
                  const std::function<void(ioWriteContext&)>& extra = {})
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  ioSimplePacketRegistry registry(false);
  registry.supportedType(ioSimplePacketType(holderType, {}));
  pf::registerTypes(registry, nullptr);
  auto w = ioWriteContextAlloc(out, 3, registry);
  w->startFile();
  // Runs before the holder is opened, so packets written by hand come ahead of the holder that
  // refers to them.
  if (extra) extra(*w);
  w->startPacket(holderType, &images);
  w->startSubPacket();
  w->writeInt32(static_cast<std::int32_t>(images.size()));
  for (const zeImage::Image* image : images) {
    // Must succeed for a picture that is already in the file too: the round-trip test passes the
    // same picture twice.
    EXPECT_TRUE(pf::writeImage(*w, *image));
    w->writeReference(image);
  }
  w->endSubPacket();
  w->endPacket();
  EXPECT_TRUE(w->endFile());
  out.close();
  return sink.bytes;
}

// Reads a file back on construction and keeps the results. Members are declared so that whatever
// is pointed at outlives its user: the context uses the registry and the stream, the stream uses
// the source, and destruction runs in reverse. The registered callback captures `this`, so an
// object must stay where it was built.
struct ReadBack {
  explicit ReadBack(const std::string& bytes) : source(bytes)
  {
    in.open(source);
    context = ioReadContextAlloc(in, registry);
    images = std::make_unique<pf::ReadInterface>(*context);
    // The context already holds the registry at this point; what matters is that both
    // registrations come before readFile, which needs the handlers.
    pf::registerTypes(registry, images.get());
    registry.supportedType(ioSimplePacketType(holderType, [this](ioClientReadContext&) {
      ioReadContext& r = *context;
      r.startSubPacket();
      std::int32_t n = 0;
      r.readCount(n);
      // Sized once before the loop, so the slot addresses passed to readReference don't move while
      // the references are being read.
      slots.resize(std::size_t(n));
      for (zeImage::Image*& slot : slots) r.readReference(slot);
      r.endSubPacket();
    }));
    ok = context->readFile(*images);
  }
  ioSimplePacketRegistry registry{true};
  iotest::ByteSource source;
  ioBufferedStreamInput in;
  std::unique_ptr<ioReadContext> context;
  std::unique_ptr<pf::ReadInterface> images;
  std::vector<zeImage::Image*> slots;
  bool ok = false;
};

bool samePicture(const zeImage::Image& a, const zeImage::Image& b)
{
  // Sizes are compared before the bytes so memcmp stays within both buffers, and it is skipped for
  // empty pictures, whose byte pointer may be null; memcmp doesn't allow null even for length 0.
  return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() && a.getPixelType() == b.getPixelType() &&
         a.getSizeInBytes() == b.getSizeInBytes() &&
         (a.getSizeInBytes() == 0 || std::memcmp(a.getBytes(), b.getBytes(), a.getSizeInBytes()) == 0);
}

TEST(ImagePacketFile, EveryPixelTypeRoundTripsOncePerFile)
{
  zeImage::TypedImage<zeImage::Byte4> bytes(3, 2);
  // Byte 5 is the second byte of pixel 1 (5 = 1 * 4 + 1), so a shift by a byte or a pixel would
  // show.
  bytes.getBytes()[5] = 200;
  zeImage::TypedImage<float> floats(2, 2);
  reinterpret_cast<float*>(floats.getBytes())[3] = -1.5f;
  zeImage::TypedImage<zeImage::FloatPixel3<float>> rgb(1, 4);
  zeImage::TypedImage<zeImage::FloatPixel2<float>> gradients(2, 1);
  zeImage::TypedImage<zeImage::Byte4> empty(0, 0);
  // `bytes` stands first and last to check sharing, and `empty` covers a picture without any
  // pixels.
  const std::vector<const zeImage::Image*> images{&bytes, &floats, &rgb, &gradients, &empty, &bytes};

  ReadBack back(write(images));
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.slots.size(), images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(back.slots[i], nullptr);
    EXPECT_TRUE(samePicture(*back.slots[i], *images[i]));
  }
  // Both references to `bytes` must arrive as one object, not as two equal copies: six slots, five
  // pictures read.
  EXPECT_EQ(back.slots.front(), back.slots.back());
  EXPECT_EQ(back.images->imagesRead().size(), 5u);
}

// A picture packet written by hand, referred to by the holder.
TEST(ImagePacketFile, DamagedPicturesReadAsNullReferences)
{
  // Header fields as written to the packet, with `bytes` the length of the payload that follows,
  // chosen independently of them.
  struct Case {
    const char* name;
    std::int32_t width, height, pixelType;
    std::size_t bytes;
  };
  // Each row breaks one thing. A 2 x 2 picture of type 1 needs 16 bytes and gets 15. The negative
  // width comes with 0 bytes, which would match a size clamped to 0. In the last row the product
  // 2^30 * 2^30 * 4 = 2^62 has its low 32 bits all zero, so a size computed in 32 bits would look
  // small.
  const Case cases[] = {
      {"unknown pixel type", 1, 1, 9, 4},
      {"bytes short of the size", 2, 2, 1, 15},
      {"negative size", -1, 4, 1, 0},
      {"huge size, few bytes", 1 << 30, 1 << 30, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeImage::TypedImage<zeImage::Byte4> stand(1, 1);  // its address names the raw packet
    const std::string file = write({&stand}, [&](ioWriteContext& w) {
      // The cast yields the base-class address that write() later passes to writeReference, which
      // ties the holder's reference to this packet.
      w.startPacket(pf::imagePacketType, static_cast<const zeImage::Image*>(&stand));
      w.startSubPacket();
      w.writeInt32(c.width);
      w.writeInt32(c.height);
      w.writeInt32(c.pixelType);
      w.writeCString(zeString::CString(std::string(c.bytes, '\x7f')));
      w.endSubPacket();
      w.endPacket();
    });
    ReadBack back(file);
    // A damaged picture costs only its own reference; the file as a whole still reads
    // successfully.
    EXPECT_TRUE(back.ok);
    ASSERT_EQ(back.slots.size(), 1u);
    EXPECT_EQ(back.slots[0], nullptr);
  }
}

}  // namespace
