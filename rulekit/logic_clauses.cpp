// Conjunction, disjunction, negation and equality: their clauses, releasing
// deep trees of them, and the builders that make them.

#include "rulekit/clause_node.h"
#include "rulekit/expression.h"
#include "rulekit/solver.h"

#include <utility>

namespace zePlg {
namespace {

// Moves `operand` to `pending` when this node holds its last reference and
// it has operands of its own, so that releasing it cannot recurse.
void deferRelease(ze::Reference<Clause>& operand, ze::vector<ze::Reference<Clause>>& pending)
{
  if (!operand || operand->refCount() != 1) return;
  const ClauseKind kind = ClauseParts::kind(*operand);
  if (kind == ClauseKind::And || kind == ClauseKind::Or || kind == ClauseKind::Not)
    pending.push_back(std::move(operand));
}

}  // namespace

ClauseComposite::~ClauseComposite()
{
  ze::vector<ze::Reference<Clause>> pending;
  deferRelease(left_, pending);
  deferRelease(right_, pending);
  while (!pending.empty()) {
    ze::Reference<Clause> node = std::move(pending.back());
    pending.pop_back();
    auto& composite = static_cast<ClauseComposite&>(*node);
    deferRelease(composite.left_, pending);
    deferRelease(composite.right_, pending);
    // `node` goes here, its deep operands already taken.
  }
}

ze::Reference<Evaluator> ClauseAnd::createEvaluator(const Interpreter& interpreter) const
{
  return new Solver(interpreter, this);
}
ze::Reference<Evaluator> ClauseOr::createEvaluator(const Interpreter& interpreter) const
{
  return new Solver(interpreter, this);
}
ze::Reference<Evaluator> ClauseNot::createEvaluator(const Interpreter& interpreter) const
{
  return new Solver(interpreter, this);
}
ze::Reference<Evaluator> ClauseEqual::createEvaluator(const Interpreter& interpreter) const
{
  return new Solver(interpreter, this);
}

Expression invokeAnd(Expression left, Expression right)
{
  return Expression(new ClauseAnd(left.clause(), right.clause()));
}
Expression operator&&(Expression left, Expression right) { return invokeAnd(left, right); }

Expression invokeOr(Expression left, Expression right) { return Expression(new ClauseOr(left.clause(), right.clause())); }
Expression operator||(Expression left, Expression right) { return invokeOr(left, right); }

Expression invokeNot(Expression operand) { return Expression(new ClauseNot(operand.clause())); }
Expression operator!(Expression operand) { return invokeNot(operand); }

Expression invokeEqual(Argument first, Argument second)
{
  return Expression(new ClauseEqual(first.value(), second.value()));
}
Expression equal(Argument first, Argument second) { return invokeEqual(first, second); }
Expression equal(ze::Reference<Value> first, ze::Reference<Value> second)
{
  return invokeEqual(Argument(std::move(first)), Argument(std::move(second)));
}
Expression operator==(Argument first, Argument second) { return invokeEqual(first, second); }
Expression operator!=(Argument first, Argument second) { return invokeNot(invokeEqual(first, second)); }

}  // namespace zePlg
