#pragma once
// Pulling values out of an XML or JSON text by key name, without knowing the
// text's structure. The text is read into a boost property tree ("xml":
// comments dropped, whitespace trimmed; "json": the JSON reader) and
// searched depth first: a node's children in order, each child's key
// compared before its own subtree is searched. The starting node itself is
// never compared. Keys and values are byte strings.
//
// An empty text or a format other than "xml" and "json" reads as an empty
// tree. A text the reader cannot parse throws the reader's error
// (boost::property_tree::xml_parser_error or json_parser_error), which is
// not caught here.
//
// - fabParseContent(format, text, key, value): value = the data of the first
//   node named key; true. False when the key is missing (value unchanged),
//   or when the tree is empty (value emptied).
// - fabParseArray(format, text, arrayKey, matchKey, matchText, valueKey,
//   value): finds the first node named arrayKey; among its children (the
//   elements) the first whose matchKey data contains matchText and which
//   holds a valueKey gives value. True once arrayKey was found, whether or
//   not an element matched (value unchanged then); false when arrayKey is
//   missing, or when the tree is empty (value emptied).
// - fabParseContentGetAllValues(format, text, key): the data of every node
//   named key, in document order; empty when none or the tree is empty.
// Each costs O(size of the text).

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"

namespace voDMA {

bool fabParseContent(const zeString::CString& format, const zeString::CString& text, const zeString::CString& key,
                     zeString::CString& value);
bool fabParseArray(const zeString::CString& format, const zeString::CString& text, const zeString::CString& arrayKey,
                   const zeString::CString& matchKey, const zeString::CString& matchText,
                   const zeString::CString& valueKey, zeString::CString& value);
ze::vector<zeString::CString> fabParseContentGetAllValues(const zeString::CString& format,
                                                          const zeString::CString& text,
                                                          const zeString::CString& key);

}  // namespace voDMA
