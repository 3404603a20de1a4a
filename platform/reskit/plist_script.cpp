#include "platform/reskit/plist_script.h"

#include "corekit/debug.h"
#include "platform/reskit/lua_sandbox.h"
#include "platform/reskit/resource_loader.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <set>
#include <stdexcept>

namespace voRES {

namespace {

constexpr int maxDepth = 64;

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

ze::Reference<voPLST::Item> convertValue(lua_State* L, int index, std::set<const void*>& open, int depth);

// Keys of the table at `index`: how many, whether all are strings, and
// whether they are exactly 1..n.
ze::Reference<voPLST::Item> convertTable(lua_State* L, int index, std::set<const void*>& open, int depth)
{
  if (depth > maxDepth) throw Refused("tables nested too deeply");
  const void* identity = lua_topointer(L, index);
  if (!open.insert(identity).second) throw Refused("a table contains itself");
  if (!lua_checkstack(L, 4)) throw Refused("out of stack");

  int count = 0, strings = 0;
  bool sequence = true;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    ++count;
    if (lua_type(L, -2) == LUA_TSTRING) {
      ++strings;
      sequence = false;
    } else if (lua_type(L, -2) == LUA_TNUMBER) {
      const lua_Number key = lua_tonumber(L, -2);
      if (key != std::floor(key) || key < 1) sequence = false;
    } else {
      sequence = false;
    }
    lua_pop(L, 1);
  }
  ze::Reference<voPLST::Item> result;
  if (count == 0 || sequence) {
    ze::Reference<voPLST::Array> array(new voPLST::Array);
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, index, i);
      if (lua_isnil(L, -1)) throw Refused("a list has gaps in its keys");
      array->insert(convertValue(L, lua_gettop(L), open, depth + 1));
      lua_pop(L, 1);
    }
    result = array;
  } else if (strings == count) {
    ze::Reference<voPLST::Dictionary> dictionary(new voPLST::Dictionary);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      std::size_t length = 0;
      const char* key = lua_tolstring(L, -2, &length);
      dictionary->insert(zeString::CString(key, length), convertValue(L, lua_gettop(L), open, depth + 1));
      lua_pop(L, 1);
    }
    result = dictionary;
  } else {
    throw Refused("a table mixes keys that are neither a list nor names");
  }
  open.erase(identity);
  return result;
}

ze::Reference<voPLST::Item> convertValue(lua_State* L, int index, std::set<const void*>& open, int depth)
{
  switch (lua_type(L, index)) {
  case LUA_TBOOLEAN:
    return ze::Reference<voPLST::Item>(new voPLST::Bool(lua_toboolean(L, index) != 0));
  case LUA_TNUMBER:
    return ze::Reference<voPLST::Item>(new voPLST::Double(lua_tonumber(L, index)));
  case LUA_TSTRING: {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return ze::Reference<voPLST::Item>(new voPLST::String(zeString::CString(text, length)));
  }
  case LUA_TTABLE:
    return convertTable(L, index, open, depth);
  default:
    throw Refused(std::string("a value of type ") + lua_typename(L, lua_type(L, index)) + " has no property form");
  }
}

}  // namespace

ze::Reference<voPLST::Item> readPListProperties(const Path& path, std::string* error)
{
  std::string message;
  ze::Reference<voPLST::Item> result;
  try {
    LuaSandbox sandbox;
    lua_State* L = sandbox.state();
    if (sandbox.runFile(path.string(), 1, message)) {
      if (!lua_istable(L, -1)) {
        message = path.string() + ": the script returns no table";
      } else {
        std::set<const void*> open;
        result = convertValue(L, lua_gettop(L), open, 0);
      }
    }
  } catch (const Refused& refused) {
    message = path.string() + ": " + refused.what();
  } catch (const std::bad_alloc&) {
    message = path.string() + ": out of memory";
  }
  if (!result) {
    voSupport::Debug::getInstance().print_(voSupport::DebugCode::Resources, "%s", message.c_str());
    if (error) *error = message;
  }
  return result;
}

}  // namespace voRES
