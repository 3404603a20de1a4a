#pragma once
// zeUtil::splitWithQuotes: splits a command line into its arguments and
// appends them, in order, to `parts`.
//
// - Blanks (space, tab) separate parts; a run of blanks separates once, and
//   leading or trailing blanks make no empty parts.
// - Double quotes group a stretch, blanks included, and are removed. `""`
//   is an empty part. Quoted and unquoted stretches that touch form one part:
//   a"b c"d gives `ab cd`.
// - A backslash followed by `"` or `\` gives that character literally, inside
//   or outside quotes; any other backslash is kept (C:\dir stays C:\dir).
// - An unbalanced quote runs to the end of the text: its part is still
//   appended and the result is an Error with code Syntax; otherwise success.
// This is the inverse of winapi::quoteCommandLine. Linear in the text.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/error.h"

namespace zeUtil {

Error splitWithQuotes(const zeString::CString& text, ze::vector<zeString::CString>& parts);

}  // namespace zeUtil
