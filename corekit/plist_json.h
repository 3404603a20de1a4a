#pragma once
// JSON text of property-list values.
//
// Layout: an object opens with "{" and a line break, its entries one per
// line, indented four blanks per object level, as `"key": value` in key
// order; it closes on a line of its own at the outer indentation. An array
// stays on one line with ", " between elements, except that after an
// element that is an object or an array the next element starts a new line
// at the current indentation. Numbers are printf "%g" (six significant
// digits: 1234567 is 1.23457e+06); an infinite or NaN number, for which JSON
// has no form, is written as null. Strings escape '"' and '\' with a '\' and
// bytes below 0x20 as \u00xx (lower-case hex); other bytes, UTF-8 included,
// are copied. A null array element or dictionary value is written as null.
// Lines end in LF only, and the text ends with one LF.
//
// outputJSON(path, value): writes the text into the file (created or
// truncated); true when it was opened, written and closed without error.
// A null value writes "{}" and the LF. Never throws for I/O failures.
// asJSON(value): the text as a string; a null value gives "{}" without LF.
// Both cost O(size of the text).

#include "corekit/plist_item.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/istring.h"

namespace voPLST {

bool outputJSON(const zeString::IString& path, ze::Reference<const Item> value);
zeString::CString asJSON(ze::Reference<const Item> value);

}  // namespace voPLST
