// One goal: its clause, the evaluator that tries the stored facts first and
// the rule of the same predicate and arity only when no fact matches, and
// the builders that make goals.

#include "rulekit/clause_node.h"
#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zePlg {
namespace {

using ValueList = ze::vector<ze::Reference<Value>>;

// Rule calls nested inside one another on this thread; each level costs a
// fixed amount of stack, so the count bounds the recursion.
thread_local int ruleDepth = 0;

class RuleDepthGuard {
public:
  RuleDepthGuard() { ++ruleDepth; }
  ~RuleDepthGuard() { --ruleDepth; }
  RuleDepthGuard(const RuleDepthGuard&) = delete;
  RuleDepthGuard& operator=(const RuleDepthGuard&) = delete;
};

// What fact and rule sources share: the goal and the variables they bind.
// A source is reused across restarts of its goal; each start forgets the
// variables of the previous one (that run either unbound them when it ran
// out or was given up with its solution in place).
// The goal is the copy its MatchEvaluator holds, shared by both sources.
class MatchEvaluatorBase : public Evaluator {
public:
  MatchEvaluatorBase(const Interpreter& interpreter, Fact& goal) : Evaluator(interpreter), goal_(goal) {}
  bool bound() const override { return goal_.allValuesBound(); }

protected:
  // The goal's values that are null now, each once.
  void collectVariables()
  {
    variables_.clear();
    for (const auto& v : goal_.values())
      if (v->isNull() && std::find(variables_.begin(), variables_.end(), v.get()) == variables_.end())
        variables_.push_back(v.get());
  }
  void unbindVariables()
  {
    for (Value* v : variables_)
      v->setNull();
  }

  Fact& goal_;
  ze::vector<Value*> variables_;
};

// The stored facts that match the goal, in database order, taken from the
// range between the goal's lower bound in mode Low and its upper bound in
// mode High. The upper bound is found by walking: the range is usually a
// few facts, and asking of each what upper_bound would ask (does the pattern
// in mode High sort below it?) spares a second tree search. With a bound
// first value the walk starts at the first fact of that value, which the
// database keeps by key; the facts it passes before the lower bound differ
// from the pattern at a bound position and do not match.
class FactEvaluator : public MatchEvaluatorBase {
public:
  using MatchEvaluatorBase::MatchEvaluatorBase;

  bool valid() const override { return current_ != end_; }
  void first() override
  {
    collectVariables();
    findRepeatedVariables();
    const Database& db = interpreter().getDB();
    end_ = db.getFacts().end();
    bool known = false;
    current_ = db.firstWithLeadingValue(goal_, known);
    if (!known) {
      goal_.setCompare(Fact::Low);
      current_ = db.getFacts().lower_bound(goal_);
      goal_.setCompare(Fact::Normal);
    }
    seek();
  }
  void next() override
  {
    unbindVariables();
    ++current_;
    seek();
    if (!valid()) unbindVariables();
  }

private:
  // For each position, the earlier position holding the same null value
  // object, or -1: p(X, X) must only match facts with equal values there.
  void findRepeatedVariables()
  {
    const ValueList& values = goal_.values();
    repeatOf_.assign(values.size(), -1);
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (!values[i]->isNull()) continue;
      for (std::size_t j = 0; j < i; ++j)
        if (values[j].get() == values[i].get()) {
          repeatOf_[i] = static_cast<int>(j);
          break;
        }
    }
  }

  // A variable takes only a stored value of its own type; a bound goal value
  // must compare equal; a repeated variable must meet equal stored values.
  bool matches(const Fact& fact) const
  {
    const ValueList& goal = goal_.values();
    const ValueList& stored = fact.values();
    for (std::size_t i = 0; i < goal.size(); ++i) {
      const Value& g = *goal[i];
      const Value& s = *stored[i];
      if (repeatOf_[i] >= 0) {
        if (compare(*stored[repeatOf_[i]], s) != 0) return false;
      } else if (g.isNull()) {
        if (!sameType(g, s)) return false;
      } else if (compare(g, s) != 0) {
        return false;
      }
    }
    return true;
  }

  void seek()
  {
    goal_.setCompare(Fact::High);
    for (; current_ != end_; ++current_) {
      if (compare(goal_, *current_) < 0) {
        current_ = end_;  // past the upper bound
        break;
      }
      if (matches(*current_)) break;
    }
    goal_.setCompare(Fact::Normal);
    if (current_ == end_) return;
    const ValueList& goal = goal_.values();
    const ValueList& stored = current_->values();
    for (std::size_t i = 0; i < goal.size(); ++i)
      if (goal[i]->isNull()) goal[i]->assign(*stored[i]);
  }

  Database::FactSet::const_iterator current_{}, end_{};
  ze::vector<int> repeatOf_;
};

// The solutions of the rule body instantiated for the goal's values.
class RuleEvaluator : public MatchEvaluatorBase {
public:
  using MatchEvaluatorBase::MatchEvaluatorBase;

  bool valid() const override { return query_ != nullptr; }
  void first() override
  {
    query_.reset();
    collectVariables();
    if (ruleDepth >= Query::ruleDepthLimit) return;
    const Interpreter::RuleSet& rules = interpreter().getRules();
    const auto rule = rules.find(Rule(goal_.predicate(), goal_.arity(), nullptr));
    if (rule == rules.end()) return;
    query_ = std::make_unique<Query>(rule->instantiate(goal_.values()));
    advance();
  }
  void next() override { advance(); }
  // Gives up the body's solving state without unbinding anything.
  void drop() { query_.reset(); }

private:
  void advance()
  {
    bool solved;
    {
      RuleDepthGuard nested;
      solved = query_->solve(interpreter());
    }
    if (!solved) {
      query_.reset();
      unbindVariables();
    }
  }

  std::unique_ptr<Query> query_;
};

// Facts first; the rule only when no stored fact matches.
class MatchEvaluator : public Evaluator {
public:
  MatchEvaluator(const Interpreter& interpreter, const Fact& goal)
      : Evaluator(interpreter), goal_(goal), facts_(interpreter, goal_), rule_(interpreter, goal_)
  {
  }
  bool valid() const override { return front_ != nullptr; }
  void first() override
  {
    rule_.drop();
    front_ = &facts_;
    facts_.first();
    if (facts_.valid()) return;
    front_ = &rule_;
    rule_.first();
    if (!rule_.valid()) front_ = nullptr;
  }
  void next() override
  {
    if (!front_) return;
    front_->next();
    if (!front_->valid()) front_ = nullptr;
  }
  bool bound() const override { return !front_ || front_->bound(); }

private:
  Fact goal_;
  FactEvaluator facts_;
  RuleEvaluator rule_;
  Evaluator* front_ = nullptr;
};

class MatchClause : public ClauseNode {
public:
  explicit MatchClause(const Fact& goal) : goal_(goal) {}
  ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const override
  {
    return new MatchEvaluator(interpreter, goal_);
  }
  void collectValues(ValueList& out) const override
  {
    out.insert(out.end(), goal_.values().begin(), goal_.values().end());
  }

private:
  Fact goal_;
};

Expression goal(const zeString::CString& predicate, ValueList values)
{
  return Expression(new MatchClause(Fact(predicate, values)));
}

}  // namespace

Expression invokeMatch(const Fact& fact) { return Expression(new MatchClause(fact)); }

Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1)
{
  return goal(predicate, {std::move(v1)});
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2)
{
  return goal(predicate, {std::move(v1), std::move(v2)});
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3)
{
  return goal(predicate, {std::move(v1), std::move(v2), std::move(v3)});
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4)
{
  return goal(predicate, {std::move(v1), std::move(v2), std::move(v3), std::move(v4)});
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5)
{
  return goal(predicate, {std::move(v1), std::move(v2), std::move(v3), std::move(v4), std::move(v5)});
}
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5,
                  ze::Reference<Value> v6)
{
  return goal(predicate,
              {std::move(v1), std::move(v2), std::move(v3), std::move(v4), std::move(v5), std::move(v6)});
}

}  // namespace zePlg
