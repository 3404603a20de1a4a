#pragma once
// A rule: a predicate and arity whose goal is answered by the expression a
// builder makes from the goal's own values.

#include "rulekit/expression.h"
#include "rulekit/value.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"

namespace zePlg {

class Rule {
public:
  // Receives the goal's value references (shared, not copied; as many as the
  // arity) and returns the rule body, making fresh values for its locals.
  using Builder = Expression (*)(const ze::vector<ze::Reference<Value>>& values);

  // `builder` must not be null for a rule that is solved; a key for lookups
  // may leave it null.
  Rule(const zeString::CString& predicate, int arity, Builder builder);

  const zeString::CString& predicate() const { return predicate_; }
  int arity() const { return arity_; }
  // The builder's body for `values`.
  Expression instantiate(const ze::vector<ze::Reference<Value>>& values) const;

private:
  zeString::CString predicate_;
  int arity_;
  Builder builder_;
};

// The predicates' three-way comparison if not 0; else a's arity minus b's if
// not 0; else 1. Never 0: an ordered set asking only for `< 0` still treats
// two rules of the same predicate and arity as the same key and keeps the
// first one inserted.
int compare(const Rule& a, const Rule& b);

}  // namespace zePlg
