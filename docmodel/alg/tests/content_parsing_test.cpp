// Pulling values out of JSON and XML texts by key.

#include "docmodel/alg/content_parsing.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

namespace {

using zeString::CString;
using Values = ze::vector<CString>;

TEST(ContentParsing, TheFirstKeyIsFoundDepthFirstAndAllValuesInDocumentOrder)
{
  // The nested "b" is met before the outer one although both have the same name, so the single
  // lookup gives 1 and the full list gives 1, then 2.
  const CString text = R"({"a":{"b":1},"b":2})";
  CString value;
  EXPECT_TRUE(voDMA::fabParseContent("json", text, "b", value));
  EXPECT_EQ(value, CString("1"));
  EXPECT_EQ(voDMA::fabParseContentGetAllValues("json", text, "b"), (Values{"1", "2"}));
  // The preset value shows that a missing key leaves the output alone. An empty text or an unknown
  // format clears it instead.
  value = "kept";
  EXPECT_FALSE(voDMA::fabParseContent("json", text, "missing", value));
  EXPECT_EQ(value, CString("kept"));
  EXPECT_TRUE(voDMA::fabParseContentGetAllValues("json", text, "missing").empty());
}

TEST(ContentParsing, AnArrayElementIsChosenByTheTextItsMatchKeyContains)
{
  const CString text = R"({"items":[{"name":"Oak","id":7},{"name":"Birch","id":9}]})";
  CString value = "none";
  // The match is by substring: "Bir" is part of "Birch", so the second element is chosen and its
  // id, 9, is returned.
  EXPECT_TRUE(voDMA::fabParseArray("json", text, "items", "name", "Bir", "id", value));
  EXPECT_EQ(value, CString("9"));
  value = "none";
  // True means that the array was found, not that an element matched. A caller who needs to know
  // whether "Pine" exists has to preset the value and compare it afterwards.
  EXPECT_TRUE(voDMA::fabParseArray("json", text, "items", "name", "Pine", "id", value));
  EXPECT_EQ(value, CString("none"));
  EXPECT_FALSE(voDMA::fabParseArray("json", text, "rows", "name", "Oak", "id", value));
  EXPECT_EQ(value, CString("none"));
}

TEST(ContentParsing, EmptyTextsAndUnknownFormatsGiveNothing)
{
  // The yaml row carries well-formed JSON, so it is the format name that gets it refused. The
  // empty texts return false here, whereas the malformed ones in the next test throw.
  for (const auto& [format, text] : {std::pair<CString, CString>{"json", ""}, {"xml", ""}, {"yaml", "{\"a\":1}"}}) {
    CString value = "old";
    EXPECT_FALSE(voDMA::fabParseContent(format, text, "a", value));
    EXPECT_EQ(value, CString());
    value = "old";
    EXPECT_FALSE(voDMA::fabParseArray(format, text, "a", "b", "c", "d", value));
    EXPECT_EQ(value, CString());
    EXPECT_TRUE(voDMA::fabParseContentGetAllValues(format, text, "a").empty());
  }
}

TEST(ContentParsing, TextsTheReaderRejectsPassItsErrorOn)
{
  CString value;
  EXPECT_THROW(voDMA::fabParseContent("json", "{\"a\":", "a", value), boost::property_tree::json_parser_error);
  EXPECT_THROW(voDMA::fabParseContentGetAllValues("xml", "<a><b></a>", "b"), boost::property_tree::xml_parser_error);
}

TEST(ContentParsing, XmlIsReadWithoutCommentsAndWithTrimmedWhitespace)
{
  // Trimming takes the spaces around "Birch ply" but keeps the one inside it.
  const CString text = "<stock>\n  <!-- note -->\n  <sheet>  Birch ply  </sheet>\n  <sheet>MDF</sheet>\n</stock>";
  CString value;
  EXPECT_TRUE(voDMA::fabParseContent("xml", text, "sheet", value));
  EXPECT_EQ(value, CString("Birch ply"));
  EXPECT_EQ(voDMA::fabParseContentGetAllValues("xml", text, "sheet"), (Values{"Birch ply", "MDF"}));
  // Boost's property tree files comments under this key when it keeps them, so an empty list shows
  // that they were dropped while reading.
  EXPECT_TRUE(voDMA::fabParseContentGetAllValues("xml", text, "<xmlcomment>").empty());
}

}  // namespace
