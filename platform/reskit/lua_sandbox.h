#pragma once
// A Lua 5.1 state for resource scripts, which are data: they must not act on
// the system, and no script may hang, crash or end the program.
//
// - The state holds the base library without dofile, loadfile, load,
//   loadstring, require, module and newproxy (so no script can make a
//   finalizer, which would run unbounded when the state closes), and the
//   string, table and math libraries, the string and table functions that
//   work in C bounded and charged (lua_string_bounds.h, lua_table_bounds.h);
//   no os, io, debug or package.
// - Memory is bounded (64 MiB per state) and every run has a work budget and
//   a time limit (lua_budget.h) that no pcall, xpcall or coroutine outlives:
//   a runaway script fails instead of hanging.
// - Only text chunks run: a precompiled (binary) chunk is refused, since
//   Lua 5.1 does not verify byte code.
// - No Lua call that can raise runs outside a protected call, so a failure
//   inside the state (running out of its memory included) is an ordinary
//   failure with a message, never the end of the process.

#include "platform/reskit/lua_budget.h"

#include <string>

extern "C" {
typedef int (*lua_CFunction)(lua_State* L);
}

namespace voRES {

// Threads: not thread-safe (one state per thread); the state closes with the
// object.
class LuaSandbox {
public:
  // Throws std::bad_alloc when the state cannot be made.
  LuaSandbox();
  LuaSandbox(const LuaSandbox&) = delete;
  LuaSandbox& operator=(const LuaSandbox&) = delete;
  ~LuaSandbox();

  lua_State* state() const noexcept { return state_; }
  // Reads the file, runs it and leaves `results` values on the stack
  // (LUA_MULTRET: all).
  // False with a message naming the file, and the stack as before, when the
  // file is missing or unreadable, larger than the state's memory, refused,
  // does not compile, raises an error (an error value that is not a string or
  // number is named by its type), runs out of memory or spends its budget (a
  // run that spends it fails even if it then returns).
  bool runFile(const std::string& path, int results, std::string& error);
  // Runs the C function `body` in a protected call, the top `arguments`
  // values its arguments, and leaves `results` values in their place.
  // False with the error's text in `error` ("out of memory" when the state's
  // memory ran out) and the arguments removed.
  // Untrusted input: `body` runs outside any budget: it must bound its own
  // work.
  bool call(lua_CFunction body, int arguments, int results, std::string& error);

private:
  LuaBudget budget_;
  lua_State* state_;
};

}  // namespace voRES
