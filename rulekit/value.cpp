#include "rulekit/value.h"

#include <cstring>
#include <typeinfo>

namespace zePlg {
namespace {

// `other` as a T when it is exactly of that class, else null: a value of
// another class is never read as this one.
template <class T>
const T* sameClass(const Value& other)
{
  return typeid(other) == typeid(T) ? static_cast<const T*>(&other) : nullptr;
}

}  // namespace

IntegerValue::IntegerValue() : Value("integer") {}
IntegerValue::IntegerValue(int value) : Value("integer"), value_(value), null_(false) {}

bool IntegerValue::lessThan(const Value& other) const
{
  const auto* o = sameClass<IntegerValue>(other);
  return o && value_ < o->value_;
}

void IntegerValue::assign(const Value& other)
{
  if (const auto* o = sameClass<IntegerValue>(other)) {
    value_ = o->value_;
    null_ = o->null_;
  }
}

ze::Reference<Value> IntegerValue::clone() const { return new IntegerValue(*this); }

void IntegerValue::print(std::ostream& out) const
{
  if (null_)
    out << "(null)";
  else
    out << value_;
}

StringValue::StringValue() : Value("string") {}
StringValue::StringValue(const zeString::CString& value) : Value("string"), value_(value), null_(false) {}

bool StringValue::lessThan(const Value& other) const
{
  const auto* o = sameClass<StringValue>(other);
  return o && zeString::less{}(value_, o->value_);
}

void StringValue::assign(const Value& other)
{
  if (const auto* o = sameClass<StringValue>(other)) {
    value_ = o->value_;
    null_ = o->null_;
  }
}

ze::Reference<Value> StringValue::clone() const { return new StringValue(*this); }

void StringValue::print(std::ostream& out) const
{
  if (null_)
    out << "(null)";
  else
    out << value_.view();
}

bool sameType(const Value& a, const Value& b)
{
  return a.getType() == b.getType() || std::strcmp(a.getType(), b.getType()) == 0;
}

int compare(const Value& a, const Value& b)
{
  if (a.getType() != b.getType()) {
    // strcmp orders as unsigned bytes.
    const int r = std::strcmp(a.getType(), b.getType());
    if (r != 0) return r < 0 ? -1 : 1;
  }
  if (a.lessThan(b)) return -1;
  if (b.lessThan(a)) return 1;
  return 0;
}

}  // namespace zePlg
