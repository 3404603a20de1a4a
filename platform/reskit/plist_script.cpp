#include "platform/reskit/plist_script.h"

#include "corekit/debug.h"
#include "platform/reskit/lua_sandbox.h"
#include "platform/reskit/resource_loader.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <new>

namespace voRES {

namespace {

constexpr int maxDepth = 64;

// The returned value is read in two passes. The first runs inside the
// state's protected call, where anything may raise (running out of the
// state's memory, a refused form): it checks the form and writes it out as
// a flat list of (tag, value) pairs in a Lua table. The second reads that
// list with calls that cannot raise and builds the items; only it holds C++
// objects, which a Lua error (a longjmp) would skip.
enum Tag : int { ListTag = 1, DictionaryTag, KeyTag, NumberTag, StringTag, BoolTag };

// --- first pass: check and flatten (a Lua C function; holds nothing to destroy)

struct Flattening {
  int tokens;  // stack index of the token list
  lua_Integer count;
  int path[maxDepth];  // stack indices of the tables being walked
};

// Appends (tag, the value at the top of the stack) and pops the value.
void emit(lua_State* L, Flattening& walk, Tag tag)
{
  lua_pushinteger(L, tag);
  lua_rawseti(L, walk.tokens, int(++walk.count));
  lua_rawseti(L, walk.tokens, int(++walk.count));
}

void emitCount(lua_State* L, Flattening& walk, Tag tag, int count)
{
  lua_pushinteger(L, count);
  emit(L, walk, tag);
}

void flattenValue(lua_State* L, Flattening& walk, int index, int depth);

// Counts the keys of the table at `index`; whether all are strings, and
// whether all are whole numbers from 1 on.
int classifyKeys(lua_State* L, int index, bool& sequence, bool& names)
{
  int count = 0, strings = 0;
  sequence = true;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pop(L, 1);
    ++count;
    if (lua_type(L, -1) == LUA_TSTRING) {
      ++strings;
      sequence = false;
    } else if (lua_type(L, -1) == LUA_TNUMBER) {
      const lua_Number key = lua_tonumber(L, -1);
      if (key != std::floor(key) || key < 1) sequence = false;
    } else {
      sequence = false;
    }
  }
  names = strings == count;
  return count;
}

void flattenTable(lua_State* L, Flattening& walk, int index, int depth)
{
  if (depth > maxDepth) luaL_error(L, "tables nested more than %d deep", maxDepth);
  for (int i = 0; i < depth - 1; ++i)
    if (lua_rawequal(L, walk.path[i], index)) luaL_error(L, "a table contains itself");
  walk.path[depth - 1] = index;
  luaL_checkstack(L, 4, "tables nested too deeply");

  bool sequence = false, names = false;
  const int count = classifyKeys(L, index, sequence, names);
  if (count == 0 || sequence) {
    emitCount(L, walk, ListTag, count);
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, index, i);
      if (lua_isnil(L, -1)) luaL_error(L, "a list has gaps in its keys");
      flattenValue(L, walk, lua_gettop(L), depth + 1);
      lua_pop(L, 1);
    }
  } else if (names) {
    emitCount(L, walk, DictionaryTag, count);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      lua_pushvalue(L, -2);
      emit(L, walk, KeyTag);
      flattenValue(L, walk, lua_gettop(L), depth + 1);
      lua_pop(L, 1);
    }
  } else {
    luaL_error(L, "a table mixes keys that are neither a list nor names");
  }
}

void flattenValue(lua_State* L, Flattening& walk, int index, int depth)
{
  switch (lua_type(L, index)) {
  case LUA_TBOOLEAN:
    lua_pushvalue(L, index);
    emit(L, walk, BoolTag);
    return;
  case LUA_TNUMBER:
    lua_pushvalue(L, index);
    emit(L, walk, NumberTag);
    return;
  case LUA_TSTRING:
    lua_pushvalue(L, index);
    emit(L, walk, StringTag);
    return;
  case LUA_TTABLE:
    flattenTable(L, walk, index, depth);
    return;
  default:
    luaL_error(L, "a value of type %s has no property form", luaL_typename(L, index));
  }
}

// Argument: the returned table. Result: its token list.
int flattenResult(lua_State* L)
{
  lua_newtable(L);
  Flattening walk;
  walk.tokens = lua_gettop(L);
  walk.count = 0;
  flattenValue(L, walk, 1, 1);
  return 1;
}

// --- second pass: build the items (no call here can raise)

struct TokenReader {
  lua_State* L;
  int tokens;
  int next = 1;

  // Pushes the value of the next token and returns its tag.
  int pushNext()
  {
    lua_rawgeti(L, tokens, next++);
    const int tag = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    lua_rawgeti(L, tokens, next++);
    return tag;
  }

  zeString::CString popString()
  {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);  // a string: no conversion
    zeString::CString result(text, length);
    lua_pop(L, 1);
    return result;
  }

  int popCount()
  {
    const int count = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return count;
  }

  ze::Reference<voPLST::Item> readValue()
  {
    switch (pushNext()) {
    case ListTag: {
      ze::Reference<voPLST::Array> array(new voPLST::Array);
      for (int i = popCount(); i > 0; --i)
        array->insert(readValue());
      return array;
    }
    case DictionaryTag: {
      ze::Reference<voPLST::Dictionary> dictionary(new voPLST::Dictionary);
      for (int i = popCount(); i > 0; --i) {
        pushNext();
        const zeString::CString key = popString();
        dictionary->insert(key, readValue());
      }
      return dictionary;
    }
    case NumberTag: {
      const double value = lua_tonumber(L, -1);
      lua_pop(L, 1);
      return ze::Reference<voPLST::Item>(new voPLST::Double(value));
    }
    case StringTag:
      return ze::Reference<voPLST::Item>(new voPLST::String(popString()));
    default: {
      const bool value = lua_toboolean(L, -1) != 0;
      lua_pop(L, 1);
      return ze::Reference<voPLST::Item>(new voPLST::Bool(value));
    }
    }
  }
};

}  // namespace

ze::Reference<voPLST::Item> readPListProperties(const Path& path, std::string* error)
{
  std::string message;
  ze::Reference<voPLST::Item> result;
  try {
    LuaSandbox sandbox;
    lua_State* L = sandbox.state();
    if (sandbox.runFile(path.string(), 1, message)) {
      if (!lua_istable(L, -1))
        message = path.string() + ": the script returns no table";
      else if (!sandbox.call(&flattenResult, 1, 1, message))
        message = path.string() + ": " + message;
      else
        result = TokenReader{L, lua_gettop(L)}.readValue();
    }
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
