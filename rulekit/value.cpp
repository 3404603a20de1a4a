/*
 * Implements the integer and string values and the functions that order and hash values of any
 * class. Another value's content is read only after builtIn has checked its kind tag; on a
 * mismatch it yields null, and the callers answer false, change nothing or try the next case.
 * compare handles two integers or two strings directly and leaves other pairs to type names and
 * lessThan.
 */
#include "rulekit/value.h"

#include <cstring>
#include <functional>

namespace zePlg {

// `value` as a T when it is one (or derives from it), else null: a value of
// another class is never read as this one.
template <class T>
const T* builtIn(const Value& value)
{
  return value.kind_ == T::kind ? static_cast<const T*>(&value) : nullptr;
}

IntegerValue::IntegerValue() : Value("integer", kind) {}
IntegerValue::IntegerValue(int value) : Value("integer", kind), value_(value), null_(false) {}
// The kind is passed explicitly because Value's public copy constructor leaves it at Other, and
// builtIn would then not recognise the copy.
IntegerValue::IntegerValue(const IntegerValue& other) : Value(other, kind), value_(other.value_), null_(other.null_) {}

bool IntegerValue::lessThan(const Value& other) const
{
  const auto* o = builtIn<IntegerValue>(other);
  return o && value_ < o->value_;
}

void IntegerValue::assign(const Value& other)
{
  if (const auto* o = builtIn<IntegerValue>(other)) {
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

StringValue::StringValue() : Value("string", kind) {}
StringValue::StringValue(const zeString::CString& value) : Value("string", kind), value_(value), null_(false) {}
StringValue::StringValue(const StringValue& other) : Value(other, kind), value_(other.value_), null_(other.null_) {}

bool StringValue::lessThan(const Value& other) const
{
  const auto* o = builtIn<StringValue>(other);
  return o && zeString::less{}(value_, o->value_);
}

void StringValue::assign(const Value& other)
{
  if (const auto* o = builtIn<StringValue>(other)) {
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
  // Equal pointers spare the strcmp, but the same literal may have different addresses in
  // different translation units, so unequal pointers prove nothing.
  return a.getType() == b.getType() || std::strcmp(a.getType(), b.getType()) == 0;
}

bool isBuiltIn(const Value& value) { return value.kind_ != Value::Kind::Other; }

std::size_t hashOf(const Value& value)
{
  if (const auto* i = builtIn<IntegerValue>(value)) return std::hash<int>{}(i->get());
  if (const auto* t = builtIn<StringValue>(value)) return std::hash<std::string_view>{}(t->get().view()) ^ 0x9e3779b9u;
  // 0 does not mark a foreign class, since a built-in value may hash to 0 as well; isBuiltIn tells
  // them apart.
  return 0;
}

int compare(const Value& a, const Value& b)
{
  // The built-in kinds compare in one step; the result is the one the type
  // names and lessThan give.
  if (const auto* x = builtIn<IntegerValue>(a)) {
    // Two comparisons instead of a subtraction, which could overflow for distant values: 3 against
    // 5 gives 0 - 1 = -1.
    if (const auto* y = builtIn<IntegerValue>(b)) return (x->get() > y->get()) - (x->get() < y->get());
  } else if (const auto* x = builtIn<StringValue>(a)) {
    if (const auto* y = builtIn<StringValue>(b)) {
      const int r = x->get().compare(y->get());
      return (r > 0) - (r < 0);
    }
  }
  if (a.getType() != b.getType()) {
    // strcmp orders as unsigned bytes.
    const int r = std::strcmp(a.getType(), b.getType());
    if (r != 0) return r < 0 ? -1 : 1;
  }
  // Values of the same type name end up equal when neither is less than the other.
  if (a.lessThan(b)) return -1;
  if (b.lessThan(a)) return 1;
  return 0;
}

}  // namespace zePlg
