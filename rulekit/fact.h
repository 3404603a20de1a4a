#pragma once
// A fact: a predicate name with an ordered list of shared values, and the
// comparison mode that lets a fact with null values serve as a search
// pattern over the ordered fact database.

#include "rulekit/value.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"

#include <ostream>

namespace zePlg {

class Fact {
public:
  // How this fact's null values sort against bound ones in the same
  // position: High above any bound value, Low below; Normal leaves them to
  // the value comparison (by their old content).
  enum Compare { Normal = 0, High = 1, Low = 2 };

  // The vector is copied, the value objects shared. Values must not be null
  // references. Mode Normal.
  Fact(const zeString::CString& predicate, const ze::vector<ze::Reference<Value>>& values);
  // One, two or three values in that order (shared, not null). Mode Normal.
  Fact(const zeString::CString& predicate, ze::Reference<Value> v1);
  Fact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2);
  Fact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
       ze::Reference<Value> v3);

  const zeString::CString& predicate() const { return predicate_; }
  ze::vector<ze::Reference<Value>>& values() { return values_; }
  const ze::vector<ze::Reference<Value>>& values() const { return values_; }
  // The number of values.
  int arity() const { return static_cast<int>(values_.size()); }
  // True when no value is null (true for arity 0). Cost: one isNull a value.
  bool allValuesBound() const;

  void setCompare(Compare mode) { mode_ = mode; }
  bool compareLow() const { return mode_ == Low; }
  bool compareHigh() const { return mode_ == High; }

private:
  zeString::CString predicate_;
  ze::vector<ze::Reference<Value>> values_;
  Compare mode_ = Normal;
};

// Three-way order of two facts: by predicate (bytewise), then by arity
// (returns a's arity minus b's), then value by value. A null value of a fact
// in mode Low sorts below a bound value in the other fact, in mode High
// above it; otherwise values compare as compare(Value, Value) does. Returns
// <0, 0 or >0. Not symmetric for patterns: ordered searches must pass the
// stored fact and the pattern the way std::set::lower_bound/upper_bound do
// (see ze::less). Cost: one string compare and up to arity value compares.
int compare(const Fact& a, const Fact& b);

// Writes `{ "pred", "v1", "v2" }` (`{ "pred" }` with no values); a null value
// prints as "(null)".
std::ostream& operator<<(std::ostream& out, const Fact& fact);

}  // namespace zePlg
