#pragma once
// Private to the library: the stored facts that match one goal, in database
// order. Matching is unification (rulekit/unify.h); the solver binds a
// goal's variables from a match through unify as well.

#include "rulekit/block_stack.h"
#include "rulekit/database.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

#include "platform/basekit/containers.h"

namespace zePlg {

using FactPosition = Database::FactSet::const_iterator;

// The first stored fact that matches `goal` (unify(goal, fact) holds), or
// the set's end. Only the
// range between the goal's lower bound in mode Low and its upper bound in
// mode High is looked at. The goal's mode is Normal again on return.
FactPosition firstMatch(const Database& db, Fact& goal);

// The first fact after `from` (a match) that matches `goal`, or the end.
FactPosition nextMatch(const Database& db, Fact& goal, FactPosition from);

}  // namespace zePlg
