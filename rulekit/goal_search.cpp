// The upper bound of a goal's range is found by walking: the range is
// usually a few facts, and asking of each what upper_bound would ask (does
// the pattern in mode High sort below it?) spares a second tree search. With
// a bound first value the walk starts at the first fact of that value, which
// the database keeps by key; the facts it passes before the lower bound
// differ from the pattern at a bound position and do not match.

#include "rulekit/goal_search.h"

namespace zePlg {
namespace {

// A null goal value at `i` meets the stored value there: an earlier
// position holding the same null value object must hold an equal stored
// value, else the stored value must be of the variable's own type.
bool variableMeets(const ze::vector<ze::Reference<Value>>& goal, const ze::vector<ze::Reference<Value>>& stored,
                   std::size_t i)
{
  const Value* g = goal[i].get();
  for (std::size_t j = 0; j < i; ++j)
    if (goal[j].get() == g) return compare(*stored[j], *stored[i]) == 0;
  return sameType(*g, *stored[i]);
}

enum class Verdict { Match, Skip, Past };

// In one pass, what compare(goal in mode High, fact) < 0 says (Past: the
// fact lies beyond the goal's range) and else whether the fact matches: a
// variable takes only a stored value of its own type, a bound goal value
// must compare equal, a repeated variable must meet equal stored values.
// `fact` lies at or after the goal's lower bound, so a different predicate
// or arity sorts above the goal.
Verdict judge(const Fact& goalFact, const Fact& fact)
{
  if (goalFact.arity() != fact.arity() || !(goalFact.predicate() == fact.predicate())) return Verdict::Past;
  const auto& goal = goalFact.values();
  const auto& stored = fact.values();
  const std::size_t n = goal.size();
  bool ordering = true;  // every position so far compared equal
  bool match = true;
  for (std::size_t i = 0; i < n; ++i) {
    const Value& g = *goal[i];
    const Value& s = *stored[i];
    const bool variable = g.isNull();
    if (ordering && !(variable && !s.isNull())) {
      const int c = compare(g, s);
      if (c < 0) return Verdict::Past;
      if (c > 0) ordering = false;
      if (!variable) {
        if (c != 0) return Verdict::Skip;
        continue;
      }
    } else {
      // A variable over a bound value sorts the goal above: in range.
      ordering = false;
      if (!variable) {
        if (!match || compare(g, s) != 0) return Verdict::Skip;
        continue;
      }
    }
    if (match && !variableMeets(goal, stored, i)) match = false;
    if (!match && !ordering) return Verdict::Skip;
  }
  return match ? Verdict::Match : Verdict::Skip;
}

// The first match at or after `at`, stopping past the upper bound.
FactPosition seek(const Database& db, const Fact& goal, FactPosition at)
{
  const FactPosition end = db.getFacts().end();
  for (; at != end; ++at) {
    const Verdict verdict = judge(goal, *at);
    if (verdict == Verdict::Match) return at;
    if (verdict == Verdict::Past) return end;
  }
  return end;
}

}  // namespace

FactPosition firstMatch(const Database& db, Fact& goal)
{
  bool known = false;
  FactPosition at = db.firstWithLeadingValue(goal, known);
  if (!known) {
    goal.setCompare(Fact::Low);
    at = db.getFacts().lower_bound(goal);
    goal.setCompare(Fact::Normal);
  }
  return seek(db, goal, at);
}

FactPosition nextMatch(const Database& db, Fact& goal, FactPosition from) { return seek(db, goal, ++from); }

void bindGoal(const Fact& goal, const Fact& stored, BlockStack<Value*>& trail)
{
  const auto& values = goal.values();
  const auto& from = stored.values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    Value& v = *values[i];
    if (!v.isNull()) continue;
    v.assign(*from[i]);
    trail.push(&v);
  }
}

}  // namespace zePlg
