#pragma once
// The fact database and the rules a query is solved against. Facts are added
// through getDB(), rules by inserting into getRules(); the set keeps the
// first rule of a predicate and arity.

#include "rulekit/database.h"
#include "rulekit/rule.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/less.h"

namespace zePlg {

class Interpreter {
public:
  using RuleSet = ze::set<Rule, ze::less<Rule>>;

  Interpreter() = default;

  Database& getDB() { return database_; }
  const Database& getDB() const { return database_; }
  RuleSet& getRules() { return rules_; }
  const RuleSet& getRules() const { return rules_; }

private:
  Database database_;
  RuleSet rules_;
};

}  // namespace zePlg
