/*
 * Builds facts that share their value objects with whoever passed them in, so binding or clearing
 * a value elsewhere changes how the fact compares and prints. The comparison sorts stored facts
 * and, through the mode, puts a pattern below or above the bound values it may match.
 */
#include "rulekit/fact.h"

#include <utility>

namespace zePlg {

Fact::Fact(const zeString::CString& predicate, const ze::vector<ze::Reference<Value>>& values)
    : predicate_(predicate), values_(values)
{
}

Fact::Fact(const zeString::CString& predicate, ze::Reference<Value> v1)
    : predicate_(predicate), values_{std::move(v1)}
{
}

Fact::Fact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2)
    : predicate_(predicate), values_{std::move(v1), std::move(v2)}
{
}

Fact::Fact(const zeString::CString& predicate, ze::Reference<Value> v1, ze::Reference<Value> v2,
           ze::Reference<Value> v3)
    : predicate_(predicate), values_{std::move(v1), std::move(v2), std::move(v3)}
{
}

bool Fact::allValuesBound() const
{
  for (const auto& v : values_)
    if (v->isNull()) return false;
  return true;
}

int compare(const Fact& a, const Fact& b)
{
  if (const int r = a.predicate().compare(b.predicate()); r != 0) return r;
  // Past this check the arities are equal, which keeps bv[i] in range.
  if (a.arity() != b.arity()) return a.arity() - b.arity();
  const auto& av = a.values();
  const auto& bv = b.values();
  for (std::size_t i = 0; i < av.size(); ++i) {
    const Value& x = *av[i];
    const Value& y = *bv[i];
    const bool xNull = x.isNull();
    const bool yNull = y.isNull();
    // Pattern ("p", null) as a against stored ("p", 5) gives -1 in Low, 1 in High.
    if (xNull && !yNull) {
      if (a.compareLow()) return -1;
      if (a.compareHigh()) return 1;
    } else if (!xNull && yNull) {
      if (b.compareLow()) return 1;
      if (b.compareHigh()) return -1;
    }
    // Two nulls get here in every mode, since the mode only ranks null against bound.
    if (const int r = compare(x, y); r != 0) return r;
  }
  return 0;
}

std::ostream& operator<<(std::ostream& out, const Fact& fact)
{
  out << "{ \"" << fact.predicate().view() << '"';
  if (fact.arity() > 0) out << ", ";
  bool first = true;
  for (const auto& v : fact.values()) {
    if (!first) out << ", ";
    first = false;
    out << '"';
    v->print(out);
    out << '"';
  }
  return out << " }";
}

}  // namespace zePlg
