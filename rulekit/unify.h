#pragma once
// Private to the library: unification of a goal with a stored fact, the one
// place that says when a goal's values meet a fact's and how its variables
// are bound.

#include "rulekit/block_stack.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

namespace zePlg {

// Unifies `goal` with `stored`, a fact of the same predicate and arity. They
// unify when, position by position, a bound goal value compares equal to the
// stored value, a null goal value (a variable) meets a stored value of its
// own type, and a null value object repeated in the goal meets equal stored
// values at each of its positions. When they unify and `trail` is given, the
// stored values are assigned to the goal's null values and each value
// assigned is appended to `trail` (so that backtracking can set it null
// again); otherwise nothing changes. O(arity²) at worst (repeated variables),
// no allocation besides the trail's.
bool unify(const Fact& goal, const Fact& stored, BlockStack<Value*>* trail = nullptr);

}  // namespace zePlg
