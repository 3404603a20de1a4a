// Goals: the builders that make them.

#include "rulekit/clause_node.h"
#include "rulekit/expression.h"
#include "rulekit/solver.h"

#include <utility>

namespace zePlg {
namespace {

using ValueList = ze::vector<ze::Reference<Value>>;

// The values are moved into the goal's own vector: no count is raised.
template <class... Refs>
Expression goal(const zeString::CString& predicate, Refs&&... refs)
{
  // The fold below runs left to right, so v1 lands at index 0 and is matched against a stored
  // fact's first value.
  ValueList values;
  values.reserve(sizeof...(refs));
  (values.push_back(std::move(refs)), ...);
  return Expression(new MatchClause(predicate, std::move(values)));
}

}  // namespace

ze::Reference<Evaluator> MatchClause::createEvaluator(const Interpreter& interpreter) const
{
  // The solver holds a counted reference to this clause, so the goal outlives the expression that
  // made it. Separate solvers still bind the same value objects.
  return new Solver(interpreter, this);
}

// Nulls bound while solving show through the caller's `fact` too, as only its vector is copied.
Expression invokeMatch(const Fact& fact) { return Expression(new MatchClause(fact)); }

// The moves empty only this call's parameter; a reference the caller kept still reads the binding.
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1)
{
  return goal(predicate, std::move(v1));
}
// The argument count becomes the goal's arity: two values match only facts and rules of arity 2.
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2)
{
  return goal(predicate, std::move(v1), std::move(v2));
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3)
{
  return goal(predicate, std::move(v1), std::move(v2), std::move(v3));
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4)
{
  return goal(predicate, std::move(v1), std::move(v2), std::move(v3), std::move(v4));
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5)
{
  return goal(predicate, std::move(v1), std::move(v2), std::move(v3), std::move(v4), std::move(v5));
}
// For more than six values, build a Fact from a vector and pass it to invokeMatch.
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5,
                  ze::Reference<Value> v6)
{
  return goal(predicate, std::move(v1), std::move(v2), std::move(v3), std::move(v4), std::move(v5), std::move(v6));
}

}  // namespace zePlg
