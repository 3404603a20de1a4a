/*
 * Tests an item against one kind at a time by casting it, and keeps a successful cast in the
 * parsed reference for that kind. Each public parse passes its outcome through check(), which
 * alone decides between returning false and throwing.
 */
#include "corekit/plist_parser.h"

namespace voPLST {

namespace {

// Casts once: a kind that parsed stays parsed; one that failed is tried again.
template <class Kind, class Cast>
bool parseKind(ze::Reference<const Kind>& parsed, const ze::Reference<const Item>& item, Cast cast)
{
  if (!parsed) parsed = cast(item);
  return !parsed.isNull();
}

}  // namespace

bool Parser::parseBool()
{
  return check(parseKind(parsedBool_, item_, [](const auto& i) { return asBool(i); }));
}

bool Parser::parseDouble()
{
  return check(parseKind(parsedDouble_, item_, [](const auto& i) { return asDouble(i); }));
}

bool Parser::parseString()
{
  return check(parseKind(parsedString_, item_, [](const auto& i) { return asString(i); }));
}

bool Parser::parseArray()
{
  return check(parseKind(parsedArray_, item_, [](const auto& i) { return asArray(i); }));
}

bool Parser::parseDictionary()
{
  return check(parseKind(parsedDictionary_, item_, [](const auto& i) { return asDictionary(i); }));
}

bool Parser::parseNumericArray() { return check(parseArray() && allNumbers()); }

bool Parser::parseNumericArray(int n)
{
  // The order matters: parsedArray_ may be null until parseArray() succeeds, and the size test
  // spares a wrong-length array the walk over its elements.
  return check(parseArray() && parsedArray_->size() == n && allNumbers());
}

bool Parser::allNumbers()
{
  // A null element makes dynamic_cast yield null and so fails here.
  for (const auto& element : parsedArray_->array())
    if (!dynamic_cast<const Double*>(element.get())) return false;
  return true;
}

bool Parser::check(bool outcome) const
{
  if (!outcome && throwMode_) throw false;
  return outcome;
}

}  // namespace voPLST
