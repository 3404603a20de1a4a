#pragma once
// Word wrapping.
//
// wrap(width, text) re-flows `text` into lines of at most `width` bytes joined
// by '\n' (none after the last line). Words are maximal runs of non-whitespace
// (std::isspace in the C locale); whitespace between words on one line is kept
// as it was, whitespace at line breaks and at both ends is dropped. An empty or
// all-blank text gives "". Throws data_error
// "wrap: token is too large for a single column" when a word exceeds `width`.
// Linear in the length of the text.

#include <string>

namespace kerfwork {

std::string wrap(int width, const std::string& text);

}  // namespace kerfwork
