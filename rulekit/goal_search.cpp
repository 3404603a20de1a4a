// The upper bound of a goal's range is found by walking: the range is
// usually a few facts, and asking of each what upper_bound would ask (does
// the pattern in mode High sort below it?) spares a second tree search. With
// a bound first value the walk starts at the first fact of that value, which
// the database keeps by key; the facts it passes before the lower bound
// differ from the pattern at a bound position and do not match.

#include "rulekit/goal_search.h"

#include "rulekit/unify.h"

namespace zePlg {
namespace {

enum class Verdict { Match, Skip, Past };

// Whether the fact lies beyond the goal's range (Past: what
// compare(goal in mode High, fact) < 0 says) and else whether it unifies
// with the goal. `fact` lies at or after the goal's lower bound, so a
// different predicate or arity sorts above the goal. The goal sorts above
// the fact (in range) from the first position where its value compares
// greater or where a variable meets a bound value.
Verdict judge(const Fact& goalFact, const Fact& fact)
{
  if (goalFact.arity() != fact.arity() || !(goalFact.predicate() == fact.predicate())) return Verdict::Past;
  const auto& goal = goalFact.values();
  const auto& stored = fact.values();
  for (std::size_t i = 0; i < goal.size(); ++i) {
    const Value& g = *goal[i];
    const Value& s = *stored[i];
    if (g.isNull() && !s.isNull()) break;
    const int c = compare(g, s);
    if (c < 0) return Verdict::Past;
    if (c > 0) break;
  }
  return unify(goalFact, fact) ? Verdict::Match : Verdict::Skip;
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

}  // namespace zePlg
