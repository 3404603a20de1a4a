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
// userdata anywhere, a table that contains itself, nesting deeper than 64
// levels, or a script that fails (voRES::LuaSandbox). A failed read returns
// null and prints a line naming the file on the Resources debug channel
// (and hands it to `error` when given).
// Cost: one sandboxed run and a walk over the returned tables.

#include "corekit/plist_item.h"
#include "platform/basekit/reference.h"

#include <string>

namespace voRES {

class Path;

ze::Reference<voPLST::Item> readPListProperties(const Path& path, std::string* error = nullptr);

}  // namespace voRES
