#include "platform/reskit/lua_sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace voRES {

namespace {

constexpr std::size_t memoryLimit = std::size_t(64) << 20;
// Checked every 1000 instructions: at most about 50 million per chunk.
constexpr int hookInterval = 1000;
constexpr int hookBudget = 50000;

// Registry key of the remaining budget.
const char budgetKey = 0;

void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
  auto& used = *static_cast<std::size_t*>(ud);
  if (newSize == 0) {
    std::free(block);
    used -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && used - oldSize + newSize > memoryLimit) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) used = used - oldSize + newSize;
  return grown;
}

void countHook(lua_State* L, lua_Debug*)
{
  lua_pushlightuserdata(L, const_cast<char*>(&budgetKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  const lua_Integer left = lua_tointeger(L, -1) - 1;
  lua_pop(L, 1);
  lua_pushlightuserdata(L, const_cast<char*>(&budgetKey));
  lua_pushinteger(L, left);
  lua_rawset(L, LUA_REGISTRYINDEX);
  if (left <= 0) luaL_error(L, "instruction limit reached");
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name)
{
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

void removeGlobals(lua_State* L)
{
  for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module"}) {
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
  }
}

}  // namespace

LuaSandbox::LuaSandbox() : state_(lua_newstate(&allocate, &used_))
{
  if (!state_) throw std::bad_alloc();
  openLibrary(state_, luaopen_base, "");
  openLibrary(state_, luaopen_string, LUA_STRLIBNAME);
  openLibrary(state_, luaopen_table, LUA_TABLIBNAME);
  openLibrary(state_, luaopen_math, LUA_MATHLIBNAME);
  removeGlobals(state_);
}

LuaSandbox::~LuaSandbox() { lua_close(state_); }

bool LuaSandbox::runFile(const std::string& path, int results, std::string& error)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
    error = path + ": precompiled chunks are refused";
    return false;
  }
  lua_State* L = state_;
  const int base = lua_gettop(L);
  const std::string chunkName = "@" + path;
  if (luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str()) != 0) {
    error = path + ": " + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "does not compile");
    lua_settop(L, base);
    return false;
  }
  lua_pushlightuserdata(L, const_cast<char*>(&budgetKey));
  lua_pushinteger(L, hookBudget);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_sethook(L, &countHook, LUA_MASKCOUNT, hookInterval);
  const int status = lua_pcall(L, 0, results, 0);
  lua_sethook(L, nullptr, 0, 0);
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    error = path + ": " + (message ? message : "failed");
    lua_settop(L, base);
    return false;
  }
  return true;
}

}  // namespace voRES
