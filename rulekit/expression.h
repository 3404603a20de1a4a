#pragma once
// Query expressions: trees of goals (a predicate with shared values),
// conjunction, disjunction, negation and equality tests, built by the free
// functions below. Variables are the null values of the goals; solving binds
// and unbinds them in place. Nothing here throws; building costs one small
// allocation per node, and releasing a tree of any depth takes no more stack
// than a shallow one.

#include "rulekit/evaluator.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"

namespace zePlg {

class Interpreter;
struct ClauseParts;

// One node of an expression tree.
class Clause : public ze::ReferenceCount {
public:
  Clause() = default;
  ~Clause() override = default;
  // A new evaluator for this node (and its operands) solving against
  // `interpreter`, which must outlive it.
  virtual ze::Reference<Evaluator> createEvaluator(const Interpreter& interpreter) const = 0;

protected:
  // The library's own kinds say which they are, so that the solver takes
  // them apart without asking the type system; a caller's own subclass is
  // Other and is solved through its evaluator.
  enum class Kind : unsigned char { Other, And, Or, Not, Equal, Match };
  explicit Clause(Kind kind) : kind_(kind) {}
  friend struct ClauseParts;

private:
  Kind kind_ = Kind::Other;
};

// Holds one clause; copies share it.
class Expression {
public:
  // `clause` must not be null.
  explicit Expression(ze::Reference<Clause> clause) : clause_(std::move(clause)) {}
  const ze::Reference<Clause>& clause() const { return clause_; }

private:
  ze::Reference<Clause> clause_;
};

// The operand of the equality builders: one shared value (not null).
class Argument {
public:
  Argument(ze::Reference<Value> value) : value_(std::move(value)) {}
  const ze::Reference<Value>& value() const { return value_; }

private:
  ze::Reference<Value> value_;
};

// A goal of `predicate` over one to six shared values, in that order (mode
// Normal). Its solutions are the matching stored facts in database order;
// only when no stored fact matches, the solutions of the rule of the same
// predicate and arity. A null value binds only to stored values of its own
// type. Values must not be null references.
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1);
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2);
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3);
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4);
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5);
Expression clause(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
                  ze::Reference<Value> v3, ze::Reference<Value> v4, ze::Reference<Value> v5,
                  ze::Reference<Value> v6);
// A goal over a copy of `fact` (values shared, mode kept).
Expression invokeMatch(const Fact& fact);

// Conjunction: the solutions of `left`, each combined with every solution of
// `right` found under it (right varies fastest).
Expression invokeAnd(Expression left, Expression right);
Expression operator&&(Expression left, Expression right);
// Disjunction: every solution of `left`, then every solution of `right`.
Expression invokeOr(Expression left, Expression right);
Expression operator||(Expression left, Expression right);
// Negation as failure: one solution when `operand` has none, else none. It
// adds no bindings and leaves the variables as it found them.
Expression invokeNot(Expression operand);
Expression operator!(Expression operand);
// Equality test: one solution when the two values compare equal as they
// stand when solving reaches the test (a null value by its old content),
// else none; a later goal that binds one of them does not revisit it.
// Never binds.
Expression invokeEqual(Argument first, Argument second);
Expression equal(Argument first, Argument second);
Expression equal(ze::Reference<Value> first, ze::Reference<Value> second);
Expression operator==(Argument first, Argument second);
// invokeNot(invokeEqual(first, second)).
Expression operator!=(Argument first, Argument second);

}  // namespace zePlg
