#pragma once
// The work account of a sandboxed Lua state (lua_sandbox.h): what one run of
// a resource script may still do, shared by the state's allocator, its count
// hook and the library functions that work in C (lua_string_bounds.h,
// lua_table_bounds.h). Internal to the sandbox.
//
// A run may do at most `luaWorkBudget` units of work. A unit is what one
// Lua instruction costs; a step of the pattern matcher, a table element
// moved, compared or visited by the table library and a byte allocated or
// made by rep are charged as the number of units they cost in time (a few,
// or an eighth for a byte). A run also ends after `luaRunTime` of wall
// time, which bounds the C work that no unit counts (comparing or interning
// long strings): the hook looks at the clock every `luaHookInterval`
// instructions. The state never holds more than `luaMemoryLimit` bytes.
//
// Once a run has spent its budget it is dead for good: the hook raises at
// every instruction of every coroutine, allocations that grow fail and
// chargeLuaWork raises (as a memory error, which calls no xpcall handler),
// so no pcall, xpcall or coroutine can keep it going; the error unwinds to
// the run's own protected call.
// Not thread-safe: one account per state.

#include <chrono>
#include <cstddef>

struct lua_State;

namespace voRES {

inline constexpr std::size_t luaMemoryLimit = std::size_t(64) << 20;
inline constexpr long long luaWorkBudget = 50'000'000;
inline constexpr int luaHookInterval = 100;
inline constexpr std::chrono::milliseconds luaRunTime{2000};

struct LuaBudget {
  std::size_t used = 0;  // bytes the state holds
  long long left = 0;    // units left in the current run
  std::chrono::steady_clock::time_point deadline;
  bool running = false;
  bool spent = false;
};

// The allocator of a sandboxed state, its user data a LuaBudget: refuses to
// grow past luaMemoryLimit, charges growth during a run, and refuses all
// growth once the run is spent. Never fails a shrink.
void* allocateLuaMemory(void* budget, void* block, std::size_t oldSize, std::size_t newSize);

// The account of a state made with allocateLuaMemory.
LuaBudget& luaBudget(lua_State* L);

// Starts a run on L's main thread: a full budget, a fresh deadline, the
// count hook set. endLuaRun removes the hook and returns whether the run
// spent its budget (then the run failed, whatever its status).
void beginLuaRun(lua_State* L);
bool endLuaRun(lua_State* L);

// Charges `units` of work done in C; raises a Lua error (the run is then
// spent) when the budget does not hold them. Outside a run it does nothing.
void chargeLuaWork(lua_State* L, long long units);

// The units the current run may still spend (0 when spent; a large number
// outside a run).
long long luaWorkLeft(lua_State* L);

// The message of a spent run.
inline constexpr const char* luaWorkLimitMessage = "ran past its work limit";

}  // namespace voRES
