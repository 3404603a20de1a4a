#include "corekit/bounded_value.h"

#include "corekit/plist_parser.h"

namespace voPLST {

namespace {

// Element by element, as the plain numbers convert (the int kind truncates).
template <class Number, class Bounded>
void readBounded(Bounded& target, const ConstItemRef& item)
{
  Parser parser(item);
  if (!parser.parseNumericArray(3)) return;
  auto array = asArray(item);
  Number x[3];
  for (int i = 0; i < 3; ++i) convert(x[i], ConstItemRef((*array)[i]));
  target = Bounded(x[0], x[1], x[2]);
}

}  // namespace

void convert(voSupport::BoundedDouble& target, ConstItemRef item) { readBounded<double>(target, item); }
void convert(voSupport::BoundedInt& target, ConstItemRef item) { readBounded<int>(target, item); }

// Both kinds make the same three-number array a Vector makes.
void convert(ItemRef& target, const voSupport::BoundedDouble& value)
{
  convert(target, zeLinear::Vector(value.value(), value.minValue(), value.maxValue()));
}

void convert(ItemRef& target, const voSupport::BoundedInt& value)
{
  convert(target, zeLinear::Vector(value.value(), value.minValue(), value.maxValue()));
}

}  // namespace voPLST

namespace voSupport {

namespace {

// Reads the forms of a property value that the checks below ask about.
class ValueParser : public voPLST::Parser {
public:
  using voPLST::Parser::Parser;

  template <class Bounded>
  bool parseBounded(Bounded& bounded)
  {
    if (!parseNumericArray(3)) return false;
    voPLST::convert(bounded, voPLST::ConstItemRef(parsedArray_));
    return true;
  }
};

template <class Bounded>
bool isBounded(const ze::Reference<const Property>& property)
{
  if (!property) return false;
  ValueParser parser(property->value());
  Bounded bounded;
  return parser.parseBounded(bounded);
}

}  // namespace

bool isBoundedDouble(ze::Reference<const Property> property) { return isBounded<BoundedDouble>(property); }
bool isBoundedInt(ze::Reference<const Property> property) { return isBounded<BoundedInt>(property); }

}  // namespace voSupport
