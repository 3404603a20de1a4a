// JSON text of property lists: the exact layout, and that files parse as JSON.

#include "corekit/plist_json.h"
#include "corekit/tests/plist_builders.h"
#include "platform/basekit/file.h"
#include "testing/required_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace plisttest;
using voPLST::asJSON;
using voPLST::outputJSON;

struct JSONCase {
  const char* name;
  Ref value;
  const char* text;
};

const double inf = std::numeric_limits<double>::infinity();

// Shared by the text test and the file test. The entries are given with "world" before "version"
// and "up" before "front", while the text has them sorted by key.
const JSONCase& worldCase()
{
  static const JSONCase c{
      "worked example",
      dict({{"world", dict({{"up", arr({num(0), num(0), num(1)})}, {"front", arr({num(0), num(-1), num(0)})}})},
            {"version", num(1)}}),
      "{\n"
      "    \"version\": 1,\n"
      "    \"world\": {\n"
      "        \"front\": [0, -1, 0],\n"
      "        \"up\": [0, 0, 1]\n"
      "    }\n"
      "}\n"};
  return c;
}

TEST(PlistJsonTest, TextsByteForByte)
{
  const JSONCase cases[] = {
      worldCase(),
      {"numbers inline", arr({num(1), num(2.5), num(3)}), "[1, 2.5, 3]\n"},
      {"array of dictionaries", arr({dict({{"up", num(1)}}), dict({{"view", num(2)}})}),
       "[{\n    \"up\": 1\n},\n{\n    \"view\": 2\n}]\n"},
      {"array of arrays", arr({arr({num(1), num(2)}), arr({num(3)})}), "[[1, 2],\n[3]]\n"},
      {"empty array", arr({}), "[]\n"},
      {"empty dictionary", dict({}), "{\n    \n}\n"},
      {"empty dictionary at level 1", dict({{"a", dict({})}}), "{\n    \"a\": {\n        \n    }\n}\n"},
      {"0.1", num(0.1), "0.1\n"},
      {"1234567", num(1234567), "1.23457e+06\n"},
      {"2", num(2), "2\n"},
      {"1e-7", num(1e-7), "1e-07\n"},
      {"true", boolean(true), "true\n"},
      {"false", boolean(false), "false\n"},
      {"escapes", str("a\"b\\c\nd\x01\xc3\xa4"), "\"a\\\"b\\\\c\\u000ad\\u0001\xc3\xa4\"\n"},
      {"key escapes", dict({{"back\\slash", num(1)}}), "{\n    \"back\\\\slash\": 1\n}\n"},
      {"not finite", arr({num(inf), num(-inf), num(std::nan(""))}), "[null, null, null]\n"},
      {"null elements", arr({nullptr, dict({{"k", nullptr}})}), "[null, {\n    \"k\": null\n}]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(asJSON(c.value).str(), c.text) << c.name;
  // At the top level a null reference gives "{}" without a line feed, unlike a null element, which
  // gives "null".
  EXPECT_EQ(asJSON(nullptr).str(), "{}");
}

class PlistJsonFileTest : public ::testing::Test {
protected:
  // Runs even when an assertion ends the test early, so the temporary files do not pile up.
  void TearDown() override
  {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }

  std::string newPath()
  {
    paths_.push_back(zeOS::createTmpFilename("plist_json_", "json").asUTF8());
    return paths_.back();
  }

  static std::string contents(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Whether an independent parser (python3's json module) reads every file;
  // one interpreter for all of them, as starting one is slow.
  void expectAllParseAsJSON() const
  {
    // GTEST_SKIP returns from this helper only, so the caller would carry on after it; the text
    // comparisons are therefore done before the call.
    if (!quillon::test::toolInstalled("python3")) GTEST_SKIP() << "python3 is missing";
    // The line break inside the quotes is needed: Python does not allow a for statement after a
    // semicolon on the import line.
    std::string command = "python3 -c 'import json,sys\nfor f in sys.argv[1:]: json.load(open(f))'";
    for (const std::string& path : paths_) command += " '" + path + "'";
    // A file that fails to parse raises an exception in Python, which makes the exit status
    // non-zero.
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::vector<std::string> paths_;
};

TEST_F(PlistJsonFileTest, WritesTheSameTextAndItParses)
{
  const JSONCase cases[] = {
      worldCase(),
      {"array of dictionaries", arr({dict({{"up", num(1)}}), dict({{"view", arr({arr({}), str("\t\"")})}})}),
       nullptr},
      {"not finite", dict({{"a", num(inf)}, {"b", num(std::nan(""))}}), nullptr},
      {"empty dictionary", dict({{"e", dict({})}}), nullptr},
      {"null value", nullptr, "{}\n"},
      {"null element", arr({nullptr, num(1)}), nullptr},
      {"top-level string", str("\x1f"), nullptr},
  };
  for (const auto& c : cases) {
    const std::string path = newPath();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(outputJSON(zeString::IString(path.c_str()), c.value)) << c.name;
    // Rows without a text are compared with asJSON. The null value needs its own, because the file
    // gets a line feed that asJSON leaves out.
    EXPECT_EQ(contents(path), c.text ? std::string(c.text) : asJSON(c.value).str()) << c.name;
  }
  expectAllParseAsJSON();
}

TEST(PlistJsonTest, UnwritablePathFails)
{
  // The parent folder does not exist, so the file cannot be opened, and the failure is reported
  // through the return value.
  EXPECT_FALSE(outputJSON("/nonexistent-folder/camera.json", num(1)));
}

}  // namespace
