/*
 * Checks the packet file header both as raw bytes and through its own reader. saved() makes a
 * header from a small image and writes it to memory; the tests then inspect those bytes, damage or
 * cut them, and pass them back through readHeader(). The damage cases use the offsets that the
 * round-trip test asserts. A Locator has to exist first, since making a header takes its image
 * encoder from there.
 */
#include "packetio/header.h"
#include "testing/packet_test_support.h"

#include <gtest/gtest.h>

namespace {

std::string writeHeader(const voPF::Header& header)
{
  pftest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  EXPECT_TRUE(header.write(out));
  // Closed before the bytes are taken, because a buffered stream may still hold the end of the
  // header.
  out.close();
  return sink.bytes;
}

bool readHeader(const std::string& bytes, voPF::Header& header)
{
  pftest::ByteSource source(bytes);
  ioBufferedStreamInput in;
  in.open(source);
  return header.initialize(in);
}

std::uint32_t bigEndianAt(const std::string& b, std::size_t at)
{
  // Each byte passes through uint8_t first: where char is signed, 0x89 would widen to 0xffffff89
  // and spoil the OR. Bytes 00 00 01 2c give 300.
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

void putBigEndian(std::string& b, std::size_t at, std::uint32_t v)
{
  // The shifts run 24, 16, 8, 0; the four bytes must already exist in the string.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A header written the way the system writes it, and its PNG and name lengths.
struct Saved {
  voPF::Header header;
  std::string bytes;
  std::size_t n = 0, l = 0;
};

Saved saved()
{
  Saved s;
  EXPECT_TRUE(s.header.initialize(pftest::testImage(6, 4), false));
  s.bytes = writeHeader(s.header);
  s.n = s.header.getPreviewAsPNGData().size();
  s.l = s.header.getProductName().length();
  return s;
}

TEST(Header, RoundTripKeepsEveryFieldAtItsByteOffset)
{
  pftest::Locator locator;
  Saved s = saved();
  EXPECT_TRUE(s.header.isInitialized());
  EXPECT_GT(s.n, 0u);
  EXPECT_EQ(s.header.getProductName(), zeString::CString("Project Quillon"));
  // The fixed 46 is 28 bytes up to the PNG, 4 of name length, 12 of version numbers and 2 flags.
  // It is asserted so that the computed offsets below stay inside the string.
  ASSERT_EQ(s.bytes.size(), 46 + s.n + s.l);
  EXPECT_EQ(s.bytes.substr(0, 4), std::string("\xcc\x7d\x4e\x1f", 4));
  EXPECT_EQ(bigEndianAt(s.bytes, 24), s.n);
  EXPECT_EQ(s.bytes.substr(28, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bigEndianAt(s.bytes, 28 + s.n), s.l);
  EXPECT_EQ(s.bytes.substr(32 + s.n, s.l), "Project Quillon");
  EXPECT_EQ(bigEndianAt(s.bytes, 32 + s.n + s.l), 0u);
  EXPECT_EQ(bigEndianAt(s.bytes, 36 + s.n + s.l), 5u);
  EXPECT_EQ(bigEndianAt(s.bytes, 40 + s.n + s.l), 0u);
  EXPECT_EQ(s.bytes.substr(44 + s.n + s.l), std::string("\x01\x01", 2));

  voPF::Header back;
  ASSERT_TRUE(readHeader(s.bytes, back));
  EXPECT_TRUE(back.isInitialized());
  EXPECT_EQ(back.getMagicNumber(), voPF::Header::systemIdentifier());
  EXPECT_EQ(back.getTimestamp(), s.header.getTimestamp());
  EXPECT_GT(back.getTimestamp(), 1600000000);
  EXPECT_EQ(back.getPreviewAsPNGData(), s.header.getPreviewAsPNGData());
  EXPECT_EQ(back.getProductName(), s.header.getProductName());
  EXPECT_EQ(back.getVersionMajor(), 0);
  EXPECT_EQ(back.getVersionMinor(), 5);
  EXPECT_EQ(back.getVersionRevision(), 0);
  EXPECT_TRUE(back.isCompressed());
  EXPECT_TRUE(back.isChecksummed());

  auto preview = back.getPreview();
  ASSERT_TRUE(preview);
  auto original = pftest::testImage(6, 4);
  // memcmp takes one length for both buffers, so unequal sizes must stop the test here.
  ASSERT_EQ(preview->getSizeInBytes(), original->getSizeInBytes());
  EXPECT_EQ(std::memcmp(preview->getBytes(), original->getBytes(), original->getSizeInBytes()), 0);
  EXPECT_EQ(back.getPreview(), preview) << "decoded once and kept";
  EXPECT_EQ(voPF::Header::getNativeFileExtension(), zeString::IString("plyk"));
}

TEST(Header, ReadingRefusesDamagedFields)
{
  pftest::Locator locator;
  Saved s = saved();
  const std::size_t nameAt = 28 + s.n;
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    bool accepted;
  };
  // Swaps in a name of `length` letters with a matching length field and keeps the rest intact, so
  // only the length can cause a refusal. `length` is captured by value because the returned lambda
  // outlives this call.
  auto withName = [&](std::size_t length) {
    return [&, length](std::string& b) {
      b = b.substr(0, nameAt) + std::string(4, '\0') + std::string(length, 'q') + b.substr(nameAt + 4 + s.l);
      putBigEndian(b, nameAt, static_cast<std::uint32_t>(length));
    };
  };
  // As a signed 32-bit number 0xfffffff0 is -16. From the start of the PNG n + 33 bytes remain
  // (the name has 15), so n + 100 runs past the end. The identifier is moved both ways to catch a
  // comparison that tests one side only.
  Case cases[] = {
      {"as written", [](std::string&) {}, true},
      {"PNG length 0", [](std::string& b) { putBigEndian(b, 24, 0); }, false},
      {"PNG length negative", [](std::string& b) { putBigEndian(b, 24, 0xfffffff0u); }, false},
      {"PNG length huge", [](std::string& b) { putBigEndian(b, 24, 0x7fffffffu); }, false},
      {"PNG length beyond the file", [&](std::string& b) { putBigEndian(b, 24, std::uint32_t(s.n + 100)); }, false},
      {"name length 0", withName(0), false},
      {"name length 128", withName(128), false},
      {"name length 127", withName(127), true},
      {"identifier ordering before the system's", [](std::string& b) { b[0] = 0x01; }, false},
      {"identifier ordering after the system's", [](std::string& b) { b[0] = char(0xff); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = s.bytes;
    c.edit(bytes);
    voPF::Header back;
    EXPECT_EQ(readHeader(bytes, back), c.accepted);
    EXPECT_EQ(back.isInitialized(), c.accepted);
    // Among the refused cases, the first byte differs only where the identifier was edited.
    if (!c.accepted && bytes[0] != s.bytes[0]) {
      EXPECT_TRUE(back.getMagicNumber().isNil());
    }
  }
  for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
    voPF::Header back;
    EXPECT_FALSE(readHeader(s.bytes.substr(0, cut), back)) << "cut at " << cut;
  }
}

// An encoder that produces nothing.
class FailingImageIO : public voRES::ImageIO {
public:
  Encoded encodePNG(const zeImage::Image&) const override { return {}; }
};

TEST(Header, MakingForSavingRefusesUnfitImages)
{
  pftest::Locator locator;
  struct Case {
    const char* name;
    ze::Reference<zeImage::Image> image;
    bool accepted;
  };
  // Each side alone goes one past the limit, and 1024 x 1024 shows that the limit itself is
  // allowed. The float image has a fitting size, so its pixel type must be what is refused.
  Case cases[] = {
      {"no image", nullptr, false},
      {"1025 x 1", pftest::testImage(1025, 1), false},
      {"1 x 1025", pftest::testImage(1, 1025), false},
      {"1024 x 1024", pftest::testImage(1024, 1024), true},
      {"not Byte4", ze::Reference<zeImage::Image>(new zeImage::TypedImage<float>(4, 4)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    voPF::Header header;
    EXPECT_EQ(header.initialize(c.image, true), c.accepted);
    EXPECT_EQ(header.isInitialized(), c.accepted);
  }
  // An encoder giving no bytes would make a file that never opens.
  locator.imageIO = std::make_unique<FailingImageIO>();
  // Clearing drops the broadcaster too, so it is added again beside the new encoder.
  locator.info.clearInterfaces();
  locator.info.add<voSupport::Broadcaster>(&locator.broadcaster);
  locator.info.add<voRES::ImageIO>(locator.imageIO.get());
  voPF::Header header;
  EXPECT_FALSE(header.initialize(pftest::testImage(4, 4), true));
  EXPECT_FALSE(header.isInitialized());
}

}  // namespace
