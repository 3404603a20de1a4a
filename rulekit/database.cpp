#include "rulekit/database.h"

#include <functional>
#include <string_view>
#include <utility>

namespace zePlg {

Database::Database(const Database& other) : facts_(other.facts_) { indexAll(); }

Database& Database::operator=(const Database& other)
{
  if (this != &other) {
    facts_ = other.facts_;
    indexAll();
  }
  return *this;
}

Database::LeadKey::LeadKey(const Fact& f) : fact(&f)
{
  std::size_t h = std::hash<std::string_view>{}(f.predicate().view());
  h = h * 31 + static_cast<std::size_t>(f.arity());
  hash = h * 1000003u ^ hashOf(*f.values()[0]);
}

bool Database::LeadEqual::operator()(const LeadKey& a, const LeadKey& b) const noexcept
{
  return a.hash == b.hash && a.fact->arity() == b.fact->arity() && a.fact->predicate() == b.fact->predicate() &&
         compare(*a.fact->values()[0], *b.fact->values()[0]) == 0;
}

void Database::indexInserted(FactSet::const_iterator it)
{
  if (it->arity() == 0) return;
  if (!isBuiltIn(*it->values()[0])) {
    leadUsable_ = false;
    lead_.clear();
    return;
  }
  if (!leadUsable_) return;
  auto [entry, added] = lead_.try_emplace(LeadKey(*it), it);
  // Facts of one key are neighbours in the set; the entry names the first.
  if (!added && compare(*it, *entry->second) < 0) {
    lead_.erase(entry);
    lead_.emplace(LeadKey(*it), it);
  }
}

void Database::indexAll()
{
  lead_.clear();
  leadUsable_ = true;
  for (auto it = facts_.begin(); it != facts_.end(); ++it)
    indexInserted(it);
}

Database::FactSet::const_iterator Database::firstWithLeadingValue(const Fact& pattern, bool& known) const
{
  known = leadUsable_ && pattern.arity() > 0 && !pattern.values()[0]->isNull() && isBuiltIn(*pattern.values()[0]);
  if (!known) return facts_.end();
  const auto entry = lead_.find(LeadKey(pattern));
  return entry == lead_.end() ? facts_.end() : entry->second;
}

void Database::addFact(const Fact& fact)
{
  // The set is ordered by the values' contents: sharing the caller's objects
  // would let a later bind or unbind reorder a key in place.
  ze::vector<ze::Reference<Value>> copies;
  copies.reserve(fact.values().size());
  for (const auto& v : fact.values())
    copies.push_back(v->clone());
  const auto [it, added] = facts_.insert(Fact(fact.predicate(), copies));
  if (added) indexInserted(it);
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
  const auto last = facts_.upper_bound(fact);
  for (auto it = facts_.lower_bound(fact); it != last;) {
    const auto gone = it++;
    if (!leadUsable_ || gone->arity() == 0) {
      facts_.erase(gone);
      continue;
    }
    // The next fact of the same key, if any, becomes the first of its run.
    const LeadKey key(*gone);
    const auto entry = lead_.find(key);
    const bool wasFirst = entry != lead_.end() && entry->second == gone;
    if (wasFirst) lead_.erase(entry);
    const bool successorShares =
        it != facts_.end() && it->arity() == gone->arity() && LeadEqual{}(key, LeadKey(*it));
    facts_.erase(gone);
    if (wasFirst && successorShares) lead_.emplace(LeadKey(*it), it);
  }
}

std::ostream& operator<<(std::ostream& out, const Database& database)
{
  out << "{\n";
  for (const Fact& fact : database.getFacts())
    out << "    {" << fact << "},\n";
  return out << "    {{ 0 }}\n}\n";
}

}  // namespace zePlg
