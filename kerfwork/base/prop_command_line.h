#pragma once
// The command-line text of engine parameters: prop_manager::get_props_as_string
// writes a manager's properties as one shell command line, and
// prop_manager::parse_arg / parse_args read such options back (declared in
// prop_manager.h, defined in prop_command_line.cpp).
//
// Value words: int and bool "%d"; double "%.17g"; text shell-quoted; vec_t and
// vectors their components joined by ","; a vector of (text, number) pairs each
// text shell-quoted, then ",", then "%.17g". Vectors of texts have no word.
// Reading splits a value word at every ",".

#include <string>
#include <string_view>

namespace kerfwork {

// `text` between single quotes, each single quote in it written as '"'"' so
// that a POSIX shell gives back `text` as one word. Linear in the length.
std::string shell_quote(std::string_view text);

}  // namespace kerfwork
