// The resource loader: the property-list rule, the sandbox, and the shipped
// resource files.

#include "corekit/plist_item.h"
#include "platform/reskit/plist_script.h"
#include "platform/reskit/resource_loader.h"
#include "platform/reskit/tests/script_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using scripttest::ScriptFolder;

using Item = ze::Reference<voPLST::Item>;

// Meant for number items only: the result of asDouble is used without a null check.
double number(const Item& item) { return voPLST::asDouble(item)->value(); }

TEST_F(ScriptFolder, TablesBecomeArraysAndDictionariesByOneRule)
{
  // Keys 1 to n without a gap make an array, string keys a dictionary; Lua counts from 1, objectAt
  // from 0.
  const Item sequence = voRES::readPListProperties(write("a.lua", "return {1, 'two', true}"));
  const auto array = voPLST::asArray(sequence);
  ASSERT_TRUE(array);
  ASSERT_EQ(array->size(), 3);
  EXPECT_EQ(number(array->objectAt(0)), 1.0);
  EXPECT_EQ(voPLST::asString(array->objectAt(1))->value(), zeString::CString("two"));
  EXPECT_TRUE(voPLST::asBool(array->objectAt(2))->value());

  // The table c is reached twice but never from within itself, so it is converted in both places
  // and not taken for a cycle.
  const Item nested =
      voRES::readPListProperties(write("b.lua", "local c = {0.5, 0.25}\nreturn {name = 'x', face = {diffuse = c}, "
                                                 "edge = {diffuse = c}, empty = {}, off = false}"));
  const auto dictionary = voPLST::asDictionary(nested);
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(dictionary->size(), 5);
  const auto diffuse = voPLST::asArray(voPLST::asDictionary(dictionary->find("edge"))->find("diffuse"));
  ASSERT_TRUE(diffuse);
  EXPECT_EQ(number(diffuse->objectAt(1)), 0.25);
  // An empty table fits both forms; the rule makes it an array, at the top level too.
  const auto empty = voPLST::asArray(dictionary->find("empty"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(voPLST::asBool(dictionary->find("off"))->value());
  EXPECT_TRUE(voPLST::asArray(voRES::readPListProperties(write("c.lua", "return {}"))));
}

TEST_F(ScriptFolder, RefusedFormsAndFailingScriptsGiveNull)
{
  // Three groups: results that are no property list, scripts that fail while compiling or running,
  // and scripts that reach for what the sandbox withholds. The deep case nests 100 tables, past
  // the limit of 64.
  const struct {
    const char* name;
    const char* text;
  } refused[] = {
      {"nil", "return nil"},
      {"number", "return 4"},
      {"nothing", "x = 1"},
      {"mixed keys", "return {1, 2, name = 'x'}"},
      {"gap", "return {[1] = 1, [3] = 3}"},
      {"zero key", "return {[0] = 1}"},
      {"fraction key", "return {[1.5] = 1}"},
      {"boolean key", "return {[true] = 1}"},
      {"function", "return {f = function() end}"},
      {"userdata", "return {u = newproxy()}"},
      {"cycle", "local t = {} t.self = t return t"},
      {"deep", "local t = {} local c = t for i = 1, 100 do c.n = {} c = c.n end return t"},
      {"syntax", "return {"},
      {"error", "error('broken')"},
      {"runaway", "while true do end"},
      {"os", "os.execute('touch escaped') return {}"},
      {"io", "io.open('escaped', 'w') return {}"},
      {"loadstring", "return loadstring('return {}')()"},
      {"require", "require('os') return {}"},
      {"binary", "\x1bLua\x51\x00"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    // A fresh string for each script, so a message from the one before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(voRES::readPListProperties(write("r.lua", r.text), &error));
    EXPECT_NE(error.find((folder / "r.lua").string()), std::string::npos) << error;
  }
  // The error argument may be left out; a missing file still gives null.
  EXPECT_FALSE(voRES::readPListProperties(voRES::Path(folder).file("missing.lua")));
  // The os and io scripts would have made this file had their calls worked, either beside the
  // script or in the working directory.
  EXPECT_FALSE(fs::exists(folder / "escaped"));
  EXPECT_FALSE(fs::exists("escaped"));
}

TEST_F(ScriptFolder, LoaderKeepsWhatScriptsDefineInItsOwnState)
{
  voRES::Loader loader(folder);
  EXPECT_EQ(loader.getDMDResourcePath().path(), folder / "dmd");
  EXPECT_EQ(loader.getDMDResourcePath().file("FabDMD.lua").path(), folder / "dmd" / "FabDMD.lua");

  // Shared is global, so it outlives the run; the second script's assert passes only when both ran
  // in one Lua state.
  const auto first = loader.parseLuaFile(write("first.lua", "Shared = { value = 7 }"));
  EXPECT_TRUE(first->ok());
  const auto second = loader.parseLuaFile(write("second.lua", "assert(Shared.value == 7)"));
  EXPECT_TRUE(second->ok()) << second->message();
  const auto broken = loader.parseLuaFile(write("broken.lua", "while true do end"));
  // A failed run still returns a record, which carries the message.
  EXPECT_FALSE(broken->ok());
  EXPECT_NE(broken->message().find("broken.lua"), std::string::npos);
}

TEST(ShippedResources, MaterialsAndTheDocumentModelScriptRead)
{
  voRES::Loader loader;
  const voRES::Path dmd = loader.getDMDResourcePath();
  const auto materials = voPLST::asArray(voRES::readPListProperties(dmd.file("FabMaterials.lua")));
  ASSERT_TRUE(materials);
  ASSERT_EQ(materials->size(), 3);
  // The order matters: objectAt(i) is matched with names[i].
  const char* names[] = {"Cardboard", "Plastic", "Plywood"};
  for (int i = 0; i < 3; ++i) {
    const auto material = voPLST::asDictionary(materials->objectAt(i));
    ASSERT_TRUE(material);
    EXPECT_EQ(voPLST::asString(material->find("name"))->value(), zeString::CString(names[i]));
    for (const char* side : {"face", "edge"}) {
      const auto diffuse = voPLST::asArray(voPLST::asDictionary(material->find(side))->find("diffuse"));
      ASSERT_TRUE(diffuse);
      ASSERT_EQ(diffuse->size(), 4);
      for (int c = 0; c < 4; ++c) {
        const double value = number(diffuse->objectAt(c));
        // Written this way the check also fails for a NaN, which is neither >= 0 nor <= 1.
        EXPECT_TRUE(value >= 0 && value <= 1) << names[i] << " " << side;
      }
    }
  }
  // The document model script is run rather than read as a property list, so only its success is
  // checked.
  EXPECT_TRUE(loader.parseLuaFile(dmd.file("FabDMD.lua"))->ok());
}

}  // namespace
