/*
 * Checks wrap with a table of widths and texts, with words too wide for the line, and with bytes
 * above 127.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/text.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

TEST(Wrap, Table)
{
  struct Case {
    int width;
    const char* text;
    const char* wrapped;
  };
  // In "a bb ccc" the first two words take 4 bytes and all three take 8, so width 7 breaks at the
  // same place as width 4.
  const Case cases[] = {
    {4, "a bb ccc", "a bb\nccc"},
    {8, "a bb ccc", "a bb ccc"},
    {7, "a bb ccc", "a bb\nccc"},
    {3, "a bb ccc", "a\nbb\nccc"},
    {100, "  leading and trailing  ", "leading and trailing"},
    {100, " \t\n ", ""},
    {100, "", ""},
    {100, "x", "x"},
    {100, "two   blanks", "two   blanks"},
    {6, "two   blanks", "two\nblanks"},
    {6, "ab\ncd ef", "ab\ncd\nef"},
    {10, "ab\ncd ef", "ab\ncd ef"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrap(c.width, c.text), c.wrapped) << c.width << " '" << c.text << "'";
}

TEST(Wrap, WordWiderThanTheColumnThrows)
{
  // The widest word has 3 bytes, so 2 is just too narrow; 0 and -1 must fail in the same way.
  for (int width : {2, 0, -1}) {
    try {
      wrap(width, "a bb ccc");
      FAIL() << width;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), "wrap: token is too large for a single column");
    }
  }
}

TEST(Wrap, CountsBytesAndTreatsHighBytesAsLetters)
{
  // Both words are one character of two bytes and exactly fill the width.
  EXPECT_EQ(wrap(2, "\xc3\xa9 \xc3\xa9"), "\xc3\xa9\n\xc3\xa9");
}

}  // namespace
}  // namespace kerfwork
