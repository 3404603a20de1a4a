#pragma once
// The fact database: an ordered unique set of facts, so that a goal with
// bound leading values narrows its candidates with one lower-bound and one
// upper-bound search.

#include "rulekit/fact.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/less.h"

#include <ostream>

namespace zePlg {

class Database {
public:
  using FactSet = ze::set<Fact, ze::less<Fact>>;

  Database() = default;

  // Stores `fact` unless a stored fact compares equal to it (the stored one
  // stays). The stored fact holds copies of the values, taken now: binding
  // or unbinding the caller's value objects later (or solving with them as
  // variables) never changes or reorders the stored facts. Values must not
  // be null references. Cost: O(log n) compares plus one copy per value.
  void addFact(const Fact& fact);
  // The same for a fact of `predicate` and one, two or three values.
  void addFact(const zeString::CString& predicate, ze::Reference<Value> v1);
  void addFact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2);
  void addFact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
               ze::Reference<Value> v3);

  // Removes the stored facts that compare equal to `fact` under its own
  // mode (a pattern in mode Low or High equals no bound fact). O(log n).
  void removeFact(const Fact& fact);

  // The stored facts in ascending order.
  const FactSet& getFacts() const { return facts_; }

  // Where a search for `pattern` may start when its first value is bound:
  // the first stored fact with the same predicate, arity and a first value
  // that compares equal, or getFacts().end() when there is none. Every
  // stored fact that can match the pattern lies at or after it, in one run.
  // Answers `known` false (and end()) when it cannot tell: the pattern has
  // no values, its first value is null, or a first value of the pattern or
  // of a stored fact is of a caller's own value class; the caller then
  // searches the ordered set. O(1) expected.
  FactSet::const_iterator firstWithLeadingValue(const Fact& pattern, bool& known) const;

  Database(const Database& other);
  Database& operator=(const Database& other);

private:
  // The first fact of each predicate, arity and first value, so that a goal
  // with a bound first value finds its run of facts without a tree search:
  // an open-addressed table (linear probing, at most half full) whose slots
  // carry the key's hash beside the position, so that a lookup touches one
  // slot and the one fact it names.
  struct LeadSlot {
    std::size_t hash;
    FactSet::const_iterator first;
    bool used;
  };
  static std::size_t leadHash(const Fact& fact);
  static bool sameLead(const Fact& a, const Fact& b);
  // The slot holding the key of `fact` (hash `hash`), or the empty slot
  // where it would go.
  std::size_t leadSlot(const Fact& fact, std::size_t hash) const;
  void leadErase(std::size_t slot);
  void leadGrow();
  void indexInserted(FactSet::const_iterator it);
  void indexAll();

  FactSet facts_;
  ze::vector<LeadSlot> lead_;  // capacity a power of two, or empty
  std::size_t leadCount_ = 0;
  bool leadUsable_ = true;  // no stored first value of a caller's own class
};

// Writes "{\n", then "    {" fact "},\n" for each fact in ascending order,
// then "    {{ 0 }}\n" and "}\n".
std::ostream& operator<<(std::ostream& out, const Database& database);

}  // namespace zePlg
