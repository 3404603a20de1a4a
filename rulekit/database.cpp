#include "rulekit/database.h"

#include <utility>

namespace zePlg {

void Database::addFact(const Fact& fact)
{
  // The set is ordered by the values' contents: sharing the caller's objects
  // would let a later bind or unbind reorder a key in place.
  ze::vector<ze::Reference<Value>> copies;
  copies.reserve(fact.values().size());
  for (const auto& v : fact.values())
    copies.push_back(v->clone());
  facts_.insert(Fact(fact.predicate(), copies));
}

void Database::addFact(const zeString::CString& predicate, ze::Reference<Value> v1)
{
  addFact(Fact(predicate, std::move(v1)));
}

void Database::addFact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2)
{
  addFact(Fact(predicate, std::move(v1), std::move(v2)));
}

void Database::addFact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                       ze::Reference<Value> v3)
{
  addFact(Fact(predicate, std::move(v1), std::move(v2), std::move(v3)));
}

void Database::removeFact(const Fact& fact)
{
  facts_.erase(facts_.lower_bound(fact), facts_.upper_bound(fact));
}

std::ostream& operator<<(std::ostream& out, const Database& database)
{
  out << "{\n";
  for (const Fact& fact : database.getFacts())
    out << "    {" << fact << "},\n";
  return out << "    {{ 0 }}\n}\n";
}

}  // namespace zePlg
