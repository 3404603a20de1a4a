// Conjunction, disjunction, negation and equality: their clauses, their
// evaluators and the builders that make them.

#include "rulekit/clause_node.h"
#include "rulekit/expression.h"

#include <utility>

namespace zePlg {
namespace {

using ValueList = ze::vector<ze::Reference<Value>>;

// Nested loops: the right operand restarts under each left solution.
class EvalAnd : public Evaluator {
public:
  EvalAnd(const Interpreter& interpreter, ze::Reference<Evaluator> left, ze::Reference<Evaluator> right)
      : Evaluator(interpreter), left_(std::move(left)), right_(std::move(right))
  {
  }
  bool valid() const override { return left_->valid() && right_->valid(); }
  void first() override
  {
    left_->first();
    if (left_->valid()) right_->first();
    while (left_->valid() && !right_->valid()) {
      left_->next();
      if (left_->valid()) right_->first();
    }
  }
  void next() override
  {
    right_->next();
    if (right_->valid()) return;
    for (;;) {
      left_->next();
      if (!left_->valid()) return;
      right_->first();
      if (right_->valid()) return;
    }
  }
  bool bound() const override { return left_->bound() && right_->bound(); }

private:
  ze::Reference<Evaluator> left_, right_;
};

// Every left solution, then every right one.
class EvalOr : public Evaluator {
public:
  EvalOr(const Interpreter& interpreter, ze::Reference<Evaluator> left, ze::Reference<Evaluator> right)
      : Evaluator(interpreter), left_(std::move(left)), right_(std::move(right))
  {
  }
  bool valid() const override { return left_->valid() || right_->valid(); }
  void first() override
  {
    left_->first();
    if (!left_->valid()) right_->first();
  }
  void next() override
  {
    if (left_->valid()) {
      left_->next();
      if (!left_->valid()) right_->first();
    } else {
      right_->next();
    }
  }
  bool bound() const override { return left_->bound() && right_->bound(); }

private:
  ze::Reference<Evaluator> left_, right_;
};

// Negation as failure. The inner goal may bind variables on its way to a
// solution; they are set back to null at once, so the negation leaves the
// variables as it found them whether or not it succeeds.
class EvalNot : public Evaluator {
public:
  EvalNot(const Interpreter& interpreter, ze::Reference<Evaluator> inner, const ValueList& values)
      : Evaluator(interpreter), inner_(std::move(inner)), values_(values)
  {
  }
  bool valid() const override { return !done_ && !innerFound_; }
  void first() override
  {
    unboundBefore_.clear();
    for (const auto& v : values_)
      if (v->isNull()) unboundBefore_.push_back(v.get());
    inner_->first();
    innerFound_ = inner_->valid();
    restoreUnbound();
    done_ = false;
  }
  void next() override { done_ = true; }
  bool bound() const override { return inner_->bound(); }

private:
  void restoreUnbound()
  {
    for (Value* v : unboundBefore_)
      v->setNull();
  }

  ze::Reference<Evaluator> inner_;
  ValueList values_;
  ze::vector<Value*> unboundBefore_;
  bool innerFound_ = false;
  bool done_ = false;
};

// One solution when the two values compare equal as they stand.
class EvalEqual : public Evaluator {
public:
  EvalEqual(const Interpreter& interpreter, ze::Reference<Value> first, ze::Reference<Value> second)
      : Evaluator(interpreter), first_(std::move(first)), second_(std::move(second))
  {
  }
  bool valid() const override { return !done_ && compare(*first_, *second_) == 0; }
  void first() override { done_ = false; }
  void next() override { done_ = true; }
  bool bound() const override { return !first_->isNull(); }

private:
  ze::Reference<Value> first_, second_;
  bool done_ = false;
};

template <class Eval>
class ClauseBinary : public ClauseNode {
public:
  ClauseBinary(ze::Reference<Clause> left, ze::Reference<Clause> right)
      : left_(std::move(left)), right_(std::move(right))
  {
  }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override
  {
    ze::Reference<Evaluator> left = left_->createEvaluator(interpreter);
    ze::Reference<Evaluator> right = right_->createEvaluator(interpreter);
    return new Eval(interpreter, std::move(left), std::move(right));
  }
  void collectValues(ValueList& out) const override
  {
    collectClauseValues(*left_, out);
    collectClauseValues(*right_, out);
  }

private:
  ze::Reference<Clause> left_, right_;
};

using ClauseAnd = ClauseBinary<EvalAnd>;
using ClauseOr = ClauseBinary<EvalOr>;

class ClauseNot : public ClauseNode {
public:
  explicit ClauseNot(ze::Reference<Clause> operand) : operand_(std::move(operand))
  {
    collectClauseValues(*operand_, values_);
  }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override
  {
    return new EvalNot(interpreter, operand_->createEvaluator(interpreter), values_);
  }
  void collectValues(ValueList& out) const override { out.insert(out.end(), values_.begin(), values_.end()); }

private:
  ze::Reference<Clause> operand_;
  ValueList values_;
};

class ClauseEqual : public ClauseNode {
public:
  ClauseEqual(ze::Reference<Value> first, ze::Reference<Value> second)
      : first_(std::move(first)), second_(std::move(second))
  {
  }
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override
  {
    return new EvalEqual(interpreter, first_, second_);
  }
  void collectValues(ValueList& out) const override
  {
    out.push_back(first_);
    out.push_back(second_);
  }

private:
  ze::Reference<Value> first_, second_;
};

}  // namespace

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
