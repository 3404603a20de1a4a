#pragma once
// Private to the library: its own clause kinds, which the solver takes apart
// (a caller's own Clause subclass is solved through its evaluator only).
// Releasing a deep tree of them never recurses: a node that holds the last
// reference to an operand hands the operand's own operands to a work list.

#include "rulekit/expression.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

#include "platform/basekit/reference.h"

namespace zePlg {

// Reads a clause's kind; the only door to Clause's private tag.
struct ClauseParts {
  using Kind = Clause::Kind;
  static Kind kind(const Clause& clause) { return clause.kind_; }
};
using ClauseKind = ClauseParts::Kind;

// And, or and not: the nodes with operands.
class ClauseComposite : public Clause {
public:
  ~ClauseComposite() override;

protected:
  ClauseComposite(ClauseKind kind, ze::Reference<Clause> left, ze::Reference<Clause> right)
      : Clause(kind), left_(std::move(left)), right_(std::move(right))
  {
  }

public:
  // Not has its operand on the left and none on the right.
  const Clause* left() const { return left_.get(); }
  const Clause* right() const { return right_.get(); }

private:
  ze::Reference<Clause> left_, right_;
};

// Conjunction (right operand under each left solution) or disjunction.
class ClauseAnd : public ClauseComposite {
public:
  ClauseAnd(ze::Reference<Clause> left, ze::Reference<Clause> right)
      : ClauseComposite(ClauseKind::And, std::move(left), std::move(right))
  {
  }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override;
};

class ClauseOr : public ClauseComposite {
public:
  ClauseOr(ze::Reference<Clause> left, ze::Reference<Clause> right)
      : ClauseComposite(ClauseKind::Or, std::move(left), std::move(right))
  {
  }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override;
};

class ClauseNot : public ClauseComposite {
public:
  explicit ClauseNot(ze::Reference<Clause> operand) : ClauseComposite(ClauseKind::Not, std::move(operand), nullptr)
  {
  }
  const Clause* operand() const { return left(); }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override;
};

class ClauseEqual : public Clause {
public:
  ClauseEqual(ze::Reference<Value> first, ze::Reference<Value> second)
      : Clause(ClauseKind::Equal), first_(std::move(first)), second_(std::move(second))
  {
  }
  const Value& first() const { return *first_; }
  const Value& second() const { return *second_; }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override;

private:
  ze::Reference<Value> first_, second_;
};

// A goal. The solver sets the fact's comparison mode for the length of one
// ordered search and sets it back to Normal, so the fact stays a member of
// a clause shared by copies of an expression.
class MatchClause : public Clause {
public:
  explicit MatchClause(const Fact& goal) : Clause(ClauseKind::Match), goal_(goal) {}
  // Takes the values over without copying the vector.
  MatchClause(const zeString::CString& predicate, ze::vector<ze::Reference<Value>>&& values)
      : Clause(ClauseKind::Match), goal_(predicate, ze::vector<ze::Reference<Value>>{})
  {
    goal_.values().swap(values);
  }
  Fact& goal() const { return goal_; }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override;

private:
  mutable Fact goal_;
};

}  // namespace zePlg
