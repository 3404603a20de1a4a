// The sandbox's limits: hostile resource scripts end as ordinary failures
// (never a hang, a crash or the end of the program), and the bounded string
// library keeps the results of the one it replaces.

#include "corekit/plist_item.h"
#include "platform/reskit/lua_sandbox.h"
#include "platform/reskit/plist_script.h"
#include "platform/reskit/resource_loader.h"
#include "platform/reskit/tests/script_folder.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using scripttest::ScriptFolder;
using scripttest::scriptData;
using testing::EndsWith;
using testing::HasSubstr;
using Item = ze::Reference<voPLST::Item>;

// The message of a failed property-list read, or "" when it succeeded.
std::string readFailure(const voRES::Path& path)
{
  std::string error;
  return voRES::readPListProperties(path, &error) ? std::string() : error;
}

class SandboxLimits : public ScriptFolder {
protected:
  // Each script, read as a property list, fails with `message`.
  void expectEachFails(std::initializer_list<const char*> scripts, const char* message)
  {
    for (const char* script : scripts) {
      SCOPED_TRACE(script);
      EXPECT_THAT(readFailure(write("script.lua", script)), HasSubstr(message));
    }
  }
};

TEST_F(SandboxLimits, HostileScriptsEndAsOrdinaryResultsOnBothRoads)
{
  // What the property-list read and the loader's parse end with: a failure
  // holding the text, or success (null).
  const struct {
    const char* file;
    const char* readFails;
    const char* parseFails;
  } cases[] = {
      {"pcall_swallows_budget.lua", "ran past its work limit", "ran past its work limit"},
      {"finalizer_at_close.lua", "newproxy", "newproxy"},
      {"pattern_backtracking.lua", "pattern too complex", "pattern too complex"},
      {"rep_of_empty_string.lua", nullptr, nullptr},
      {"pattern_nested_deep.lua", "pattern nested too deeply", "pattern nested too deeply"},
      {"memory_full_deep_result.lua", "out of memory", nullptr},
      {"memory_full_number_error.lua", ": 12345", ": 12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const voRES::Path path = scriptData(c.file);
    const std::string failure = readFailure(path);
    if (c.readFails) {
      EXPECT_THAT(failure, HasSubstr(path.string()));
      EXPECT_THAT(failure, HasSubstr(c.readFails));
    } else {
      EXPECT_EQ(failure, "");
    }
    voRES::Loader loader(folder);
    const auto parsed = loader.parseLuaFile(path);
    EXPECT_EQ(parsed->ok(), c.parseFails == nullptr) << parsed->message();
    if (c.parseFails) {
      EXPECT_THAT(parsed->message(), HasSubstr(c.parseFails));
    }
  }
  const auto empty = voPLST::asArray(voRES::readPListProperties(scriptData("rep_of_empty_string.lua")));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(SandboxLimits, SpentBudgetEndsTheScriptWhateverCatchesIt)
{
  expectEachFails(
      {
          "while true do pcall(function() while true do end end) end",
          "while true do pcall(pcall, function() while true do end end) end",
          "while true do xpcall(function() while true do end end, function() while true do end end) end",
          "while true do xpcall(error, function() while true do end end) end",
          "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
          "local co = coroutine.wrap(function() while true do pcall(function() while true do end end) end end)\n"
          "while true do pcall(co) end",
          "while true do pcall(string.gsub, 'abc', '.', function() while true do end end) end",
          "while true do pcall(table.sort, {3, 2, 1}, function() while true do end end) end",
          // Spending the budget fails the run even when the script then returns.
          "local ok = pcall(function() while true do end end) return {ok}",
          // The script holds the text of the error that ends its loop on line 3,
          // so raising it allocates nothing; the handler must still not run
          // unbounded.
          "local prefix = select(2, pcall(function() error('x') end)):match('^(.*):%d+: x$')\n"
          "local texts = {prefix .. ':3: ', 'ran past its work limit', prefix .. ':3: ran past its work limit'}\n"
          "local function spin() while true do end end\n"
          "local grown = string.rep('y', 400) .. texts[3]\n"
          "xpcall(spin, function() while true do end end)",
      },
      "ran past its work limit");
}

TEST_F(SandboxLimits, WorkInsideLibraryCallsCountsAgainstTheBudget)
{
  // Each loop does much work in C for few instructions: uncounted, each
  // would run for hours.
  expectEachFails(
      {
          "local s = string.rep('x', 2^20) local i = 0 while true do i = i + 1 local t = s .. i end",
          "local t = {} while true do table.insert(t, 1, 0) end",
          "local t = {} for i = 1, 100000 do t[i] = i end while true do table.sort(t) end",
          "local t = {} for i = 1, 100000 do t['k' .. i] = i end while true do table.maxn(t) end",
          "local t = {} for i = 1, 100000 do t[i] = '' end while true do table.concat(t) end",
          "local t = {} for i = 1, 100000 do t[i] = {} end while true do collectgarbage() end",
          "local s = string.rep('a', 5000) while true do pcall(string.find, s, '.-b') end",
          "local s = string.rep('a', 2^20) local n = string.rep('a', 2^19) .. 'b'\n"
          "while true do string.find(s, n, 1, true) end",
          "while true do pcall(string.rep, 'x', 2^25) end",
      },
      "ran past its work limit");
}

TEST_F(SandboxLimits, TheRunsTimeLimitEndsWorkThatNoUnitCounts)
{
  // Comparing long strings, or making one that is already interned, is C
  // work no unit counts.
  expectEachFails(
      {
          "local a = string.rep('x', 2^24) while true do local _ = a < a end",
          "local s = string.rep('x', 2^20) while true do local t = s .. 'y' end",
      },
      "ran past its work limit");
}

TEST_F(SandboxLimits, StringLibraryBoundsAreErrorsTheScriptMayCatch)
{
  const auto results = voPLST::asArray(voRES::readPListProperties(write("bounds.lua", R"(
    local function try(f, ...) return select(2, pcall(f, ...)) end
    local long = string.rep('a', 40)
    return {
      try(string.rep, 'ab', 2^40),
      try(string.find, long, string.rep('a*', 40) .. 'b'),
      try(string.match, long, string.rep('a*', 40) .. 'b'),
      try(string.gsub, long, string.rep('a*', 40) .. 'b', ''),
      try(function() for _ in string.gmatch(long, string.rep('a*', 40) .. 'b') do end end),
      try(string.find, string.rep('a', 300), string.rep('a?', 300)),
      try(string.find, long, string.rep('(', 33) .. string.rep(')', 33)),
      #string.rep('', 2^31 - 1) .. #string.rep('ab', 0) .. string.rep('ab', 3),
    })")));
  ASSERT_TRUE(results);
  const char* expected[] = {
      "resulting string too large", "pattern too complex", "pattern too complex", "pattern too complex",
      "pattern too complex",        "pattern nested too deeply", "too many captures", "00ababab",
  };
  ASSERT_EQ(results->size(), std::size(expected));
  // A message raised in a Lua function's loop carries its place.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto text = voPLST::asString(results->objectAt(int(i)));
    ASSERT_TRUE(text) << i;
    EXPECT_THAT(text->value().asChar(), EndsWith(expected[i])) << i;
  }
}

std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

TEST(BoundedStringLibrary, GivesTheResultsAndErrorsOfTheLibraryItReplaces)
{
  const std::string path = scriptData("string_library_calls.lua").string();

  lua_State* plain = luaL_newstate();
  ASSERT_TRUE(plain);
  luaL_openlibs(plain);
  ASSERT_EQ(luaL_loadfile(plain, path.c_str()), 0) << lua_tostring(plain, -1);
  ASSERT_EQ(lua_pcall(plain, 0, 1, 0), 0) << lua_tostring(plain, -1);
  const std::vector<std::string> expected = lines(lua_tostring(plain, -1));
  lua_close(plain);

  voRES::LuaSandbox sandbox;
  std::string error;
  ASSERT_TRUE(sandbox.runFile(path, 1, error)) << error;
  const std::vector<std::string> got = lines(lua_tostring(sandbox.state(), -1));

  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]);
}

TEST_F(SandboxLimits, ErrorValuesOfEveryTypeBecomeMessages)
{
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"error('plain text', 0)", ": plain text"},
      {"error(12345, 0)", ": 12345"},
      {"error(0.5)", ": 0.5"},
      {"error({})", ": error object is a table value"},
      {"error()", ": error object is a nil value"},
      {"error(true)", ": error object is a boolean value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_THAT(readFailure(write("e.lua", c.script)), HasSubstr(c.message));
  }
}

TEST_F(SandboxLimits, TablesAreReadToTheirDocumentedDepthAndNoFurther)
{
  // `levels` tables, each the only element of the one before.
  const auto nested = [&](int levels) {
    return write("deep.lua", "local t = {} local c = t for i = 2, " + std::to_string(levels) +
                                 " do c[1] = {} c = c[1] end return t");
  };
  Item item = voRES::readPListProperties(nested(64));
  for (int level = 1; level < 64; ++level) {
    ASSERT_TRUE(voPLST::asArray(item)) << level;
    item = voPLST::asArray(item)->objectAt(0);
  }
  EXPECT_TRUE(voPLST::asArray(item) && voPLST::asArray(item)->empty());
  EXPECT_THAT(readFailure(nested(65)), HasSubstr("nested more than 64 deep"));

  // A table shared twice at every level stands for 2^40 values: its
  // conversion runs out of the script's memory instead of the program's.
  EXPECT_THAT(readFailure(write("shared.lua", "local t = {} for i = 1, 40 do t = {t, t} end return t")),
              HasSubstr("out of memory"));
}

TEST_F(SandboxLimits, AFileLargerThanTheScriptsMemoryIsNotRead)
{
  // Blank apart from its last line: it would compile in no memory at all.
  const std::string blank(std::size_t(64) << 20, ' ');
  EXPECT_THAT(readFailure(write("large.lua", blank + "\nreturn {}")), HasSubstr("larger than a script may be"));
  EXPECT_EQ(readFailure(write("large.lua", blank.substr(10) + "\nreturn {}")), "");
}

TEST_F(SandboxLimits, LoaderRunsOnAfterAScriptSpendsItsBudget)
{
  voRES::Loader loader(folder);
  const auto spent = loader.parseLuaFile(
      write("spent.lua", "Worker = coroutine.create(function() while true do pcall(function() while true do end "
                         "end) end end) Kept = 1 coroutine.resume(Worker)"));
  EXPECT_FALSE(spent->ok());
  EXPECT_THAT(spent->message(), HasSubstr("ran past its work limit"));
  const auto next = loader.parseLuaFile(
      write("next.lua", "assert(Kept == 1) assert(coroutine.status(Worker) == 'dead') Shared = {7}"));
  EXPECT_TRUE(next->ok()) << next->message();
  EXPECT_TRUE(loader.parseLuaFile(write("last.lua", "assert(Shared[1] == 7)"))->ok());
}

}  // namespace
