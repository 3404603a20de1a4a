#include "platform/reskit/lua_sandbox.h"

#include "platform/reskit/lua_string_bounds.h"
#include "platform/reskit/lua_table_bounds.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <fstream>
#include <new>

namespace voRES {

namespace {

// Registry key of the C function through which call() runs its bodies.
const char trampolineKey = 0;

// Arguments: a pointer to the body, then the body's own.
int trampoline(lua_State* L)
{
  const lua_CFunction body = *static_cast<const lua_CFunction*>(lua_touserdata(L, 1));
  lua_remove(L, 1);
  return body(L);
}

// Runs in a protected call: every step allocates.
int openSandbox(lua_State* L)
{
  const luaL_Reg libraries[] = {
      {"", &luaopen_base},
      {LUA_STRLIBNAME, &luaopen_string},
      {LUA_TABLIBNAME, &luaopen_table},
      {LUA_MATHLIBNAME, &luaopen_math},
  };
  for (const luaL_Reg& library : libraries) {
    lua_pushcfunction(L, library.func);
    lua_pushstring(L, library.name);
    lua_call(L, 1, 0);
  }
  for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module", "newproxy"}) {
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
  }
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  installBoundedStrings(L);
  lua_pop(L, 1);
  installBoundedTables(L);
  lua_pushlightuserdata(L, const_cast<char*>(&trampolineKey));
  lua_pushcfunction(L, &trampoline);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

// The text of the error value at the top of the stack, read without
// allocating in the state (the state may have no memory left).
std::string failureText(lua_State* L, int status)
{
  if (status == LUA_ERRMEM) return "out of memory";
  switch (lua_type(L, -1)) {
  case LUA_TSTRING: {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return std::string(text, length);
  }
  case LUA_TNUMBER: {
    char text[64];
    std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, -1));
    return text;
  }
  default:
    return std::string("error object is a ") + lua_typename(L, lua_type(L, -1)) + " value";
  }
}

}  // namespace

LuaSandbox::LuaSandbox() : state_(lua_newstate(&allocateLuaMemory, &budget_))
{
  if (!state_) throw std::bad_alloc();
  if (lua_cpcall(state_, &openSandbox, nullptr) != 0) {
    lua_close(state_);
    throw std::bad_alloc();
  }
}

LuaSandbox::~LuaSandbox() { lua_close(state_); }

bool LuaSandbox::runFile(const std::string& path, int results, std::string& error)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // A chunk larger than the state's memory could not be compiled in it:
  // read no more than that.
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, std::size_t(in.gcount()));
    if (text.size() > luaMemoryLimit) {
      error = path + ": larger than a script may be";
      return false;
    }
  }
  if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
    error = path + ": precompiled chunks are refused";
    return false;
  }
  lua_State* L = state_;
  const int base = lua_gettop(L);
  const std::string chunkName = "@" + path;
  int status = luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str());
  if (status == 0) {
    beginLuaRun(L);
    status = lua_pcall(L, 0, results, 0);
    if (endLuaRun(L)) {
      error = path + ": " + luaWorkLimitMessage;
      lua_settop(L, base);
      return false;
    }
  }
  if (status != 0) {
    error = path + ": " + failureText(L, status);
    lua_settop(L, base);
    return false;
  }
  return true;
}

bool LuaSandbox::call(lua_CFunction body, int arguments, int results, std::string& error)
{
  lua_State* L = state_;
  const int base = lua_gettop(L) - arguments;
  // Neither step allocates: the trampoline is made with the state.
  lua_pushlightuserdata(L, const_cast<char*>(&trampolineKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_insert(L, base + 1);
  lua_pushlightuserdata(L, &body);
  lua_insert(L, base + 2);
  const int status = lua_pcall(L, arguments + 1, results, 0);
  if (status == 0) return true;
  error = failureText(L, status);
  lua_settop(L, base);
  return false;
}

}  // namespace voRES
