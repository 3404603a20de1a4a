#include "platform/basekit/split_with_quotes.h"
#include "platform/winapi/winapi.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

Parts split(const std::string& text, int* code = nullptr)
{
  ze::vector<zeString::CString> parts;
  zeUtil::Error e = zeUtil::splitWithQuotes(zeString::CString(text.data(), text.size()), parts);
  if (code) *code = e.code();
  Parts out;
  for (const auto& p : parts) out.emplace_back(p.asChar(), p.length());
  return out;
}

TEST(SplitWithQuotes, Table)
{
  struct Case {
    const char* text;
    Parts parts;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"prog", {"prog"}},
      {"  a \t b  ", {"a", "b"}},
      {"\"C:\\Program Files\\q.exe\" -x", {"C:\\Program Files\\q.exe", "-x"}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"\"in \\\"q\\\" \\\\\"", {"in \"q\" \\"}},
      {"C:\\dir\\file", {"C:\\dir\\file"}},
      {"trail\\", {"trail\\"}},
  };
  for (const Case& c : cases) {
    int code = -1;
    EXPECT_EQ(split(c.text, &code), c.parts) << c.text;
    EXPECT_EQ(code, 0) << c.text;
  }
}

TEST(SplitWithQuotes, UnbalancedQuoteRunsToTheEndAndFails)
{
  int code = 0;
  EXPECT_EQ(split("a \"b  c", &code), (Parts{"a", "b  c"}));
  EXPECT_EQ(code, zeUtil::Error::Syntax);
}

TEST(SplitWithQuotes, InvertsTheProcessCommandLine)
{
  const Parts lists[] = {
      {"/usr/bin/plystack"},
      {"/opt/my tools/plystack", "--help"},
      {"prog", "", "x"},
      {"prog", "a\"b", "c\\d", "e\\\"f", "tab\there"},
      {"prog", "\\", "\"", "\\\\\"\"", "ends with \\"},
      {"prog", "  lead and trail  "},
  };
  for (const Parts& args : lists) EXPECT_EQ(split(winapi::quoteCommandLine(args)), args);
}

}  // namespace
