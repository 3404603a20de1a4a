#include "platform/basekit/cstring.h"
#include "platform/basekit/istring.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using zeString::CString;
using zeString::IString;

TEST(CString, EditingOperations)
{
  CString s;
  s.format("%s-%03d", "plan", 7);
  EXPECT_STREQ(s.asChar(), "plan-007");
  EXPECT_EQ(s.length(), 8u);
  EXPECT_EQ(s.rfind('-'), 4u);
  EXPECT_EQ(s.rfind('x'), CString::npos);
  EXPECT_EQ(s.substr(5), CString("007"));
  EXPECT_EQ(s.substr(99), CString(""));
  s.erase(4, 2);
  EXPECT_EQ(s, CString("plan07"));
  s.erase(99);  // past the end: nothing
  EXPECT_EQ(s, CString("plan07"));
  s.assign("a\0b", 3);
  EXPECT_EQ(s.length(), 3u);
  CString long_;
  long_.format("%0500d", 1);  // longer than any fixed buffer guess
  EXPECT_EQ(long_.length(), 500u);
}

TEST(CString, CompareIsBytewiseUnsigned)
{
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "abc", 0}, {"ab", "abc", -1}, {"abd", "abc", 1},
      {"", "", 0},       {"Z", "a", -1},    {"\xC3\xA9", "z", 1},  // é after z: bytes are unsigned
  };
  for (const Case& c : cases) {
    int r = CString(c.a).compare(CString(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(zeString::less{}(c.a, c.b), c.sign < 0);
  }
}

TEST(IString, StoreSizeCountsTheTerminator)
{
  EXPECT_EQ(IString().asUTF8StoreSize(), 1u);
  EXPECT_TRUE(IString().isEmpty());
  IString s("gr\xC3\xBC\xC3\x9F");  // "grüß": 4 letters, 6 bytes
  EXPECT_EQ(s.asUTF8StoreSize(), 7u);
  EXPECT_STREQ(s.asMultibyte().asChar(), s.asUTF8());
}

TEST(IString, InvalidUTF8BecomesReplacementCharacters)
{
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ok", "ok"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},            // byte that never occurs
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"end\xE2\x82", "end\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated sequence
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},       // 4-byte sequence kept
  };
  for (const Case& c : cases)
    EXPECT_STREQ(IString(zeString::CString(c.in), zeString::Encoding::UTF8).asUTF8(), c.out) << c.in;
}

TEST(IString, AppendReplaceFormatCompare)
{
  IString s("plan");
  s += IString("-69-96");
  s.replace("6", "").replace("9", "");
  EXPECT_STREQ(s.asUTF8(), "plan--");
  s.format("%d %s", 3, "sheets");
  EXPECT_EQ(s, IString("3 sheets"));
  EXPECT_LT(IString("a").compare(IString("b")), 0);
  EXPECT_EQ(IString("same").compare(IString("same")), 0);
}

}  // namespace
