#pragma once
// Typed values of the rule engine. A value is either bound (it holds content)
// or null; a null value is an unbound logic variable. Values are shared
// through intrusive counts, so binding one changes it wherever it is held.
// Nothing here throws or reports errors; one thread at a time.

#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"

#include <cstddef>
#include <ostream>

namespace zePlg {

class Fact;

class Value : public ze::ReferenceCount {
public:
  // `typeName` must point to a static text naming the value's type.
  explicit Value(const char* typeName) : type_(typeName) {}
  // Copying copies the type name (the count keeps its own rules).
  Value(const Value& other) : ze::ReferenceCount(other), type_(other.type_) {}
  Value& operator=(const Value& other)
  {
    type_ = other.type_;
    return *this;
  }
  ~Value() override = default;

  // Strict order within one value type; false for a value of another class
  // (compare() never hands one over, it orders by type name first). Null
  // flags are not consulted: a null value takes part with its old content.
  virtual bool lessThan(const Value& other) const = 0;
  // True when the value is unbound.
  virtual bool isNull() const = 0;
  // Unbinds: only the null flag changes, the old content stays.
  virtual void setNull() = 0;
  // Copies the other value's content and null flag (so assigning a null
  // value leaves this one null). A value of another class is not read and
  // leaves this one as it was.
  virtual void assign(const Value& other) = 0;
  // A new value of the same class with the same content and null flag.
  virtual ze::Reference<Value> clone() const = 0;

  // The static type name ("integer" or "string" for the built-in kinds).
  const char* getType() const { return type_; }

protected:
  // Writes "(null)" when null, else the content.
  virtual void print(std::ostream& out) const = 0;
  friend std::ostream& operator<<(std::ostream& out, const Fact& fact);

protected:
  // The built-in kinds say which they are, so that comparisons can take
  // them in one step without asking the type system.
  enum class Kind : unsigned char { Other, Integer, String };
  // The kind names the object's own class, so copies never pass it on.
  Value(const char* typeName, Kind kind) : type_(typeName), kind_(kind) {}
  Value(const Value& other, Kind kind) : ze::ReferenceCount(other), type_(other.type_), kind_(kind) {}
  friend int compare(const Value& a, const Value& b);
  template <class T>
  friend const T* builtIn(const Value& value);
  friend bool isBuiltIn(const Value& value);

private:
  const char* type_;
  Kind kind_ = Kind::Other;
};

// A signed 32-bit integer; type name "integer".
class IntegerValue : public Value {
public:
  static constexpr Kind kind = Kind::Integer;

  // Null, integer 0.
  IntegerValue();
  // Bound to `value`.
  explicit IntegerValue(int value);
  IntegerValue(const IntegerValue& other);
  IntegerValue& operator=(const IntegerValue&) = default;

  // The stored integer, whatever the null flag.
  int get() const { return value_; }

  bool lessThan(const Value& other) const override;
  bool isNull() const override { return null_; }
  void setNull() override { null_ = true; }
  void assign(const Value& other) override;
  ze::Reference<Value> clone() const override;

protected:
  void print(std::ostream& out) const override;

private:
  int value_ = 0;
  bool null_ = true;
};

// A byte string; type name "string".
class StringValue : public Value {
public:
  static constexpr Kind kind = Kind::String;

  // Null, empty text.
  StringValue();
  // Bound to `value`.
  explicit StringValue(const zeString::CString& value);
  StringValue(const StringValue& other);
  StringValue& operator=(const StringValue&) = default;

  // The stored text, whatever the null flag.
  const zeString::CString& get() const { return value_; }
  const char* asChar() const { return value_.asChar(); }

  bool lessThan(const Value& other) const override;
  bool isNull() const override { return null_; }
  void setNull() override { null_ = true; }
  void assign(const Value& other) override;
  ze::Reference<Value> clone() const override;

protected:
  void print(std::ostream& out) const override;

private:
  zeString::CString value_;
  bool null_ = true;
};

// Three-way order of two values: by type name first (bytewise, so every
// "integer" sorts before every "string"), then by lessThan both ways.
// Returns -1, 0 or +1; null flags play no part. Cost: one strcmp and up to
// two lessThan calls.
int compare(const Value& a, const Value& b);

// True when the two values have the same type name.
bool sameType(const Value& a, const Value& b);

// True for an IntegerValue or a StringValue (or a class derived from one).
bool isBuiltIn(const Value& value);
// A hash of a built-in value's type and content (not its null flag): two
// built-in values that compare equal hash equally. 0 for other classes.
std::size_t hashOf(const Value& value);

}  // namespace zePlg
