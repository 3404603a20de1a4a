#include "platform/reskit/lua_table_bounds.h"

#include "platform/reskit/lua_budget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstring>

// These run as Lua C functions, left by longjmp on a Lua error: they hold no
// object that needs destroying.

namespace voRES {

namespace {

// Calls the wrapped function (upvalue 1) with this call's arguments and
// returns all its results.
int callOriginal(lua_State* L)
{
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

long long tableLength(lua_State* L)
{
  luaL_checktype(L, 1, LUA_TTABLE);
  return (long long)lua_objlen(L, 1);
}

long long tableEntries(lua_State* L)
{
  luaL_checktype(L, 1, LUA_TTABLE);
  long long count = 0;
  lua_pushnil(L);
  while (lua_next(L, 1) != 0) {
    lua_pop(L, 1);
    ++count;
  }
  return count;
}

// Units per element, by what the C code does with each: about as costly as
// that many Lua instructions.
constexpr long long perShift = 2;
constexpr long long perComparison = 4;
constexpr long long perPiece = 4;
constexpr long long perVisit = 32;

int chargedByLength(lua_State* L)
{
  chargeLuaWork(L, perShift * (tableLength(L) + 1));
  return callOriginal(L);
}

int chargedSort(lua_State* L)
{
  const long long n = tableLength(L);
  long long depth = 1;
  for (long long m = n; m > 1; m >>= 1)
    ++depth;
  chargeLuaWork(L, perComparison * n * depth + 1);
  return callOriginal(L);
}

int chargedConcat(lua_State* L)
{
  const long long length = tableLength(L);
  const long long first = luaL_optinteger(L, 3, 1);
  const long long last = luaL_optinteger(L, 4, length);
  chargeLuaWork(L, perPiece * (last >= first ? last - first + 2 : 1));
  return callOriginal(L);
}

int chargedByEntries(lua_State* L)
{
  chargeLuaWork(L, perVisit * (tableEntries(L) + 1));
  return callOriginal(L);
}

int chargedCollect(lua_State* L)
{
  const char* option = luaL_optstring(L, 1, "collect");
  if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
    chargeLuaWork(L, (long long)(luaBudget(L).used / 16) + 1);
  return callOriginal(L);
}

// Replaces field `name` of the table at the top of the stack with `charged`
// over its original.
void wrap(lua_State* L, const char* name, lua_CFunction charged)
{
  lua_getfield(L, -1, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcclosure(L, charged, 1);
  lua_setfield(L, -2, name);
}

}  // namespace

void installBoundedTables(lua_State* L)
{
  lua_getfield(L, LUA_GLOBALSINDEX, "table");
  wrap(L, "insert", &chargedByLength);
  wrap(L, "remove", &chargedByLength);
  wrap(L, "sort", &chargedSort);
  wrap(L, "concat", &chargedConcat);
  wrap(L, "maxn", &chargedByEntries);
  wrap(L, "foreach", &chargedByEntries);
  wrap(L, "foreachi", &chargedByLength);
  lua_pop(L, 1);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  wrap(L, "collectgarbage", &chargedCollect);
  lua_pop(L, 1);
}

}  // namespace voRES
