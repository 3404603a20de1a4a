#pragma once
// A Lua 5.1 state for resource scripts, which are data and must not act on
// the system.
//
// - The state holds the base library without dofile, loadfile, load,
//   loadstring, require and module, and the string, table and math
//   libraries; no os, io, debug or package.
// - Memory is bounded (64 MiB per state) and every chunk runs under an
//   instruction budget (a count hook), so a runaway script fails instead of
//   hanging.
// - Only text chunks run: a precompiled (binary) chunk is refused, since
//   Lua 5.1 does not verify byte code.
// runFile(path, results) reads the file, runs it and leaves `results`
// values on the stack (LUA_MULTRET: all); false with a message naming the
// file when the file is missing or unreadable, refused, does not compile,
// raises an error or runs out of budget.
// Not thread-safe (one state per thread); the state closes with the object.

#include <cstddef>
#include <string>

struct lua_State;

namespace voRES {

class LuaSandbox {
public:
  LuaSandbox();
  LuaSandbox(const LuaSandbox&) = delete;
  LuaSandbox& operator=(const LuaSandbox&) = delete;
  ~LuaSandbox();

  lua_State* state() const noexcept { return state_; }
  bool runFile(const std::string& path, int results, std::string& error);

private:
  std::size_t used_ = 0;
  lua_State* state_;
};

}  // namespace voRES
