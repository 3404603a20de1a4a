#pragma once
// A query: an expression solved one solution after another by backtracking.
// After each successful solve() the caller reads the solution from the very
// value objects it put into the expression.

#include "rulekit/evaluator.h"
#include "rulekit/expression.h"
#include "rulekit/interpreter.h"

#include "platform/basekit/reference.h"

namespace zePlg {

class Query {
public:
  explicit Query(Expression expression);
  // Copies share the solving state: a copy continues where the other is.

  // The first call builds the solver against `interpreter` (which must
  // outlive it and be passed again on later calls) and moves to the first
  // solution; each later call moves to the next one. Returns true while a
  // solution is current (the variables hold it); after the first false the
  // variables are as they were before the first call and every later call
  // returns false. Nested rule calls are cut at ruleDepthLimit: a deeper
  // goal that has no matching fact gets no solution from its rule, so a
  // rule that reaches itself ends; truncated() tells when that happened.
  // The database and the rules must not change while a query over them is
  // solving. Never throws. Cost: per step, what the goals' range searches
  // and the rule bodies' builders cost, however deep the expression or the
  // rule calls are; memory grows with the goals on the current branch.
  bool solve(const Interpreter& interpreter);

  // True once solving has cut a goal at ruleDepthLimit (a goal that deep
  // with no matching fact, whose rule was not followed): the solutions
  // returned so far, or the fact that there are no more, may then differ
  // from the complete answer (a cut inside a negation can let the negation
  // succeed). False before the first solve(). Shared by copies.
  bool truncated() const;

  // The most rule calls nested inside one another that solving follows.
  // Rule calls take no stack (but for those made inside a caller's own
  // Clause subclass, whose evaluator runs a solver of its own); the limit
  // stops a rule that reaches itself without end.
  static constexpr int ruleDepthLimit = 1000;

private:
  ze::Reference<Clause> clause_;
  ze::Reference<Evaluator> root_;
};

}  // namespace zePlg
