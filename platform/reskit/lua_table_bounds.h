#pragma once
// Charged versions of the Lua 5.1 library functions whose C work grows with
// a table or with the state's memory, for the sandbox (lua_sandbox.h).
// Internal to the sandbox.
//
// installBoundedTables(L) wraps table.insert, table.remove, table.sort,
// table.concat, table.maxn, table.foreach, table.foreachi and
// collectgarbage (of the globals) so that each charges the run's work
// account (lua_budget.h) with the work it is about to do (elements moved,
// compared or visited; the heap a collection walks) and then runs the
// original with the same arguments and results. A call the budget cannot
// hold ends the run before it starts. Must run in a protected call (it
// allocates) after the base and table libraries are open.

struct lua_State;

namespace voRES {

void installBoundedTables(lua_State* L);

}  // namespace voRES
