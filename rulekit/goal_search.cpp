// The upper bound of a goal's range is found by walking: the range is
// usually a few facts, and asking of each what upper_bound would ask (does
// the pattern in mode High sort below it?) spares a second tree search. With
// a bound first value the walk starts at the first fact of that value, which
// the database keeps by key; the facts it passes before the lower bound
// differ from the pattern at a bound position and do not match.

#include "rulekit/goal_search.h"

namespace zePlg {
namespace {

// A variable takes only a stored value of its own type; a bound goal value
// must compare equal; a repeated variable must meet equal stored values.
bool matches(const Fact& goalFact, const Fact& fact)
{
  const auto& goal = goalFact.values();
  const auto& stored = fact.values();
  const std::size_t n = goal.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Value& g = *goal[i];
    const Value& s = *stored[i];
    if (!g.isNull()) {
      if (compare(g, s) != 0) return false;
      continue;
    }
    std::size_t j = 0;
    while (j < i && goal[j].get() != &g)
      ++j;
    if (j < i) {
      if (compare(*stored[j], s) != 0) return false;
    } else if (!sameType(g, s)) {
      return false;
    }
  }
  return true;
}

// The first match at or after `at`, stopping past the upper bound.
FactPosition seek(const Database& db, Fact& goal, FactPosition at)
{
  const FactPosition end = db.getFacts().end();
  goal.setCompare(Fact::High);
  for (; at != end; ++at) {
    if (compare(goal, *at) < 0) {
      at = end;
      break;
    }
    if (matches(goal, *at)) break;
  }
  goal.setCompare(Fact::Normal);
  return at;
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

void bindGoal(const Fact& goal, const Fact& stored, ze::vector<Value*>& trail)
{
  const auto& values = goal.values();
  const auto& from = stored.values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    Value& v = *values[i];
    if (!v.isNull()) continue;
    v.assign(*from[i]);
    trail.push_back(&v);
  }
}

}  // namespace zePlg
