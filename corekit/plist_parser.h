#pragma once
// voPLST::Parser: a typed accessor over one (possibly null) item that tells
// whether the item has a form before a caller converts it.
//
// parseBool ... parseDictionary: true when the item is of that kind; a
// successful parse keeps the item as that kind in the parsed reference
// (parsedBool_ ... parsedDictionary_) for subclasses to read while the
// parser lives. parseNumericArray(): an array whose elements are all numbers
// (the empty array qualifies); parseNumericArray(n): such an array of
// exactly n elements. A null element is not a number.
//
// Every parse returns false for another form, or, after setThrowMode, throws
// the bool false instead (a failing parseNumericArray may throw from its
// inner parseArray). A throw leaves the parser as it was. Cost: O(1) per
// kind parse, O(n) for the numeric arrays.

#include "corekit/plist_item.h"

namespace voPLST {

class Parser {
public:
  Parser() = default;
  explicit Parser(ze::Reference<const Item> item, bool throwMode = false)
      : item_(std::move(item)), throwMode_(throwMode)
  {
  }
  Parser(const Parser&) = default;
  Parser& operator=(const Parser&) = default;
  virtual ~Parser() = default;

  bool null() const noexcept { return item_.isNull(); }
  void setThrowMode() noexcept { throwMode_ = true; }

  bool parseBool();
  bool parseDouble();
  bool parseString();
  bool parseArray();
  bool parseDictionary();
  bool parseNumericArray();
  bool parseNumericArray(int n);

protected:
  ze::Reference<const Item> item_;
  ze::Reference<const Bool> parsedBool_;
  ze::Reference<const Double> parsedDouble_;
  ze::Reference<const String> parsedString_;
  ze::Reference<const Array> parsedArray_;
  ze::Reference<const Dictionary> parsedDictionary_;

private:
  bool allNumbers();
  bool check(bool outcome) const;

  bool throwMode_ = false;
};

}  // namespace voPLST
