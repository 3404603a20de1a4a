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

  // The first call builds the evaluators against `interpreter` (which must
  // outlive them and be passed again on later calls) and moves to the first
  // solution; each later call moves to the next one. Returns true while a
  // solution is current (the variables hold it); after the first false the
  // variables are as they were before the first call and every later call
  // returns false. Nested rule calls are cut at ruleDepthLimit: a deeper
  // goal has no solution, so a rule that reaches itself ends rather than
  // exhausting the stack. The database must not lose facts while a query
  // over it is solving. Never throws. Cost: per step, what the goals'
  // range searches and the rule bodies cost.
  bool solve(const Interpreter& interpreter);

  // The most rule calls nested inside one another that solving follows. A
  // level takes about 0.2 KB of stack (1.4 KB under AddressSanitizer) with a
  // small rule body, so the deepest recursion stays far inside any stack.
  static constexpr int ruleDepthLimit = 1000;

private:
  ze::Reference<Clause> clause_;
  ze::Reference<Evaluator> root_;
};

}  // namespace zePlg
