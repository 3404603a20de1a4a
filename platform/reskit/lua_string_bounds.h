#pragma once
// Bounded versions of the Lua 5.1 string functions that can work long in C,
// for the sandbox (lua_sandbox.h). Internal to the sandbox.
//
// installBoundedStrings(L) replaces find, match, gmatch (and its old name
// gfind) and gsub of the `string` table at the top of L's stack with a
// matcher of the same pattern language and results that counts its work,
// and rep with one that refuses oversized results. Must run in a protected
// call (it allocates).
//
// Bounds (an ordinary Lua error, which the script may catch, names the call):
// - one call of the matcher takes at most max(100 000, 4 (n + 1) (m + 1))
//   steps for a subject of n bytes and a pattern of m ("pattern too
//   complex");
// - the matcher nests at most 200 calls deep (quantifiers, captures):
//   "pattern nested too deeply";
// - rep makes at most luaMemoryLimit bytes ("resulting string too large"),
//   and rep of an empty string or a count below 1 is "" at once.
// Every step and byte is charged to the run's work account
// (lua_budget.h), so repeated calls end with the run's budget.

struct lua_State;

namespace voRES {

void installBoundedStrings(lua_State* L);

}  // namespace voRES
