/*
 * Finds values by key name in XML or JSON text. Each public function parses the text afresh and
 * walks the resulting tree depth first, either stopping at the first match or gathering them all.
 * The two functions that return bool share one step that clears the output and ends the call when
 * the tree is empty.
 */
#include "docmodel/alg/content_parsing.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace voDMA {

namespace {

using Tree = boost::property_tree::ptree;

// The format is checked before parsing, so text in an unknown format gives an empty tree and no
// parser error.
Tree readTree(const zeString::CString& format, const zeString::CString& text)
{
  Tree tree;
  const bool xml = format == zeString::CString("xml");
  if (text.isEmpty() || (!xml && !(format == zeString::CString("json")))) return tree;
  std::istringstream stream(text.str());
  if (xml)
    boost::property_tree::read_xml(stream, tree,
                                   boost::property_tree::xml_parser::no_comments |
                                       boost::property_tree::xml_parser::trim_whitespace);
  else
    boost::property_tree::read_json(stream, tree);
  return tree;
}

// The first node named key below `node`, pre-order; null when none is.
const Tree* findKey(const Tree& node, const std::string& key)
{
  // In {"a": {"k": 1}, "k": 2} the search for k returns the 1, because a's subtree comes before
  // the next sibling. Keys are compared whole, so a dot is not a path separator. The result points
  // into the tree, which must outlive it.
  for (const auto& [childKey, child] : node) {
    if (childKey == key) return &child;
    if (!child.empty())
      if (const Tree* found = findKey(child, key)) return found;
  }
  return nullptr;
}

// Reads the tree; an empty one empties value and reports false.
bool readOrClear(const zeString::CString& format, const zeString::CString& text, zeString::CString& value, Tree& tree)
{
  tree = readTree(format, text);
  // empty() looks at children only, so a root that holds data but no children also counts as
  // empty.
  if (!tree.empty()) return true;
  value = zeString::CString();
  return false;
}

void collectKey(const Tree& node, const std::string& key, ze::vector<zeString::CString>& values)
{
  for (const auto& [childKey, child] : node) {
    // A match is still searched below, so {"k": {"k": 1}} yields an empty text for the outer node
    // and then 1.
    if (childKey == key) values.push_back(zeString::CString(child.data()));
    if (!child.empty()) collectKey(child, key, values);
  }
}

}  // namespace

bool fabParseContent(const zeString::CString& format, const zeString::CString& text, const zeString::CString& key,
                     zeString::CString& value)
{
  Tree tree;
  if (!readOrClear(format, text, value, tree)) return false;
  const Tree* found = findKey(tree, key.str());
  if (!found) return false;
  value = zeString::CString(found->data());
  return true;
}

bool fabParseArray(const zeString::CString& format, const zeString::CString& text, const zeString::CString& arrayKey,
                   const zeString::CString& matchKey, const zeString::CString& matchText,
                   const zeString::CString& valueKey, zeString::CString& value)
{
  Tree tree;
  if (!readOrClear(format, text, value, tree)) return false;
  const Tree* array = findKey(tree, arrayKey.str());
  if (!array) return false;
  for (const auto& element : *array) {
    // Only the first matchKey inside an element is tested; a later one in the same element is not
    // tried.
    const Tree* match = findKey(element.second, matchKey.str());
    // This is a substring test: "ab" accepts "cab", and an empty matchText accepts each element
    // that has a matchKey.
    if (!match || match->data().find(matchText.str()) == std::string::npos) continue;
    if (const Tree* found = findKey(element.second, valueKey.str())) {
      value = zeString::CString(found->data());
      break;
    }
  }
  return true;
}

ze::vector<zeString::CString> fabParseContentGetAllValues(const zeString::CString& format,
                                                          const zeString::CString& text,
                                                          const zeString::CString& key)
{
  ze::vector<zeString::CString> values;
  // An empty tree needs no check here, since the walk visits nothing and the list stays empty.
  collectKey(readTree(format, text), key.str(), values);
  return values;
}

}  // namespace voDMA
