#include "setup/framework/payload_memory.h"
#include "setup/framework/payload_path.h"
#include "setup/framework/payload_str.h"
#include "setup/framework/payload_table.h"
#include "setup/framework/tstr.h"
#include "setup/testing/setup_test.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string bytesOf(const TStr& text) { return std::string(text.utf8(), text.length()); }

TEST(TStr, NarrowTextIsSevenBitAndQStringIsUtf8)
{
  EXPECT_EQ(bytesOf(TStr("Gr\xF6\xDF" "e")), "Gr??e") << "Latin-1 bytes through the 7-bit constructor";
  const QString word = QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e");
  const TStr held(word);
  EXPECT_EQ(bytesOf(held), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(held.toQString(), word);

  const QString clef = QString::fromUcs4(U"\U0001D11E");
  ASSERT_EQ(clef.size(), 2) << "a surrogate pair";
  EXPECT_EQ(bytesOf(TStr(clef)), "\xF0\x9D\x84\x9E");
  EXPECT_EQ(TStr(clef).toQString(), clef);

  // A first character that looks like a byte-order mark is still text.
  const QString thorn = QString::fromUtf8("\xC3\xBEx");
  EXPECT_EQ(TStr(thorn).toQString(), thorn);

  EXPECT_TRUE(TStr(QString()).isEmpty());
  EXPECT_TRUE(TStr(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(TStr, EncodingsRoundTripAndRefuseBrokenInput)
{
  const TStr text(QString::fromUcs4(U"a\u00E9\u20AC\U0001D11E"));
  struct Case {
    int encoding;
    char* (TStr::*copy)() const;
    int unit;
  };
  for (const Case& c : {Case{payloadUtf8, &TStr::newUtf8, 1}, Case{payloadUtf16, &TStr::newUtf16, 2},
                        Case{payloadUtf16LE, &TStr::newUtf16LE, 2}, Case{payloadUtf16BE, &TStr::newUtf16BE, 2}}) {
    char* copy = (text.*c.copy)();
    ASSERT_NE(copy, nullptr) << c.encoding;
    std::size_t bytes = 0;
    while (true) {
      bool zero = true;
      for (int i = 0; i < c.unit; ++i) zero = zero && copy[bytes + i] == 0;
      if (zero) break;
      bytes += c.unit;
    }
    EXPECT_EQ(TStr(copy, static_cast<int>(bytes), c.encoding), text) << c.encoding;
    payloadFree(copy);
  }
  char* ascii = text.newAscii();
  EXPECT_STREQ(ascii, "a???");
  payloadFree(ascii);

  // A lone high surrogate, a lone low surrogate, a cut UTF-8 sequence.
  const unsigned char high[] = {0x00, 0xD8, 0x41, 0x00};
  const unsigned char low[] = {0x00, 0xDC};
  const char cut[] = "a\xE2\x82";
  EXPECT_TRUE(TStr(reinterpret_cast<const char*>(high), 4, payloadUtf16LE).isEmpty());
  EXPECT_STREQ(payloadStrLastError().message, "unpaired high surrogate");
  EXPECT_EQ(payloadStrLastError().code, 0x80000001u);
  EXPECT_TRUE(TStr(reinterpret_cast<const char*>(low), 2, payloadUtf16LE).isEmpty());
  EXPECT_STREQ(payloadStrLastError().message, "unpaired low surrogate");
  EXPECT_TRUE(TStr(cut, 3, payloadUtf8).isEmpty());
  EXPECT_EQ(payloadStrLastError().code, 0x80000002u);
  EXPECT_TRUE(TStr("abc", 3, 9).isEmpty()) << "an unknown encoding";
}

TEST(TStr, CopyIntoAFieldNeedsTheMeasurePlusOne)
{
  // The rule that limits a 32-byte field to 29 bytes of text.
  char field[32];
  for (const auto& [length, kept] : std::vector<std::pair<int, bool>>{{29, true}, {30, false}, {0, true}}) {
    std::memset(field, 'x', sizeof field);
    const TStr text(std::string(static_cast<std::size_t>(length), 'n').c_str());
    const int written = text.copyTo(field, sizeof field, payloadUtf8);
    EXPECT_EQ(written > 0, kept) << length;
    if (kept) EXPECT_EQ(std::string(field), std::string(static_cast<std::size_t>(length), 'n'));
    else EXPECT_EQ(field[0], 'x') << "nothing written";
  }
}

TEST(TStr, ComparesSplitsAndJoins)
{
  EXPECT_LT(TStr().compare(TStr("")), 0) << "no text sorts below empty text";
  const TStr none;
  TStr assigned("x");
  assigned = none;
  EXPECT_EQ(TStr(none).compare(TStr("")), -1) << "a copy of no text has no text";
  EXPECT_EQ(assigned.compare(TStr("")), -1);
  EXPECT_EQ(TStr("ab") + TStr("cd"), TStr("abcd"));
  EXPECT_EQ(TStr("ab").at(5), '\0');

  TStr path("dir/sub/file.txt");
  EXPECT_EQ(path.splitTail("/"), TStr("file.txt"));
  EXPECT_EQ(path, TStr("dir/sub"));
  TStr list("a;b;c");
  EXPECT_EQ(list.splitToken(";"), TStr("a"));
  EXPECT_EQ(list, TStr("b;c"));
  TStr pair("key==value==x");
  EXPECT_EQ(pair.splitAtFirst("=="), TStr("key"));
  EXPECT_EQ(pair.splitAtLast("=="), TStr("x"));
  EXPECT_EQ(pair, TStr("value"));

  struct Case {
    const char* path;
    const char* text;
    const char* joined;
  };
  for (const Case& c : {Case{"C:\\temp", "sub", "C:\\temp\\sub"}, Case{"C:\\temp\\", "\\sub", "C:\\temp\\sub"},
                        Case{"C:\\temp\\", "sub", "C:\\temp\\sub"}, Case{"C:\\temp", "\\sub", "C:\\temp\\sub"},
                        Case{"C:\\temp", "", "C:\\temp"}, Case{"", "sub", "sub"}}) {
    TStr joined(c.path);
    EXPECT_EQ(joined.join(TStr(c.text), '\\'), TStr(c.joined)) << c.path << " + " << c.text;
  }
  TStr tail("b");
  EXPECT_EQ(tail.prepend(TStr("a;"), ';'), TStr("a;b"));
}

TEST(PayloadPath, HelpersUseTheNativeSeparatorAndConfine)
{
  EXPECT_EQ(payloadJoin(TStr("a\\b"), TStr("c/d")), TStr("a/b/c/d"));
  EXPECT_EQ(payloadLastComponent(TStr("C:\\src\\x.bin")), TStr("x.bin"));
  EXPECT_EQ(payloadLastComponent(TStr("/home/u/y")), TStr("y"));
  EXPECT_EQ(payloadParentPath(TStr("a/b/c")), TStr("a/b"));
  EXPECT_EQ(payloadExtension(TStr("a.tar.gz")), TStr("gz"));
  for (const char* inside : {"", "sub", "a/b", "a\\b", "..x", "a/..b"}) EXPECT_TRUE(payloadStaysInside(TStr(inside))) << inside;
  for (const char* outside : {"/abs", "\\abs", "C:\\x", "c:rel", "..", "a/../..", "a\\..\\b"})
    EXPECT_FALSE(payloadStaysInside(TStr(outside))) << outside;
}

TEST(PayloadPath, DeviceNamesAndComponents)
{
  for (const char* device : {"CON", "con", "Nul", "nul.txt", "AUX.tar.gz", "prn ", "COM1", "lpt9.log", "com0:",
                             "CONIN$", "conout$", "nul. . "})
    EXPECT_TRUE(payloadNamesDevice(device)) << device;
  for (const char* name : {"", "console", "COM", "COM10", "LPTX", "null", "aux2", "x.con", ".nul", "CONIN"})
    EXPECT_FALSE(payloadNamesDevice(name)) << name;
  EXPECT_EQ(payloadComponents(TStr("a/b\\c//./d/")), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(payloadComponents(TStr("./")).empty());
}

TEST(PayloadMemory, BlocksAreRoundedFramedAndCounted)
{
  const std::size_t bytes = payloadBytesInUse(), blocks = payloadBlocksInUse();
  auto* block = static_cast<unsigned char*>(payloadAllocate(5));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(payloadBytesInUse() - bytes, 20u);
  EXPECT_EQ(payloadBlocksInUse() - blocks, 1u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(payloadFree(block), 8u);
  EXPECT_EQ(payloadBytesInUse(), bytes);
  EXPECT_EQ(payloadBlocksInUse(), blocks);
  EXPECT_EQ(payloadFree(nullptr), 0u);
}

TEST(PayloadMemoryDeathTest, ADamagedGuardIsFatal)
{
  auto* block = static_cast<unsigned char*>(payloadAllocate(4));
  EXPECT_DEATH(
      {
        block[4] = 0;  // the tail guard
        payloadFree(block);
      },
      "tail guard");
  payloadFree(block);
}

TEST(PayloadTable, BucketsChainsAndOrder)
{
  PayloadTable<int> table(17);
  EXPECT_EQ(payloadHash("a"), 0x61u);
  EXPECT_EQ(payloadHash("ab"), 0x6162u);
  EXPECT_EQ(payloadHash("abcde"), 0x64636261u) << "first four bytes, little-endian";
  EXPECT_EQ(table.bucketOf("a"), 12u);
  EXPECT_EQ(table.bucketOf("r"), 12u);
  table.insert("r", 1);
  table.insert("b", 2);
  table.insert("a", 3);
  table.insert("r", 4);  // replaces
  EXPECT_EQ(table.size(), 3u);
  std::vector<std::string> order;
  table.forEach([&](const std::string& key, int) { order.push_back(key); });
  EXPECT_EQ(order, (std::vector<std::string>{"r", "a", "b"})) << "bucket 12 (r, a in insertion order), then 13";
  EXPECT_EQ(*table.find("r"), 4);
  EXPECT_TRUE(table.erase("r"));
  EXPECT_FALSE(table.erase("r"));
  EXPECT_EQ(table.find("r"), nullptr);
  EXPECT_EQ(*table.find("a"), 3);
}

}  // namespace
