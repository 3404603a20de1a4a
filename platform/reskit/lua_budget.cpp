#include "platform/reskit/lua_budget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdlib>
#include <limits>

namespace voRES {

namespace {

using Clock = std::chrono::steady_clock;

// Raises the error of a spent run, from the hook or a C library function
// (so it holds nothing that needs destroying). It raises it as a memory
// error, by an allocation that the spent run's allocator refuses: Lua throws
// those without calling an xpcall handler. An ordinary error raised in the
// hook would call the handler inside the hook, where no hook runs, and the
// handler could loop for ever; and its message, when the script holds the
// same text, would need no allocation to fail on.
[[noreturn]] void raiseSpent(lua_State* L)
{
  lua_newuserdata(L, 1);
  luaL_error(L, luaWorkLimitMessage);  // not reached: the allocation throws
  std::abort();
}

void countHook(lua_State* L, lua_Debug*)
{
  LuaBudget& budget = luaBudget(L);
  if (!budget.running) return;
  if (!budget.spent) {
    budget.left -= lua_gethookcount(L);
    if (budget.left > 0 && Clock::now() < budget.deadline) return;
    budget.spent = true;
  }
  // From now on this thread raises at every instruction: whatever catches
  // the error returns into Lua code, which raises again at once, until the
  // error reaches the run's own protected call.
  if (lua_gethookcount(L) != 1) lua_sethook(L, &countHook, LUA_MASKCOUNT, 1);
  raiseSpent(L);
}

}  // namespace

void* allocateLuaMemory(void* account, void* block, std::size_t oldSize, std::size_t newSize)
{
  LuaBudget& budget = *static_cast<LuaBudget*>(account);
  if (newSize == 0) {
    std::free(block);
    budget.used -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize) {
    const std::size_t growth = newSize - oldSize;
    if (budget.used + growth > luaMemoryLimit) return nullptr;
    if (budget.running) {
      if (budget.spent) return nullptr;
      budget.left -= static_cast<long long>((growth + 7) / 8);
      if (budget.left <= 0) {
        budget.spent = true;
        return nullptr;
      }
    }
  }
  void* grown = std::realloc(block, newSize);
  if (grown) budget.used = budget.used - oldSize + newSize;
  return grown;
}

LuaBudget& luaBudget(lua_State* L)
{
  void* account = nullptr;
  lua_getallocf(L, &account);
  return *static_cast<LuaBudget*>(account);
}

void beginLuaRun(lua_State* L)
{
  LuaBudget& budget = luaBudget(L);
  budget.left = luaWorkBudget;
  budget.deadline = Clock::now() + luaRunTime;
  budget.running = true;
  budget.spent = false;
  lua_sethook(L, &countHook, LUA_MASKCOUNT, luaHookInterval);
}

bool endLuaRun(lua_State* L)
{
  lua_sethook(L, nullptr, 0, 0);
  LuaBudget& budget = luaBudget(L);
  const bool spent = budget.spent;
  budget.running = false;
  budget.spent = false;
  return spent;
}

void chargeLuaWork(lua_State* L, long long units)
{
  LuaBudget& budget = luaBudget(L);
  if (!budget.running) return;
  if (!budget.spent) {
    budget.left -= units;
    if (budget.left > 0) return;
    budget.spent = true;
  }
  raiseSpent(L);
}

long long luaWorkLeft(lua_State* L)
{
  const LuaBudget& budget = luaBudget(L);
  if (!budget.running) return std::numeric_limits<long long>::max() / 4;
  return budget.spent ? 0 : budget.left;
}

}  // namespace voRES
