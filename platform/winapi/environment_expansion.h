#pragma once
// %NAME% references in a text, expanded the way the Windows environment
// expansion does, from any source of variables.

#include <cstddef>
#include <functional>
#include <string>

namespace winapi {

// Gives the value of the variable `name` into *value, or false when unknown.
using VariableLookup = std::function<bool(const std::string& name, std::string* value)>;

// `text` with each %NAME% whose name `lookup` knows replaced by its value;
// an unknown or empty name keeps its "%NAME%" text, a '%' without a closing
// one stays. Inserted values are never scanned again, so hostile values
// cannot make it loop or grow beyond one pass. False, *result unchanged,
// when the result plus a terminator exceeds maxChars characters (UTF-8 code
// points). Linear in the text and the values.
bool expandReferences(const std::string& text, const VariableLookup& lookup, std::size_t maxChars,
                      std::string* result);

}  // namespace winapi
