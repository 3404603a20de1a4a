#pragma once
// Property-list resource files: a Lua 5.1 chunk (run in a voRES::LuaSandbox)
// that returns one table, turned into voPLST items by one fixed rule:
//
//   a table whose keys are exactly 1..n      -> Array, in key order
//   a table whose keys are all strings       -> Dictionary
//   an empty table                           -> empty Array
//   a number                                 -> Double
//   a string                                 -> String
//   a boolean                                -> Bool
//
// Anything else fails the whole read: a chunk that returns nil or a
// non-table, a table with mixed, non-integer or missing keys, a function or
// userdata anywhere, a table that contains itself, tables nested more than
// 64 deep (the returned table is the first level; a 65th is refused), a
// result whose conversion does not fit in the script's memory (64 MiB, as
// tables shared many times over are converted once per use), or a script
// that fails (voRES::LuaSandbox). A failed read returns null and prints a
// line naming the file and the cause on the Resources debug channel (and
// hands it to `error` when given); it never ends the program.
// Cost: one sandboxed run (bounded: lua_sandbox.h) and two walks over the
// returned tables, bounded by the script's memory.

#include "corekit/plist_item.h"
#include "platform/basekit/reference.h"

#include <string>

namespace voRES {

class Path;

ze::Reference<voPLST::Item> readPListProperties(const Path& path, std::string* error = nullptr);

}  // namespace voRES
