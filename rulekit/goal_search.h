#pragma once
// Private to the library: the stored facts that match one goal, in database
// order, and binding a goal's variables from one of them.

#include "rulekit/block_stack.h"
#include "rulekit/database.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

#include "platform/basekit/containers.h"

namespace zePlg {

using FactPosition = Database::FactSet::const_iterator;

// The first stored fact that matches `goal`, or the set's end. A fact
// matches when every bound goal value compares equal to the stored value in
// its position, every null goal value meets a stored value of its own type,
// and a null value repeated in the goal meets equal stored values. Only the
// range between the goal's lower bound in mode Low and its upper bound in
// mode High is looked at. The goal's mode is Normal again on return.
FactPosition firstMatch(const Database& db, Fact& goal);

// The first fact after `from` (a match) that matches `goal`, or the end.
FactPosition nextMatch(const Database& db, Fact& goal, FactPosition from);

// Assigns the stored values to the goal's null values, position by
// position, and appends each value it assigned to `trail`.
void bindGoal(const Fact& goal, const Fact& stored, BlockStack<Value*>& trail);

}  // namespace zePlg
