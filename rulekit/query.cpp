#include "rulekit/query.h"

namespace zePlg {

Query::Query(Expression expression) : clause_(expression.clause()) {}

bool Query::solve(const Interpreter& interpreter)
{
  if (!root_) {
    root_ = clause_->createEvaluator(interpreter);
    root_->first();
    return root_->valid();
  }
  // Past the last solution the evaluators must not be advanced again; the
  // check on the shared root also holds for copies of this query.
  if (!root_->valid()) return false;
  root_->next();
  return root_->valid();
}

}  // namespace zePlg
