/*
 * Calls a rule's builder for each goal it answers, and orders rules without looking at the
 * builder, so a null-builder key finds them.
 */
#include "rulekit/rule.h"

namespace zePlg {

Rule::Rule(const zeString::CString& predicate, int arity, Builder builder)
    : predicate_(predicate), arity_(arity), builder_(builder)
{
}

Expression Rule::instantiate(const ze::vector<ze::Reference<Value>>& values) const { return builder_(values); }

int compare(const Rule& a, const Rule& b)
{
  if (const int r = a.predicate().compare(b.predicate()); r != 0) return r;
  if (a.arity() != b.arity()) return a.arity() - b.arity();
  return 1;
}

}  // namespace zePlg
