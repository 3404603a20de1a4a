#include "rulekit/unify.h"

namespace zePlg {
namespace {

// A null goal value at `i` meets the stored value there: an earlier
// position holding the same null value object must hold an equal stored
// value, else the stored value must be of the variable's own type.
bool variableMeets(const ze::vector<ze::Reference<Value>>& goal, const ze::vector<ze::Reference<Value>>& stored,
                   std::size_t i)
{
  const Value* g = goal[i].get();
  for (std::size_t j = 0; j < i; ++j)
    if (goal[j].get() == g) return compare(*stored[j], *stored[i]) == 0;
  return sameType(*g, *stored[i]);
}

// Assigns the stored values to the goal's null values, position by
// position, and appends each value it assigned to `trail`.
void bindVariables(const Fact& goal, const Fact& stored, BlockStack<Value*>& trail)
{
  const auto& values = goal.values();
  const auto& from = stored.values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    Value& v = *values[i];
    if (!v.isNull()) continue;
    v.assign(*from[i]);
    trail.push(&v);
  }
}

}  // namespace

bool unify(const Fact& goal, const Fact& stored, BlockStack<Value*>* trail)
{
  const auto& g = goal.values();
  const auto& s = stored.values();
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i]->isNull() ? !variableMeets(g, s, i) : compare(*g[i], *s[i]) != 0) return false;
  }
  if (trail) bindVariables(goal, stored, *trail);
  return true;
}

}  // namespace zePlg
