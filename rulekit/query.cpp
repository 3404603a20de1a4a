#include "rulekit/query.h"

#include "rulekit/solver.h"

namespace zePlg {

Query::Query(Expression expression) : clause_(expression.clause()) {}

bool Query::solve(const Interpreter& interpreter)
{
  if (!root_) {
    root_ = new Solver(interpreter, clause_);
    root_->first();
    return root_->valid();
  }
  // Past the last solution the solver must not be advanced again; the check
  // on the shared root also holds for copies of this query.
  if (!root_->valid()) return false;
  root_->next();
  return root_->valid();
}

bool Query::truncated() const { return root_ && static_cast<const Solver&>(*root_).truncated(); }

}  // namespace zePlg
