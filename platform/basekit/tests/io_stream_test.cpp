#include "platform/basekit/io/buffered_stream.h"
#include "testing/io_test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct Mode {
  const char* name;
  bool checksum;
  bool compress;
};

const Mode modes[] = {
    {"raw", false, false}, {"checksummed", true, false}, {"compressed", false, true}, {"both", true, true}};

// A head in raw transfer, then a body of mixed small and large writes
// (crossing block boundaries) under the mode's switches.
std::string body()
{
  std::string b;
  std::mt19937 random(7);
  for (int i = 0; i < 300000; ++i) b += static_cast<char>(i % 7 == 0 ? random() : i % 251);
  b += std::string(ioBufferedStream::blockSize + 123, 'z');
  return b;
}

std::string writeFile(const Mode& mode, const std::string& head, const std::string& data)
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  EXPECT_TRUE(out.open(sink));
  EXPECT_TRUE(out.writeData(head.data(), head.size()));
  EXPECT_TRUE(out.checksum(mode.checksum));
  EXPECT_TRUE(out.compress(mode.compress));
  for (std::size_t at = 0; at < data.size();) {
    std::size_t n = std::min<std::size_t>(data.size() - at, at % 3 ? 17 : 70000);
    EXPECT_TRUE(out.writeData(data.data() + at, n));
    at += n;
  }
  EXPECT_TRUE(out.close());
  return sink.bytes;
}

// Reads the head raw and the body under the mode; the stream's error at the end.
int readFile(const Mode& mode, const std::string& file, std::size_t headSize, std::string& data,
             std::size_t dataSize)
{
  iotest::ByteSource source(file);
  ioBufferedStreamInput in;
  EXPECT_TRUE(in.open(source));
  std::string head(headSize, '\0');
  in.readData(head.data(), headSize);
  in.checksum(mode.checksum);
  in.compress(mode.compress);
  data.assign(dataSize, '\0');
  in.readData(data.data(), dataSize);
  return in.error();
}

TEST(ioBufferedStream, RoundTripsInEveryMode)
{
  const std::string head = "HEAD-raw-bytes";
  const std::string data = body();
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::string file = writeFile(mode, head, data);
    EXPECT_EQ(file.compare(0, head.size(), head), 0) << "the head stays raw";
    if (mode.compress) {
      EXPECT_LT(file.size(), data.size() / 2);
    }
    std::string back;
    EXPECT_EQ(readFile(mode, file, head.size(), back, data.size()), ioStreamOK);
    EXPECT_TRUE(back == data);

    // Asking for one byte more than was written is a clean end of data.
    iotest::ByteSource source(file);
    ioBufferedStreamInput in;
    in.open(source);
    std::string all(head.size(), '\0');
    in.readData(all.data(), head.size());
    in.checksum(mode.checksum);
    in.compress(mode.compress);
    EXPECT_TRUE(in.skip(data.size()));
    char c;
    EXPECT_FALSE(in.peekChar(c));
    EXPECT_FALSE(in.readChar(c));
    EXPECT_EQ(in.error(), ioStreamEndOfData);
  }
}

TEST(ioBufferedStream, DamageInABlockedBodyFailsCleanly)
{
  const std::string head = "H";
  const std::string data = body();
  for (const Mode& mode : modes) {
    if (!mode.checksum && !mode.compress) continue;
    SCOPED_TRACE(mode.name);
    std::string file = writeFile(mode, head, data);
    std::mt19937 random(11);
    for (int trial = 0; trial < 40; ++trial) {
      std::string bad = file;
      std::size_t at = 1 + random() % (bad.size() - 1);
      bad[at] = static_cast<char>(bad[at] ^ (1 + random() % 255));
      std::string back;
      int error = readFile(mode, bad, head.size(), back, data.size());
      // Without a checksum damage may go unnoticed (or be harmless, in
      // padding bits); the read must still end cleanly.
      if (mode.checksum) {
        EXPECT_NE(error, ioStreamOK) << "byte " << at;
      }
    }
    // Truncated anywhere in the body: a clean failure.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), file.size() / 2, file.size() - 1}) {
      std::string back;
      EXPECT_NE(readFile(mode, file.substr(0, cut), head.size(), back, data.size()), ioStreamOK);
    }
  }
}

TEST(ioBufferedStream, ChecksumCatchesEveryByteOfASmallBody)
{
  const Mode both = modes[3];
  const std::string data = "a small body of a document";
  std::string file = writeFile(both, "", data);
  for (std::size_t at = 0; at < file.size(); ++at) {
    std::string bad = file;
    bad[at] = static_cast<char>(bad[at] ^ 0x20);
    std::string back;
    EXPECT_NE(readFile(both, bad, 0, back, data.size()), ioStreamOK) << "byte " << at;
  }
}

TEST(ioBufferedStream, HostileBlockLengthsAreRefusedBeforeUse)
{
  // A block claiming 4 GiB of data, and one claiming more stored bytes than
  // deflate can ever need.
  const std::string lengths[] = {std::string("\xff\xff\xff\xff", 4),
                                 std::string("\x10\x00\x00\x00\xff\xff\xff\x7f", 8)};
  for (const std::string& file : lengths) {
    std::string back;
    EXPECT_EQ(readFile(modes[2], file, 0, back, 16), ioStreamCorrupt);
  }
}

TEST(ioBufferedStream, UnopenedAndMissingFilesFail)
{
  ioBufferedStreamOutput out;
  EXPECT_FALSE(out.writeChar('x'));
  EXPECT_EQ(out.error(), ioStreamNotOpen);
  ioBufferedStreamInput in;
  char c;
  EXPECT_FALSE(in.readChar(c));
  EXPECT_FALSE(in.openFile("/nonexistent-folder/none.plyk"));
  EXPECT_EQ(in.error(), ioStreamOpenFailed);
  EXPECT_FALSE(out.openFile("/nonexistent-folder/none.plyk"));
  EXPECT_EQ(out.error(), ioStreamOpenFailed);
}

}  // namespace
