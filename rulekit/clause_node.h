#pragma once
// Private to the library: the base of its own clause kinds, which can list
// the values they hold (negation uses it to leave its variables as it found
// them).

#include "rulekit/expression.h"
#include "rulekit/value.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"

namespace zePlg {

class ClauseNode : public Clause {
public:
  // Appends every value this node and its operands refer to (repeats kept).
  virtual void collectValues(ze::vector<ze::Reference<Value>>& out) const = 0;
};

// The values of `clause` when it is one of the library's own kinds; a
// caller's own Clause subclass contributes none.
inline void collectClauseValues(const Clause& clause, ze::vector<ze::Reference<Value>>& out)
{
  if (const auto* node = dynamic_cast<const ClauseNode*>(&clause)) node->collectValues(out);
}

}  // namespace zePlg
