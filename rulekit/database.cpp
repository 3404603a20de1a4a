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

std::size_t Database::leadHash(const Fact& f)
{
  std::size_t h = std::hash<std::string_view>{}(f.predicate().view());
  h = h * 31 + static_cast<std::size_t>(f.arity());
  h = h * 1000003u ^ hashOf(*f.values()[0]);
  // Mixed, so that the low bits the table uses depend on every bit.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

bool Database::sameLead(const Fact& a, const Fact& b)
{
  return a.arity() == b.arity() && a.predicate() == b.predicate() && compare(*a.values()[0], *b.values()[0]) == 0;
}

std::size_t Database::leadSlot(const Fact& fact, std::size_t hash) const
{
  const std::size_t mask = lead_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const LeadSlot& slot = lead_[i];
    if (!slot.used || (slot.hash == hash && sameLead(*slot.first, fact))) return i;
  }
}

// Backward-shift deletion: later slots of the same probe run move up, so
// that no run is broken.
void Database::leadErase(std::size_t slot)
{
  const std::size_t mask = lead_.size() - 1;
  lead_[slot].used = false;
  --leadCount_;
  for (std::size_t j = (slot + 1) & mask; lead_[j].used; j = (j + 1) & mask) {
    const std::size_t home = lead_[j].hash & mask;
    // Moves up when its home does not lie cyclically in (slot, j].
    const bool inRange = slot <= j ? (home > slot && home <= j) : (home > slot || home <= j);
    if (inRange) continue;
    lead_[slot] = lead_[j];
    lead_[j].used = false;
    slot = j;
  }
}

void Database::leadGrow()
{
  ze::vector<LeadSlot> old;
  old.swap(lead_);
  lead_.assign(old.empty() ? 16 : old.size() * 2, LeadSlot{0, {}, false});
  const std::size_t mask = lead_.size() - 1;
  for (const LeadSlot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = slot.hash & mask;
    while (lead_[i].used)
      i = (i + 1) & mask;
    lead_[i] = slot;
  }
}

void Database::indexInserted(FactSet::const_iterator it)
{
  if (it->arity() == 0) return;
  if (!isBuiltIn(*it->values()[0])) {
    leadUsable_ = false;
    lead_.clear();
    leadCount_ = 0;
    return;
  }
  if (!leadUsable_) return;
  if (2 * (leadCount_ + 1) > lead_.size()) leadGrow();
  const std::size_t hash = leadHash(*it);
  LeadSlot& slot = lead_[leadSlot(*it, hash)];
  // Facts of one key are neighbours in the set; the slot names the first.
  if (!slot.used) {
    slot = {hash, it, true};
    ++leadCount_;
  } else if (compare(*it, *slot.first) < 0) {
    slot.first = it;
  }
}

void Database::indexAll()
{
  lead_.clear();
  leadCount_ = 0;
  leadUsable_ = true;
  for (auto it = facts_.begin(); it != facts_.end(); ++it)
    indexInserted(it);
}

Database::FactSet::const_iterator Database::firstWithLeadingValue(const Fact& pattern, bool& known) const
{
  known = leadUsable_ && pattern.arity() > 0 && !pattern.values()[0]->isNull() && isBuiltIn(*pattern.values()[0]);
  if (!known || lead_.empty()) return facts_.end();
  const LeadSlot& slot = lead_[leadSlot(pattern, leadHash(pattern))];
  return slot.used ? slot.first : facts_.end();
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
    if (!leadUsable_ || gone->arity() == 0 || lead_.empty()) {
      facts_.erase(gone);
      continue;
    }
    // The next fact of the same key, if any, becomes the first of its run.
    const std::size_t at = leadSlot(*gone, leadHash(*gone));
    const bool wasFirst = lead_[at].used && lead_[at].first == gone;
    const bool successorShares = it != facts_.end() && sameLead(*gone, *it);
    facts_.erase(gone);
    if (!wasFirst) continue;
    if (successorShares)
      lead_[at].first = it;
    else
      leadErase(at);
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
